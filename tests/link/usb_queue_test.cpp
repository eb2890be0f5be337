/*
 * Tests UsbQueue, which keeps short and long command frames in two rings and sends one frame per
 * Tick through a transport, shorts before longs. A new command with the code of a frame still
 * waiting replaces it in place. When a ring is full, the oldest frame is dropped, so at most 511
 * frames wait in each. The fixture wires the queue to a RecordingTransport and a VirtualClock and
 * marks it connected. Drain ticks many times and returns every frame the transport recorded.
 * Immediate sends skip the rings, and a send timer on the clock ticks every 40 ms.
 */
#include "link/usb_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/clock.h"
#include "link/frames.h"
#include "recording_transport.h"

namespace vemora {
namespace {

using Bytes = std::vector<uint8_t>;

using test::Long;
using test::Short;

class UsbQueueTest : public ::testing::Test {
 protected:
  // Every test starts connected. Tests that need the disconnected case call SetConnected(false)
  // themselves.
  UsbQueueTest() { queue.SetConnected(true); }

  // Ticks n times and returns the frames that reached the transport.
  std::vector<Bytes> Drain(int ticks = 2000) {
    // The default of 2000 ticks is more than any test queues, so the rings empty out before the
    // frames are returned.
    for (int i = 0; i < ticks; ++i) queue.Tick();
    return transport.frames;
  }

  test::RecordingTransport transport;
  VirtualClock clock;
  // Declared after transport and clock, so both are built before the queue takes references to
  // them.
  UsbQueue queue{transport, clock};
};

TEST_F(UsbQueueTest, BurstOfOneCodeLeavesOneFrameWithTheLastValues) {
  for (int v = 0; v < 10; ++v) queue.SendShortCommand(513, 900 + v);
  // v & 1 alternates the flag, so the surviving last call (v = 9) carries flag 1, words 9, 18, 27,
  // 36 and extra 9.
  for (int v = 0; v < 10; ++v) queue.SendLongCommand(545, v & 1, v, 2 * v, 3 * v, 4 * v, v);
  EXPECT_EQ(queue.PendingShort(), 1u);
  EXPECT_EQ(queue.PendingLong(), 1u);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(513, 909), Long(545, 1, 9, 18, 27, 36, 9)}));
}

TEST_F(UsbQueueTest, ReplacedFrameKeepsThePlaceOfItsFirstWaitingChange) {
  queue.SendShortCommand(100, 1);  // A
  queue.SendShortCommand(200, 1);  // B
  queue.SendShortCommand(100, 2);  // A again, still waiting
  queue.SendLongCommand(300, 1, 1, 1, 1, 1, 1);
  queue.SendLongCommand(400, 1, 1, 1, 1, 1, 1);
  // Only the code decides: a different flag, words and extra still replace.
  queue.SendLongCommand(300, 0, 9, 8, 7, 6, 5);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(100, 2), Short(200, 1), Long(300, 0, 9, 8, 7, 6, 5),
                                         Long(400, 1, 1, 1, 1, 1, 1)}));
}

// Once a frame has left, a command with the same code is a new entry rather than an update.
TEST_F(UsbQueueTest, CodeAlreadySentIsQueuedAgain) {
  queue.SendShortCommand(100, 1);
  queue.Tick();
  queue.SendShortCommand(100, 2);
  EXPECT_EQ(queue.PendingShort(), 1u);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(100, 1), Short(100, 2)}));
}

// The two rings are matched separately, so code 1285 in both gives two frames.
TEST_F(UsbQueueTest, ShortAndLongFrameWithTheSameCodeAreBothSent) {
  queue.SendShortCommand(1285, 1);
  queue.SendLongCommand(1285, 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(1285, 1), Long(1285, 1, 2, 3, 4, 5, 6)}));
}

TEST_F(UsbQueueTest, ShortFramesLeaveBeforeLongOnesOnePerTick) {
  queue.SendLongCommand(601, 1, 0, 0, 0, 0, 0);
  queue.SendShortCommand(513, 1);
  queue.SendLongCommand(602, 1, 0, 0, 0, 0, 0);
  queue.SendShortCommand(514, 2);

  const std::vector<Bytes> expected = {Short(513, 1), Short(514, 2), Long(601, 1, 0, 0, 0, 0, 0),
                                       Long(602, 1, 0, 0, 0, 0, 0)};
  // Each tick must send exactly one frame, and the two shorts go out before either long despite
  // the calls being interleaved.
  for (std::size_t tick = 0; tick < expected.size(); ++tick) {
    EXPECT_TRUE(queue.Tick());
    ASSERT_EQ(transport.frames.size(), tick + 1);
    EXPECT_EQ(transport.frames.back(), expected[tick]);
  }
  // Nothing pending: no keep-alive.
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(queue.Tick());
  // Four writes: the fifty empty ticks never call the transport.
  EXPECT_EQ(transport.writeCalls, 4);
}

