#pragma once
// Time as the link and the paced sequences see it: real (Qt timers) in the
// editor, virtual in tests so that no test sleeps.
#include <cstdint>
#include <functional>
#include <memory>

namespace vemora {

class Timer {
 public:
  virtual ~Timer() = default;
  // Starting a running timer restarts its period.
  virtual void Start(int periodMs) = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowMs() const = 0;
  // Repeating timer calling onTimeout on the owner's thread every period.
  virtual std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) = 0;
  // One-shot call after delayMs.
  virtual void CallAfter(int delayMs, std::function<void()> fn) = 0;
};

// Qt event-loop time (QElapsedTimer, QTimer).
Clock& SystemClock();

// Test clock: time moves only through Advance, which fires due timers and
// one-shot calls in time order.
class VirtualClock : public Clock {
 public:
  VirtualClock();
  ~VirtualClock() override;
  int64_t NowMs() const override;
  std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) override;
  void CallAfter(int delayMs, std::function<void()> fn) override;
  void Advance(int64_t ms);
  // Runs until no one-shot call is scheduled within maxMs; returns the time advanced.
  // Repeating timers fire on the way but never keep the clock busy on their own.
  int64_t RunUntilIdle(int64_t maxMs = 3'600'000);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace vemora
