/*
 * Records every short or long command, queued or immediate, as a SentFrame in call order, stamped
 * with the clock's time. Tests read frames or Codes() afterwards, Clear() between steps, and set
 * writeInFlight to choose what ImmediateSendBlocked reports.
 */
#pragma once
// Command sink that records every frame with the virtual time it was sent at.
#include <cstdint>
#include <vector>

#include "link/clock.h"
#include "link/command_sink.h"

namespace vemora::test {

// Short frames fill only code and value, and long frames fill flag, the four words and extra, so
// isLong tells which fields count.
struct SentFrame {
  bool isLong = false;
  bool now = false;  // the immediate variant
  int code = 0;
  int value = 0;  // short frames
  int flag = 0;
  int word1 = 0;
  int word2 = 0;
  int word3 = 0;
  int word4 = 0;
  int extra = 0;
  int64_t atMs = 0;
};

class RecordingSink : public CommandSink {
 public:
  // Without a clock, every frame's atMs is 0.
  explicit RecordingSink(const Clock* clock = nullptr) : m_clock(clock) {}

  void SendShortCommand(int code, int value) override { AddShort(false, code, value); }
  void SendShortCommandNow(int code, int value) override { AddShort(true, code, value); }
  void SendLongCommand(int code, int flag, int w1, int w2, int w3, int w4, int extra) override {
    AddLong(false, code, flag, w1, w2, w3, w4, extra);
  }
  void SendLongCommandNow(int code, int flag, int w1, int w2, int w3, int w4, int extra) override {
    AddLong(true, code, flag, w1, w2, w3, w4, extra);
  }

  // Nothing here checks this flag: the Now variants record their frames even while it is true.
  bool ImmediateSendBlocked() const override { return writeInFlight; }

  std::vector<SentFrame> frames;
  bool writeInFlight = false;  // what a transport still writing reports

  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const SentFrame& f : frames) codes.push_back(f.code);
    return codes;
  }
  // Keeps the clock and writeInFlight as they are.
  void Clear() { frames.clear(); }

 private:
  int64_t Now() const { return m_clock != nullptr ? m_clock->NowMs() : 0; }
  void AddShort(bool now, int code, int value) {
    SentFrame f;
    f.now = now;
    f.code = code;
    f.value = value;
    f.atMs = Now();
    frames.push_back(f);
  }
  void AddLong(bool now, int code, int flag, int w1, int w2, int w3, int w4, int extra) {
    SentFrame f;
    f.isLong = true;
    f.now = now;
    f.code = code;
    f.flag = flag;
    f.word1 = w1;
    f.word2 = w2;
    f.word3 = w3;
    f.word4 = w4;
    f.extra = extra;
    f.atMs = Now();
    frames.push_back(f);
  }

  const Clock* m_clock;
};

}  // namespace vemora::test