TEST_F(UsbQueueTest, FullRingDropsTheOldestAndKeepsOrder) {
  // Several rounds past 512 so the slots wrap and the replacement scan crosses the seam.
  constexpr int kDistinct = 1300;
  for (int c = 0; c < kDistinct; ++c) {
    queue.SendShortCommand(c, c);
    queue.SendLongCommand(c, 1, c, 0, 0, 0, 0);
    // The count rises by one per new code until it reaches 511, then stays there as the oldest
    // frames are dropped.
    const uint64_t expected = c + 1 < 511 ? c + 1 : 511;
    ASSERT_EQ(queue.PendingShort(), expected) << c;
    ASSERT_EQ(queue.PendingLong(), expected) << c;
  }
  // The oldest still waiting and one across the slot seam are replaced in place.
  queue.SendShortCommand(kDistinct - 511, -1);
  queue.SendShortCommand(kDistinct - 1, -2);
  EXPECT_EQ(queue.PendingShort(), 511u);

  const std::vector<Bytes> sent = Drain(1100);
  // 511 shorts, then 511 longs, makes 1022 frames, all sent within the 1100 ticks.
  ASSERT_EQ(sent.size(), 1022u);
  for (int i = 0; i < 511; ++i) {
    const int c = kDistinct - 511 + i;
    // Only the first (code 789) and last (code 1299) shorts carry the replaced values -1 and -2.
    const int value = i == 0 ? -1 : i == 510 ? -2 : c;
    EXPECT_EQ(sent[i], Short(c, value)) << i;
    EXPECT_EQ(sent[511 + i], Long(c, 1, c, 0, 0, 0, 0)) << i;
  }
}

TEST_F(UsbQueueTest, The512thDistinctFrameDropsTheFirst) {
  for (int c = 1; c <= 512; ++c) queue.SendShortCommand(c, 0);
  // Code 1 was dropped when code 512 arrived, so the first frame out is code 2.
  EXPECT_EQ(queue.PendingShort(), 511u);
  queue.Tick();
  ASSERT_EQ(transport.frames.size(), 1u);
  EXPECT_EQ(transport.frames[0], Short(2, 0));
}

TEST_F(UsbQueueTest, WriteInFlightHoldsTheFrameForALaterTickWithoutSkipping) {
  transport.completeWritesLater = true;
  queue.SendShortCommand(1, 10);
  queue.SendShortCommand(2, 20);
  queue.SendLongCommand(3, 1, 30, 0, 0, 0, 0);

  std::vector<Bytes> expected = {Short(1, 10), Short(2, 20), Long(3, 1, 30, 0, 0, 0, 0)};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(queue.Tick());
    // Still in flight: these ticks send nothing and lose nothing.
    EXPECT_FALSE(queue.Tick());
    EXPECT_FALSE(queue.Tick());
    transport.CompleteWrite();
  }
  EXPECT_EQ(transport.frames, expected);
  // Three write calls only. The ticks made while a write was in flight never reached WriteReport,
  // which counts refused writes too.
  EXPECT_EQ(transport.writeCalls, 3);
  EXPECT_EQ(queue.PendingShort() + queue.PendingLong(), 0u);
}

TEST_F(UsbQueueTest, FailedWriteStillCountsAsSent) {
  // Device removed while "USB connected" stays set: the write is refused, the frame is gone.
  queue.SendShortCommand(1, 1);
  queue.SendShortCommand(2, 2);
  transport.SetOpen(false);
  // Tick still reports a send when the transport refuses the write. Frame 1 is lost and only frame
  // 2 remains.
  EXPECT_TRUE(queue.Tick());
  EXPECT_EQ(transport.writeCalls, 1);
  EXPECT_EQ(queue.PendingShort(), 1u);
  transport.SetOpen(true);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(2, 2)}));
}

TEST_F(UsbQueueTest, NothingIsQueuedOrSentWhileNotConnected) {
  queue.SetConnected(false);
  queue.SendShortCommand(1, 1);
  queue.SendLongCommand(2, 1, 1, 1, 1, 1, 1);
  // Immediate sends are refused with kWriteNotOpen before reaching the transport, as the zero
  // writeCalls shows.
  EXPECT_EQ(queue.SendShortNow(3, 3), kWriteNotOpen);
  EXPECT_EQ(queue.SendLongNow(4, 1, 1, 1, 1, 1, 1), kWriteNotOpen);
  EXPECT_EQ(queue.PendingShort() + queue.PendingLong(), 0u);
  EXPECT_TRUE(Drain(10).empty());
  EXPECT_EQ(transport.writeCalls, 0);
}

