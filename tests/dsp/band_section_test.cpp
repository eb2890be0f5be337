/*
 * Tests ComputeBandCurve and BandSection, which turn a PeqBand record into a dB level at each of
 * the kFreqCount display points, with point 0 held at exactly 0 dB. Disabled bands, pass bands and
 * unknown types must give a flat curve. Peak and notch curves are compared with a bell biquad
 * built here from the standard formula with an adjustable alpha divisor. Shelves are checked at
 * their corner and their far ends, and out-of-range fields must produce the same curve as the
 * nearest limit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/band_section.h"
#include "dsp/curves.h"
#include "model/scales.h"

namespace vemora {
namespace {

constexpr int kQ100 = 25;  // Q 1.0
constexpr int kQ084 = 22;  // Q 0.84
// Frequency code 468, which the frequency entry shows as 1007.
constexpr int kF1007 = 468;

// enable defaults to 1, so only the flat-band cases pass 0.
PeqBand Band(int type, int freq, int q, int gain, int enable = 1) {
  PeqBand b;
  b.enable = enable;
  b.type = type;
  b.freq = freq;
  b.q = q;
  b.gain = gain;
  return b;
}

Curve BandCurve(const PeqBand& band) {
  Curve c;
  c.fill(123.0);  // stale values must not survive
  ComputeBandCurve(band, c);
  return c;
}

// A bell section built here from the textbook formula with the given alpha divisor.
Curve BellCurve(int freq, double A, double alphaDivisor, double Q) {
  // Display point codes are converted through FreqAt and sampled at kDisplayRate, the same grid
  // the band curves use.
  const double w0 = 2.0 * M_PI * FreqAt(freq) / kDisplayRate;
  // A divisor of 2 gives the textbook bell; the tests vary it to bracket the band's width.
  const double alpha = std::sin(w0) / (alphaDivisor * Q);
  // Every coefficient is divided by a0 so the section's leading denominator term is 1; the
  // numerator order is b0, b1, b2 followed by a1, a2.
  const double a0 = 1.0 + alpha / A;
  Cascade bell;
  *bell.AddSection() = {(1.0 + alpha * A) / a0, -2.0 * std::cos(w0) / a0, (1.0 - alpha * A) / a0,
                        -2.0 * std::cos(w0) / a0, (1.0 - alpha / A) / a0};
  Curve c;
  bell.Evaluate(c);
  return c;
}

void ExpectFlat(const Curve& c) {
  // Uses ASSERT so a non-flat curve stops at the first bad point instead of reporting every one.
  for (int i = 0; i < kFreqCount; ++i) ASSERT_NEAR(c[i], 0.0, 1e-12) << "point " << i;
}

TEST(BandCurve, FlatBands) {
  // The first four rows are disabled bands of each shaped type. The rest are enabled pass bands
  // and the out-of-range types 5, -1 and 99, which also must draw nothing.
  const PeqBand flat[] = {
      Band(kPeak, kF1007, kQ100, 240, 0),
      Band(kLosh, 200, 0, 300, 0),
      Band(kHish, 700, 30, 60, 0),
      Band(kNoch, kF1007, kQ084, 120, 0),
      Band(kPass, 70, 0, 240),
      Band(kPass, 772, 105, 0),
      Band(kPass, kF1007, kQ100, 120),
      Band(5, kF1007, kQ100, 240),
      Band(-1, kF1007, kQ100, 240),
      Band(99, 300, 40, 0),
  };
  for (const PeqBand& b : flat) {
    SCOPED_TRACE(testing::Message() << "type " << b.type << " enable " << b.enable);
    ExpectFlat(BandCurve(b));
  }
}

// Peak and notch reach their full level exactly at their own frequency point.
TEST(BandCurve, CentreLevel) {
  // Gain codes step in 0.1 dB from -12 dB at code 0, so 170 gives +5.0 and 95 gives -2.5. The
  // notch reaches -36 dB whatever its gain code, and no point may exceed the centre level in
  // magnitude.
  struct Case {
    PeqBand band;
    double db;
  } cases[] = {
      {Band(kPeak, kF1007, kQ100, 240), 12.0},  {Band(kPeak, kF1007, kQ100, 0), -12.0},
      {Band(kPeak, 200, 60, 170), 5.0},         {Band(kPeak, 772, 0, 95), -2.5},
      {Band(kNoch, kF1007, kQ084, 120), -36.0}, {Band(kNoch, 100, 105, 240), -36.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.band.type << " freq " << c.band.freq);
    const Curve curve = BandCurve(c.band);
    EXPECT_EQ(curve[0], 0.0);
    EXPECT_NEAR(curve[c.band.freq], c.db, 1e-6);
    for (int i = 1; i < kFreqCount; ++i)
      ASSERT_LE(std::abs(curve[i]), std::abs(c.db) + 1e-9) << "point " << i;
  }
}

// Peak divides by 1.338 instead of 2; the notch is six times narrower than its Q says.
TEST(BandCurve, BellWidthAgainstTextbookBell) {
  struct Case {
    PeqBand band;
    double A;
    double divisor;
    bool wider;
    // 35 points is half an octave on this grid, as 141 points is two octaves in the notch test.
    double gapHalfOctave;  // least difference half an octave above centre
  } cases[] = {
      {Band(kPeak, kF1007, kQ100, 240), std::pow(10.0, 12.0 / 40.0), 2.0, true, 1.0},
      {Band(kPeak, 300, 40, 0), std::pow(10.0, -12.0 / 40.0), 2.0, true, 1.0},
      {Band(kNoch, kF1007, kQ084, 120), std::pow(10.0, -0.9), 2.0, false, 5.0},
      // Just narrower than six times: the notch is wider than that everywhere.
      {Band(kNoch, kF1007, kQ084, 120), std::pow(10.0, -0.9), 12.0 * 1.01, true, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.band.type << " divisor " << c.divisor);
    const Curve band = BandCurve(c.band);
    const Curve other = BellCurve(c.band.freq, c.A, c.divisor, QAt(c.band.q));
    // At the centre a bell's level is fixed by A alone, so both curves must meet there whatever
    // the divisor.
    EXPECT_NEAR(other[c.band.freq], band[c.band.freq], 1e-9);
    for (int i = 1; i < kFreqCount; ++i) {
      if (i == c.band.freq) continue;
      // Wider means further from 0 dB at every point off centre.
      const double spread = std::abs(band[i]) - std::abs(other[i]);
      if (c.wider)
        ASSERT_GT(spread, 0.0) << "point " << i;
      else
        ASSERT_LT(spread, 0.0) << "point " << i;
    }
    EXPECT_GE(std::abs(band[c.band.freq + 35] - other[c.band.freq + 35]), c.gapHalfOctave);
  }
}

// For slope indices 0, 15 and 30, a shelf has half its gain at its corner and, within 0.1 dB, its
// full gain at the far end and 0 dB at the other end.
TEST(BandCurve, ShelvesHalfGainAtCornerAndFullGainAtTheirEnd) {
  struct Case {
    int type;
    int gain;
    double db;
  } cases[] = {{kLosh, 240, 12.0}, {kLosh, 60, -6.0}, {kHish, 240, 12.0}, {kHish, 60, -6.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " gain " << c.gain);
    for (int q : {0, 15, 30}) {
      const Curve curve = BandCurve(Band(c.type, kF1007, q, c.gain));
      EXPECT_EQ(curve[0], 0.0);
      EXPECT_NEAR(curve[kF1007], c.db / 2.0, 1e-9);
      const double low = curve[1], high = curve[kFreqCount - 1];
      EXPECT_NEAR(c.type == kLosh ? low : high, c.db, 0.1);
      EXPECT_NEAR(c.type == kLosh ? high : low, 0.0, 0.1);
    }
  }
}

// The notch curve is identical for gain codes 0, 120 and 240, and rises strictly on each side of
// the centre point.
TEST(BandCurve, NotchIgnoresGainAndRisesBackToFlat) {
  const Curve notch = BandCurve(Band(kNoch, kF1007, kQ084, 120));
  EXPECT_EQ(BandCurve(Band(kNoch, kF1007, kQ084, 0)), notch);
  EXPECT_EQ(BandCurve(Band(kNoch, kF1007, kQ084, 240)), notch);
  for (int i = kF1007 + 1; i < kFreqCount; ++i) ASSERT_GT(notch[i], notch[i - 1]);
  for (int i = kF1007 - 1; i >= 1; --i) ASSERT_GT(notch[i], notch[i + 1]);
  // Two octaves away it is within 1 dB of flat.
  EXPECT_GT(notch[kF1007 + 141], -1.0);
  EXPECT_GT(notch[kF1007 - 141], -1.0);
}

// Received records may hold any code; the curve stays finite and uses the nearest limit.
TEST(BandCurve, OutOfRangeFieldsAreClampedWhereLookedUp) {
  // A Band with out-of-range fields is expected to give exactly the curve of the same band with
  // each field moved to its limit: gain 0..300, frequency 0..820, peak and notch Q index 0..109,
  // shelf slope index 0..30.
  struct Case {
    PeqBand received;
    PeqBand clamped;
  } cases[] = {
      // A shelf slope above index 30 with +18 dB would take the root of a negative number.
      {Band(kHish, 300, 109, 300), Band(kHish, 300, 30, 300)},
      {Band(kLosh, 700, 60, 300), Band(kLosh, 700, 30, 300)},
      {Band(kPeak, kF1007, kQ100, 100000), Band(kPeak, kF1007, kQ100, 300)},
      {Band(kPeak, kF1007, kQ100, -100000), Band(kPeak, kF1007, kQ100, 0)},
      {Band(kNoch, 5000, 500, 120), Band(kNoch, 820, 109, 120)},
      {Band(kPeak, -7, -3, 200), Band(kPeak, 0, 0, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.received.type << " q " << c.received.q
                                    << " gain " << c.received.gain);
    const Curve curve = BandCurve(c.received);
    // No infinity or NaN may reach the plot.
    for (double v : curve) ASSERT_TRUE(std::isfinite(v));
    EXPECT_EQ(curve, BandCurve(c.clamped));
  }
}

// A new BandSection is flat with no sections. Designing an enabled band stores one section and the
// same curve ComputeBandCurve gives, and designing a disabled band empties both again.
TEST(BandCurve, BandSectionKeepsItsCurve) {
  BandSection section;
  ExpectFlat(section.Level());
  const PeqBand band = Band(kLosh, 300, 10, 200);
  section.Design(band);
  EXPECT_EQ(section.Level(), BandCurve(band));
  EXPECT_EQ(section.Sections().Size(), 1);
  section.Design(Band(kLosh, 300, 10, 200, 0));
  ExpectFlat(section.Level());
  EXPECT_TRUE(section.Sections().Empty());
}

}  // namespace
}  // namespace vemora
