/*
 * Tests PageHost, which sits over a SetupEditor working on an EditorState and routes sub-page
 * selection, gang following, crossover edits and processor reports to the output EQ pages and to
 * pages registered with it. The fixture connects the host's status, message-box, sub-page and
 * crossover signals to vectors and counters, and a RecordingSink captures the frames the editor
 * sends. Each test checks which channel records change, which curves and texts are recomputed,
 * which frames go out and what status text names the gang. Gang copies are stored only in records
 * and curves; the frame goes out for the edited channel alone.
 */
#include "pages/page_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/clock.h"
#include "model/gang_rule.h"
#include "model/values.h"
#include "pages/recording_sink.h"

namespace vemora {
namespace {

using test::RecordingSink;

// A page written later, as the host sees it.
class FakePage : public PageLogic {
 public:
  // Holds a reference to the test's log, which must outlive the page. Each refresh logs the name,
  // and each recompute logs the name plus " curves", so the log shows order.
  FakePage(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  void RefreshControls() override { m_log.push_back(m_name); }
  void RecomputeCurves() override { m_log.push_back(m_name + " curves"); }

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
};

class PageHostTest : public ::testing::Test {
 protected:
  PageHostTest() {
    // Connected in the constructor body, after every member below has been constructed.
    QObject::connect(&host, &PageHost::statusText,
                     [this](const std::string& s) { status.push_back(s); });
    QObject::connect(&host, &PageHost::messageBox,
                     [this](const std::string& s) { messages.push_back(s); });
    QObject::connect(&host, &PageHost::subPageChanged, [this] { ++subPageChanges; });
    QObject::connect(&host, &PageHost::crossoverChanged, [this] { ++crossoverRefills; });
  }

  // Channels (0-based) into gang `row`, every other channel alone.
  void Gang(int row, std::initializer_list<int> channels) {
    // Every listed channel is then cleared from all kGangSize rows and set only in `row`. For
    // example, Gang(0, {0, 1, 3}) puts channels 0, 1 and 3 in row 0 and leaves the others as
    // ResetToIdentity made them.
    state.ganging.ResetToIdentity();
    for (int c : channels) {
      for (int r = 0; r < kGangSize; ++r) state.ganging.cells[r][c] = 0;
    }
    for (int c : channels) state.ganging.cells[row][c] = 1;
  }

  // Flat means every point lies within 1e-9 dB of zero.
  static bool IsFlat(const Curve& c) {
    for (double v : c) {
      if (v > 1e-9 || v < -1e-9) return false;
    }
    return true;
  }

