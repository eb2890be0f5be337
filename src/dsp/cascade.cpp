#include "dsp/cascade.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace vemora {
namespace {

// 10 log10(x) = kDbPerLn * ln(x); ln is cheaper than log10.
constexpr double kDbPerLn = 4.34294481903251827651;
constexpr double kLn2 = 0.69314718055994530942;

// Grid points 1..820; point 0 is not evaluated.
constexpr int kGridPoints = kFreqCount - 1;

// The curve loops are built a second time for AVX2 with FMA and picked when the processor has
// them; the generic build stays for every other x86-64.
#if defined(__x86_64__) && defined(__ELF__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define VEMORA_CURVE_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
#endif
#ifndef VEMORA_CURVE_CLONES
#define VEMORA_CURVE_CLONES
#endif

// z^-1 and z^-2 on the unit circle at one frequency.
struct UnitPowers {
  double r1, i1, r2, i2;
};

UnitPowers PowersAt(double w) {
  return {std::cos(w), -std::sin(w), std::cos(2.0 * w), -std::sin(2.0 * w)};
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

// cos w and sin^2 w at the grid points, computed once.
struct GridTrig {
  alignas(64) double cos[kGridPoints];
  alignas(64) double sin2[kGridPoints];
};

const GridTrig& Grid() {
  static const GridTrig grid = [] {
    GridTrig g{};
    const auto& hz = FreqScale();
    for (int i = 0; i < kGridPoints; ++i) {
      const double w = AngleOfHz(hz[i + 1]);
      g.cos[i] = std::cos(w);
      g.sin2[i] = std::sin(w) * std::sin(w);
    }
    return g;
  }();
  return grid;
}

// x0 + x1 z^-1 + x2 z^-2 times e^jw is ((x0 + x2) cos w + x1) + j (x0 - x2) sin w, so its power
// is u^2 + v^2 with u and v real. Expanding |.|^2 into cos w and cos 2w instead would square
// the cancellation at the centre of a narrow low band, where the power is 1e-20 of terms near
// 1, and lose its level; u and v lose no more than the complex form does.
struct PowerTerms {
  double even;   // x0 + x2
  double odd;    // x1
  double diff2;  // (x0 - x2)^2
};

PowerTerms NumeratorTerms(const Biquad& q) {
  return {q.b0 + q.b2, q.b1, (q.b0 - q.b2) * (q.b0 - q.b2)};
}
PowerTerms DenominatorTerms(const Biquad& q) {
  return {1.0 + q.a2, q.a1, (1.0 - q.a2) * (1.0 - q.a2)};
}

inline double PowerAt(const PowerTerms& t, double cosw, double sin2w) {
  const double u = t.even * cosw + t.odd;
  return u * u + t.diff2 * sin2w;
}

inline std::uint64_t Bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}
inline double FromBits(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// ln r = t (2 + t^2 R(t^2)) with t = (r - 1) / (r + 1). r is a ratio of two mantissas in
// [1, 2), so |t| < 1/3; R is fitted there and moves ln r by less than 2e-13.
constexpr double kAtanhR[] = {
    0.6666666666709823,  0.3999999961979913,  0.285714830344639,   0.22219311706680242,
    0.18255303677311946, 0.14446092990586432, 0.19065794657625182,
};
constexpr int kLogPolyTerms = 1 + std::size(kAtanhR);
static_assert(kLogPolyTerms == 8, "ScaledLogRatio writes the polynomial out");

// The dB factor folded into the logarithm's constants once per curve.
struct ScaledLog {
  double ln2;
  double poly[kLogPolyTerms];  // k (2 + x R(x)), lowest power first
};

ScaledLog ScaleLog(double k) {
  ScaledLog s{};
  s.ln2 = k * kLn2;
  s.poly[0] = 2.0 * k;
  for (int j = 1; j < kLogPolyTerms; ++j) s.poly[j] = k * kAtanhR[j - 1];
  return s;
}

constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kOneBits = std::uint64_t{1023} << 52;
// An exponent field or'ed into the mantissa of 2^52 reads as 2^52 plus the exponent.
constexpr std::uint64_t kTwo52Bits = std::uint64_t{0x433} << 52;

// k ln(n / d) for powers n and d, in nothing the vectoriser cannot turn into vector code:
// exponents and mantissas in [1, 2) from the bits, one division, a polynomial. A zero or
// subnormal power reads as about 2^-1023, some 3000 dB down but finite.
inline double ScaledLogRatio(double n, double d, const ScaledLog& s) {
  const std::uint64_t nb = Bits(n);
  const std::uint64_t db = Bits(d);
  const double exponent = FromBits((nb >> 52) | kTwo52Bits) - FromBits((db >> 52) | kTwo52Bits);
  const double mn = FromBits((nb & kMantissaMask) | kOneBits);
  const double md = FromBits((db & kMantissaMask) | kOneBits);
  const double t = (mn - md) / (mn + md);
  const double x = t * t;
  // Written out: at -O2 a loop here stays a loop inside the vectorised one.
  const double* c = s.poly;
  const double p =
      c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * (c[4] + x * (c[5] + x * (c[6] + x * c[7]))))));
  return exponent * s.ln2 + t * p;
}

