#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <ostream>

#include "dsp/curves.h"
#include "dsp/pass_filter.h"
#include "model/scales.h"

namespace vemora {
namespace {

constexpr int kF1007 = 468;
constexpr double kHalfPowerDb = -3.0102999566398120;  // 10 log10(1/2)

Curve PassCurve(int type, int freq, bool highPass) {
  Curve c;
  c.fill(123.0);  // stale values must not survive
  ComputePassCurve(PassFilter{type, freq}, highPass, c);
  return c;
}

double AngularFreq(int index) {
  return 2.0 * M_PI * FreqAt(index) / kDisplayRate;
}

// Grid point nearest to hz.
int PointAt(double hz) {
  int best = 1;
  for (int i = 1; i < kFreqCount; ++i)
    if (std::abs(FreqAt(i) - hz) < std::abs(FreqAt(best) - hz)) best = i;
  return best;
}

TEST(PassCurve, FlatTypes) {
  for (bool highPass : {false, true}) {
    for (int type : {0, -1, 13, 99}) {
      for (int freq : {0, 3, kF1007, 820}) {
        SCOPED_TRACE(testing::Message()
                     << "type " << type << " freq " << freq << " hp " << highPass);
        const Curve c = PassCurve(type, freq, highPass);
        for (double v : c) ASSERT_EQ(v, 0.0);
      }
    }
  }
}

// At its own frequency a Butterworth is at half power and a Linkwitz-Riley at -6.02 dB.
TEST(PassCurve, LevelAtCutoffPoint) {
  struct Case {
    int type;
    double db;
  } cases[] = {{1, 2 * kHalfPowerDb}, {2, kHalfPowerDb},      {4, kHalfPowerDb},
               {6, 2 * kHalfPowerDb}, {7, kHalfPowerDb},      {9, 2 * kHalfPowerDb},
               {10, kHalfPowerDb},    {11, 2 * kHalfPowerDb}, {12, kHalfPowerDb}};
  for (bool highPass : {false, true}) {
    for (int freq : {118, kF1007, 761}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " freq " << freq << " hp " << highPass);
        const Curve curve = PassCurve(c.type, freq, highPass);
        EXPECT_EQ(curve[0], 0.0);
        EXPECT_NEAR(curve[freq], c.db, 1e-6);
      }
    }
  }
}

TEST(PassCurve, UnityAtDcForLowPassAndAtNyquistForHighPass) {
  for (int type = 1; type < kPassTypeCount; ++type) {
    for (int freq : {3, 118, kF1007, 771, 820}) {
      for (bool highPass : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << "type " << type << " freq " << freq << " hp " << highPass);
        PassDesign design;
        DesignPass(PassFilter{type, freq}, highPass, design);
        ASSERT_FALSE(design.sections.Empty());
        EXPECT_NEAR(design.LevelDb(highPass ? M_PI : 0.0), 0.0, 1e-9);
        // The stop end is far down.
        EXPECT_LT(design.LevelDb(highPass ? 1e-6 : M_PI - 1e-6), -100.0);
      }
    }
  }
}

TEST(PassCurve, LowIndicesDesignAtIndexThree) {
  for (int type : {2, 5, 11}) {
    for (bool highPass : {false, true}) {
      const Curve at3 = PassCurve(type, 3, highPass);
      for (int freq : {-5, 0, 1, 2}) EXPECT_EQ(PassCurve(type, freq, highPass), at3);
      EXPECT_NE(PassCurve(type, 4, highPass), at3);
    }
  }
}

