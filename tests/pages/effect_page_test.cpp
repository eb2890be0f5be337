/*
 * Drives the echo and reverb effect pages through a SetupEditor whose sink records each frame. The
 * tests cover typed values, sliders and steps, the low-pass control, the EQ band reset and the
 * import's send-all sequence. Send-all sequences are run by a PacedExecutor on a VirtualClock,
 * which separates frames sent at once from queued ones and shows their order. The tests also
 * change the records directly to set up limits and check what the page keeps and sends.
 */
#include "pages/effect_page.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/clock.h"
#include "model/values.h"
#include "pages/recording_sink.h"

namespace vemora {
namespace {

using test::RecordingSink;
using test::SentFrame;

// Runs a sequence on the virtual clock and returns what it sent.
std::vector<SentFrame> RunSequence(const PacedSequence& seq, VirtualClock& clock,
                                   RecordingSink& sink) {
  // Clearing first means the returned frames are only those of this sequence.
  sink.Clear();
  PacedExecutor executor(clock, sink);
  EXPECT_TRUE(executor.Start(seq));
  clock.RunUntilIdle();
  return sink.frames;
}

class EchoPageTest : public ::testing::Test {
 protected:
  // The page is built from editor, which is declared earlier, and its signals are counted so each
  // send can be checked against a notification.
  EchoPageTest() : page(editor) {
    QObject::connect(&page, &EffectPage::paramChanged,
                     [this](int index) { changedParams.push_back(index); });
    QObject::connect(&page, &EffectPage::lpfChanged, [this] { ++lpfNotices; });
  }

