#include "dsp/eq_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/records.h"
#include "model/scales.h"

namespace vemora {
namespace {

Curve BandCurve(const PeqBand& band) {
  Curve c;
  ComputeBandCurve(band, c);
  return c;
}

Curve Sum(std::initializer_list<PeqBand> bands) {
  Curve total{};
  for (const PeqBand& b : bands) AddCurve(total, BandCurve(b));
  return total;
}

MeasuredCurve Flat(double db) {
  return CurveOnGrid({{10.0, db}, {40000.0, db}});
}

MeasuredCurve FromCurve(const Curve& c) {
  MeasuredCurve m;
  m.db = c;
  m.first = 0;
  m.last = kFreqCount - 1;
  return m;
}

// A target made of the processor's own bands is found again, band for band, within the
// grid's step.
TEST(FitBands, RecoversATargetMadeOfProcessorBands) {
  const PeqBand known[] = {
      {1, kPeak, 30, 280, 170},  // 158 Hz +5 dB
      {1, kPeak, 45, 550, 80},   // 2.3 kHz -4 dB
      {1, kHish, 20, 680, 150},  // 8.5 kHz shelf +3 dB
  };
  BandFitInput in;
  ClearCurve(in.fixed);
  in.target = Sum({known[0], known[1], known[2]});
  in.first = 70;
  in.last = 772;
  in.bandCount = 3;
  const BandFitOutput out = FitBands(in);
  EXPECT_LT(out.error.rmsDb, 0.05);
  for (const PeqBand& k : known) {
    const auto found = std::find_if(out.bands.begin(), out.bands.end(), [&](const PeqBand& b) {
      return b.enable == 1 && b.type == k.type && std::abs(b.freq - k.freq) <= 1 &&
             std::abs(b.q - k.q) <= 1 && std::abs(b.gain - k.gain) <= 1;
    });
    EXPECT_NE(found, out.bands.end()) << "band at index " << k.freq << " not recovered";
  }
  EXPECT_EQ(out.volumeChange, 0);
}

TEST(FitBands, IsDeterministic) {
  BandFitInput in;
  ClearCurve(in.fixed);
  for (int i = 0; i < kFreqCount; ++i) in.target[i] = 4.0 * std::sin(i / 37.0) + 0.01 * (i % 7);
  in.first = 100;
  in.last = 760;
  in.bandCount = 6;
  const BandFitOutput a = FitBands(in);
  const BandFitOutput b = FitBands(in);
  EXPECT_EQ(a.bands, b.bands);
  EXPECT_EQ(a.error.rmsDb, b.error.rmsDb);
}

// Asked for far more than the limits allow: no band and no sum of bands goes beyond them.
TEST(FitBands, HoldsTheLimits) {
  struct Case {
    double boost, cut;
  } cases[] = {{6.0, 12.0}, {3.0, 3.0}, {0.0, 6.0}, {12.0, 0.0}};
  for (const Case& c : cases) {
    BandFitInput in;
    ClearCurve(in.fixed);
    for (int i = 0; i < kFreqCount; ++i) in.target[i] = FreqAt(i) < 500 ? 15.0 : -20.0;
    in.first = 70;
    in.last = 772;
    in.bandCount = 8;
    in.limits = {c.boost, c.cut};
    in.volumeRoom = 600;
    const BandFitOutput out = FitBands(in);
    for (int i = 1; i < kFreqCount; ++i) {
      EXPECT_LE(out.total[i], c.boost + 1e-6) << c.boost << "/" << c.cut << " at " << i;
      EXPECT_GE(out.total[i], -c.cut - 1e-6) << c.boost << "/" << c.cut << " at " << i;
    }
    for (const PeqBand& b : out.bands) {
      if (b.enable == 0) continue;
      EXPECT_TRUE(b.type == kPeak || IsShelf(b.type));
      if (b.type == kPeak) {
        EXPECT_TRUE(b.gain >= kGainMin && b.gain <= kGainMax);
        EXPECT_LE(b.q, kQMax);
      } else {
        EXPECT_TRUE(b.gain >= kShelfGainMin && b.gain <= kShelfGainMax);
        EXPECT_LE(b.q, kShelfQMax);
      }
      EXPECT_TRUE(b.freq >= kBandFreqMin && b.freq <= kBandFreqMax);
    }
    // Something was fitted wherever a direction was allowed at all.
    EXPECT_LT(out.error.rmsDb, 17.0) << c.boost << "/" << c.cut;
  }
}

// The processor's shelf floor is -6 dB; a deeper low-shelf cut is the high shelf lifting as
// much with the volume lowered, which is the same curve exactly.
TEST(FitBands, PlaysADeepShelfCutAsTheOppositeShelfWithTheVolumeLowered) {
  for (int q : {0, 15, 30}) {
    const Curve low = BandCurve({1, kLosh, q, 300, 20});    // -10 dB, drawn past the floor
    const Curve high = BandCurve({1, kHish, q, 300, 220});  // +10 dB
    for (int i = 1; i < kFreqCount; ++i) ASSERT_NEAR(low[i], high[i] - 10.0, 1e-9) << q << " " << i;
  }
  BandFitInput in;
  ClearCurve(in.fixed);
  Curve target = BandCurve({1, kHish, 20, 300, 220});
  for (int i = 1; i < kFreqCount; ++i) target[i] -= 10.0;
  in.target = target;
  in.first = 70;
  in.last = 772;
  in.bandCount = 1;
  in.limits = {6.0, 12.0};
  in.volumeRoom = 500;
  const BandFitOutput out = FitBands(in);
  ASSERT_EQ(out.bands.size(), 1u);
  EXPECT_EQ(out.bands[0], (PeqBand{1, kHish, 20, 300, 220}));
  EXPECT_EQ(out.volumeChange, -100);
  EXPECT_LT(out.error.rmsDb, 1e-6);

  // Without room to lower the volume, the shelf stops at its floor.
  in.volumeRoom = 0;
  const BandFitOutput floor = FitBands(in);
  EXPECT_EQ(floor.volumeChange, 0);
  for (const PeqBand& b : floor.bands) {
    if (b.enable && IsShelf(b.type)) {
      EXPECT_GE(b.gain, kShelfGainMin);
    }
  }
  EXPECT_GT(floor.error.rmsDb, out.error.rmsDb);
}

class FitChannelTest : public ::testing::Test {
 protected:
  FitChannelTest() {
    for (auto& out : setup.outputs) {
      for (PeqBand& b : out.bands) b = PeqBand{0, kPeak, 20, 400, 120};
      out.hpf = PassFilter{6, 211};  // LR 24 dB at 80 Hz
      out.volume = 1000;
    }
  }
  vemora::Setup setup;
};

TEST_F(FitChannelTest, MeetsATargetWithThePassFilterInThePrediction) {
  // A speaker with a bass bump and a falling top, already lined up with a flat target.
  Curve speaker = Sum({{1, kPeak, 25, 260, 180}, {1, kHish, 15, 650, 60}});
  const ChannelFit fit = FitChannel(setup, 1, FromCurve(speaker), Flat(0.0),
                                    {100.0, 16000.0, FitLimits{6.0, 12.0}, {}});
  ASSERT_TRUE(fit.Ok());
  EXPECT_GT(fit.errorBefore.rmsDb, 1.5);
  EXPECT_LT(fit.errorAfter.rmsDb, 0.3);
  // The high-pass stays in: the prediction is the measurement plus the whole channel.
  Curve channel;
  vemora::Setup fitted = setup;
  for (int b = 0; b < kOutputBandCount; ++b) fitted.outputs[1].bands[b] = fit.after[b];
  ChannelResponse(fitted, 1, channel);
  for (int i = 1; i < kFreqCount; ++i) {
    ASSERT_NEAR(fit.predictedAfter[i], speaker[i] + channel[i] + (fit.volumeAfter - 1000) / 10.0,
                1e-9);
  }
  // Values for each band of the channel, in band order.
  ASSERT_EQ(fit.values.size(), static_cast<std::size_t>(kOutputBandCount) +
                                   (fit.volumeAfter != fit.volumeBefore ? 1 : 0));
  for (int b = 0; b < kOutputBandCount; ++b) {
    EXPECT_EQ(fit.values[b].first, (ParamRef{Param::OutputBand, 1, b}));
    EXPECT_EQ(ToBand(fit.values[b].second), fit.after[b]);
  }
}

TEST_F(FitChannelTest, LeavesTheBandsItIsNotGivenAlone) {
  setup.outputs[4].bands[5] = PeqBand{1, kPeak, 30, 500, 150};
  setup.outputs[4].bands[9] = PeqBand{1, kLosh, 10, 250, 90};
  Curve speaker = Sum({{1, kPeak, 25, 300, 70}, {1, kPeak, 40, 600, 170}});
  const ChannelFit fit =
      FitChannel(setup, 4, FromCurve(speaker), Flat(0.0), {20.0, 20000.0, FitLimits{}, {0, 1, 2}});
  ASSERT_TRUE(fit.Ok());
  for (int b = 3; b < kOutputBandCount; ++b) EXPECT_EQ(fit.after[b], fit.before[b]) << b;
  for (const auto& [ref, value] : fit.values) {
    if (ref.param == Param::OutputBand) {
      EXPECT_LE(ref.b, 2);
    }
  }
  EXPECT_LT(fit.errorAfter.rmsDb, fit.errorBefore.rmsDb);
}

TEST_F(FitChannelTest, NeverWorseThanTheChannelAsItIs) {
  // The channel's bands already meet the target exactly: the fit keeps them.
  OutChannelRecord& out = setup.outputs[0];
  out.bands[0] = PeqBand{1, kPeak, 37, 333, 163};
  out.bands[1] = PeqBand{1, kNoch, 60, 579, 120};  // a notch the fit does not use
  Curve channel;
  ChannelResponse(setup, 0, channel);
  const MeasuredCurve target = FromCurve(channel);
  const ChannelFit fit = FitChannel(setup, 0, Flat(0.0), target, {});
  ASSERT_TRUE(fit.Ok());
  EXPECT_LE(fit.errorAfter.rmsDb, fit.errorBefore.rmsDb);
  EXPECT_LT(fit.errorBefore.rmsDb, 1e-9);
  EXPECT_EQ(fit.after, fit.before);
  EXPECT_EQ(fit.volumeAfter, fit.volumeBefore);
}

TEST_F(FitChannelTest, RefusesWhatItCannotFit) {
  const MeasuredCurve flat = Flat(0.0);
  EXPECT_EQ(FitChannel(setup, 13, flat, flat, {}).problem, ChannelFitProblem::NoChannel);
  EXPECT_EQ(FitChannel(setup, -1, flat, flat, {}).problem, ChannelFitProblem::NoChannel);
  ChannelFitOptions bands;
  bands.bands = {11};
  EXPECT_EQ(FitChannel(setup, kFitMicChannel, flat, flat, bands).problem,
            ChannelFitProblem::BadBand);  // the microphone has 11 bands
  EXPECT_TRUE(FitChannel(setup, 0, flat, flat, bands).Ok());
  const MeasuredCurve narrow = CurveOnGrid({{1000.0, 0.0}, {2000.0, 0.0}});
  ChannelFitOptions range;
  range.lowHz = 3000.0;
  EXPECT_EQ(FitChannel(setup, 0, narrow, flat, range).problem, ChannelFitProblem::NoRange);
  // The microphone's volume is its source level.
  EXPECT_EQ(ChannelVolumeRef(kFitMicChannel), (ParamRef{Param::SourceLevel, kSourceMic, 0}));
  EXPECT_EQ(FitChannel(setup, kFitMicChannel, flat, flat, {}).before.size(),
            static_cast<std::size_t>(kMicBandCount));
}

}  // namespace
}  // namespace vemora
