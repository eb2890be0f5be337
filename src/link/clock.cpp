/*
 * Two clocks behind one interface: QtClock measures real time with a QElapsedTimer and schedules
 * through QTimer, while VirtualClock keeps time and every pending timer or one-shot call in a
 * shared VirtualState map that only Advance and RunUntilIdle move forward. VirtualTimer handles
 * reach that map through a weak pointer, so a timer may outlive its clock. Within one Advance,
 * entries fire in due order, with equal due times fired in scheduling order.
 */
#include "link/clock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <map>
#include <utility>

namespace vemora {

// ---- Qt event-loop time -------------------------------------------------------------------

namespace {

class QtTimer : public Timer {
 public:
  explicit QtTimer(std::function<void()> onTimeout) {
    // Pacing of 30/40 ms steps needs better than the coarse timers' 5 % slack.
    m_timer.setTimerType(Qt::PreciseTimer);
    // The timer is the connection's context object, so the callback is disconnected when this
    // QtTimer is destroyed.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(onTimeout));
  }
  // Negative periods become 0; starting a running QTimer restarts its interval.
  void Start(int periodMs) override { m_timer.start(std::max(0, periodMs)); }
  void Stop() override { m_timer.stop(); }
  bool IsActive() const override { return m_timer.isActive(); }

 private:
  QTimer m_timer;
};

class QtClock : public Clock {
 public:
  QtClock() { m_elapsed.start(); }
  // Milliseconds since this clock was constructed.
  int64_t NowMs() const override { return m_elapsed.elapsed(); }
  std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) override {
    return std::make_unique<QtTimer>(std::move(onTimeout));
  }
  void CallAfter(int delayMs, std::function<void()> fn) override {
    QTimer::singleShot(std::max(0, delayMs), Qt::PreciseTimer, std::move(fn));
  }

 private:
  QElapsedTimer m_elapsed;
};

}  // namespace

Clock& SystemClock() {
  // Built on the first call, so real time counts from that call.
  static QtClock clock;
  return clock;
}

// ---- Virtual time -------------------------------------------------------------------------

namespace {

struct Scheduled {
  int64_t due = 0;
  uint64_t order = 0;  // ties at one instant fire in the order they were scheduled
  int periodMs = 0;    // 0 for a one-shot call
  bool active = false;
  std::shared_ptr<std::function<void()>> fn;
};

struct VirtualState {
  int64_t now = 0;
  uint64_t nextOrder = 0;
  uint64_t nextId = 0;
  std::map<uint64_t, Scheduled> entries;

  // Earliest active entry due no later than limit; oneShotsOnly ignores repeating timers.
  std::map<uint64_t, Scheduled>::iterator Next(int64_t limit, bool oneShotsOnly) {
    auto best = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      const Scheduled& s = it->second;
      if (!s.active || s.due > limit || (oneShotsOnly && s.periodMs != 0)) continue;
      if (best == entries.end() || s.due < best->second.due ||
          (s.due == best->second.due && s.order < best->second.order)) {
        best = it;
      }
    }
    return best;
  }
};

}  // namespace

struct VirtualClock::Impl {
  std::shared_ptr<VirtualState> state = std::make_shared<VirtualState>();
};

namespace {

class VirtualTimer : public Timer {
 public:
  VirtualTimer(std::weak_ptr<VirtualState> state, uint64_t id)
      : m_state(std::move(state)), m_id(id) {}
  ~VirtualTimer() override {
    // Erasing the entry cancels any pending fire; once the clock's state is gone the lock fails
    // and nothing happens.
    if (auto s = m_state.lock()) s->entries.erase(m_id);
  }
  void Start(int periodMs) override {
    auto s = m_state.lock();
    if (!s) return;
    Scheduled& e = s->entries.at(m_id);
    // A zero period would spin forever at one instant; the event loop gives it at least a pass.
    e.periodMs = std::max(1, periodMs);
    // Each Start measures from now: at now 50, Start(30) makes the entry due at 80, whatever was
    // pending before.
    e.due = s->now + e.periodMs;
    e.order = s->nextOrder++;
    e.active = true;
  }
  void Stop() override {
    // The entry stays in the map, so a later Start reuses it.
    if (auto s = m_state.lock()) s->entries.at(m_id).active = false;
  }
  bool IsActive() const override {
    auto s = m_state.lock();
    return s && s->entries.at(m_id).active;
  }

 private:
  std::weak_ptr<VirtualState> m_state;
  uint64_t m_id;
};

}  // namespace

VirtualClock::VirtualClock() : m_impl(std::make_unique<Impl>()) {}
VirtualClock::~VirtualClock() = default;

int64_t VirtualClock::NowMs() const {
  return m_impl->state->now;
}

std::unique_ptr<Timer> VirtualClock::CreateTimer(std::function<void()> onTimeout) {
  auto& s = *m_impl->state;
  const uint64_t id = s.nextId++;
  Scheduled e;
  e.fn = std::make_shared<std::function<void()>>(std::move(onTimeout));
  // A new timer's entry is inactive and fires only after Start.
  s.entries.emplace(id, std::move(e));
  return std::make_unique<VirtualTimer>(m_impl->state, id);
}

void VirtualClock::CallAfter(int delayMs, std::function<void()> fn) {
  auto& s = *m_impl->state;
  Scheduled e;
  // The delay is clamped at 0, so CallAfter(0, f) runs f in the next Advance, even Advance(0).
  e.due = s.now + std::max(0, delayMs);
  e.order = s.nextOrder++;
  e.active = true;
  e.fn = std::make_shared<std::function<void()>>(std::move(fn));
  s.entries.emplace(s.nextId++, std::move(e));
}

void VirtualClock::Advance(int64_t ms) {
  const auto state = m_impl->state;  // callbacks may destroy timers, never the state
  const int64_t target = state->now + std::max<int64_t>(0, ms);
  for (;;) {
    // Entries scheduled by callbacks within the target fire in this same loop. Example: a 30 ms
    // timer and Advance(100) from 0 fire at 30, 60 and 90, and then now ends at 100.
    auto it = state->Next(target, false);
    if (it == state->entries.end()) break;
    state->now = std::max(state->now, it->second.due);
    // The callback is copied before its entry is erased or rescheduled, so it survives being
    // erased or its timer being destroyed inside the call. Because rescheduling comes first, a
    // Start inside the callback overrides the new due time.
    std::shared_ptr<std::function<void()>> fn = it->second.fn;
    if (it->second.periodMs == 0) {
      state->entries.erase(it);
    } else {
      it->second.due += it->second.periodMs;
      it->second.order = state->nextOrder++;
    }
    if (fn && *fn) (*fn)();
  }
  state->now = std::max(state->now, target);
}

int64_t VirtualClock::RunUntilIdle(int64_t maxMs) {
  const auto state = m_impl->state;
  const int64_t start = state->now;
  const int64_t limit = start + std::max<int64_t>(0, maxMs);
  for (;;) {
    auto it = state->Next(limit, true);
    if (it == state->entries.end()) break;
    // Each step jumps to the next one-shot, firing repeating timers due on the way. Example: a
    // one-shot at 100 with a 30 ms timer returns 100 once no one-shot remains.
    Advance(it->second.due - state->now);
  }
  return state->now - start;
}

}  // namespace vemora
