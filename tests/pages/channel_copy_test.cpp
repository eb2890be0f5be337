/*
 * Checks copying one output channel's settings to ticked destination channels, through a session
 * on a recording transport. The fixture connects, fills every output with distinct bands, filters
 * and delay, and clears the record so only the copy's frames are seen. ChannelCopyModel holds the
 * source, the destination boxes and which items to copy. CopyChannels changes the state at once,
 * and its frames go out only as the clock runs.
 */
#include "pages/channel_copy.h"

#include <gtest/gtest.h>

#include "link/recording_transport.h"
#include "pages/editor_session.h"

namespace vemora {
namespace {

// Code of the frame a transport received.
int CodeOf(const std::vector<uint8_t>& frame) {
  // The command code is bytes 4 and 5 of a frame, high byte first.
  return (frame[4] << 8) | frame[5];
}

class ChannelCopyTest : public ::testing::Test {
 protected:
  ChannelCopyTest() {
    transport.SetOpen(false);
    EXPECT_EQ(session.Link().Connect(), kOpenOk);
    // Drops whatever the connect wrote, so SentCodes holds only frames from the copy.
    transport.ClearRecord();
    for (int c = 0; c < kOutputCount; ++c) {
      OutChannelRecord& out = session.State().outputs[c];
      for (int b = 0; b < kOutputBandCount; ++b)
        out.bands[b] = PeqBand{1, kPeak, 20 + c, 100 + 10 * b, 100 + c};
      out.hpf = PassFilter{c % 13, 100 + c};
      out.lpf = PassFilter{1, 700 - c};
      out.delay = 10 + c;
      session.State().outputs[c].delay = 10 + c;
    }
  }

  std::vector<int> SentCodes() const {
    std::vector<int> codes;
    for (const auto& f : transport.frames) codes.push_back(CodeOf(f));
    return codes;
  }

  test::RecordingTransport transport;
  VirtualClock clock;
  EditorSession session{transport, clock};
};

TEST_F(ChannelCopyTest, ChoosingTheSourceDisablesAndClearsItsBoxOnly) {
  // Channel 4 starts as the source, so its box is disabled and ticking it has no effect. Choosing
  // another source enables the box unticked. A box ticked before its channel becomes the source
  // stays cleared afterwards.
  ChannelCopyModel model(4);
  EXPECT_FALSE(model.DestinationEnabled(4));
  model.SetDestination(4, true);
  EXPECT_FALSE(model.Destination(4));
  model.SetSource(5);
  EXPECT_TRUE(model.DestinationEnabled(4));
  EXPECT_FALSE(model.Destination(4));  // enabled again, not ticked
  model.SetDestination(4, true);
  model.SetSource(4);
  EXPECT_FALSE(model.Destination(4));
  model.SetSource(6);
  EXPECT_FALSE(model.Destination(4));  // the flag was cleared with the box
}

// Source CH3, destinations CH1 and CH5, only "PEQ": both take the bands and keep the rest,
// and each is sent whole, channel 1 before channel 5, one step every 30 ms.
TEST_F(ChannelCopyTest, PeqGoesToTheTickedChannelsEachSentWholeInOrder) {
  const EditorState before = session.State();
  ChannelCopyModel model(2);
  model.SetDestination(0, true);
  model.SetDestination(4, true);
  model.Items().peq = true;
  ASSERT_TRUE(session.CopyChannels(model));

  const EditorState& s = session.State();
  for (int k : {0, 4}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(s.outputs[k].bands, before.outputs[2].bands);
    EXPECT_EQ(s.outputs[k].hpf, before.outputs[k].hpf);
    EXPECT_EQ(s.outputs[k].delay, before.outputs[k].delay);
  }
  EXPECT_EQ(s.outputs[1], before.outputs[1]);

  clock.RunUntilIdle();
  // The expected order is each destination's send-all sequence in turn with pause steps dropped,
  // so all of channel 1's frames precede channel 5's.
  const std::vector<int> codes = SentCodes();
  std::vector<int> expected;
  for (int k : {0, 4}) {
    const PacedSequence sendAll = session.OutEq(k).BuildSendAllSequence();
    for (const PacedStep& step : sendAll.Steps()) {
      if (step.kind != PacedStep::Kind::Pause) expected.push_back(step.frame.code);
    }
  }
  EXPECT_EQ(codes, expected);
  EXPECT_FALSE(session.TaskRunning());
}

TEST_F(ChannelCopyTest, DelayAndFiltersFollowTheMainPageDelay) {
  // The main page holds a delay the record has not taken yet.
  session.State().outputs[7].delay = 481;
  ChannelCopyModel model(7);
  model.SetDestination(11, true);
  model.Items().delay = true;
  model.Items().filters = true;
  ASSERT_TRUE(session.CopyChannels(model));
  const EditorState& s = session.State();
  // The copied delay is the one set in the working state just above, not an older value.
  EXPECT_EQ(s.outputs[11].delay, 481);
  EXPECT_EQ(s.outputs[11].delay, 481);
  EXPECT_EQ(s.outputs[11].hpf, s.outputs[7].hpf);
  EXPECT_EQ(s.outputs[11].lpf, s.outputs[7].lpf);
  // Bands are not among the chosen items, so channel 11 keeps its own.
  EXPECT_NE(s.outputs[11].bands, s.outputs[7].bands);
  clock.RunUntilIdle();
}

TEST_F(ChannelCopyTest, NoDestinationSendsNothingAndNoItemStillSendsWhole) {
  ChannelCopyModel none(0);
  none.Items().peq = true;
  const EditorState before = session.State();
  ASSERT_TRUE(session.CopyChannels(none));
  clock.RunUntilIdle();
  EXPECT_TRUE(transport.frames.empty());
  EXPECT_EQ(session.State(), before);

  ChannelCopyModel noItem(0);
  noItem.SetDestination(3, true);
  ASSERT_TRUE(session.CopyChannels(noItem));
  clock.RunUntilIdle();
  EXPECT_EQ(session.State(), before);
  EXPECT_EQ(transport.frames.size(), 12u + 7u);  // twelve bands, five values, two mix groups
}

}  // namespace
}  // namespace vemora
