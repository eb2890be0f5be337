/*
 * Drives an EditorSession against a VirtualProcessor on a virtual clock, where replies wait until
 * the test pumps them. The fixture's Sync connects, pumps the sync replies and checks the main
 * link is up. The tests check that a sync refreshes every page, and that unprompted processor
 * replies reach the pages as one processor change per batch. They also check that page edits on
 * the microphone, echo and reverb pages are read back by a second session's sync, and that tasks
 * run one at a time and report progress.
 */
#include "pages/editor_session.h"

#include <gtest/gtest.h>

#include "model/values.h"
#include "simulator/virtual_processor.h"

namespace vemora {
namespace {

class EditorSessionTest : public ::testing::Test {
 protected:
  // Manual delivery holds every reply until PumpPending, so each test chooses when the processor's
  // bytes reach the session.
  EditorSessionTest() { processor.SetDelivery(VirtualProcessor::Delivery::kManual); }

  void Sync() {
    ASSERT_EQ(session.Link().Connect(), kOpenOk);
    processor.PumpPending();
    ASSERT_TRUE(session.Link().MainConnected());
  }

  VirtualClock clock;
  VirtualProcessor processor;
  // Declared after the clock and the processor so both exist before the session that takes them is
  // built.
  EditorSession session{processor, clock};
};

TEST_F(EditorSessionTest, ASyncRefreshesEveryPageFromTheProcessor) {
  int refreshed = 0;
  QObject::connect(&session, &EditorSession::pagesRefreshed, [&] { ++refreshed; });
  Sync();
  // Exactly one pagesRefreshed per sync, not one per page or per reply.
  EXPECT_EQ(refreshed, 1);
  const vemora::Setup& demo = processor.Store().current;
  // The main page's strip, the matrix page and the output page's curves all show the sync.
  EXPECT_EQ(session.Main().Strips().Strip(2).volumeText, FormatVolume(demo.outputs[2].volume));
  EXPECT_EQ(session.Matrix(0).Gains()[kMixFL], demo.outputs[0].mix[kMixFL]);
  EXPECT_EQ(session.OutEq(0).BandView(0).freqText, FormatFreq(demo.outputs[0].bands[0].freq));
  // A curve equal to the default Curve would mean the output page drew nothing from the synced
  // bands.
  EXPECT_NE(session.OutEq(0).TotalCurve(), Curve{});
}

// Replies the processor sends outside a sync (here a recall without its end marker) reach the
// working setup through the editor, as one change of the processor's per batch, and the pages
// that show them follow.
TEST_F(EditorSessionTest, RepliesOutsideASyncRefreshThePagesHoldingThem) {
  Sync();
  std::vector<SetupChange> changes;
  QObject::connect(&session.Editor(), &SetupEditor::setupChanged,
                   [&](const SetupChange& c) { changes.push_back(c); });
  // Taken before the report so the test can check that the whole batch raised the revision by one.
  const uint64_t revision = session.Editor().Revision();
  vemora::Setup changed = processor.Store().current;
  changed.outputs[5].volume = 640;
  changed.outputs[5].bands[1].gain = 200;
  changed.mic.noiseGate = 60;
  changed.echo.leftEchoGain = 33;
  changed.reverb.bands[1].enable = 0;
  processor.MutableStore().current = changed;
  // The processor reports the parameters by itself, as after a recall.
  std::vector<ProcessorReply> replies;
  AppendParameterReplies(changed, replies);
  // All replies are joined into one buffer and passed in a single OnBytes call; that single batch
  // is what must yield a single change.
  std::vector<uint8_t> bytes;
  for (const ProcessorReply& r : replies)
    bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.begin() + r.size);
  session.Link().OnBytes(bytes.data(), bytes.size());
  ASSERT_EQ(changes.size(), 1u) << "once per batch, not per reply";
  EXPECT_EQ(changes[0].origin, Origin::Processor);
  EXPECT_EQ(changes[0].revision, revision + 1);
  EXPECT_FALSE(session.Editor().CanUndo()) << "a report is no step of the history";
  EXPECT_EQ(session.Main().Strips().Strip(5).volumeText, FormatVolume(640));
  EXPECT_EQ(session.OutEq(5).BandView(1).gainText, FormatGain(200));
  EXPECT_EQ(session.State().mic.noiseGate, 60);
  EXPECT_EQ(session.Echo().ParamView(kEchoLeftGain).text, "33");
  EXPECT_TRUE(session.Reverb().Bands().View(1).bypassed);
}

// Edits on the microphone, echo and reverb pages reach the processor, and a second editor
// reads them back with its sync.
TEST_F(EditorSessionTest, MicEchoAndReverbEditsComeBackInTheNextSync) {
  Sync();
  session.Mic().Bands().OnEnableChanged(2, false);
  session.Mic().Bands().OnGainSlider(10, 0);
  session.Echo().OnParamEntered(kEchoLeftPreTime, 700);
  session.Echo().OnParamSlider(kEchoRightRepeat, 17);
  session.Echo().Bands().OnTypeChanged(1, kHish);
  session.Echo().OnLpfFreqEntered(500);
  session.Reverb().OnParamEntered(kReverbEarlyDiffuser, 10);
  session.Reverb().Bands().OnEnableChanged(0, false);
  session.Reverb().OnLpfTypeChanged(3);
  // Advances the clock so the paced edits go out, then the pump lets the processor take them.
  clock.Advance(40 * 20);
  processor.PumpPending();
  const EditorState& edited = session.State();
  // The entered 700 is kept as 600, so the read-back checks below compare against the stored value
  // rather than the entry.
  ASSERT_EQ(edited.echo.leftPredelayTime, 600);

  VirtualClock secondClock;
  // A second session with its own clock reads the same processor, so its state comes only from
  // what the first session sent.
  EditorSession second{processor, secondClock};
  ASSERT_EQ(second.Link().Connect(), kOpenOk);
  processor.PumpPending();
  ASSERT_TRUE(second.Link().MainConnected());
  const EditorState& read = second.State();
  EXPECT_EQ(read.mic.bands, edited.mic.bands);
  EXPECT_EQ(read.mic.bands[2].enable, 0);
  // Slider position 0 on band 10 was stored as gain 240.
  EXPECT_EQ(read.mic.bands[10].gain, 240);
  EXPECT_EQ(read.echo.bands, edited.echo.bands);
  EXPECT_EQ(read.echo.lpf, edited.echo.lpf);
  EXPECT_EQ(read.echo.leftPredelayTime, 600);
  EXPECT_EQ(read.echo.rightEchoRepeat, 17);
  EXPECT_EQ(read.reverb.bands, edited.reverb.bands);
  EXPECT_EQ(read.reverb.lpf.type, 3);
  EXPECT_EQ(read.reverb.earlyDiffuser, 10);
  // The pages show what arrived.
  EXPECT_TRUE(second.Mic().Bands().View(2).bypassed);
  EXPECT_EQ(second.Echo().ParamView(kEchoLeftPreTime).text, "600");
  // The entered value 10 shows as slider position 20.
  EXPECT_EQ(second.Reverb().ParamView(kReverbEarlyDiffuser).sliderPos, 20);
  EXPECT_TRUE(second.Reverb().Bands().View(0).bypassed);
}

TEST_F(EditorSessionTest, TasksComposeRunOneAtATimeAndReportProgress) {
  Sync();
  std::vector<std::pair<int, int>> progress;
  QObject::connect(&session, &EditorSession::taskProgress,
                   [&](int done, int total) { progress.emplace_back(done, total); });
  bool refreshedBetween = false;
  PacedSequence seq;
  seq.Append(session.OutEq(0).BuildSendAllSequence());
  // Passes only if, when this action runs, the processor has received channel 0's volume command
  // exactly once.
  seq.Action(0, [&] { refreshedBetween = processor.CommandCount(OutputVolumeCode(0)) == 1; });
  seq.Append(session.OutEq(1).BuildSendAllSequence());
  // Counted before running, so the last progress report must be (steps, steps).
  const int steps = seq.Size();
  ASSERT_TRUE(session.RunTask("push", seq));
  EXPECT_EQ(session.TaskName(), "push");
  // Refused because "push" is still running.
  EXPECT_FALSE(session.RunTask("second", PacedSequence().Pause(1)));
  // Runs every paced step; the pump then delivers the sends they made.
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
