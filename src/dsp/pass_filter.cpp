/*
 * Designs Butterworth, Bessel and Linkwitz-Riley high- and low-pass filters as digital cascades.
 * Analog prototype poles, given by formula for Butterworth and found as polynomial roots for
 * Bessel, go through a prewarped bilinear transform into biquad denominators, the zeros at z = -1
 * or +1 fill the numerators, and the first section is scaled for unity passband gain. DesignPass
 * picks family, order and cutoff; PassFilterDesigner holds one design and the curve evaluated from
 * it.
 */
#include "dsp/pass_filter.h"

#include <algorithm>
#include <cmath>

#include "model/scales.h"

namespace vemora {
namespace {

using Complex = std::complex<double>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kRootTolerance = 1e-14;
// Digital poles closer than this to the real axis are paired as real ones.
constexpr double kRealPoleLimit = 1e-6;
constexpr int kMinDesignFreqIndex = 3;

double Factorial(int n) {
  double f = 1.0;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

// One root of a[0] + a[1] x + ... + a[m] x^m by Laguerre's method, starting from x.
void Laguerre(const Complex* a, int m, Complex& x) {
  constexpr int kStepsPerCycle = 10;
  constexpr int kCycles = 8;
  // Fractional steps every kStepsPerCycle iterations break limit cycles.
  constexpr double kFrac[kCycles + 1] = {0.0, 0.5, 0.25, 0.75, 0.13, 0.38, 0.62, 0.88, 1.0};
  // At most 80 iterations; a root not reached by then is left at the last estimate.
  for (int iter = 1; iter <= kStepsPerCycle * kCycles; ++iter) {
    Complex b = a[m];
    double err = std::abs(b);
    Complex d = 0.0, f = 0.0;
    const double abx = std::abs(x);
    // Horner's scheme gives in one pass the polynomial value b, its derivative d and half its
    // second derivative f, while err builds a bound on the rounding in b.
    for (int j = m - 1; j >= 0; --j) {
      f = x * f + d;
      d = x * d + b;
      b = x * b + a[j];
      err = std::abs(b) + abx * err;
    }
    // The value is within rounding noise of zero, so x counts as a root.
    if (std::abs(b) <= err * kRootTolerance) return;
    const Complex g = d / b;
    const Complex g2 = g * g;
    // f is half the second derivative, hence 2f/b in Laguerre's H term.
    const Complex h = g2 - 2.0 * f / b;
    const Complex sq = std::sqrt(double(m - 1) * (double(m) * h - g2));
    Complex gp = g + sq;
    const Complex gm = g - sq;
    const double abp = std::abs(gp);
    const double abm = std::abs(gm);
    // Taking the larger denominator gives the smaller, safer step.
    if (abp < abm) gp = gm;
    const Complex dx =
        std::max(abp, abm) > 0.0 ? double(m) / gp : std::polar(1.0 + abx, double(iter));
    const Complex x1 = x - dx;
    // No representable change left: converged.
    if (x == x1) return;
    if (iter % kStepsPerCycle != 0)
      x = x1;
    else
      x -= kFrac[iter / kStepsPerCycle] * dx;
  }
}

// Where the bilinear transform puts an analog pole; k carries the prewarped cutoff.
Complex MapPole(Complex p, double k, bool highPass) {
  // z = (1 + kp) / (1 - kp). For high-pass, with k = 1 / tan(halfWc), negating z is the same as
  // mapping the low-to-high-pass pole tan(halfWc) / p.
  const Complex z = (1.0 + k * p) / (1.0 - k * p);
  return highPass ? -z : z;
}

}  // namespace

int ButterworthPoles(int order, PoleList& poles) {
  if (order < 1 || order > kMaxPassOrder) return 0;
  for (int k = 0; k < order; ++k)
    poles[k] = std::polar(1.0, kPi / 2 + (2 * k + 1) * kPi / (2 * order));
  return order;
}

int BesselPoles(int order, PoleList& poles) {
  if (order < 1 || order > kMaxPassOrder) return 0;
  const int n = order;
  std::array<Complex, kMaxPassOrder + 1> a;
  for (int k = 0; k <= n; ++k)
    a[k] = Factorial(2 * n - k) / (std::ldexp(1.0, n - k) * Factorial(k) * Factorial(n - k));
  // Find a root, divide it out, repeat on the lower-degree quotient.
  for (int j = n; j >= 1; --j) {
    Complex x = 0.0;
    Laguerre(a.data(), j, x);
    // Roots with a negligible imaginary part are made exactly real, so the pairing in
    // DesignDigitalPass treats them as real.
    if (std::abs(x.imag()) <= 2.0 * kRootTolerance * std::abs(x.real())) x = x.real();
    poles[j - 1] = x;
    Complex b = a[j];
    // Synthetic division by (x - root): the quotient's coefficients overwrite a[0..j-1] and the
    // remainder left in b is dropped.
    for (int jj = j - 1; jj >= 0; --jj) {
      const Complex c = a[jj];
      a[jj] = b;
      b = x * b + c;
    }
  }
  const double scale = 1.0 / std::sqrt((2 * n - 1) * kLn2);
  for (int k = 0; k < n; ++k) poles[k] *= scale;
  return n;
}

void DesignDigitalPass(const PoleList& poles, int count, double fcHz, bool highPass, Cascade& out) {
  out.Clear();
  if (count <= 0) return;
  // Half the digital cutoff in radians, prewarped by tan; a cutoff at a quarter of the display
  // rate gives halfWc = pi/4 and k = 1.
  const double halfWc = kPi * fcHz / kDisplayRate;
  const double k = highPass ? 1.0 / std::tan(halfWc) : std::tan(halfWc);

  // Denominators: one section per conjugate pair, real poles two at a time.
  int denominators = 0;
  double pendingReal = 0.0;
  bool havePending = false;
  // Reuses existing sections first and adds one only when all are taken; if adding fails, the pole
  // is left out.
  auto nextDenominator = [&]() -> Biquad* {
    if (denominators == out.Size() && !out.AddSection()) return nullptr;
    return &out[denominators++];
  };
  for (int i = 0; i < count; ++i) {
    const Complex p = MapPole(poles[i], k, highPass);
    if (std::abs(p.imag()) >= kRealPoleLimit) {
      if (p.imag() < 0.0) continue;  // its conjugate already stands for it
      if (Biquad* s = nextDenominator()) {
        // The upper pole of a conjugate pair gives 1 - 2Re(p) z^-1 + |p|^2 z^-2, the product for
        // both.
        s->a1 = -2.0 * p.real();
        s->a2 = std::norm(p);
      }
    } else if (!havePending) {
      pendingReal = p.real();
      havePending = true;
    } else {
      if (Biquad* s = nextDenominator()) {
        // Two real poles share one section as the product of their first-order factors.
        s->a1 = -(pendingReal + p.real());
        s->a2 = pendingReal * p.real();
      }
      havePending = false;
    }
  }
  if (havePending) {
    // An odd real pole left over gets a first-order denominator.
    if (Biquad* s = nextDenominator()) s->a1 = -pendingReal;
  }

  // All zeros sit at infinity: z = -1 for low-pass, +1 for high-pass.
  const double zero = highPass ? 1.0 : -1.0;
  int numerators = 0;
  // Zeros fill sections two at a time, as many as there are poles: order 3 low-pass gives one
  // double zero at z = -1 and one single.
  for (int left = count; left > 0; left -= 2) {
    if (numerators == out.Size() && !out.AddSection()) break;
    Biquad& s = out[numerators++];
    if (left >= 2) {
      s.b1 = -2.0 * zero;
      s.b2 = 1.0;
    } else {
      s.b1 = -zero;
    }
  }

  // Unity gain at DC for low-pass, at Nyquist for high-pass.
  const double g = 1.0 / out.Magnitude(highPass ? kPi : 0.0);
  out[0].b0 *= g;
  out[0].b1 *= g;
  out[0].b2 *= g;
}

void DesignPass(PassFamily family, int order, int freqIndex, bool highPass, PassDesign& out) {
  out.sections.Clear();
  out.dbScale = 1.0;
  PoleList poles;
  int count = 0;
  switch (family) {
    case PassFamily::Butterworth:
      count = ButterworthPoles(order, poles);
      break;
    case PassFamily::Bessel:
      count = BesselPoles(order, poles);
      break;
    case PassFamily::LinkwitzRiley:
      // The squared Butterworth of half the order: twice its dB.
      count = ButterworthPoles(order / 2, poles);
      out.dbScale = 2.0;
      break;
    case PassFamily::None:
      break;
  }
  if (count == 0) return;
  // Cutoffs below index 3 design at index 3.
  const double fc = FreqAt(std::max(freqIndex, kMinDesignFreqIndex));
  DesignDigitalPass(poles, count, fc, highPass, out.sections);
}

void DesignPass(const PassFilter& filter, bool highPass, PassDesign& out) {
  const PassTypeInfo* info = FindPassType(filter.type);
  // A type code outside the table gives a flat design.
  if (!info) {
    out.sections.Clear();
    out.dbScale = 1.0;
    return;
  }
  DesignPass(info->family, info->order, filter.freq, highPass, out);
}

void PassFilterDesigner::Design(const PassFilter& filter) {
  // The curve is refreshed right after the design, so Level always matches Current.
  DesignPass(filter, m_highPass, m_design);
  m_design.Evaluate(m_level);
}

void PassFilterDesigner::Design(PassFamily family, int order, int freqIndex) {
  DesignPass(family, order, freqIndex, m_highPass, m_design);
  m_design.Evaluate(m_level);
}

}  // namespace vemora