TEST_F(UsbQueueTest, PendingFramesWaitWhileDisconnectedAndResetDiscardsThem) {
  queue.SendShortCommand(1, 1);
  queue.SendLongCommand(2, 1, 1, 1, 1, 1, 1);
  queue.SetConnected(false);
  // While disconnected, Tick sends nothing and keeps the pending frames.
  EXPECT_FALSE(queue.Tick());
  EXPECT_EQ(transport.writeCalls, 0);
  EXPECT_EQ(queue.PendingShort(), 1u);

  // The next open resets the queue before anything leaves.
  queue.Reset();
  queue.SetConnected(true);
  EXPECT_EQ(queue.PendingShort() + queue.PendingLong(), 0u);
  queue.SendShortCommand(7, 7);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(7, 7)}));
}

TEST_F(UsbQueueTest, ImmediateSendsBypassTheRings) {
  queue.SendShortCommand(1, 1);
  queue.SendLongCommand(2, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(queue.SendShortNow(8438, 3), kWriteOk);
  EXPECT_EQ(queue.SendLongNow(2, 0, 5, 5, 5, 5, 5), kWriteOk);
  EXPECT_EQ(queue.PendingShort(), 1u);
  EXPECT_EQ(queue.PendingLong(), 1u);
  // Immediate frames reach the transport at once, while the ring frames with codes 1 and 2 stay
  // pending.
  EXPECT_EQ(transport.frames, (std::vector<Bytes>{Short(8438, 3), Long(2, 0, 5, 5, 5, 5, 5)}));
  // Every report is kOutputReportSize bytes, whatever the frame length.
  EXPECT_EQ(transport.reports.front().size(), kOutputReportSize);

  // While a write is in flight an immediate frame is lost; the rings are untouched.
  EXPECT_FALSE(queue.ImmediateSendBlocked());
  transport.SetWriteInFlight(true);
  EXPECT_TRUE(queue.ImmediateSendBlocked()) << "paced sequences wait on this";
  EXPECT_EQ(queue.SendShortNow(1285, 0), kWriteBusy);
  // The queue holds on to neither of these two frames: the drain below shows only the ring frames.
  queue.SendShortCommandNow(1285, 0);
  transport.CompleteWrite();
  // Clears the immediate frames so the drain compares only frames sent after this point.
  transport.ClearRecord();
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(1, 1), Long(2, 1, 1, 1, 1, 1, 1)}));
}

TEST_F(UsbQueueTest, CommandSinkSendsGoThroughTheQueue) {
  CommandSink& sink = queue;
  sink.SendLongCommand4(1345, 10, 20, 30, 40);
  sink.SendShortCommand(513, 1000);
  // Sends through the CommandSink interface are queued, not written. SendLongCommand4 gives a long
  // frame with flag 1 and extra 0.
  EXPECT_EQ(transport.writeCalls, 0);
  EXPECT_EQ(Drain(), (std::vector<Bytes>{Short(513, 1000), Long(1345, 1, 10, 20, 30, 40, 0)}));
}

TEST_F(UsbQueueTest, SendTimerDrainsEvery40MsAndRestartOnlyRestartsThePeriod) {
  for (int c = 1; c <= 5; ++c) queue.SendShortCommand(c, 0);

  queue.SetConnected(false);
  queue.StartSendTimer();
  // Starting the timer while disconnected leaves it inactive.
  EXPECT_FALSE(queue.SendTimerActive());
  queue.SetConnected(true);
  queue.StartSendTimer();
  EXPECT_TRUE(queue.SendTimerActive());

  clock.Advance(39);
  EXPECT_EQ(transport.frames.size(), 0u);
  clock.Advance(1);
  // The first tick fires at 40 ms, and the next two at 80 and 120 ms.
  EXPECT_EQ(transport.frames.size(), 1u);
  clock.Advance(80);
  EXPECT_EQ(transport.frames.size(), 3u);

  clock.Advance(30);
  // The clock is at 150 ms. Restarting moves the next tick from 160 to 190 and sends nothing by
  // itself.
  queue.StartSendTimer();  // a second connect
  clock.Advance(30);
  EXPECT_EQ(transport.frames.size(), 3u);
  clock.Advance(10);
  EXPECT_EQ(transport.frames.size(), 4u);

  // Disconnect does not stop the timer; it just finds nothing to send.
  queue.SetConnected(false);
  clock.Advance(400);
  EXPECT_TRUE(queue.SendTimerActive());
  EXPECT_EQ(transport.frames.size(), 4u);
}

}  // namespace
}  // namespace vemora