// One section: its level straight from the grid.
VEMORA_CURVE_CLONES
void SectionLevels(PowerTerms num, PowerTerms den, ScaledLog k, const double* __restrict cosw,
                   const double* __restrict sin2w, double* __restrict out) {
  for (int i = 0; i < kGridPoints; ++i) {
    out[i] = ScaledLogRatio(PowerAt(num, cosw[i], sin2w[i]), PowerAt(den, cosw[i], sin2w[i]), k);
  }
}

// More sections: running products of the numerator and denominator powers, then the level.
VEMORA_CURVE_CLONES
void FirstSectionPowers(PowerTerms num, PowerTerms den, const double* __restrict cosw,
                        const double* __restrict sin2w, double* __restrict n,
                        double* __restrict d) {
  for (int i = 0; i < kGridPoints; ++i) {
    n[i] = PowerAt(num, cosw[i], sin2w[i]);
    d[i] = PowerAt(den, cosw[i], sin2w[i]);
  }
}

VEMORA_CURVE_CLONES
void MultiplySectionPowers(PowerTerms num, PowerTerms den, const double* __restrict cosw,
                           const double* __restrict sin2w, double* __restrict n,
                           double* __restrict d) {
  for (int i = 0; i < kGridPoints; ++i) {
    n[i] *= PowerAt(num, cosw[i], sin2w[i]);
    d[i] *= PowerAt(den, cosw[i], sin2w[i]);
  }
}

VEMORA_CURVE_CLONES
void LevelsOfPowers(const double* __restrict n, const double* __restrict d, ScaledLog k,
                    double* __restrict out) {
  for (int i = 0; i < kGridPoints; ++i) out[i] = ScaledLogRatio(n[i], d[i], k);
}

struct GridPowers {
  alignas(64) double n[kGridPoints];
  alignas(64) double d[kGridPoints];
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
  const GridTrig& g = Grid();
  const ScaledLog k = ScaleLog(scale * kDbPerLn);
  if (m_count == 1) {
    SectionLevels(NumeratorTerms(m_sections[0]), DenominatorTerms(m_sections[0]), k, g.cos, g.sin2,
                  out.data() + 1);
    return;
  }
  // |H|^2 of a cascade is the product of its sections' |H|^2.
  GridPowers p;
  FirstSectionPowers(NumeratorTerms(m_sections[0]), DenominatorTerms(m_sections[0]), g.cos, g.sin2,
                     p.n, p.d);
  for (int s = 1; s < m_count; ++s) {
    MultiplySectionPowers(NumeratorTerms(m_sections[s]), DenominatorTerms(m_sections[s]), g.cos,
                          g.sin2, p.n, p.d);
  }
  LevelsOfPowers(p.n, p.d, k, out.data() + 1);
}

}  // namespace vemora