  VirtualClock clock;
  RecordingSink sink{&clock};
  EditorState state;
  // A reference into the editor's state, so a direct write here is what the page reads next.
  EchoRecord& record = state.echo;
  SetupEditor editor{state, sink};
  EchoPage page;
  std::vector<int> changedParams;
  int lpfNotices = 0;
};

TEST_F(EchoPageTest, ParameterEditsStoreSendAndMoveTheSlider) {
  struct Case {
    const char* what;
    int index;
    int entered;  // -1: the entry held no number
    int code;
    int sent;
    int sliderPos;
  };
  const Case cases[] = {
      {"typed", kEchoLeftPreTime, 30, 1320, 30, 30},
      {"above the entry's limit", kEchoLeftPreTime, 700, 1320, 600, 600},
      {"no number counts as 0", kEchoRightGain, -1, 1316, 0, 0},
      {"echo time up to 800", kEchoLeftTime, 800, 1314, 800, 800},
  };
  for (const Case& c : cases) {
    sink.Clear();
    page.OnParamEntered(c.index, c.entered);
    ASSERT_EQ(sink.frames.size(), 1u) << c.what;
    EXPECT_FALSE(sink.frames[0].isLong);
    EXPECT_EQ(sink.frames[0].code, c.code) << c.what;
    EXPECT_EQ(sink.frames[0].value, c.sent) << c.what;
    EXPECT_EQ(page.Value(c.index), c.sent);
    EXPECT_EQ(page.ParamView(c.index).sliderPos, c.sliderPos) << c.what;
    EXPECT_EQ(page.ParamView(c.index).text, FormatRaw(c.sent));
  }
  // Leaving an entry sends also when nothing changed.
  sink.Clear();
  // The last case left the pre-delay at 600, so this entry changes nothing and still sends one
  // frame.
  page.OnParamEntered(kEchoLeftPreTime, 600);
  EXPECT_EQ(sink.frames.size(), 1u);
}

TEST_F(EchoPageTest, SlidersAndStepsSendEveryTimeAndStopAtTheLimits) {
  page.OnParamSlider(kEchoLeftRepeat, 64);
  EXPECT_EQ(record.leftEchoRepeat, 64);
  record.leftPredelayTime = 599;
  // From 599, the first step reaches 600 and the next two stay at 600, yet each of them sends
  // again.
  for (int i = 0; i < 3; ++i) page.StepParam(kEchoLeftPreTime, true);
  page.StepParam(kEchoRightRepeat, false);
  record.rightEchoRepeat = 0;
  // The right repeat first steps down to 99; at 0 a further step down sends 0 again rather than
  // going negative.
  page.StepParam(kEchoRightRepeat, false);
  std::vector<std::pair<int, int>> sent;
  for (const SentFrame& f : sink.frames) sent.emplace_back(f.code, f.value);
  const std::vector<std::pair<int, int>> expected = {{1315, 64},  {1320, 600}, {1320, 600},
                                                     {1320, 600}, {1318, 99},  {1318, 0}};
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(changedParams.size(), expected.size());
}

TEST_F(EchoPageTest, TypeChangeToAShelfLimitsQAndGainInOneFrame) {
  // The band is a Peak with Q 40 and gain 20; as a high shelf, Q becomes 30 and gain 60, all in
  // one frame.
  record.bands[1] = PeqBand{1, kPeak, 40, 400, 20};
  ASSERT_TRUE(page.Bands().OnTypeChanged(1, kHish));
  ASSERT_EQ(sink.frames.size(), 1u);
  const SentFrame& f = sink.frames[0];
  EXPECT_EQ(f.code, 276);
  EXPECT_EQ(f.word1, kHish);
  EXPECT_EQ(f.word2, 30);
  EXPECT_EQ(f.word3, 60);
}

TEST_F(EchoPageTest, LowPassSendsOnlyChangesAndNeverGoesBelow118) {
  // Choosing the type the filter already has returns false and sends nothing.
  EXPECT_FALSE(page.OnLpfTypeChanged(record.lpf.type));
  EXPECT_TRUE(page.OnLpfTypeChanged(5));
  // The entered 70 is raised to 118 and sent; entering 118 next is then no change.
  EXPECT_TRUE(page.OnLpfFreqEntered(70));
  EXPECT_FALSE(page.OnLpfFreqEntered(118));
  // Set past the page so that a step up at the limit sends 771 as a third frame.
  record.lpf.freq = 771;
  page.StepLpfFreq(true);  // at the limit: sent again
  ASSERT_EQ(sink.frames.size(), 3u);
  for (const SentFrame& f : sink.frames) {
    EXPECT_EQ(f.code, 1123);
    EXPECT_EQ(f.flag, 1);
    EXPECT_EQ(f.word1, 5);
  }
  EXPECT_EQ(sink.frames[1].word2, 118);
  EXPECT_EQ(sink.frames[2].word2, 771);
  EXPECT_EQ(page.LpfView().freqText, FormatFreq(771));
  EXPECT_LT(page.Responses().Total()[770], -1.0);
}

TEST_F(EchoPageTest, ResetMovesOnlyTheBands) {
  record.bands[2].enable = 0;
  record.leftEchoGain = 7;
  record.lpf = PassFilter{3, 500};
  page.ResetEq();
  // Only one frame per band, with codes 16 apart: the echo parameters and the low-pass filter send
  // nothing.
  ASSERT_EQ(sink.frames.size(), 3u);
  const int codes[] = {260, 276, 292};
  const int freqs[] = {100, 180, 260};
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(sink.frames[static_cast<std::size_t>(b)].code, codes[b]);
    EXPECT_EQ(sink.frames[static_cast<std::size_t>(b)].flag, 1);
    EXPECT_EQ(record.bands[b], (PeqBand{1, kPeak, 22, freqs[b], kFlatGain}));
  }
  EXPECT_EQ(record.leftEchoGain, 7);
  EXPECT_EQ(record.lpf, (PassFilter{3, 500}));
}

// The import re-send: bands at once (each with its own enable), the ten parameters queued in
// their order, each with its own side's value.
TEST_F(EchoPageTest, SendAllSendsEachSideWithItsOwnValues) {
  record.bands[0].enable = 0;
  record.leftPredelayGain = 11;
  record.leftPredelayTime = 12;
  record.rightPredelayGain = 21;
  record.rightPredelayTime = 22;
  const std::vector<SentFrame> frames = RunSequence(page.BuildSendAllSequence(), clock, sink);
  // Three band frames go out at once, followed by ten queued parameter frames.
  ASSERT_EQ(frames.size(), 13u);
  for (int b = 0; b < 3; ++b) {
    EXPECT_TRUE(frames[static_cast<std::size_t>(b)].now);
    EXPECT_EQ(frames[static_cast<std::size_t>(b)].flag,
              record.bands[static_cast<std::size_t>(b)].enable);
  }
  std::vector<int> codes;
  for (std::size_t i = 3; i < frames.size(); ++i) {
    EXPECT_FALSE(frames[i].now);
    codes.push_back(frames[i].code);
  }
  EXPECT_EQ(codes, (std::vector<int>{1319, 1320, 1313, 1314, 1315, 1321, 1322, 1316, 1317, 1318}));
  EXPECT_EQ(frames[3].value, 11);
  EXPECT_EQ(frames[4].value, 12);
  // Position 8 carries code 1321 and position 9 carries 1322, so the right side's gain and time
  // follow its own record fields.
  EXPECT_EQ(frames[8].value, 21);
  EXPECT_EQ(frames[9].value, 22);
  // The expected duration of the whole sequence is 420 ms.
  EXPECT_EQ(page.BuildSendAllSequence().TotalMs(), 30 * 14);
}

class ReverbPageTest : public ::testing::Test {
 protected:
  ReverbPageTest() : page(editor) {}

