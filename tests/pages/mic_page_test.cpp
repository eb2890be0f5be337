#include "pages/mic_page.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/clock.h"
#include "pages/recording_sink.h"

namespace vemora {
namespace {

using test::RecordingSink;
using test::SentFrame;

class MicPageTest : public ::testing::Test {
 protected:
  MicPageTest() : page(editor) {
    QObject::connect(&page, &MicPage::curvesChanged, [this] { ++curveNotices; });
  }

  VirtualClock clock;
  RecordingSink sink{&clock};
  EditorState state;
  SetupEditor editor{state, sink};
  MicPage page;
  int curveNotices = 0;
};

TEST_F(MicPageTest, ElevenBandsWithTheirOwnCodesAndTheSliderOfTheLastOne) {
  // Band 11's slider at the top is +12 dB, like every other band's.
  ASSERT_TRUE(page.Bands().OnGainSlider(10, 0));
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].code, 386);
  EXPECT_EQ(sink.frames[0].word3, 240);
  EXPECT_EQ(page.Bands().View(10).gainText, "12.0");
  EXPECT_EQ(state.mic.bands[10].gain, 240);
}

TEST_F(MicPageTest, ResetPutsTheBandsOnTheResetGridFlatAndActive) {
  for (PeqBand& b : state.mic.bands) b = PeqBand{0, kHish, 5, 700, 290};
  page.ResetEq();
  ASSERT_EQ(sink.frames.size(), static_cast<std::size_t>(kMicBandCount));
  const int codes[kMicBandCount] = {257, 273, 289, 305, 321, 337, 353, 369, 373, 385, 386};
  for (int b = 0; b < kMicBandCount; ++b) {
    const SentFrame& f = sink.frames[static_cast<std::size_t>(b)];
    EXPECT_EQ(f.code, codes[b]);
    EXPECT_EQ(f.flag, 1);
    EXPECT_EQ(f.word4, 100 + 45 * b) << b;
    EXPECT_EQ(state.mic.bands[b], (PeqBand{1, kPeak, 22, 100 + 45 * b, kFlatGain}));
    EXPECT_FALSE(page.Bands().View(b).bypassed);
  }
  // Flat bands: the total is the two filters alone.
  const ResponseSet& r = page.Responses();
  for (int i : {100, 400, 700}) {
    EXPECT_NEAR(r.Total()[i], r.HighPassCurve()[i] + r.LowPassCurve()[i], 1e-9);
  }
}

TEST_F(MicPageTest, TheTotalHoldsBothFiltersAndFollowsTheHostsFilterChanges) {
  // A steep high-pass well inside the plot, set by another page.
  editor.Apply(editor.Change({Param::MicHpf}, FilterValue(PassFilter{4, 300})));
  EXPECT_EQ(curveNotices, 1);
  const ResponseSet& r = page.Responses();
  EXPECT_LT(r.HighPassCurve()[150], -10.0);
  EXPECT_NEAR(r.Total()[150], r.HighPassCurve()[150] + r.LowPassCurve()[150], 1e-9);
  editor.Apply(editor.ChangeWord({Param::NoiseGate}, 50));  // no curve of this page
  EXPECT_EQ(curveNotices, 1);
}

// The re-send after an import: bands queued with their own enable, then the phase the
// main page shows, feedback, noise gate and effect level.
TEST_F(MicPageTest, SendAllQueuesBandsThenTheChainWithTheMainPagesPhase) {
  state.mic.bands[4].enable = 0;
  state.mic.feedback = 2;
  state.mic.noiseGate = 55;
  state.mic.effectVolume = 900;
  state.mic.phase = 0;
  state.mic.phase = 1;  // inverted on the main page

  const PacedSequence seq = page.BuildSendAllSequence();
  PacedExecutor executor(clock, sink);
  ASSERT_TRUE(executor.Start(seq));
  clock.RunUntilIdle();

  ASSERT_EQ(sink.frames.size(), static_cast<std::size_t>(kMicBandCount + 4));
  for (int b = 0; b < kMicBandCount; ++b) {
    const SentFrame& f = sink.frames[static_cast<std::size_t>(b)];
    EXPECT_FALSE(f.now);
    EXPECT_EQ(f.flag, state.mic.bands[static_cast<std::size_t>(b)].enable) << b;
    EXPECT_EQ(f.atMs, 30 * (b + 1));
  }
  struct Expected {
    int code, value;
  };
  const Expected chain[] = {{4114, 1}, {4113, 2}, {4119, 55}, {4102, 900}};
  for (int i = 0; i < 4; ++i) {
    const SentFrame& f = sink.frames[static_cast<std::size_t>(kMicBandCount + i)];
    EXPECT_TRUE(f.isLong);
    EXPECT_FALSE(f.now);
    EXPECT_EQ(f.code, chain[i].code);
    EXPECT_EQ(f.flag, 1);
    EXPECT_EQ(f.word1, chain[i].value);
    EXPECT_EQ(f.word2, 0);
  }
  EXPECT_EQ(seq.TotalMs(), 30 * (kMicBandCount + 5));
}

}  // namespace
}  // namespace vemora
