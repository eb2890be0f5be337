/*
 * Drives PacedExecutor through PacedSequence steps (short and long frames, actions and pauses) on
 * a VirtualClock, with frames captured by a RecordingSink that stamps each with the clock time.
 * Each step waits its pause, counted from when the previous step ran, and then sends or acts.
 * Listeners report running and progress, and a completion callback reports success or
 * cancellation. The tests cover immediate steps waiting for a write in flight, refusing a second
 * start, cancelling, starting or cancelling from inside the run's own callbacks, and the executor
 * being destroyed with a step pending. A final test runs real pushes of an EditorSession against a
 * VirtualProcessor and checks the spacing of the bytes actually sent.
 */
#include "pages/paced_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/trace.h"
#include "pages/editor_session.h"
#include "pages/recording_sink.h"
#include "simulator/processor_store.h"
#include "simulator/virtual_processor.h"
#include "support/session_rig.h"

namespace vemora {
namespace {

using test::RecordingSink;

// One clock is shared by the sink, which stamps frames with it, and by the executor, which
// schedules its steps on it.
class PacedExecutorTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  RecordingSink sink{&clock};
  PacedExecutor executor{clock, sink};
};

// An immediate frame written while another write is in flight would be lost: the step waits
// for the write (1 ms at a time, at most 100 ms), queued steps do not wait.
TEST_F(PacedExecutorTest, ImmediateStepsWaitForAWriteInFlight) {
  struct Case {
    const char* name;
    SendMode mode;
    // The flag is set at 29 ms and cleared at 29 + 1 + busyForMs, which is busyForMs after the
    // first step's 30 ms due time.
    int busyForMs;  // the write in flight ends this long after the step was due
    int64_t sentAtMs;
    int64_t nextSentAtMs;  // the next immediate step, its pause counted from the first send
  };
  // Traced: with a 5 ms write, the flag clears at 35, the first frame goes at 35 and the second at
  // 35 + 30 = 65. With a write that never ends, each immediate step gives up after 100 ms: 30 +
  // 100 = 130, then 130 + 30 + 100 = 260. A queued first step ignores the flag and goes at 30, and
  // by 60 the flag is clear.
  const Case cases[] = {
      {"no write in flight", SendMode::Now, 0, 30, 60},
      {"write ends after 5 ms", SendMode::Now, 5, 35, 65},
      {"write never ends: each sent after 100 ms", SendMode::Now, 10000, 130, 260},
      {"queued steps do not wait", SendMode::Queue, 5, 30, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualClock time;
    RecordingSink out{&time};
    PacedExecutor run{time, out};
    PacedSequence seq;
    // Only the first step's mode varies; the second is always immediate, so every case checks the
    // wait and the gap after it.
    seq.Short(30, c.mode, 4099, 880).Short(30, SendMode::Now, 4100, 900);
    ASSERT_TRUE(run.Start(seq));
    // Stops 1 ms before the first step is due, so the busy flag is already set when that step
    // fires.
    time.Advance(29);
    out.writeInFlight = c.busyForMs > 0;
    time.CallAfter(1 + c.busyForMs, [&out] { out.writeInFlight = false; });
    time.RunUntilIdle();
    ASSERT_EQ(out.frames.size(), 2u);
    EXPECT_EQ(out.frames[0].atMs, c.sentAtMs);
    EXPECT_EQ(out.frames[1].atMs, c.nextSentAtMs);
  }
}

TEST_F(PacedExecutorTest, SendsEveryStepInOrderWithItsPauseAndMode) {
  std::vector<std::string> log;
  PacedSequence seq;
  // Pauses 30 + 30 + 0 + 45 + 0 + 60 give 165 ms. Frames are due at 30, 60, 105 and 105, and the
  // action runs at 60. The test expects Long to carry flag, four words and extra as given, while
  // Long4 yields flag 1 and extra 0.
  seq.Short(30, SendMode::Queue, 4099, 880)
      .Long(30, SendMode::Now, 545, 0, 1, 2, 3, 4, 5)
      .Action(0, [&] { log.push_back("action@" + std::to_string(clock.NowMs())); })
      .Long4(45, SendMode::Queue, 1153, 7, 8, 0, 0)
      .Short(0, SendMode::Now, 8438, 3)
      .Pause(60);
  EXPECT_EQ(seq.TotalMs(), 165);

  // Progress is counted over all six steps, actions and pauses included, and is reported after
  // each step runs, so "action@60" is logged before "3/6".
  executor.SetProgressListener([&](int done, int total) {
    log.push_back(std::to_string(done) + "/" + std::to_string(total));
  });
  executor.SetRunningListener([&](bool running) { log.push_back(running ? "on" : "off"); });
  int doneCalls = 0;
  bool completed = false;
  // The callback checks IsRunning, so the run must already be marked finished when completion is
  // reported.
  ASSERT_TRUE(executor.Start(seq, [&](bool ok) {
    ++doneCalls;
    completed = ok;
    EXPECT_FALSE(executor.IsRunning());
  }));
  EXPECT_TRUE(executor.IsRunning());
  // Start only schedules; even a step due at once is sent later from the clock's loop.
  EXPECT_TRUE(sink.frames.empty()) << "the first step runs from the event loop";

  clock.RunUntilIdle();

  ASSERT_EQ(sink.frames.size(), 4u);
  const auto& f = sink.frames;
  EXPECT_FALSE(f[0].isLong);
  EXPECT_FALSE(f[0].now);
  EXPECT_EQ(f[0].code, 4099);
  EXPECT_EQ(f[0].value, 880);
  EXPECT_EQ(f[0].atMs, 30);

  EXPECT_TRUE(f[1].isLong);
  EXPECT_TRUE(f[1].now);
  EXPECT_EQ(f[1].code, 545);
  EXPECT_EQ(f[1].flag, 0);
  EXPECT_EQ(f[1].word1, 1);
  EXPECT_EQ(f[1].word4, 4);
  EXPECT_EQ(f[1].extra, 5);
  EXPECT_EQ(f[1].atMs, 60);

  EXPECT_FALSE(f[2].now);
  EXPECT_EQ(f[2].code, 1153);
  EXPECT_EQ(f[2].flag, 1);
  EXPECT_EQ(f[2].word1, 7);
  EXPECT_EQ(f[2].word2, 8);
  EXPECT_EQ(f[2].extra, 0);
  EXPECT_EQ(f[2].atMs, 105);

  EXPECT_TRUE(f[3].now);
  EXPECT_EQ(f[3].code, 8438);
  EXPECT_EQ(f[3].atMs, 105);

  EXPECT_EQ(clock.NowMs(), 165) << "the trailing pause is part of the sequence";
  EXPECT_EQ(doneCalls, 1);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(executor.IsRunning());
  // Counts steps, not frames: the action and the pause are included.
  EXPECT_EQ(executor.StepsDone(), 6);
  const std::vector<std::string> expected = {"on",  "1/6", "2/6", "action@60", "3/6",
                                             "4/6", "5/6", "6/6", "off"};
  EXPECT_EQ(log, expected);
}

TEST_F(PacedExecutorTest, RefusesASecondSequenceWhileOneRuns) {
  PacedSequence first;
  first.Short(30, SendMode::Queue, 1, 0).Short(30, SendMode::Queue, 2, 0);
  PacedSequence second;
  second.Short(0, SendMode::Queue, 99, 0);

  // At 30 ms the first frame is out and a second step is pending.
  ASSERT_TRUE(executor.Start(first));
  clock.Advance(30);
  int secondDone = 0;
  // The refused sequence is dropped completely: its callback never runs and its frame never
  // reaches the sink.
  EXPECT_FALSE(executor.Start(second, [&](bool) { ++secondDone; }));
  clock.RunUntilIdle();
  EXPECT_EQ(sink.Codes(), (std::vector<int>{1, 2}));
  EXPECT_EQ(secondDone, 0);

  // Once finished, the executor takes the next one.
  EXPECT_TRUE(executor.Start(second));
  clock.RunUntilIdle();
  EXPECT_EQ(sink.Codes(), (std::vector<int>{1, 2, 99}));
}

TEST_F(PacedExecutorTest, PausesCountFromThePreviousStepNotFromTheStart) {
  // A late step must not shorten the gap to the next immediate write.
  PacedSequence seq;
  // The action runs at 10 and moves the clock to 35, so the next 30 ms pause ends at 65, not 40.
  seq.Action(10, [&] { clock.Advance(25); }).Short(30, SendMode::Now, 7, 0);
  ASSERT_TRUE(executor.Start(seq));
  clock.RunUntilIdle();
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].atMs, 10 + 25 + 30);
}

