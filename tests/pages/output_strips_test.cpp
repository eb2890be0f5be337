/*
 * Tests the output strips: each channel's volume, delay, mute and phase, plus the crossover filter
 * controls of the selected channel or the microphone. With ganging on, a channel's gang row comes
 * from the ganging cells. Volume and delay then move every member by the same step within limits,
 * each sent, while mute and phase are sent once and copied to the gang. A channel in no gang gets
 * a message box and no change. Frames are compared as text without send times, and applyCrossover
 * is routed to the page host.
 */
#include "pages/output_strips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "link/clock.h"
#include "model/values.h"
#include "pages/page_host.h"
#include "pages/recording_sink.h"

namespace vemora {
namespace {

using test::RecordingSink;
using test::SentFrame;

// A short frame: one code and one value.
SentFrame Short(int code, int value) {
  SentFrame f;
  f.code = code;
  f.value = value;
  return f;
}

// A long frame with flag 1 and two words, the shape the delay and filter frames take.
SentFrame Long4(int code, int w1, int w2 = 0) {
  SentFrame f;
  f.isLong = true;
  f.code = code;
  f.flag = 1;
  f.word1 = w1;
  f.word2 = w2;
  return f;
}

// Frames without their send times, for comparison.
std::vector<std::string> Describe(const std::vector<SentFrame>& frames) {
  std::vector<std::string> out;
  for (const SentFrame& f : frames) {
    // Long frames show all five fields, short ones only code=value. Differences in send time never
    // fail a comparison.
    if (f.isLong) {
      out.push_back("L" + std::to_string(f.code) + " f" + std::to_string(f.flag) + " " +
                    std::to_string(f.word1) + "," + std::to_string(f.word2) + "," +
                    std::to_string(f.word3) + "," + std::to_string(f.word4) + " x" +
                    std::to_string(f.extra));
    } else {
      out.push_back("S" + std::to_string(f.code) + "=" + std::to_string(f.value));
    }
  }
  return out;
}

class OutputStripsTest : public ::testing::Test {
 protected:
  OutputStripsTest() {
    QObject::connect(&strips, &OutputStrips::applyCrossover,
                     [this](CrossoverFilter f, int c) { host.ApplyCrossover(f, c); });
    QObject::connect(&strips, &OutputStrips::messageBox,
                     [this](const std::string& s) { messages.push_back(s); });
    QObject::connect(&strips, &OutputStrips::textsChanged, [this] { ++pushes; });
  }

  // Channels (0-based) into gang `row`, ganging on.
  void Gang(int row, std::initializer_list<int> channels) {
    // Starts from identity, then clears each listed channel's column in every row, so each listed
    // channel ends up in `row` only. The cells are then set and ganging is enabled.
    state.ganging.ResetToIdentity();
    for (int c : channels) {
      for (int r = 0; r < kGangSize; ++r) state.ganging.cells[r][c] = 0;
    }
    for (int c : channels) state.ganging.cells[row][c] = 1;
    state.ganging.enabled = 1;
  }

  void SetVolume(int c, int volume) {
    state.outputs[c].volume = volume;
    state.outputs[c].volume = volume;
  }

  // Clears the sink after comparing, so each Expect sees only frames since the previous one.
  void Expect(std::initializer_list<SentFrame> expected) {
    EXPECT_EQ(Describe(sink.frames), Describe(std::vector<SentFrame>(expected)));
    sink.Clear();
  }

