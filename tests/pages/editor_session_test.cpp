#include "pages/editor_session.h"

#include <gtest/gtest.h>

#include "link/virtual_processor.h"
#include "model/values.h"

namespace vemora {
namespace {

class EditorSessionTest : public ::testing::Test {
 protected:
  EditorSessionTest() { processor.SetDelivery(VirtualProcessor::Delivery::kManual); }

  void Sync() {
    ASSERT_EQ(session.Link().Connect(), kOpenOk);
    processor.PumpPending();
    ASSERT_TRUE(session.Link().MainConnected());
  }

  VirtualClock clock;
  VirtualProcessor processor;
  EditorSession session{processor, clock};
};

TEST_F(EditorSessionTest, ASyncRefreshesEveryPageFromTheProcessor) {
  int refreshed = 0;
  QObject::connect(&session, &EditorSession::pagesRefreshed, [&] { ++refreshed; });
  Sync();
  EXPECT_EQ(refreshed, 1);
  const ProcessorParameters& demo = processor.Store().current;
  // The main page's strip, the matrix page and the output page's curves all show the sync.
  EXPECT_EQ(session.Main().Strips().Strip(2).volumeText, FormatVolume(demo.outputs[2].volume));
  EXPECT_EQ(session.Matrix(0).Gains()[kMixFL], demo.outputs[0].mixFirst[0]);
  EXPECT_EQ(session.OutEq(0).BandView(0).freqText, FormatFreq(demo.outputs[0].bands[0].freq));
  EXPECT_NE(session.OutEq(0).TotalCurve(), Curve{});
}

// Replies the processor sends outside a sync (here a recall without its end marker) reach the
// pages that show them, once per batch.
TEST_F(EditorSessionTest, RepliesOutsideASyncRefreshThePagesHoldingThem) {
  Sync();
  int refreshed = 0;
  QObject::connect(&session, &EditorSession::recordsRefreshed, [&] { ++refreshed; });
  ProcessorParameters changed = processor.Store().current;
  changed.outputs[5].volume = 640;
  changed.outputs[5].bands[1].gain = 200;
  changed.mic.noiseGate = 60;
  processor.MutableStore().current = changed;
  // The processor reports the parameters by itself, as after a recall.
  std::vector<ProcessorReply> replies;
  AppendParameterReplies(changed, replies);
  std::vector<uint8_t> bytes;
  for (const ProcessorReply& r : replies)
    bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.begin() + r.size);
  session.Link().OnBytes(bytes.data(), bytes.size());
  EXPECT_EQ(refreshed, 0);  // after the batch, not per reply
  clock.Advance(0);
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(session.Main().Strips().Strip(5).volumeText, FormatVolume(640));
  EXPECT_EQ(session.OutEq(5).BandView(1).gainText, FormatGain(200));
  EXPECT_EQ(session.State().mainPage.noiseGate, 60);
}

TEST_F(EditorSessionTest, TasksComposeRunOneAtATimeAndReportProgress) {
  Sync();
  std::vector<std::pair<int, int>> progress;
  QObject::connect(&session, &EditorSession::taskProgress,
                   [&](int done, int total) { progress.emplace_back(done, total); });
  bool refreshedBetween = false;
  PacedSequence seq;
  seq.Append(session.OutEq(0).BuildSendAllSequence());
  seq.Action(0, [&] { refreshedBetween = processor.CommandCount(OutputVolumeCode(0)) == 1; });
  seq.Append(session.OutEq(1).BuildSendAllSequence());
  const int steps = seq.Size();
  ASSERT_TRUE(session.RunTask("push", seq));
  EXPECT_EQ(session.TaskName(), "push");
  EXPECT_FALSE(session.RunTask("second", PacedSequence().Pause(1)));
  clock.RunUntilIdle();
  processor.PumpPending();
  EXPECT_FALSE(session.TaskRunning());
  EXPECT_TRUE(refreshedBetween);
  EXPECT_EQ(processor.CommandCount(OutputVolumeCode(1)), 1);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), std::make_pair(steps, steps));
}

}  // namespace
}  // namespace vemora
