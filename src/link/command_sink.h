#pragma once
// Where page logic hands its commands. The device link implements it; tests
// record the frames.

#include <cstdint>
#include <limits>

#include "model/param_map.h"

namespace vemora {

class CommandSink {
 public:
  virtual ~CommandSink() = default;
  // Queued: a waiting frame with the same code is replaced, one frame leaves per tick.
  virtual void SendShortCommand(int code, int value) = 0;
  // flag and extra are cut to 8 bits.
  virtual void SendLongCommand(int code, int flag, int word1, int word2, int word3, int word4,
                               int extra) = 0;
  void SendLongCommand(const LongCommand& f) {
    SendLongCommand(f.code, f.flag, f.word1, f.word2, f.word3, f.word4, f.extra);
  }
  void SendLongCommandNow(const LongCommand& f) {
    SendLongCommandNow(f.code, f.flag, f.word1, f.word2, f.word3, f.word4, f.extra);
  }
  void SendLongCommand4(int code, int word1, int word2, int word3, int word4) {
    SendLongCommand(code, 1, word1, word2, word3, word4, 0);
  }
  // Written at once, bypassing the queue; lost when a write is in flight.
  virtual void SendShortCommandNow(int code, int value) = 0;
  virtual void SendLongCommandNow(int code, int flag, int word1, int word2, int word3, int word4,
                                  int extra) = 0;
  // True while an immediate frame would be lost because a write is still in flight.
  virtual bool ImmediateSendBlocked() const { return false; }
  // Frames still waiting in the queue.
  virtual int QueuedFrames() const { return 0; }
  // How long ago the last frame went to the processor, queued or immediate; the largest value
  // before the first.
  virtual int64_t MsSinceLastFrame() const { return std::numeric_limits<int64_t>::max(); }
};

}  // namespace vemora
