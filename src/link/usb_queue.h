#pragma once
// The USB queue: one ring of short and one of long command frames, drained one frame per
// 40 ms tick to the transport. A waiting frame is replaced by a newer one with the same code,
// so a dragged slider costs one frame per tick instead of flooding the processor.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

#include "link/clock.h"
#include "link/command_sink.h"
#include "link/frames.h"
#include "link/hid_transport.h"

namespace vemora {

constexpr int kSendPeriodMs = 40;

// Fixed ring of frames of one length; counters only grow, slot = counter mod kSlots.
template <std::size_t N>
class SendRing {
 public:
  static constexpr std::size_t kSlots = 512;
  static constexpr uint64_t kMaxPending = kSlots - 1;
  using Frame = std::array<uint8_t, N>;

  // Replaces the newest pending frame with the same code (bytes 4, 5), else appends; at most
  // kMaxPending stay pending, the oldest giving way.
  void Put(const Frame& frame) {
    const uint8_t hi = frame[4];
    const uint8_t lo = frame[5];
    for (uint64_t n = m_write; n != m_read; --n) {
      Frame& slot = m_slots[(n - 1) % kSlots];
      if (slot[4] == hi && slot[5] == lo) {
        slot = frame;
        return;
      }
    }
    m_slots[m_write % kSlots] = frame;
    ++m_write;
    if (m_write - m_read >= kMaxPending) m_read = m_write - kMaxPending;
  }
  uint64_t Pending() const { return m_write - m_read; }
  const Frame& Oldest() const { return m_slots[m_read % kSlots]; }
  void DropOldest() { ++m_read; }
  void Reset() { m_read = m_write = 0; }

 private:
  std::array<Frame, kSlots> m_slots{};
  uint64_t m_write = 0;
  uint64_t m_read = 0;
};

class UsbQueue : public CommandSink {
 public:
  // Both references must outlive the queue.
  UsbQueue(HidTransport& transport, Clock& clock);
  ~UsbQueue() override;
  UsbQueue(const UsbQueue&) = delete;
  UsbQueue& operator=(const UsbQueue&) = delete;

  // "USB connected": set when the device is opened, cleared by the user's disconnect only.
  void SetConnected(bool connected) { m_connected.store(connected); }
  bool IsConnected() const { return m_connected.load(); }

  // Queued sends (dropped silently while not connected).
  void SendShortCommand(int code, int value) override;
  void SendLongCommand(int code, int flag, int word1, int word2, int word3, int word4,
                       int extra) override;
  // Immediate sends: written at once when connected, never through the rings. Return the
  // transport's result, kWriteNotOpen when not connected.
  void SendShortCommandNow(int code, int value) override { SendShortNow(code, value); }
  void SendLongCommandNow(int code, int flag, int word1, int word2, int word3, int word4,
                          int extra) override {
    SendLongNow(code, flag, word1, word2, word3, word4, extra);
  }
  bool ImmediateSendBlocked() const override {
    return IsConnected() && m_transport.WriteInFlight();
  }
  int SendShortNow(int code, int value);
  int SendLongNow(int code, int flag, int word1, int word2, int word3, int word4, int extra);

  // One drain step: the oldest short frame, else the oldest long frame. Sends nothing while an
  // enqueue holds the rings, while not connected or while a write is in flight (the frame stays).
  // Returns true when a frame was handed to the transport.
  bool Tick();

  // Discards everything pending; done on every open.
  void Reset();

  // Starts (or restarts the period of) the 40 ms drain timer when connected. Never stopped.
  void StartSendTimer();
  bool SendTimerActive() const { return m_timer && m_timer->IsActive(); }

  int64_t MsSinceLastFrame() const override;

  uint64_t PendingShort() const;
  uint64_t PendingLong() const;

 private:
  int Write(const uint8_t* frame, std::size_t size);
  template <std::size_t N>
  std::size_t TakeOldest(SendRing<N>& ring, uint8_t (&out)[kLongFrameSize]);

  HidTransport& m_transport;
  Clock& m_clock;
  std::unique_ptr<Timer> m_timer;
  std::atomic<bool> m_connected{false};
  // When the last frame was handed to the transport, on the clock; none yet.
  std::atomic<int64_t> m_lastWriteMs{kNoWrite};
  static constexpr int64_t kNoWrite = std::numeric_limits<int64_t>::min();
  // Held by every enqueue; the drain only try-locks it, so a tick never waits.
  mutable std::mutex m_busy;
  SendRing<kShortFrameSize> m_short;
  SendRing<kLongFrameSize> m_long;
};

}  // namespace vemora
