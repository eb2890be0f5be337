#pragma once
// What the session tests against the virtual processor share: letting the queue, the running
// task and the processor settle, and reading what the processor runs as a sync reads it.
#include <vector>

#include "link/clock.h"
#include "link/frame_parser.h"
#include "model/state_fields.h"
#include "pages/editor_session.h"
#include "simulator/virtual_processor.h"

namespace vemora::test {

// Lets the queue drain, a running task end and the processor answer.
inline void Settle(VirtualClock& clock, VirtualProcessor& processor, EditorSession& session,
                   int stepMs = 200) {
  for (int i = 0; i < 400; ++i) {
    clock.RunUntilIdle();
    clock.Advance(stepMs);
    if (processor.PumpPending() == 0 && session.Link().QueuedFrames() == 0 &&
        !session.TaskRunning()) {
      break;
    }
  }
  clock.Advance(0);
}

// What the processor runs, read the way a sync reads it.
inline Setup RunningSetup(const VirtualProcessor& processor) {
  std::vector<ProcessorReply> replies;
  AppendParameterReplies(processor.Store().current, replies);
  Setup running;
  FrameParser parser;
  for (const ProcessorReply& r : replies) {
    parser.FeedAndParseAll(r.bytes.data(), r.size, [&running](const DeviceMessage& m) {
      StoreReply(running, LongCommand{m.code, m.flag, m.word1, m.word2, m.word3, m.word4, m.extra});
    });
  }
  return running;
}

}  // namespace vemora::test