  EditorState state;
  VirtualClock clock;
  RecordingSink sink{&clock};
  SetupEditor editor{state, sink};
  PageHost host{editor};
  std::vector<std::string> status;
  std::vector<std::string> messages;
  int subPageChanges = 0;
  int crossoverRefills = 0;
};

TEST_F(PageHostTest, BandChangeFollowsTheGangInRecordsAndCurvesOnly) {
  Gang(0, {0, 1, 3});  // outputs 1, 2 and 4
  state.ganging.enabled = 1;
  state.outputs[1].bands[2] = PeqBand{1, kPeak, 50, 400, 40};

  ASSERT_TRUE(host.OutEq(1).OnTypeChanged(2, kLosh));

  // Changing the type also changes other fields of the band, from {1, kPeak, 50, 400, 40} to {1,
  // kLosh, 30, 400, 60}, and the whole new band is copied to the gang.
  const PeqBand expected{1, kLosh, 30, 400, 60};
  EXPECT_EQ(state.outputs[1].bands[2], expected);
  EXPECT_EQ(state.outputs[0].bands[2], expected);
  EXPECT_EQ(state.outputs[3].bands[2], expected);
  EXPECT_EQ(state.outputs[2].bands[2], OutChannelRecord().bands[2]);
  EXPECT_LT(host.OutEq(0).BandCurve(2)[70], -3.0) << "the copied low shelf is drawn";
  EXPECT_LT(host.OutEq(3).BandCurve(2)[70], -3.0);
  EXPECT_TRUE(IsFlat(host.OutEq(2).BandCurve(2)));
  ASSERT_EQ(sink.frames.size(), 1u) << "only the edited channel sends";
  EXPECT_EQ(sink.frames[0].code, 578);
  // The status lists the edited channel first, then the rest of the gang in order, all 1-based.
  EXPECT_EQ(status, (std::vector<std::string>{"Output ch 2+1+4"}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(PageHostTest, WithGangingOffAChangeStaysOnItsChannel) {
  Gang(0, {0, 1, 3});
  state.ganging.enabled = 0;
  ASSERT_TRUE(host.OutEq(1).OnFreqEntered(2, 500));
  EXPECT_EQ(state.outputs[1].bands[2].freq, 500);
  EXPECT_EQ(state.outputs[0].bands[2].freq, OutputBandInitialFreq(2));
  EXPECT_EQ(state.outputs[3].bands[2].freq, OutputBandInitialFreq(2));
  EXPECT_TRUE(status.empty());
}

TEST_F(PageHostTest, ChannelInNoGangReportsTheErrorAndCopiesNothing) {
  Gang(0, {0, 1});
  // Clearing this cell also clears the channel's own cell from the identity, because Gang cleared
  // every row for channel 1; channel 1 ends up in no gang.
  state.ganging.cells[0][1] = 0;  // as a processor's table may leave it
  state.ganging.enabled = 1;
  ASSERT_TRUE(host.OutEq(1).OnFreqEntered(2, 500));
  EXPECT_EQ(messages, (std::vector<std::string>{"ganging seting error!"}));
  EXPECT_EQ(state.outputs[0].bands[2].freq, OutputBandInitialFreq(2));
  EXPECT_TRUE(status.empty());
}

// The one gang rule: after an edit of channel 1 in gang {1, 3}, channel 3 takes exactly what the
// rule copies (the filters' type, not their frequency), stored without a frame; the status bar
// names the gang whenever a page asks the gang to follow.
TEST_F(PageHostTest, FollowGangCopiesExactlyWhatTheRuleCopies) {
  Gang(0, {0, 2});
  state.ganging.enabled = 1;
  OutChannelRecord& src = state.outputs[0];
  src.volume = 900;
  src.delay = 200;
  src.phase = 1;
  src.mute = 1;
  src.hpf = {6, 300};
  src.lpf = {8, 500};
  src.bands[4] = PeqBand{0, kNoch, 70, 333, 120};
  src.mix[kMixFL] = 55;

  struct Case {
    ParamRef ref;
    GangFollow follow;
  };
  // Delay and the mix never follow. HPF and LPF copy only the type, so the target keeps the
  // default frequency; the other four copy the value.
  const Case cases[] = {{{Param::OutputVolume, 0}, GangFollow::Copy},
                        {{Param::OutputHpf, 0}, GangFollow::TypeOnly},
                        {{Param::OutputLpf, 0}, GangFollow::TypeOnly},
                        {{Param::OutputBand, 0, 4}, GangFollow::Copy},
                        {{Param::OutputDelay, 0}, GangFollow::None},
                        {{Param::OutputPhase, 0}, GangFollow::Copy},
                        {{Param::OutputMute, 0}, GangFollow::Copy},
                        {{Param::OutputMixFirst, 0}, GangFollow::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ParamName(c.ref));
    EXPECT_EQ(GangFollowOf(c.ref.param), c.follow);
    for (const bool ganged : {true, false}) {
      SCOPED_TRACE(ganged ? "ganged" : "ganging off");
      state.ganging.enabled = ganged ? 1 : 0;
      // Reset before each pass, so the record shows only what this one FollowGang copied.
      state.outputs[2] = OutChannelRecord();
      status.clear();
      host.FollowGang(c.ref);
      OutChannelRecord expected;
      if (ganged && c.ref.param == Param::OutputVolume) expected.volume = 900;
      if (ganged && c.ref.param == Param::OutputHpf) expected.hpf.type = 6;  // the type only
      if (ganged && c.ref.param == Param::OutputLpf) expected.lpf.type = 8;
      if (ganged && c.ref.param == Param::OutputBand) expected.bands[4] = src.bands[4];
      if (ganged && c.ref.param == Param::OutputPhase) expected.phase = 1;
      if (ganged && c.ref.param == Param::OutputMute) expected.mute = 1;
      EXPECT_EQ(state.outputs[2], expected);
      EXPECT_EQ(status,
                ganged ? std::vector<std::string>{"Output ch 1+3"} : std::vector<std::string>{});
    }
  }
  EXPECT_TRUE(sink.frames.empty());
}

TEST_F(PageHostTest, HpfTypeChangeIsSentAndItsTypeNotFrequencyFollowsTheGang) {
  Gang(0, {0, 2});  // outputs 1 and 3
  state.ganging.enabled = 1;
  state.outputs[0].hpf = {0, 50};
  state.outputs[2].hpf = {0, 300};
  // Selecting channel 0 makes the main page's crossover fields that channel's. The type is then
  // written there as the list handler would.
  host.ShowSubPage(SubPage::OutEq, 0);
  state.mainPage.selectedHpfType = 7;  // the main page's list handler stored the new type

  host.ApplyCrossover(CrossoverFilter::Hpf, 0);

  // One frame for channel 0 carries the new type and channel 0's own 50. Channel 2 takes type 7
  // but keeps its 300.
  ASSERT_EQ(sink.frames.size(), 1u);
  const auto& f = sink.frames[0];
  EXPECT_EQ(f.code, 1153);
  EXPECT_EQ(f.flag, 1);
  EXPECT_EQ(f.word1, 7);
  EXPECT_EQ(f.word2, 50);
  EXPECT_EQ(state.outputs[0].hpf, (PassFilter{7, 50}));
  EXPECT_EQ(state.outputs[2].hpf, (PassFilter{7, 300}));
  EXPECT_LT(host.OutEq(2).HpfCurve()[150], -10.0) << "channel 3's curve was recomputed";
  EXPECT_EQ(status, (std::vector<std::string>{"Output ch 1+3"}));
}

TEST_F(PageHostTest, CrossoverOfTheSelectedOutputCopiesBothTypesAndSendsTheNamedFilter) {
  state.ganging.enabled = 1;  // identity: the notification reaches nobody else
  state.outputs[3].hpf = {2, 120};
  state.outputs[3].lpf = {1, 600};
  host.ShowSubPage(SubPage::OutEq, 3);
  state.mainPage.selectedLpfType = 4;

  host.ApplyCrossover(CrossoverFilter::Lpf, 3);

  // Only the LPF frame is sent, with the new type and the channel's own 600; the HPF record stays
  // {2, 120}.
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].code, 1140);
  EXPECT_EQ(sink.frames[0].word1, 4);
  EXPECT_EQ(sink.frames[0].word2, 600);
  EXPECT_EQ(state.outputs[3].lpf, (PassFilter{4, 600}));
  EXPECT_EQ(state.outputs[3].hpf, (PassFilter{2, 120}));
  EXPECT_EQ(status, (std::vector<std::string>{"Output ch 4"})) << "item 114 was notified";
}

TEST_F(PageHostTest, MicrophoneCrossoverSendsItsOwnCodesWithoutNotification) {
  std::vector<std::string> log;
  FakePage mic("mic", log);
  ASSERT_TRUE(host.RegisterPage(PageKind::Mic, 0, &mic));
  state.ganging.enabled = 1;
  host.ShowSubPage(SubPage::Mic);
  // Showing the microphone selects kMicSelected and loads the microphone's filters into the main
  // page, so the LPF frequency reads 700.
  EXPECT_EQ(host.SelectedChannel(), kMicSelected);
  EXPECT_EQ(state.mainPage.selectedLpfFreq, 700);

  log.clear();
  state.mainPage.selectedLpfType = 3;
  host.ApplyCrossover(CrossoverFilter::Lpf, kMicSelected);
  state.mainPage.selectedHpfType = 5;
  host.ApplyCrossover(CrossoverFilter::Hpf, kMicSelected);

  // The microphone has its own codes, 1121 for the LPF and 1122 for the HPF, and each frame
  // carries the microphone's stored frequency.
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_EQ(sink.frames[0].code, 1121);
  EXPECT_EQ(sink.frames[0].word1, 3);
  EXPECT_EQ(sink.frames[0].word2, 700);
  EXPECT_EQ(sink.frames[1].code, 1122);
  EXPECT_EQ(sink.frames[1].word1, 5);
  EXPECT_EQ(sink.frames[1].word2, 100);
  EXPECT_EQ(state.mic.lpf.type, 3);
  EXPECT_EQ(state.mic.hpf.type, 5);
  EXPECT_TRUE(log.empty()) << "the microphone page follows the setup, not the host";
  EXPECT_TRUE(status.empty());

  // A channel that is neither an output nor kMicSelected sends nothing.
  host.ApplyCrossover(CrossoverFilter::Hpf, 13);  // no such channel
  EXPECT_EQ(sink.frames.size(), 2u);
}

TEST_F(PageHostTest, StripButtonsShowOnePageAndSelectOnlyForChannelsAndMic) {
  std::vector<std::string> log;
  FakePage matrix3("matrix 3", log);
  FakePage echo("echo", log);
  host.RegisterPage(PageKind::Matrix, 2, &matrix3);
  host.RegisterPage(PageKind::Echo, 0, &echo);
  EXPECT_EQ(host.VisibleSubPage(), (SubPageRef{SubPage::OutEq, 0}));

  state.outputs[4].hpf = {5, 150};
  state.outputs[4].lpf = {6, 650};
  // The page is not told of this write; the freqText check proves ShowSubPage refreshed the page
  // before showing it.
  state.outputs[4].bands[0].freq = 500;  // written behind the page's back, as a sync does
  host.ShowSubPage(SubPage::OutEq, 4);
  EXPECT_EQ(host.VisibleSubPage(), (SubPageRef{SubPage::OutEq, 4}));
  EXPECT_EQ(host.SelectedChannel(), 4);
  const MainPageRecord& main = state.mainPage;
  EXPECT_EQ(main.selectedHpfType, 5);
  EXPECT_EQ(main.selectedHpfFreq, 150);
  EXPECT_EQ(main.selectedLpfType, 6);
  EXPECT_EQ(main.selectedLpfFreq, 650);
  EXPECT_EQ(host.OutEq(4).BandView(0).freqText, FormatFreq(500)) << "refreshed before shown";
  // Near 0 dB at index 400 but below -1 dB at 150, so the curves were recomputed with the 150 HPF
  // and 650 LPF stored above.
  EXPECT_NEAR(host.OutEq(4).TotalCurve()[400], 0.0, 0.3);
  EXPECT_LT(host.OutEq(4).TotalCurve()[150], -1.0) << "curves recomputed with the new filters";

  // Matrix and echo pages leave the selected channel and the crossover column alone, so no refill
  // signal is expected.
  const int refills = crossoverRefills;
  host.ShowSubPage(SubPage::Matrix, 2);
  EXPECT_EQ(host.VisibleSubPage(), (SubPageRef{SubPage::Matrix, 2}));
  EXPECT_EQ(host.SelectedChannel(), 4);
  EXPECT_EQ(main.selectedHpfFreq, 150);
  EXPECT_EQ(crossoverRefills, refills);
  host.ShowSubPage(SubPage::Echo);
  EXPECT_EQ(host.VisibleSubPage(), (SubPageRef{SubPage::Echo, 0}));
  EXPECT_EQ(host.SelectedChannel(), 4);
  // Showing a registered page refreshes its controls and then recomputes its curves.
  EXPECT_EQ(log, (std::vector<std::string>{"matrix 3", "matrix 3 curves", "echo", "echo curves"}));

  const int changes = subPageChanges;
  // Channel 12 and channel -1 are rejected: the visible page stays Echo and no subPageChanged is
  // emitted.
  host.ShowSubPage(SubPage::OutEq, 12);
  host.ShowSubPage(SubPage::Matrix, -1);
  EXPECT_EQ(subPageChanges, changes);
  EXPECT_EQ(host.VisibleSubPage(), (SubPageRef{SubPage::Echo, 0}));
  EXPECT_EQ(host.CopySourceChannel(), 4);
  host.ShowSubPage(SubPage::Mic);
  EXPECT_EQ(host.CopySourceChannel(), 0) << "the microphone copies from channel 1";
}

// What the processor reported reaches the host's pages through the editor: the output pages
// redraw what it names, the crossover column follows the selected channel's filters, and no
// page is refreshed by hand.
TEST_F(PageHostTest, AProcessorsReportReachesThePagesThatShowIt) {
  host.ShowSubPage(SubPage::OutEq, 6);
  std::vector<int> texts(kOutputCount, 0);
  for (int c = 0; c < kOutputCount; ++c) {
    // Counts textsChanged for every output page, so the test can prove that only channel 6's page
    // redraws.
    QObject::connect(&host.OutEq(c), &OutEqPage::textsChanged, [&texts, c](int) { ++texts[c]; });
  }
  const int refills = crossoverRefills;
  state.processor.outputs[6].bands[3].gain = 200;
  state.processor.outputs[6].hpf = {5, 222};
  // The report names band 3 and the HPF of channel 6. The band's curve and text follow the new
  // gain, and because 6 is the selected channel, the HPF frequency reaches the crossover column
  // with one refill.
  editor.FollowProcessor(
      ProcessorReport{true, false, {{Param::OutputBand, 6, 3}, {Param::OutputHpf, 6}}});
  EXPECT_NEAR(host.OutEq(6).BandCurve(3)[state.outputs[6].bands[3].freq], 8.0, 0.3);
  EXPECT_EQ(host.OutEq(6).BandView(3).gainText, "8.0");
  EXPECT_EQ(state.mainPage.selectedHpfFreq, 222);
  EXPECT_EQ(crossoverRefills, refills + 1);
  for (int c = 0; c < kOutputCount; ++c) EXPECT_EQ(texts[c], c == 6 ? 1 : 0) << c;
  // Following the processor only updates records and pages; nothing is sent back.
  EXPECT_TRUE(sink.frames.empty());
}

TEST_F(PageHostTest, GangDialogOkChangesTheHostTable) {
  GangDialogModel dialog = host.OpenGangDialog();
  dialog.Click(1, 3);
  dialog.ToggleEnabled();
  // Until accepted, the dialog's clicks and toggle leave the host's table at its default.
  EXPECT_EQ(state.ganging, GangingTable()) << "the dialog edits a copy";
  host.AcceptGangDialog(dialog);
  EXPECT_EQ(host.GangOf(3), 1);
  EXPECT_EQ(state.ganging.enabled, 1);
  // Accepting puts channel 3 in gang 1, turns ganging on and sends 14 frames.
  EXPECT_EQ(sink.frames.size(), 14u);
}

}  // namespace
}  // namespace vemora
