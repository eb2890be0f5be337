#include "dsp/measured_curve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/scales.h"

namespace vemora {
namespace {

// The grid point nearest to a frequency.
int PointAt(double hz) {
  const auto& scale = FreqScale();
  int best = 0;
  for (int i = 1; i < kFreqCount; ++i) {
    if (std::abs(std::log(scale[i] / hz)) < std::abs(std::log(scale[best] / hz))) best = i;
  }
  return best;
}

TEST(CurveOnGrid, InterpolatesOnALogAxisAndHoldsTheEnds) {
  const MeasuredCurve c = CurveOnGrid({{100.0, 0.0}, {1000.0, 10.0}, {10000.0, -10.0}});
  // 1007 Hz lies log10(1.007) = 0.00303 of a decade above 1000 Hz: 10 - 20 * 0.00303.
  EXPECT_NEAR(c.db[468], 9.9394, 1e-3);
  // 316.2 Hz is half a decade above 100 Hz on the log axis (not 24 % of the way, as on a
  // linear one).
  EXPECT_NEAR(LevelAtHz(c.db, std::sqrt(10.0) * 100.0), 5.0, 1e-9);
  EXPECT_DOUBLE_EQ(c.db[0], 0.0);                 // 10 Hz: the first point held
  EXPECT_DOUBLE_EQ(c.db[kFreqCount - 1], -10.0);  // 32 kHz: the last point held
  // Covered: from the first grid point at or above 100 Hz to the last at or below 10 kHz.
  EXPECT_GE(FreqScale()[c.first], 100.0);
  EXPECT_LT(FreqScale()[c.first - 1], 100.0);
  EXPECT_LE(FreqScale()[c.last], 10000.0);
  EXPECT_GT(FreqScale()[c.last + 1], 10000.0);
}

TEST(CurveOnGrid, OnePointIsAFlatLineAndNoneIsEmpty) {
  const MeasuredCurve one = CurveOnGrid({{1000.0, -3.0}});
  EXPECT_DOUBLE_EQ(one.db[0], -3.0);
  EXPECT_DOUBLE_EQ(one.db[kFreqCount - 1], -3.0);
  EXPECT_TRUE(one.Covers(1) && one.Covers(kFreqCount - 1));
  EXPECT_TRUE(CurveOnGrid({}).Empty());
  // Two points closer together than the grid's step cover no grid point, yet give a level.
  const MeasuredCurve narrow = CurveOnGrid({{1000.0, 1.0}, {1000.5, 2.0}});
  EXPECT_TRUE(narrow.Empty());
  EXPECT_DOUBLE_EQ(narrow.db[0], 1.0);
}

TEST(AlignmentOffset, ByMode) {
  // A measurement rising from 74 dB at 100 Hz to 86 dB at 10 kHz, straight on the log axis;
  // the target flat at 0 dB over the whole range.
  const MeasuredCurve meas = CurveOnGrid({{100.0, 74.0}, {10000.0, 86.0}});
  const MeasuredCurve flat = CurveOnGrid({{20.0, 0.0}, {20000.0, 0.0}});
  EXPECT_DOUBLE_EQ(*AlignmentOffset(meas, flat, AlignMode::None, 0, 20, 20000), 0.0);
  // At 1 kHz the line is at 80 dB.
  EXPECT_NEAR(*AlignmentOffset(meas, flat, AlignMode::AtFrequency, 1000, 20, 20000), -80.0, 1e-9);
  // Over 100 Hz..10 kHz the line's mean on the log axis is its middle, 80 dB.
  EXPECT_NEAR(*AlignmentOffset(meas, flat, AlignMode::BestFit, 0, 20, 20000), -80.0, 0.02);
  // Over 1..10 kHz it is 83 dB.
  EXPECT_NEAR(*AlignmentOffset(meas, flat, AlignMode::BestFit, 0, 1000, 10000), -83.0, 0.05);
  // Outside what the measurement covers there is nothing to align on.
  EXPECT_FALSE(AlignmentOffset(meas, flat, AlignMode::AtFrequency, 50, 20, 20000));
  EXPECT_FALSE(AlignmentOffset(meas, flat, AlignMode::BestFit, 0, 20, 90));
}

TEST(AlignmentOffset, ABandLimitedTargetIsMetWhereItHasData) {
  // The measurement falls to 40 dB below 100 Hz; the target (a house curve given over
  // 100 Hz..1 kHz) is 0 dB there. Held ends of either must not count.
  const MeasuredCurve meas =
      CurveOnGrid({{10.0, 40.0}, {99.0, 40.0}, {100.0, 85.0}, {20000.0, 85.0}});
  const MeasuredCurve target = CurveOnGrid({{100.0, 0.0}, {1000.0, 0.0}});
  EXPECT_NEAR(*AlignmentOffset(meas, target, AlignMode::BestFit, 0, 20, 20000), -85.0, 1e-9);
  const std::optional<GridSpan> span = CommonSpan(meas, target, 20, 20000);
  ASSERT_TRUE(span);
  EXPECT_EQ(span->first, target.first);
  EXPECT_EQ(span->last, target.last);

  MeasuredCurve shifted = meas;
  ShiftCurve(shifted, -85.0);
  EXPECT_DOUBLE_EQ(shifted.db[PointAt(1000)], 0.0);
}

}  // namespace
}  // namespace vemora
