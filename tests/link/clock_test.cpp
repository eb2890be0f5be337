/*
 * Tests a virtual clock that fires repeating timers and one-shot calls in simulated time, and a
 * system clock that fires them from the Qt event loop. Timers come from CreateTimer, are owned by
 * the caller, and are armed with Start and disarmed with Stop. CallAfter schedules a one-shot
 * call. Advance moves virtual time and fires everything due on the way, in time order.
 * RunUntilIdle runs pending one-shot calls and returns the time reached.
 */
#include "link/clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

namespace vemora {
namespace {

TEST(VirtualClockTest, TimersAndCallsFireInTimeOrder) {
  VirtualClock clock;
  std::vector<std::string> log;
  auto log40 = clock.CreateTimer([&] { log.push_back("40@" + std::to_string(clock.NowMs())); });
  auto log30 = clock.CreateTimer([&] { log.push_back("30@" + std::to_string(clock.NowMs())); });
  log40->Start(40);
  log30->Start(30);
  clock.CallAfter(50, [&] { log.push_back("call@" + std::to_string(clock.NowMs())); });
  clock.CallAfter(60, [&] { log.push_back("late@" + std::to_string(clock.NowMs())); });

  // The 30 ms timer fires at 30, 60, 90 and 120, and the 40 ms one at 40, 80 and 120. At 120 the
  // 40 ms timer goes first because it re-armed at 80, before the other re-armed at 90.
  clock.Advance(120);
  // Ties go in the order of scheduling: "late" was set up before the 30 ms timer re-armed at 30.
  EXPECT_EQ(log, (std::vector<std::string>{"30@30", "40@40", "call@50", "late@60", "30@60", "40@80",
                                           "30@90", "40@120", "30@120"}));
  EXPECT_EQ(clock.NowMs(), 120);
}

TEST(VirtualClockTest, RestartRestartsThePeriodAndStopStops) {
  VirtualClock clock;
  std::vector<int64_t> fired;
  auto timer = clock.CreateTimer([&] { fired.push_back(clock.NowMs()); });
  EXPECT_FALSE(timer->IsActive());
  timer->Start(40);
  clock.Advance(30);
  // Restarting at 30 measures the period from now, so firing moves to 70 and 110 instead of 40, 80
  // and 120.
  timer->Start(40);
  clock.Advance(100);
  EXPECT_EQ(fired, (std::vector<int64_t>{70, 110}));
  timer->Stop();
  EXPECT_FALSE(timer->IsActive());
  clock.Advance(200);
  EXPECT_EQ(fired.size(), 2u);
}

TEST(VirtualClockTest, CallbacksMayScheduleStopOrDestroyTimers) {
  VirtualClock clock;
  std::vector<int64_t> fired;
  std::unique_ptr<Timer> timer;
  timer = clock.CreateTimer([&] {
    fired.push_back(clock.NowMs());
    // Destroying the timer here ends it after three firings at 10, 20 and 30.
    if (fired.size() == 3) timer.reset();  // destroyed from its own callback
  });
  timer->Start(10);
  // A chain of calls, each scheduling the next, as a paced sequence does.
  std::vector<int64_t> steps;
  std::function<void()> step = [&] {
    steps.push_back(clock.NowMs());
    if (steps.size() < 4) clock.CallAfter(30, step);
  };
  clock.CallAfter(0, step);

  // Returns 90, the time of the last one-shot call, once nothing one-shot is left to run.
  EXPECT_EQ(clock.RunUntilIdle(), 90);
  EXPECT_EQ(steps, (std::vector<int64_t>{0, 30, 60, 90}));
  EXPECT_EQ(fired, (std::vector<int64_t>{10, 20, 30}));
  EXPECT_EQ(timer, nullptr);
}

TEST(VirtualClockTest, RunUntilIdleIgnoresRepeatingTimersAndHonoursTheLimit) {
  VirtualClock clock;
  int ticks = 0;
  auto timer = clock.CreateTimer([&] { ++ticks; });
  timer->Start(40);
  // A repeating timer alone is not pending work, so time stays at 0.
  EXPECT_EQ(clock.RunUntilIdle(), 0);
  EXPECT_EQ(ticks, 0);

  bool late = false;
  clock.CallAfter(1000, [&] { late = true; });
  // The call at 1000 lies past the 500 limit, so it does not run and 0 is returned.
  EXPECT_EQ(clock.RunUntilIdle(500), 0);
  EXPECT_FALSE(late);
  EXPECT_EQ(clock.RunUntilIdle(), 1000);
  EXPECT_TRUE(late);
  // The 40 ms timer fired on the way to 1000: 1000 / 40 = 25 ticks.
  EXPECT_EQ(ticks, 25);
}

TEST(VirtualClockTest, TimerOutlivingItsClockIsHarmless) {
  std::unique_ptr<Timer> timer;
  {
    VirtualClock clock;
    timer = clock.CreateTimer([] {});
    timer->Start(10);
  }
  // Once its clock is gone the timer reports inactive, and Start and Stop still return normally.
  EXPECT_FALSE(timer->IsActive());
  timer->Start(10);
  timer->Stop();
}

TEST(SystemClockTest, TimerAndCallRunFromTheEventLoop) {
  Clock& clock = SystemClock();
  const int64_t start = clock.NowMs();
  bool called = false;
  clock.CallAfter(0, [&] { called = true; });
  int ticks = 0;
  auto timer = clock.CreateTimer([&] { ++ticks; });
  timer->Start(0);
  EXPECT_TRUE(timer->IsActive());
  // The 1000-pass cap ends the loop even if the events never arrive.
  for (int i = 0; i < 1000 && (!called || ticks < 2); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  EXPECT_TRUE(called);
  EXPECT_GE(ticks, 2);
  timer->Stop();
  EXPECT_FALSE(timer->IsActive());
  EXPECT_GE(clock.NowMs(), start);
}

}  // namespace
}  // namespace vemora
