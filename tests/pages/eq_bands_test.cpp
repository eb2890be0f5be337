#include "pages/eq_bands.h"

#include <gtest/gtest.h>

#include <array>

#include "pages/recording_sink.h"

namespace vemora {
namespace {

using test::RecordingSink;

// The microphone's eleven bands: codes from a list, not a stride.
class MicBandsTest : public ::testing::Test {
 protected:
  MicBandsTest() : bands(Config(), editor) {
    QObject::connect(&bands, &EqBands::bandChanged, [this](int b) { changed.push_back(b); });
  }

  static EqBandsConfig Config() {
    EqBandsConfig c;
    c.bandParam = Param::MicBand;
    c.bandCount = kMicBandCount;
    c.resetQ = 22;
    c.resetFreq = [](int b) { return 80 + 65 * b; };
    return c;
  }

  EditorState state;
  std::array<PeqBand, kMicBandCount>& records = state.mic.bands;
  RecordingSink sink;
  SetupEditor editor{state, sink};
  EqBands bands;
  std::vector<int> changed;
};

TEST_F(MicBandsTest, EditsSendTheBandFrameOfTheConfiguredFamily) {
  ASSERT_TRUE(bands.OnFreqEntered(8, 500));
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].code, 373);  // band 9 of the microphone
  EXPECT_EQ(sink.frames[0].word4, 500);
  EXPECT_EQ(changed, std::vector<int>{8});

  sink.Clear();
  bands.Reset();
  ASSERT_EQ(sink.frames.size(), static_cast<std::size_t>(kMicBandCount));
  EXPECT_EQ(sink.frames[10].code, 386);
  EXPECT_EQ(records[10], (PeqBand{1, kPeak, 22, 80 + 650, kFlatGain}));

  PacedSequence seq;
  records[3].enable = 0;
  bands.AppendSendAll(seq);
  ASSERT_EQ(seq.Size(), kMicBandCount);
  EXPECT_EQ(seq.Steps()[3].frame, (LongCommand{305, 0, kPeak, 22, kFlatGain, 80 + 195, 0}));
}

// A drag compares the whole frame with the last one sent: switching a bypassed band on is a
// change of its own even when frequency, gain and Q stay.
TEST_F(MicBandsTest, ADragThatOnlySwitchesTheBandOnIsSent) {
  records[2] = PeqBand{0, kPeak, 30, 400, 130};
  bands.OnPlotBandMoved(2);
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].flag, 0);

  records[2].enable = 1;
  bands.OnPlotBandMoved(2);
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_EQ(sink.frames[1].flag, 1);

  bands.OnPlotBandQChanged(2);  // nothing changed since
  EXPECT_EQ(sink.frames.size(), 2u);

  // Rewritten from outside: the same values go out again on the next drag.
  bands.RecomputeAll();
  bands.OnPlotBandMoved(2);
  EXPECT_EQ(sink.frames.size(), 3u);
}

}  // namespace
}  // namespace vemora

namespace vemora {
namespace {

// The on/off control: the enable byte is stored and the band goes out with flag = enable; the
// band's curve leaves the total, and its view says it is bypassed.
TEST_F(MicBandsTest, TheOnOffControlStoresTheEnableAndSendsItAsTheFlag) {
  records[5] = PeqBand{1, kPeak, 22, 400, 180};
  bands.RecomputeAll();
  const double boosted = bands.Responses().Total()[400];
  ASSERT_GT(boosted, 5.0);

  ASSERT_TRUE(bands.OnEnableChanged(5, false));
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].code, 337);
  EXPECT_EQ(sink.frames[0].flag, 0);
  EXPECT_EQ(sink.frames[0].word3, 180);  // the gain is kept for when it comes back
  EXPECT_EQ(records[5].enable, 0);
  EXPECT_TRUE(bands.View(5).bypassed);
  EXPECT_NEAR(bands.Responses().Total()[400], 0.0, 1e-9);
  EXPECT_EQ(bands.CurrentBand(), 5);
  EXPECT_EQ(changed, std::vector<int>{5});

  EXPECT_FALSE(bands.OnEnableChanged(5, false));  // already off: nothing
  EXPECT_EQ(sink.frames.size(), 1u);

  // Edits of a bypassed band keep it bypassed on the processor too.
  ASSERT_TRUE(bands.OnGainEntered(5, 200));
  EXPECT_EQ(sink.frames.back().flag, 0);
  EXPECT_NEAR(bands.Responses().Total()[400], 0.0, 1e-9);

  ASSERT_TRUE(bands.OnEnableChanged(5, true));
  EXPECT_EQ(sink.frames.back().flag, 1);
  EXPECT_EQ(sink.frames.back().word3, 200);
  EXPECT_FALSE(bands.View(5).bypassed);
  EXPECT_GT(bands.Responses().Total()[400], boosted);
}

// The gain fader follows the gain entry: off for Pass and Noch, whatever position it reports.
TEST_F(MicBandsTest, GainFaderOfAFlatBandStoresAndSendsNothing) {
  const struct {
    int type;
    bool sends;
  } cases[] = {{kPeak, true}, {kLosh, true}, {kHish, true}, {kPass, false}, {kNoch, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    records[4] = PeqBand{1, c.type, 20, 300, kFlatGain};
    sink.Clear();
    changed.clear();
    EXPECT_EQ(bands.OnGainSlider(4, 40), c.sends);
    EXPECT_EQ(records[4].gain, c.sends ? 200 : kFlatGain);
    EXPECT_EQ(sink.frames.size(), c.sends ? 1u : 0u);
    EXPECT_EQ(changed.size(), c.sends ? 1u : 0u);
    EXPECT_EQ(bands.View(4).gainEnabled, c.sends);
  }
}

}  // namespace
}  // namespace vemora
