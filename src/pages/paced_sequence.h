#pragma once
// Whole-record re-sends (effect import, channel copy, a page's send-all) as a list of steps
// with fixed pauses, run by one executor on the clock so the window keeps painting while the
// frames leave one by one.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "link/clock.h"
#include "link/command_sink.h"
#include "model/setup.h"

namespace vemora {

constexpr int kPacedStepMs = 30;
// An immediate step finding a write still in flight waits for it, 1 ms at a time, up to this
// long; then it is sent anyway (and lost, as an immediate frame during a write always is).
constexpr int kPacedBlockedWaitLimitMs = 100;

// Now: written at once, once every queued frame has left (the step waits for the queue,
// checking every kPacedQueuePollMs, at most kPacedQueueWaitLimitMs) and at least its pause, and
// never less than kPacedStepMs, after the last frame that went to the processor.
// AfterQueue: the same; it marks a step that is there to follow the queued frames (ganging
// switched back on after a push).
enum class SendMode { Queue, Now, AfterQueue };

// The frame of a parameter in a re-send: the form the pages send it in, or a long frame
// (flag 1) for a value the pages send short.
enum class ParamShape { PageForm, Long };
constexpr int kPacedQueuePollMs = 10;
constexpr int kPacedQueueWaitLimitMs = 5000;

struct PacedStep {
  enum class Kind { Pause, Short, Long, Action };
  Kind kind = Kind::Pause;
  int waitMs = 0;  // pause before the step, counted from the previous step
  SendMode mode = SendMode::Queue;
  LongCommand frame;             // a short frame uses the code and carries its value in word1
  std::function<void()> action;  // Kind::Action: work that must happen between sends
};

class PacedSequence {
 public:
  PacedSequence& Pause(int waitMs);
  PacedSequence& Short(int waitMs, SendMode mode, int code, int value);
  PacedSequence& Long(int waitMs, SendMode mode, int code, int flag, int word1, int word2,
                      int word3, int word4, int extra);
  PacedSequence& Long(int waitMs, SendMode mode, const LongCommand& frame);
  // The SendLongCommand4 form: flag 1, extra 0.
  PacedSequence& Long4(int waitMs, SendMode mode, int code, int word1, int word2, int word3,
                       int word4);
  PacedSequence& Action(int waitMs, std::function<void()> action);
  // A parameter's frame built by the map from its value, limited to its range first: a
  // re-send never carries a received value the processor must not get.
  PacedSequence& Param(int waitMs, SendMode mode, const ParamRef& ref, const ParamValue& value,
                       ParamShape shape = ParamShape::PageForm);
  PacedSequence& Append(const PacedSequence& other);
  // One step as another sequence holds it.
  PacedSequence& Add(const PacedStep& step);

  const std::vector<PacedStep>& Steps() const { return m_steps; }
  int Size() const { return static_cast<int>(m_steps.size()); }
  bool Empty() const { return m_steps.empty(); }
  int64_t TotalMs() const;  // sum of all pauses

 private:
  std::vector<PacedStep> m_steps;
};

// Sends one step's frame through the sink; pauses and actions send nothing.
void SendStep(const PacedStep& step, CommandSink& sink);

// Runs one sequence at a time. Starting another while one runs is refused: input is blocked
// while a sequence runs, so a second start is a caller's mistake, and queueing it would let
// two re-sends interleave with the user's view of progress.
class PacedExecutor {
 public:
  using ProgressFn = std::function<void(int done, int total)>;
  using RunningFn = std::function<void(bool running)>;
  using DoneFn = std::function<void(bool completed)>;

  // Both references must outlive the executor.
  PacedExecutor(Clock& clock, CommandSink& sink);
  ~PacedExecutor();
  PacedExecutor(const PacedExecutor&) = delete;
  PacedExecutor& operator=(const PacedExecutor&) = delete;

  // False (and nothing happens) while a sequence runs. Each pause is measured from the step
  // before, never shortened to catch up: immediate writes need their full gap. The first step
  // runs from the event loop, never inside Start. onDone(true) follows the last step;
  // onDone(false) follows Cancel.
  bool Start(PacedSequence sequence, DoneFn onDone = {});
  // Drops the remaining steps; the frames already sent stay sent.
  void Cancel();
  bool IsRunning() const { return m_running; }
  int StepsDone() const { return m_next; }
  int StepCount() const { return m_sequence.Size(); }

  // For the window: progress after every step, and running on/off to block input.
  void SetProgressListener(ProgressFn fn) { m_onProgress = std::move(fn); }
  void SetRunningListener(RunningFn fn) { m_onRunning = std::move(fn); }

 private:
  void ScheduleNext();
  void RunStep(uint64_t generation);
  void Finish(bool completed);

  Clock& m_clock;
  CommandSink& m_sink;
  PacedSequence m_sequence;
  DoneFn m_onDone;
  ProgressFn m_onProgress;
  RunningFn m_onRunning;
  bool m_running = false;
  int m_next = 0;
  uint64_t m_generation = 0;  // a pending call of an older run finds it changed and returns
  int m_blockedWaits = 0;     // 1 ms waits of the current step for a write in flight
  int m_queueWaits = 0;       // polls of the current step for the queue to empty
  std::shared_ptr<PacedExecutor*> m_self;  // pending calls reach the executor only while alive
};

}  // namespace vemora