  EditorState state;
  VirtualClock clock;
  RecordingSink sink{&clock};
  SetupEditor editor{state, sink};
  PageHost host{editor};
  OutputStrips strips{editor};
  std::vector<std::string> messages;
  int pushes = 0;
};

// With ganging off only the edited channel sends (code 515 for channel 3), and channel 2 keeps the
// default 1000. The fader is 1550 minus the volume: 970 gives 580. An entry of -1 is taken as 400.
TEST_F(OutputStripsTest, VolumeEntryWithGangingOffSendsOnceForItsChannel) {
  Gang(0, {1, 2});
  state.ganging.enabled = 0;
  strips.OnVolumeEntered(2, 970);  // -3.0 typed into channel 3
  Expect({Short(515, 970)});
  EXPECT_EQ(state.outputs[2].volume, 970);
  EXPECT_EQ(state.outputs[2].volume, 970);
  EXPECT_EQ(state.outputs[1].volume, 1000);
  EXPECT_EQ(strips.Strip(2).volumeText, "-3.0");
  EXPECT_EQ(strips.Strip(2).faderPos, 580);

  // An unreadable entry is -60 dB.
  strips.OnVolumeEntered(2, -1);
  Expect({Short(515, 400)});
}

// An entry that yields the value the channel holds sends nothing, for it or its gang, and
// shows that value again.
TEST_F(OutputStripsTest, EntryOfTheStoredValueSendsNothing) {
  Gang(0, {0, 6});
  const struct {
    const char* name;
    int volume, delay;  // what channel 7 holds
    bool delayEntry;
    int entered;
  } cases[] = {
      {"volume", 970, 481, false, 970},
      {"volume limited onto it", 400, 481, false, -1},
      {"delay", 970, 481, true, 481},
      {"delay limited onto it", 970, 4800, true, 9999},
  };
  // Each case refreshes channel 7 and enters a value that equals the stored one after limiting: -1
  // becomes 400, and a delay of 9999 becomes 4800. Nothing is sent and state is unchanged, but the
  // texts are still pushed so the field shows the stored value again.
  for (const auto& c : cases) {
    state.outputs[6].volume = c.volume;
    state.outputs[6].delay = c.delay;
    strips.Refresh();
    const EditorState before = state;
    pushes = 0;
    if (c.delayEntry) {
      strips.OnDelayMsEntered(6, c.entered);
    } else {
      strips.OnVolumeEntered(6, c.entered);
    }
    EXPECT_TRUE(sink.frames.empty()) << c.name;
    EXPECT_EQ(state, before) << c.name;
    EXPECT_GT(pushes, 0) << c.name;
  }
}

// Fader 600 sets channel 1 to 950, a step of -50 from 1000. The member moves 900 to 850 (fader
// 1550 - 850 = 700), and frames follow member order. Channel index 2 is outside the gang and keeps
// 1000.
TEST_F(OutputStripsTest, GangMovesEveryMemberBySameStepAndSendsEach) {
  Gang(0, {0, 1});
  SetVolume(1, 900);
  strips.OnVolumeFader(0, 600);  // 950
  Expect({Short(513, 950), Short(514, 850)});
  EXPECT_EQ(state.outputs[1].volume, 850);
  EXPECT_EQ(strips.Strip(1).volumeText, "-15.0");
  EXPECT_EQ(strips.Strip(1).faderPos, 700);
  EXPECT_EQ(state.outputs[2].volume, 1000);
}

// The upper limit is 1150. The step moves 1140 to 1141, and the member already at 1150 stays but
// is resent. When the stepped channel is at the limit, no member moves, yet every member is sent
// again.
TEST_F(OutputStripsTest, StepAtTheLimitKeepsTheValueAndStillSends) {
  Gang(0, {0, 1});
  SetVolume(0, 1140);
  SetVolume(1, 1150);
  strips.StepVolume(0, +1);
  Expect({Short(513, 1141), Short(514, 1150)});

  // The stepped channel at its limit moves nobody, yet every member is sent again.
  SetVolume(0, 1150);
  SetVolume(1, 1000);
  strips.StepVolume(0, +1);
  Expect({Short(513, 1150), Short(514, 1000)});
}

// One frame per click, whichever member is clicked, and the other member's record and strip
// follow. A second mute click clears it for both.
TEST_F(OutputStripsTest, MuteAndPhaseAreSentOnceWhileTheGangFollows) {
  Gang(4, {4, 5});
  strips.OnMuteClicked(4);
  Expect({Short(1109, 1)});
  EXPECT_EQ(state.outputs[5].mute, 1);
  EXPECT_EQ(state.outputs[5].mute, 1);
  EXPECT_TRUE(strips.Strip(5).muted);

  strips.OnPhaseClicked(5);
  Expect({Short(534, 1)});
  EXPECT_EQ(state.outputs[4].phase, 1);
  EXPECT_EQ(strips.Strip(4).phaseText, "反相");

  strips.OnMuteClicked(4);
  Expect({Short(1109, 0)});
  EXPECT_EQ(state.outputs[5].mute, 0);
  EXPECT_FALSE(strips.Strip(5).muted);
}

// Clearing channel 1's column leaves it in no row. Each of the five edits reports one message and
// sends and changes nothing.
TEST_F(OutputStripsTest, ChannelInNoGangIsReportedAndNothingChanges) {
  Gang(0, {0, 1});
  for (int r = 0; r < kGangSize; ++r) state.ganging.cells[r][1] = 0;
  const EditorState before = state;

  strips.OnVolumeEntered(1, 900);
  strips.OnMuteClicked(1);
  strips.OnPhaseClicked(1);
  strips.OnDelayMsEntered(1, 481);
  strips.StepVolume(1, +1);

  EXPECT_TRUE(sink.frames.empty());
  EXPECT_EQ(state, before);
  EXPECT_EQ(messages, std::vector<std::string>(5, "out -1........."));
}

// The delay code runs from 1 to 4800. Stepping down at 1 resends 1, and an entry of 0 becomes 1,
// which equals the stored value, so nothing is sent. 20 ms is code 961, shown as 6.80 m. 100 ms is
// limited to 4800, shown as 99.98 ms.
TEST_F(OutputStripsTest, DelayLimitsAndTexts) {
  strips.StepDelayMs(0, -1);  // at no delay already: the lowest code is sent again
  Expect({Long4(1169, 1)});
  EXPECT_EQ(strips.Strip(0).delayMsText, "  0.00ms");
  EXPECT_EQ(strips.Strip(0).delayMetresText, "  0.00mt");
  strips.OnDelayMsEntered(0, 0);  // a code below the lowest is taken as the lowest
  EXPECT_TRUE(sink.frames.empty());
  EXPECT_EQ(state.outputs[0].delay, 1);

  strips.OnDelayMsEntered(0, DelayCodeFromMs(20.0));
  Expect({Long4(1169, 961)});
  EXPECT_EQ(strips.Strip(0).delayMsText, " 20.00ms");
  EXPECT_EQ(strips.Strip(0).delayMetresText, "  6.80mt");

  strips.OnDelayMsEntered(0, DelayCodeFromMs(100.0));
  Expect({Long4(1169, 4800)});
  EXPECT_EQ(strips.Strip(0).delayMsText, " 99.98ms");
  EXPECT_EQ(strips.Strip(0).delayMetresText, " 33.99mt");
  EXPECT_EQ(state.outputs[0].delay, 4800);
}

// Channel 1 moves +960 (1 to 961). The member at 4790 would pass the limit, so it stops at 4800.
TEST_F(OutputStripsTest, GangedDelayMovesBySameStepWithinLimits) {
  Gang(0, {0, 3});
  state.outputs[3].delay = 4790;
  strips.OnDelayMsEntered(0, 961);
  Expect({Long4(1169, 961), Long4(1172, 4800)});
  EXPECT_EQ(state.outputs[3].delay, 4800);
}

// A metres entry applies only to its own channel even when ganged, so channel 2 keeps 1.
TEST_F(OutputStripsTest, MetresEntryAppliesToItsChannelOnly) {
  Gang(0, {0, 1});
  strips.OnDelayMetresEntered(0, 6.8);
  Expect({Long4(1169, 961)});
  EXPECT_EQ(state.outputs[0].delay, 961);
  EXPECT_EQ(state.outputs[0].delay, 961);
  EXPECT_EQ(state.outputs[1].delay, 1);
  EXPECT_EQ(strips.Strip(0).delayMsText, " 20.00ms");
}

// A hundredth of a metre spans one or two samples, so a shown distance stands for the delay
// that shows it: read back on leaving the entry, it keeps that delay and sends nothing.
TEST_F(OutputStripsTest, EveryShownDistanceReadsBackAsTheDelayThatShowsIt) {
  // Covers every code: refresh, parse the shown distance and enter it back. The text must map onto
  // the same code without a frame.
  for (int code = OutputDelayMin(); code <= OutputDelayMax(); ++code) {
    state.outputs[0].delay = code;
    strips.Refresh();
    const std::string shown = strips.Strip(0).delayMetresText;
    strips.OnDelayMetresEntered(0, std::stod(shown));
    ASSERT_TRUE(sink.frames.empty()) << code;
    ASSERT_EQ(state.outputs[0].delay, code);
    ASSERT_EQ(strips.Strip(0).delayMetresText, shown);
  }
  strips.OnDelayMetresEntered(0, 1.0);  // another distance is still sent
  Expect({Long4(1169, 142)});
}

// Rounds to the nearest code and clamps to 1..4800. NaN and negative infinity give 1, 1e300 gives
// 4800, and the 0.0035/0.0036 pair brackets the step from 1 to 2.
TEST(DelayCodeFromMetres, RoundsToTheNearestSampleWithinLimits) {
  const struct {
    double metres;
    int code;
  } cases[] = {
      {6.80, 961},   {0.0, 1},     {-0.01, 1},    {-3.0, 1},         {0.0035, 1},    {0.0036, 2},
      {33.99, 4800}, {40.0, 4800}, {1e300, 4800}, {std::nan(""), 1}, {-INFINITY, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(DelayCodeFromMetres(c.metres), c.code) << c.metres;
  // Every distance the strip shows reads back as a code that shows the same distance.
  for (int code = 1; code <= 4800; code += 7) {
    const int back = DelayCodeFromMetres(std::stod(FormatDelayMetres(code)));
    EXPECT_EQ(FormatDelayMetres(back), FormatDelayMetres(code)) << code;
  }
}

// Output 4 is selected through the host. Type 6 sends code 1156 with its own frequency 300 in
// word2. Member 6 gets the type only, keeping its 120, and no frame. An unchanged type and a type
// past the list send nothing.
TEST_F(OutputStripsTest, HpfTypeOfTheSelectedOutputIsSentAndReachesTheGangAsTypeOnly) {
  Gang(3, {3, 5});
  state.outputs[3].hpf = PassFilter{0, 300};
  state.outputs[5].hpf = PassFilter{0, 120};
  host.ShowSubPage(SubPage::OutEq, 3);  // channel 4 selected
  sink.Clear();

  strips.OnHpfTypeSelected(6);
  Expect({Long4(1156, 6, 300)});
  EXPECT_EQ(state.outputs[3].hpf, (PassFilter{6, 300}));
  // The host's gang notification: type copied, not sent, frequency kept.
  EXPECT_EQ(state.outputs[5].hpf, (PassFilter{6, 120}));
  EXPECT_EQ(strips.Crossover().hpfTypeIndex, 6);

  strips.OnHpfTypeSelected(6);   // unchanged
  strips.OnHpfTypeSelected(13);  // no such type
  EXPECT_TRUE(sink.frames.empty());
}

// Entering 610 moves channel 1 by +10. The member at 765 stops at 771, and both frames carry type
// 2, the selected channel's. A step of -1 moves both by one and updates the main page's stored
// frequency. With ganging off, a high-pass entry of 900 is limited to 761.
TEST_F(OutputStripsTest, FilterFrequencyMovesTheGangBySameStep) {
  Gang(0, {0, 2});
  state.outputs[0].lpf = PassFilter{2, 600};
  state.outputs[2].lpf = PassFilter{7, 765};
  host.ShowSubPage(SubPage::OutEq, 0);
  sink.Clear();

  strips.OnLpfFreqEntered(610);
  // Both types follow the lists (the selected channel's); the second channel stops at 771.
  Expect({Long4(1137, 2, 610), Long4(1139, 2, 771)});
  EXPECT_EQ(state.mainPage.selectedLpfFreq, 610);
  EXPECT_EQ(strips.Crossover().lpfFreqText, FormatFreq(610));

  strips.StepLpfFreq(-1);
  Expect({Long4(1137, 2, 609), Long4(1139, 2, 770)});
  EXPECT_EQ(state.mainPage.selectedLpfFreq, 609);

  // Typed frequencies are limited to the entry's range.
  state.ganging.enabled = 0;
  strips.OnHpfFreqEntered(900);
  Expect({Long4(1153, 0, 761)});
}

// With the microphone selected, the type and frequency go out under the microphone's own codes
// with its current frequency. Ganging is not consulted, so no message appears, and every output
// keeps its default high-pass frequency of 10.
TEST_F(OutputStripsTest, MicrophoneSelectedTakesTypesAndFrequencyThroughItsOwnCodes) {
  host.ShowSubPage(SubPage::Mic);
  sink.Clear();
  const int lpfFreq = state.mic.lpf.freq;

  strips.OnLpfTypeSelected(2);
  Expect({Long4(1121, 2, lpfFreq)});
  EXPECT_EQ(state.mic.lpf.type, 2);

  state.ganging.enabled = 1;  // no gang holds the microphone, and none is needed
  strips.OnHpfFreqEntered(150);
  Expect({Long4(1122, 0, 150)});
  EXPECT_EQ(state.mic.hpf.freq, 150);
  EXPECT_EQ(state.mainPage.selectedHpfFreq, 150);
  EXPECT_TRUE(messages.empty());
  // No output channel moved.
  for (int c = 0; c < kOutputCount; ++c) EXPECT_EQ(state.outputs[c].hpf.freq, 10);
}

}  // namespace
}  // namespace vemora