TEST(PassCurve, SkirtSlopes) {
  // Well above the corner and below the warped top, dB per octave of the low-pass skirt.
  const int lo = PointAt(4000.0), hi = PointAt(8000.0);
  const double octaves = std::log2(FreqAt(hi) / FreqAt(lo));
  struct Case {
    int type;
    double dbPerOctave;
  } cases[] = {{1, 12}, {2, 12}, {4, 18}, {6, 24}, {7, 24}, {10, 36}, {12, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    const Curve curve = PassCurve(c.type, kF1007, false);
    // Near the asymptote; the bilinear warp makes it a little steeper than the analog one.
    const double slope = (curve[lo] - curve[hi]) / octaves;
    EXPECT_GT(slope, c.dbPerOctave * 0.98);
    EXPECT_LT(slope, c.dbPerOctave * 1.1);
  }
}

// "BS 18dB" against "BW 18dB": the Bessel bends earlier and falls more slowly past the corner.
TEST(PassCurve, BesselKneeIsGentlerThanButterworth) {
  for (bool highPass : {false, true}) {
    SCOPED_TRACE(highPass ? "high-pass" : "low-pass");
    const Curve bessel = PassCurve(5, kF1007, highPass);
    const Curve butter = PassCurve(4, kF1007, highPass);
    const int inside = highPass ? kF1007 + 70 : kF1007 - 70;  // an octave into the pass band
    const int outside = highPass ? kF1007 - 70 : kF1007 + 70;
    EXPECT_LT(bessel[inside], butter[inside]);
    EXPECT_GT(bessel[outside], butter[outside]);
    // Its -3 dB point is within a tenth of an octave of the design frequency.
    int crossing = 1;
    for (int i = 1; i < kFreqCount; ++i)
      if (std::abs(bessel[i] - kHalfPowerDb) < std::abs(bessel[crossing] - kHalfPowerDb))
        crossing = i;
    EXPECT_LT(std::abs(std::log2(FreqAt(crossing) / FreqAt(kF1007))), 0.1);
    EXPECT_NEAR(bessel[kF1007], kHalfPowerDb, 1.0);
  }
}

TEST(PassCurve, BesselPolesAreStableConjugateRootsOfTheBesselPolynomial) {
  for (int n = 1; n <= kMaxPassOrder; ++n) {
    SCOPED_TRACE(testing::Message() << "order " << n);
    PoleList poles;
    ASSERT_EQ(BesselPoles(n, poles), n);
    int real = 0;
    std::complex<double> sum = 0.0;
    for (int k = 0; k < n; ++k) {
      EXPECT_LT(poles[k].real(), 0.0);
      if (std::abs(poles[k].imag()) < 1e-9) ++real;
      sum += poles[k];
    }
    EXPECT_EQ(real, n % 2);  // an odd order has exactly one real pole
    // Sum of the roots of the reverse Bessel polynomial is -c(n-1)/c(n) = -n(n+1)/2.
    EXPECT_NEAR(sum.real() * std::sqrt((2 * n - 1) * std::log(2.0)), -n * (n + 1) / 2.0, 1e-12);
    EXPECT_NEAR(sum.imag(), 0.0, 1e-12);
  }
  PoleList poles;
  EXPECT_EQ(BesselPoles(0, poles), 0);
  EXPECT_EQ(BesselPoles(9, poles), 0);
}

// Second route to the same curves: the analog prototype evaluated in closed form at the
// prewarped frequency. The bilinear transform maps w to Omega = tan(w/2) / tan(wc/2) for
// low-pass and its reciprocal for high-pass.
double PrewarpedOmega(double w, double wc, bool highPass) {
  const double r = std::tan(w / 2.0) / std::tan(wc / 2.0);
  return highPass ? 1.0 / r : r;
}

double ButterworthDb(int n, double omega) {
  return -10.0 * std::log10(1.0 + std::pow(omega, 2.0 * n));
}

// c0 / theta(s * sqrt((2n - 1) ln 2)) with the reverse Bessel polynomial theta, by Horner.
double BesselDb(int n, double omega) {
  auto fact = [](int k) {
    double f = 1.0;
    for (int i = 2; i <= k; ++i) f *= i;
    return f;
  };
  const std::complex<double> s(0.0, omega * std::sqrt((2 * n - 1) * std::log(2.0)));
  std::complex<double> theta = 0.0;
  for (int k = n; k >= 0; --k)
    theta = theta * s + fact(2 * n - k) / (std::pow(2.0, n - k) * fact(k) * fact(n - k));
  const double c0 = fact(2 * n) / (std::pow(2.0, n) * fact(n));
  return 20.0 * std::log10(c0 / std::abs(theta));
}

struct CrossCheck {
  PassFamily family;
  int order;
};

void PrintTo(const CrossCheck& c, std::ostream* os) {
  *os << "family " << static_cast<int>(c.family) << " order " << c.order;
}

class PassCrossCheck : public testing::TestWithParam<CrossCheck> {};

TEST_P(PassCrossCheck, MatchesAnalogPrototypeAtPrewarpedFrequency) {
  const CrossCheck p = GetParam();
  PassFilterDesigner lowPass(false), highPass(true);
  for (int freq : {3, 70, 118, 300, kF1007, 700, 761, 820}) {
    for (PassFilterDesigner* designer : {&lowPass, &highPass}) {
      const bool hp = designer->HighPass();
      SCOPED_TRACE(testing::Message() << "freq " << freq << " hp " << hp);
      designer->Design(p.family, p.order, freq);
      const Curve& curve = designer->Level();
      EXPECT_EQ(curve[0], 0.0);
      const double wc = AngularFreq(freq);
      for (int i = 1; i < kFreqCount; ++i) {
        const double omega = PrewarpedOmega(AngularFreq(i), wc, hp);
        double expected = 0.0;
        switch (p.family) {
          case PassFamily::Butterworth:
            expected = ButterworthDb(p.order, omega);
            break;
          case PassFamily::LinkwitzRiley:
            expected = 2.0 * ButterworthDb(p.order / 2, omega);
            break;
          default:
            expected = BesselDb(p.order, omega);
        }
        ASSERT_NEAR(curve[i], expected, 1e-6) << "point " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Butterworth, PassCrossCheck,
    testing::Values(CrossCheck{PassFamily::Butterworth, 1}, CrossCheck{PassFamily::Butterworth, 2},
                    CrossCheck{PassFamily::Butterworth, 3}, CrossCheck{PassFamily::Butterworth, 4},
                    CrossCheck{PassFamily::Butterworth, 5}, CrossCheck{PassFamily::Butterworth, 6},
                    CrossCheck{PassFamily::Butterworth, 7},
                    CrossCheck{PassFamily::Butterworth, 8}));
INSTANTIATE_TEST_SUITE_P(
    Bessel, PassCrossCheck,
    testing::Values(CrossCheck{PassFamily::Bessel, 1}, CrossCheck{PassFamily::Bessel, 2},
                    CrossCheck{PassFamily::Bessel, 3}, CrossCheck{PassFamily::Bessel, 4},
                    CrossCheck{PassFamily::Bessel, 5}, CrossCheck{PassFamily::Bessel, 6},
                    CrossCheck{PassFamily::Bessel, 7}, CrossCheck{PassFamily::Bessel, 8}));
INSTANTIATE_TEST_SUITE_P(LinkwitzRiley, PassCrossCheck,
                         testing::Values(CrossCheck{PassFamily::LinkwitzRiley, 2},
                                         CrossCheck{PassFamily::LinkwitzRiley, 4},
                                         CrossCheck{PassFamily::LinkwitzRiley, 6},
                                         CrossCheck{PassFamily::LinkwitzRiley, 8}));

TEST(PassCurve, TypeTableSelectsFamilyAndOrder) {
  // Each code's curve equals the designer's curve for the family and order it names.
  for (const PassTypeInfo& t : PassTypes()) {
    for (bool highPass : {false, true}) {
      SCOPED_TRACE(testing::Message() << t.label << " hp " << highPass);
      PassFilterDesigner designer(highPass);
      designer.Design(t.family, t.order, 500);
      EXPECT_EQ(PassCurve(t.code, 500, highPass), designer.Level());
    }
  }
}

}  // namespace
}  // namespace vemora