  VirtualClock clock;
  RecordingSink sink{&clock};
  EditorState state;
  ReverbRecord& record = state.reverb;
  SetupEditor editor{state, sink};
  ReverbPage page;
};

TEST_F(ReverbPageTest, ADiffuserBelowItsSliderIsStoredAndSentAsTyped) {
  page.OnParamEntered(kReverbEarlyDiffuser, 10);
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].code, 1338);
  EXPECT_EQ(sink.frames[0].value, 10);
  EXPECT_EQ(record.earlyDiffuser, 10);
  // The typed 10 is kept, but the slider cannot show it and stops at 20.
  EXPECT_EQ(page.ParamView(kReverbEarlyDiffuser).sliderPos, 20);  // parked at its lower end
  EXPECT_EQ(page.ParamView(kReverbEarlyDiffuser).text, "10");
  // The slider itself cannot go below 20.
  page.OnParamSlider(kReverbDecayDiffuser, 3);
  EXPECT_EQ(sink.frames.back().value, 20);
}

TEST_F(ReverbPageTest, ResetAndSendAllUseTheReverbsCodesAndOrder) {
  page.ResetEq();
  ASSERT_EQ(sink.frames.size(), 3u);
  // These codes are one above the echo page's, and the reset frequencies are 200, 400 and 600.
  EXPECT_EQ(sink.Codes(), (std::vector<int>{261, 277, 293}));
  for (int b = 0; b < 3; ++b) EXPECT_EQ(record.bands[b].freq, 200 + 200 * b);

  record.directLevel = 3;
  record.wetLevel = 4;
  record.earlyDiffuser2 = 99;
  // Setting directLevel, wetLevel and earlyDiffuser2 shows they stay out of the sequence even when
  // they hold values.
  const std::vector<SentFrame> frames = RunSequence(page.BuildSendAllSequence(), clock, sink);
  std::vector<int> codes;
  for (const SentFrame& f : frames) codes.push_back(f.code);
  // Neither the direct and wet levels nor the diffusers without control are re-sent.
  EXPECT_EQ(codes, (std::vector<int>{261, 277, 293, 1332, 1331, 1334, 1333, 1335, 1336, 1337, 1338,
                                     1339}));
  EXPECT_EQ(page.BuildSendAllSequence().TotalMs(), 30 * 12 + 60);
}

TEST_F(ReverbPageTest, LowPassAndStepsUseTheReverbsCode) {
  page.OnLpfTypeChanged(2);
  page.StepParam(kReverbWet, true);
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_EQ(sink.frames[0].code, 1125);
  EXPECT_EQ(sink.frames[1].code, 1330);
  // One step up from the fresh state's wet level gives 201.
  EXPECT_EQ(sink.frames[1].value, 201);
}

}  // namespace
}  // namespace vemora
