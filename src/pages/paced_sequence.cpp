/*
 * Builds lists of timed steps and runs them one at a time on the clock. Each PacedSequence builder
 * appends one step and returns the sequence, so calls chain; Param limits the value to its range
 * before picking a short or long frame. PacedExecutor::Start stores the sequence, ScheduleNext
 * asks the clock to call RunStep after the step's pause, and RunStep sends the frame or runs the
 * action, then schedules the next step until Finish. Every scheduled call carries a weak pointer
 * to the executor and the generation of its run, so a call that outlives the executor or its run
 * does nothing.
 */
#include "pages/paced_sequence.h"

#include <algorithm>
#include <utility>

namespace vemora {

PacedSequence& PacedSequence::Pause(int waitMs) {
  PacedStep step;
  step.kind = PacedStep::Kind::Pause;
  step.waitMs = waitMs;
  m_steps.push_back(std::move(step));
  return *this;
}

// The short frame reuses the long frame's code and word1; its other words keep their defaults.
PacedSequence& PacedSequence::Short(int waitMs, SendMode mode, int code, int value) {
  PacedStep step;
  step.kind = PacedStep::Kind::Short;
  step.waitMs = waitMs;
  step.mode = mode;
  step.frame.code = code;
  step.frame.word1 = value;
  m_steps.push_back(std::move(step));
  return *this;
}

PacedSequence& PacedSequence::Long(int waitMs, SendMode mode, int code, int flag, int word1,
                                   int word2, int word3, int word4, int extra) {
  return Long(waitMs, mode, LongCommand{code, flag, word1, word2, word3, word4, extra});
}

PacedSequence& PacedSequence::Long(int waitMs, SendMode mode, const LongCommand& frame) {
  PacedStep step;
  step.kind = PacedStep::Kind::Long;
  step.waitMs = waitMs;
  step.mode = mode;
  step.frame = frame;
  m_steps.push_back(std::move(step));
  return *this;
}

PacedSequence& PacedSequence::Long4(int waitMs, SendMode mode, int code, int word1, int word2,
                                    int word3, int word4) {
  return Long(waitMs, mode, code, 1, word1, word2, word3, word4, 0);
}

PacedSequence& PacedSequence::Param(int waitMs, SendMode mode, const ParamRef& ref,
                                    const ParamValue& value, ParamShape shape) {
  // The value is limited before either shape is chosen, so neither form carries a value outside
  // the range.
  const ParamValue used = LimitToRange(ref, value);
  if (shape == ParamShape::PageForm) {
    if (IsShortForm(ref)) return Short(waitMs, mode, CommandCode(ref), used.f[0]);
    // The input source goes with flag 0.
    return Long(waitMs, mode, EncodeParam(ref, used));
  }
  // Long shape: a plain value goes as a four-word long frame of its first field; any other kind
  // keeps the map's own encoding, as in the page form.
  if (Info(ref.param).kind == ParamKind::Value) {
    return Long(waitMs, mode, vemora::Long4(CommandCode(ref), used.f[0]));
  }
  return Long(waitMs, mode, EncodeParam(ref, used));
}

PacedSequence& PacedSequence::Action(int waitMs, std::function<void()> action) {
  PacedStep step;
  step.kind = PacedStep::Kind::Action;
  step.waitMs = waitMs;
  step.action = std::move(action);
  m_steps.push_back(std::move(step));
  return *this;
}

PacedSequence& PacedSequence::Append(const PacedSequence& other) {
  m_steps.insert(m_steps.end(), other.m_steps.begin(), other.m_steps.end());
  return *this;
}

PacedSequence& PacedSequence::Add(const PacedStep& step) {
  m_steps.push_back(step);
  return *this;
}

int64_t PacedSequence::TotalMs() const {
  int64_t total = 0;
  // Negative pauses count as zero, as ScheduleNext treats them: pauses 50, -5 and 0 total 50. The
  // kPacedStepMs minimum between frames is not included.
  for (const PacedStep& step : m_steps) total += step.waitMs > 0 ? step.waitMs : 0;
  return total;
}

void SendStep(const PacedStep& step, CommandSink& sink) {
  // Now and AfterQueue both write at once; only Queue goes through the sink's queue.
  const bool now = step.mode != SendMode::Queue;
  switch (step.kind) {
    case PacedStep::Kind::Short:
      if (now) {
        sink.SendShortCommandNow(step.frame.code, step.frame.word1);
      } else {
        sink.SendShortCommand(step.frame.code, step.frame.word1);
      }
      break;
    case PacedStep::Kind::Long:
      if (now) {
        sink.SendLongCommandNow(step.frame);
      } else {
        sink.SendLongCommand(step.frame);
      }
      break;
    case PacedStep::Kind::Pause:
    case PacedStep::Kind::Action:
      break;
  }
}

PacedExecutor::PacedExecutor(Clock& clock, CommandSink& sink)
    : m_clock(clock), m_sink(sink), m_self(std::make_shared<PacedExecutor*>(this)) {}

PacedExecutor::~PacedExecutor() {
  // Once this is reset, the lock of every pending callback fails, so none of them reaches the
  // destroyed executor.
  m_self.reset();
}

bool PacedExecutor::Start(PacedSequence sequence, DoneFn onDone) {
  if (m_running) return false;
  m_sequence = std::move(sequence);
  m_onDone = std::move(onDone);
  m_next = 0;
  m_blockedWaits = 0;
  m_running = true;
  // The new generation makes any call still pending from an earlier run return without acting.
  ++m_generation;
  if (m_onRunning) m_onRunning(true);
  ScheduleNext();
  return true;
}

void PacedExecutor::Cancel() {
  if (!m_running) return;
  // The generation moves before Finish, so a pending call of this run finds it changed; Finish
  // then reports onDone(false).
  ++m_generation;
  Finish(false);
}

void PacedExecutor::ScheduleNext() {
  // An empty sequence finishes here, within Start itself, with onDone(true).
  if (m_next >= m_sequence.Size()) {
    Finish(true);
    return;
  }
  const int waitMs = m_sequence.Steps()[m_next].waitMs;
  std::weak_ptr<PacedExecutor*> self = m_self;
  const uint64_t generation = m_generation;
  // Even a zero pause goes through the event loop, so every step lets the window paint.
  m_clock.CallAfter(waitMs > 0 ? waitMs : 0, [self, generation] {
    if (auto alive = self.lock()) (*alive)->RunStep(generation);
  });
}

void PacedExecutor::RunStep(uint64_t generation) {
  if (!m_running || generation != m_generation) return;
  const PacedStep& step = m_sequence.Steps()[m_next];
  if (step.kind == PacedStep::Kind::Action) {
    // Copy: the action may cancel, which must not pull the function from under itself.
    const std::function<void()> action = step.action;
    if (action) action();
    // The action may have cancelled or finished the run, so the step is not counted then.
    if (!m_running || generation != m_generation) return;
  } else {
    // Only frames that are not queued are checked below; Queue steps and pauses have already spent
    // their pause in ScheduleNext.
    const bool immediate = step.kind != PacedStep::Kind::Pause && step.mode != SendMode::Queue;
    // Polls every 10 ms while the queue holds frames, at most 5000 / 10 = 500 times; after that
    // the step goes anyway.
    if (immediate && m_sink.QueuedFrames() > 0 &&
        m_queueWaits * kPacedQueuePollMs < kPacedQueueWaitLimitMs) {
      // Queued frames, the sequence's own ones before this step included, would otherwise
      // leave after this one, or a drain tick a moment before it.
      ++m_queueWaits;
      std::weak_ptr<PacedExecutor*> self = m_self;
      m_clock.CallAfter(kPacedQueuePollMs, [self, generation] {
        if (auto alive = self.lock()) (*alive)->RunStep(generation);
      });
      return;
    }
    // With waitMs 0 the gap is still 30 ms; if the last frame left 12 ms ago, the step is retried
    // after 18 ms.
    const int64_t gap = std::max(step.waitMs, kPacedStepMs);
    // Queued steps and pauses take since equal to gap, so they never wait here.
    const int64_t since = immediate ? m_sink.MsSinceLastFrame() : gap;
    if (since < gap) {
      // The pause counts from the frame that left last, which the drain may have written
      // after this step was scheduled.
      std::weak_ptr<PacedExecutor*> self = m_self;
      m_clock.CallAfter(static_cast<int>(gap - since), [self, generation] {
        if (auto alive = self.lock()) (*alive)->RunStep(generation);
      });
      return;
    }
    // The count of 1 ms waits is compared with a limit in ms, giving up to 100 retries before
    // sending regardless.
    if (immediate && m_sink.ImmediateSendBlocked() && m_blockedWaits < kPacedBlockedWaitLimitMs) {
      // A queued frame's write is still going out; sending now would drop this frame.
      ++m_blockedWaits;
      std::weak_ptr<PacedExecutor*> self = m_self;
      m_clock.CallAfter(1, [self, generation] {
        if (auto alive = self.lock()) (*alive)->RunStep(generation);
      });
      return;
    }
    SendStep(step, m_sink);
  }
  // The wait counters start from zero for each step.
  m_blockedWaits = 0;
  m_queueWaits = 0;
  ++m_next;
  if (m_onProgress) m_onProgress(m_next, m_sequence.Size());
  // The progress listener may have cancelled or finished the run, so nothing more is scheduled
  // then.
  if (!m_running || generation != m_generation) return;
  ScheduleNext();
}

void PacedExecutor::Finish(bool completed) {
  // Running is cleared before any callback, so the done callback can Start the next sequence.
  m_running = false;
  // Taken out first: the callback may start the next sequence.
  DoneFn done = std::move(m_onDone);
  // Set explicitly because a moved-from function's state is left unspecified.
  m_onDone = nullptr;
  if (m_onRunning) m_onRunning(false);
  if (done) done(completed);
}

}  // namespace vemora
