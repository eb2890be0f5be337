// A fit of a channel's bands applied through the editor as a filter import is: one undo step,
// pushed with the exact frames of the bands it changed, and what the processor runs afterwards.
#include <gtest/gtest.h>

#include "dsp/eq_fit.h"
#include "link/frames.h"
#include "link/trace.h"
#include "pages/editor_session.h"
#include "pages/filter_import.h"
#include "simulator/virtual_processor.h"
#include "support/session_rig.h"

namespace vemora {
namespace {

using Bytes = std::vector<uint8_t>;

class EqFitApplyTest : public ::testing::Test {
 public:
  EqFitApplyTest() { processor.SetDelivery(VirtualProcessor::Delivery::kManual); }
  ~EqFitApplyTest() override { EXPECT_EQ(processor.OutOfRangeCommands(), 0); }

  void Sync() {
    ASSERT_EQ(session.Link().Connect(), kOpenOk);
    processor.PumpPending();
    ASSERT_TRUE(session.Link().MainConnected());
    Settle();
  }
  void Settle() { test::Settle(clock, processor, session); }
  vemora::Setup Running() const { return test::RunningSetup(processor); }

  void RecordSent() {
    sent.clear();
    session.Link().SetTraceHook(
        [this](TraceDirection direction, const uint8_t* data, std::size_t size, int) {
          if (direction == TraceDirection::kSent) sent.emplace_back(data, data + size);
        });
  }

  // A band's frame as its page sends it; the volume as a push sends it, in the send-all's
  // long form.
  static Bytes FrameOf(const ParamRef& ref, const ParamValue& value) {
    const LongCommand c = EncodeParam(ref, value);
    const LongFrame f =
        ref.param == Param::OutputVolume
            ? BuildLongFrame(c.code, 1, c.word1, 0, 0, 0, 0)
            : BuildLongFrame(c.code, c.flag, c.word1, c.word2, c.word3, c.word4, c.extra);
    return Bytes(f.begin(), f.end());
  }

  VirtualClock clock;
  VirtualProcessor processor;
  EditorSession session{processor, clock};
  std::vector<Bytes> sent;
};

TEST_F(EqFitApplyTest, AFitIsOneUndoStepWithTheFramesOfTheBandsItChanged) {
  Sync();
  constexpr int kChannel = 3;  // the centre: in no gang of the demo room
  const vemora::Setup processorBefore = Running();
  const OutChannelRecord before = processorBefore.outputs[kChannel];
  // A speaker that needs a cut at 150 Hz and a lift at 3 kHz, lined up with a flat target;
  // the fit may use bands 1-4.
  Curve speaker{}, part;
  ComputeBandCurve(PeqBand{1, kPeak, 30, 280, 180}, part);
  AddCurve(speaker, part);
  ComputeBandCurve(PeqBand{1, kPeak, 40, 580, 80}, part);
  AddCurve(speaker, part);
  MeasuredCurve measurement;
  measurement.db = speaker;
  measurement.first = 0;
  measurement.last = kFreqCount - 1;
  const MeasuredCurve flat = CurveOnGrid({{20.0, 0.0}, {20000.0, 0.0}});
  ChannelFitOptions options;
  options.lowHz = 150.0;
  options.bands = {0, 1, 2, 3};
  const ChannelFit fit = FitChannel(session.State(), kChannel, measurement, flat, options);
  ASSERT_TRUE(fit.Ok());
  ASSERT_LT(fit.errorAfter.rmsDb, fit.errorBefore.rmsDb);

  FilterFit values;
  values.channel = kChannel;
  values.values = fit.values;
  RecordSent();
  bool pushed = false;
  ASSERT_TRUE(ImportFilters(session, values, &pushed));
  ASSERT_TRUE(pushed);
  Settle();

  // Exactly the frames of the bands (and the volume) that changed, in map order; nothing for
  // the others.
  const vemora::Setup& was = processorBefore;
  std::vector<Bytes> want;
  for (const auto& [ref, value] : fit.values) {
    if (GetParam(was, ref) != value) want.push_back(FrameOf(ref, value));
  }
  ASSERT_GE(want.size(), 3u);
  EXPECT_EQ(sent, want);
  EXPECT_EQ(Running().outputs[kChannel].volume, fit.volumeAfter);
  for (int b = 0; b < kOutputBandCount; ++b) {
    EXPECT_EQ(Running().outputs[kChannel].bands[b], fit.after[b]) << "band " << b + 1;
    if (b >= 4) {
      EXPECT_EQ(fit.after[b], before.bands[b]);
    }
  }

  // One step takes the whole fit back, on the wire too.
  ASSERT_TRUE(session.CanUndo());
  ASSERT_TRUE(session.Undo());
  Settle();
  EXPECT_EQ(Running().outputs[kChannel], before);
  EXPECT_FALSE(session.CanUndo());
}

}  // namespace
}  // namespace vemora
