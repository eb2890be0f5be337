#include "dsp/cascade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "dsp/band_section.h"
#include "dsp/curves.h"
#include "dsp/pass_filter.h"
#include "model/scales.h"

namespace vemora {
namespace {

// Far below what the plot can show (3.05 units per dB).
constexpr double kCurveToleranceDb = 0.01;

// The cascade's level at every grid point the plain way: complex z^-1, each section's numerator
// and denominator as written, 20 log10 of the magnitude.
Curve ReferenceLevels(const Cascade& sections, double scale = 1.0) {
  Curve c{};
  for (int i = 1; i < kFreqCount; ++i) {
    const std::complex<double> z1 = std::polar(1.0, -AngleOfHz(FreqAt(i)));
    std::complex<double> h = 1.0;
    for (int k = 0; k < sections.Size(); ++k) {
      const Biquad& s = sections[k];
      h *= (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 + s.a1 * z1 + s.a2 * z1 * z1);
    }
    c[i] = scale * 20.0 * std::log10(std::abs(h));
  }
  return c;
}

double LargestGap(const Curve& a, const Curve& b, int* where) {
  double gap = 0.0;
  for (int i = 0; i < kFreqCount; ++i) {
    if (std::abs(a[i] - b[i]) > gap) {
      gap = std::abs(a[i] - b[i]);
      *where = i;
    }
  }
  return gap;
}

PeqBand Band(int type, int freq, int q, int gain) {
  PeqBand b;
  b.type = type;
  b.freq = freq;
  b.q = q;
  b.gain = gain;
  return b;
}

// Every band type across the gains, widths and frequencies the pages produce, including the
// narrowest bands at the lowest frequency, where the response is most sensitive to rounding.
TEST(CascadeLevels, BandsMatchDirectComplexEvaluation) {
  BandSection section;
  for (int type = kPeak; type <= kNoch; ++type) {
    for (int gain : {0, 60, 120, 200, 240, 300}) {
      for (int q : {0, 13, 30, 60, 105}) {
        for (int freq : {70, 71, 300, 468, 700, 771, 772}) {
          const PeqBand band = Band(type, freq, q, gain);
          section.Design(band);
          ASSERT_EQ(section.Sections().Size(), 1);
          const Curve expected = ReferenceLevels(section.Sections());
          int at = 0;
          ASSERT_LT(LargestGap(section.Level(), expected, &at), kCurveToleranceDb)
              << "type " << type << " gain " << gain << " q " << q << " freq " << freq << " point "
              << at << ": " << section.Level()[at] << " against " << expected[at];
        }
      }
    }
  }
}

// Cascades of up to eight sections, steep skirts far into the stop band, and the doubled dB of
// Linkwitz-Riley.
TEST(CascadeLevels, PassFiltersMatchDirectComplexEvaluation) {
  for (bool highPass : {false, true}) {
    PassFilterDesigner designer(highPass);
    for (int type = 0; type < kPassTypeCount; ++type) {
      for (int freq : {3, 70, 118, 468, 771, 820}) {
        designer.Design(PassFilter{type, freq});
        const PassDesign& design = designer.Current();
        const Curve expected = ReferenceLevels(design.sections, design.dbScale);
        int at = 0;
        ASSERT_LT(LargestGap(designer.Level(), expected, &at), kCurveToleranceDb)
            << "type " << type << " freq " << freq << " hp " << highPass << " point " << at << ": "
            << designer.Level()[at] << " against " << expected[at];
      }
    }
  }
}

TEST(CascadeLevels, PointZeroIsFlatAndTheRestIsScaled) {
  Cascade sections;
  *sections.AddSection() = {0.9, -1.7, 0.8, -1.6, 0.7};
  *sections.AddSection() = {1.2, 0.3, 0.0, -0.5, 0.0};
  Curve once, twice;
  sections.Evaluate(once);
  sections.Evaluate(twice, 2.0);
  EXPECT_EQ(once[0], 0.0);
  EXPECT_EQ(twice[0], 0.0);
  for (int i = 1; i < kFreqCount; ++i) {
    ASSERT_NEAR(twice[i], 2.0 * once[i], 1e-12) << "point " << i;
    ASSERT_NEAR(once[i], sections.LevelDb(AngleOfHz(FreqAt(i))), 1e-9) << "point " << i;
  }
}

// A numerator that vanishes has no level in dB; the curve still has to be drawable.
TEST(CascadeLevels, SilentSectionGivesFiniteLevels) {
  Cascade sections;
  *sections.AddSection() = {0.0, 0.0, 0.0, -0.5, 0.1};
  Curve c;
  c.fill(123.0);
  sections.Evaluate(c);
  EXPECT_EQ(c[0], 0.0);
  for (int i = 1; i < kFreqCount; ++i) {
    ASSERT_TRUE(std::isfinite(c[i])) << "point " << i;
    ASSERT_LT(c[i], -3000.0) << "point " << i;
  }
}

}  // namespace
}  // namespace vemora
