#include "pages/input_gain.h"

#include <gtest/gtest.h>

#include "link/clock.h"
#include "pages/recording_sink.h"

namespace vemora {
namespace {

using test::RecordingSink;
using test::SentFrame;

TEST(InputGainPage, SendSourceLevelsQueuesFourLevelsThirtyMsApartThenPauses) {
  VirtualClock clock;
  RecordingSink sink(&clock);
  PacedExecutor executor(clock, sink);
  InputGainRecord record;
  record.level = {1001, 1002, 1003, 1004, 1005};
  InputGainPage page(record);

  int64_t doneAt = -1;
  ASSERT_TRUE(page.SendSourceLevels(executor, [&](bool completed) {
    EXPECT_TRUE(completed);
    doneAt = clock.NowMs();
  }));
  EXPECT_FALSE(page.SendSourceLevels(executor));  // one sequence at a time
  clock.RunUntilIdle();

  const struct {
    int code, value;
    int64_t at;
  } expected[] = {{4099, 1001, 30}, {4100, 1002, 60}, {4098, 1003, 90}, {4097, 1004, 120}};
  ASSERT_EQ(sink.frames.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const SentFrame& f = sink.frames[i];
    EXPECT_FALSE(f.isLong);
    EXPECT_FALSE(f.now);
    EXPECT_EQ(f.code, expected[i].code);
    EXPECT_EQ(f.value, expected[i].value);
    EXPECT_EQ(f.atMs, expected[i].at);
  }
  EXPECT_EQ(doneAt, 180);
}

TEST(InputGainPage, StoresTheRepliesThatBelongToIt) {
  InputGainRecord record;
  InputGainPage page(record);
  DeviceMessage m;
  m.code = 4100;
  m.word1 = 950;
  m.word2 = 1;
  EXPECT_TRUE(page.StoreReported(m));
  EXPECT_EQ(record.level[kSourceAnalog], 950);
  EXPECT_EQ(record.mute[kSourceAnalog], 1);

  m.code = 441;
  m.word1 = 7;
  EXPECT_TRUE(page.StoreReported(m));
  EXPECT_EQ(record.digitalInput, 1);

  m.code = 438;
  m.word1 = 9;  // kept as received; the main page draws no item for it
  EXPECT_TRUE(page.StoreReported(m));
  EXPECT_EQ(record.sourceChoice, 9);

  const InputGainRecord before = record;
  m.code = 4102;  // the mic effect level belongs to the microphone page
  EXPECT_FALSE(page.StoreReported(m));
  EXPECT_EQ(record, before);
  EXPECT_EQ(InputGainPage::LevelCode(kSourceMusic), 4101);
  EXPECT_EQ(InputGainPage::MuteCode(kSourceMic), 417);
  EXPECT_EQ(InputGainPage::LevelCode(5), 0);
}

TEST(InputGainPage, CopyToTheMainPageFollowsTheDistributionMode) {
  InputGainRecord gain;
  gain.level = {901, 902, 903, 904, 905};
  gain.mute = {1, 1, 1, 1, 1};
  gain.sourceChoice = 2;
  gain.digitalInput = 1;

  const struct {
    int mode;
    bool copied;
    bool musicCopied;
  } cases[] = {{0, false, false}, {1, true, true}, {2, true, false}};
  for (const auto& c : cases) {
    MainPageRecord main;
    CopyInputGainToMainPage(gain, c.mode, main);
    EXPECT_EQ(main.inputSource, c.copied ? 2 : 0) << c.mode;
    EXPECT_EQ(main.digitalInput, c.copied ? 1 : 0) << c.mode;
    EXPECT_EQ(main.sourceLevel[kSourceMic], c.copied ? 904 : 880) << c.mode;
    EXPECT_EQ(main.sourceMute[kSourceDigital], c.copied ? 1 : 0) << c.mode;
    EXPECT_EQ(main.sourceLevel[kSourceMusic], c.musicCopied ? 905 : 880) << c.mode;
    EXPECT_EQ(main.sourceMute[kSourceMusic], c.musicCopied ? 1 : 0) << c.mode;
  }

  MainPageRecord main;
  main.sourceLevel = {1, 2, 3, 4, 5};
  main.inputSource = 3;
  InputGainRecord back;
  CopyMainPageToInputGain(main, back);
  EXPECT_EQ(back.level, main.sourceLevel);
  EXPECT_EQ(back.sourceChoice, 3);
}

}  // namespace
}  // namespace vemora
