/*
 * Tests InputGainPage in two parts. SendSourceLevels paces four source-level frames through a
 * PacedExecutor on a VirtualClock and then reports completion through a callback. StoreReported
 * copies device replies whose codes belong to the page into the InputGainRecord the page was built
 * on and refuses every other code.
 */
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
  // Five levels are set, but only four are sent; 1005 appears in no frame.
  record.level = {1001, 1002, 1003, 1004, 1005};
  InputGainPage page(record);

  int64_t doneAt = -1;
  ASSERT_TRUE(page.SendSourceLevels(executor, [&](bool completed) {
    EXPECT_TRUE(completed);
    doneAt = clock.NowMs();
  }));
  EXPECT_FALSE(page.SendSourceLevels(executor));  // one sequence at a time
  // Running the clock to idle fires the frames at 30 ms steps and then the completion callback 60
  // ms after the last one, at 180 ms.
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
  // Code 4100 is the analog source: word1 becomes its level and word2 its mute flag.
  EXPECT_TRUE(page.StoreReported(m));
  EXPECT_EQ(record.level[kSourceAnalog], 950);
  EXPECT_EQ(record.mute[kSourceAnalog], 1);

  m.code = 441;
  m.word1 = 7;
  // A word1 of 7 is stored as 1.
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
  // Index 5 lies past the sources and has no code, so LevelCode returns 0.
  EXPECT_EQ(InputGainPage::LevelCode(5), 0);
}

}  // namespace
}  // namespace vemora