TEST_F(PacedExecutorTest, CancelDropsTheRestAndAllowsARestart) {
  PacedSequence seq;
  for (int i = 0; i < 5; ++i) seq.Short(30, SendMode::Queue, 100 + i, 0);
  std::vector<bool> results;
  ASSERT_TRUE(executor.Start(seq, [&](bool ok) { results.push_back(ok); }));
  // Frames 100 and 101 are out at 30 and 60. Cancel reports false at once and drops the other
  // three steps.
  clock.Advance(60);
  executor.Cancel();
  EXPECT_FALSE(executor.IsRunning());
  EXPECT_EQ(results, (std::vector<bool>{false}));

  // The pending call of the cancelled run must not drive the new run a step ahead.
  PacedSequence next;
  // Its 50 ms pause counts from 60, so the frame lands at 110. The cancelled run's timer, due at
  // 90, must not send it early.
  next.Short(50, SendMode::Queue, 200, 0);
  ASSERT_TRUE(executor.Start(next, [&](bool ok) { results.push_back(ok); }));
  clock.RunUntilIdle();
  EXPECT_EQ(sink.Codes(), (std::vector<int>{100, 101, 200}));
  EXPECT_EQ(sink.frames.back().atMs, 110);
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(PacedExecutorTest, ActionMayCancelItsOwnSequence) {
  PacedSequence seq;
  // The action at 20 ms cancels while its own step is running; the step after it never runs.
  seq.Short(10, SendMode::Queue, 1, 0).Action(10, [&] { executor.Cancel(); });
  seq.Short(10, SendMode::Queue, 2, 0);
  ASSERT_TRUE(executor.Start(seq));
  clock.RunUntilIdle();
  EXPECT_EQ(sink.Codes(), (std::vector<int>{1}));
  EXPECT_FALSE(executor.IsRunning());
}

TEST_F(PacedExecutorTest, CompletionMayStartTheNextSequence) {
  PacedSequence a;
  a.Short(30, SendMode::Queue, 1, 0);
  PacedSequence b;
  b.Short(30, SendMode::Queue, 2, 0);
  // Starting again from inside the completion is accepted. The new pause counts from a's send at
  // 30, so frame 2 goes at 60.
  ASSERT_TRUE(executor.Start(a, [&](bool) { EXPECT_TRUE(executor.Start(b)); }));
  clock.RunUntilIdle();
  EXPECT_EQ(sink.Codes(), (std::vector<int>{1, 2}));
  EXPECT_EQ(sink.frames[1].atMs, 60);
}

// The timer for the second step is still queued when the executor is destroyed; firing it later
// must send nothing.
TEST(PacedExecutorLifetime, PendingStepAfterTheExecutorIsGoneDoesNothing) {
  VirtualClock clock;
  RecordingSink sink(&clock);
  auto executor = std::make_unique<PacedExecutor>(clock, sink);
  PacedSequence seq;
  seq.Short(30, SendMode::Queue, 1, 0).Short(30, SendMode::Queue, 2, 0);
  ASSERT_TRUE(executor->Start(seq));
  clock.Advance(30);
  executor.reset();
  clock.RunUntilIdle();
  EXPECT_EQ(sink.Codes(), (std::vector<int>{1}));
}

TEST(PacedSequenceBuild, AppendKeepsOrderAndPauses) {
  PacedSequence a;
  a.Short(30, SendMode::Queue, 1, 0);
  PacedSequence b;
  b.Long4(20, SendMode::Now, 2, 0, 0, 0, 0).Pause(60);
  // b's steps follow a's unchanged, so the total is 30 + 20 + 60 = 110.
  a.Append(b);
  ASSERT_EQ(a.Size(), 3);
  EXPECT_EQ(a.Steps()[1].frame.code, 2);
  EXPECT_EQ(a.Steps()[2].kind, PacedStep::Kind::Pause);
  EXPECT_EQ(a.TotalMs(), 110);
}

// On the wire, through the link's queue and its 40 ms drain: the frames of a push keep the
// push's pause between any two of them, whichever the drain wrote and whichever the push wrote
// at once, also where a channel's queued frames meet the next channel's immediate ones and
// where ganging is switched back on after the last queued frame.
TEST(PacedPushOnTheWire, NoTwoFramesOfAPushCloserThanItsPause) {
  const struct Case {
    const char* name;
    // round is the loop's offset; adding it to the entered values makes each round's edits differ
    // from the last round's.
    std::function<void(EditorSession&, int round)> act;
  } cases[] = {
      {"the effect file's push",
       [](EditorSession& s, int) { ASSERT_TRUE(s.RunTask("push", s.BuildImportPush())); }},
      {"an A/B switch across channels, right after queued edits",
       [](EditorSession& s, int round) {
         s.Ab().CopyActiveToOther();
         for (int c = 0; c < kOutputCount; c += 2) {
           s.Matrix(c).OnLevelEntered(kMixAux1, 60 + c + round);
           s.OutEq(c + 1).OnGainEntered(3, 130 + c + round);
           s.Main().Strips().OnVolumeEntered(c, 900 + c + round);
         }
         ASSERT_TRUE(s.Ab().Switch(kSlotB));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualClock clock;
    VirtualProcessor processor;
    // With manual delivery, the processor answers only when pumped; the pump after Connect
    // delivers its reply to the connect.
    processor.SetDelivery(VirtualProcessor::Delivery::kManual);
    processor.MutableStore().current = DemoRoomParameters();
    EditorSession session{processor, clock};
    ASSERT_EQ(session.Link().Connect(), kOpenOk);
    processor.PumpPending();
    ASSERT_TRUE(session.Link().MainConnected());
    test::Settle(clock, processor, session, 7);
    std::vector<int64_t> sentAt;
    // Only the times of sent bytes are kept; received traffic does not count toward the spacing.
    session.Link().SetTraceHook([&](TraceDirection direction, const uint8_t*, std::size_t, int) {
      if (direction == TraceDirection::kSent) sentAt.push_back(clock.NowMs());
    });
    // Every phase of the drain against the push's steps.
    for (int offset = 0; offset < kSendPeriodMs; offset += 7) {
      SCOPED_TRACE(offset);
      clock.Advance(7);
      sentAt.clear();
      c.act(session, offset);
      test::Settle(clock, processor, session, 7);
      // More than three sends are required, so the smallest gap is taken over a real burst.
      ASSERT_GT(sentAt.size(), 3u);
      int64_t closest = std::numeric_limits<int64_t>::max();
      for (std::size_t i = 1; i < sentAt.size(); ++i) {
        closest = std::min(closest, sentAt[i] - sentAt[i - 1]);
      }
      EXPECT_GE(closest, kPacedStepMs);
      // After an A/B switch, switching back to A lets the next round switch to B again.
      if (session.Ab().Active() == kSlotB) {
        ASSERT_TRUE(session.Ab().Switch(kSlotA));
        test::Settle(clock, processor, session, 7);
      }
    }
  }
}

}  // namespace
}  // namespace vemora
