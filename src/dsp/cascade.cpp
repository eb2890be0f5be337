#include "dsp/cascade.h"

#include <algorithm>
#include <cmath>

namespace vemora {
namespace {

// 10 log10(x) = kDbPerLn * ln(x); ln is cheaper than log10.
constexpr double kDbPerLn = 4.34294481903251827651;

// z^-1 and z^-2 on the unit circle at one frequency.
struct UnitPowers {
  double r1, i1, r2, i2;
};

UnitPowers PowersAt(double w) {
  return {std::cos(w), -std::sin(w), std::cos(2.0 * w), -std::sin(2.0 * w)};
}

// The same for every grid point, computed once; one array per component so the loops over the
// grid vectorise.
struct GridPowers {
  std::array<double, kFreqCount> r1, i1, r2, i2;
};

const GridPowers& Grid() {
  static const GridPowers grid = [] {
    GridPowers g{};
    const auto& hz = FreqScale();
    for (int i = 1; i < kFreqCount; ++i) {
      const UnitPowers z = PowersAt(AngleOfHz(hz[i]));
      g.r1[i] = z.r1;
      g.i1[i] = z.i1;
      g.r2[i] = z.r2;
      g.i2[i] = z.i2;
    }
    return g;
  }();
  return grid;
}

// |N|^2 / |D|^2 of the whole cascade at one frequency.
double PowerRatio(const Biquad* s, int count, const UnitPowers& z) {
  double nr = 1.0, ni = 0.0, dr = 1.0, di = 0.0;
  for (int k = 0; k < count; ++k) {
    const Biquad& q = s[k];
    const double xr = q.b0 + q.b1 * z.r1 + q.b2 * z.r2;
    const double xi = q.b1 * z.i1 + q.b2 * z.i2;
    const double yr = 1.0 + q.a1 * z.r1 + q.a2 * z.r2;
    const double yi = q.a1 * z.i1 + q.a2 * z.i2;
    const double tnr = nr * xr - ni * xi;
    ni = nr * xi + ni * xr;
    nr = tnr;
    const double tdr = dr * yr - di * yi;
    di = dr * yi + di * yr;
    dr = tdr;
  }
  return (nr * nr + ni * ni) / (dr * dr + di * di);
}

// Running products of numerators and denominators over the grid.
struct GridProducts {
  std::array<double, kFreqCount> nr, ni, dr, di;
};

}  // namespace

Biquad* Cascade::AddSection() {
  if (m_count == kMaxSections) return nullptr;
  m_sections[m_count] = Biquad{};
  return &m_sections[m_count++];
}

double Cascade::Magnitude(double w) const {
  return std::sqrt(PowerRatio(m_sections.data(), m_count, PowersAt(w)));
}

double Cascade::LevelDb(double w) const {
  return kDbPerLn * std::log(PowerRatio(m_sections.data(), m_count, PowersAt(w)));
}

void Cascade::Evaluate(Curve& out, double scale) const {
  out[0] = 0.0;
  if (m_count == 0) {
    std::fill(out.begin() + 1, out.end(), 0.0);
    return;
  }
  const GridPowers& z = Grid();
  // Section by section over the whole grid: the inner loops have no dependence between points.
  GridProducts p;
  {
    const Biquad& q = m_sections[0];
    for (int i = 1; i < kFreqCount; ++i) {
      p.nr[i] = q.b0 + q.b1 * z.r1[i] + q.b2 * z.r2[i];
      p.ni[i] = q.b1 * z.i1[i] + q.b2 * z.i2[i];
      p.dr[i] = 1.0 + q.a1 * z.r1[i] + q.a2 * z.r2[i];
      p.di[i] = q.a1 * z.i1[i] + q.a2 * z.i2[i];
    }
  }
  for (int k = 1; k < m_count; ++k) {
    const Biquad& q = m_sections[k];
    for (int i = 1; i < kFreqCount; ++i) {
      const double xr = q.b0 + q.b1 * z.r1[i] + q.b2 * z.r2[i];
      const double xi = q.b1 * z.i1[i] + q.b2 * z.i2[i];
      const double yr = 1.0 + q.a1 * z.r1[i] + q.a2 * z.r2[i];
      const double yi = q.a1 * z.i1[i] + q.a2 * z.i2[i];
      const double nr = p.nr[i], ni = p.ni[i], dr = p.dr[i], di = p.di[i];
      p.nr[i] = nr * xr - ni * xi;
      p.ni[i] = nr * xi + ni * xr;
      p.dr[i] = dr * yr - di * yi;
      p.di[i] = dr * yi + di * yr;
    }
  }
  const double k = scale * kDbPerLn;
  for (int i = 1; i < kFreqCount; ++i) {
    const double ratio =
        (p.nr[i] * p.nr[i] + p.ni[i] * p.ni[i]) / (p.dr[i] * p.dr[i] + p.di[i] * p.di[i]);
    out[i] = k * std::log(ratio);
  }
}

}  // namespace vemora
