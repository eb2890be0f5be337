/*
 * Queued sends build a frame and put it in the short or long ring under m_busy. The timer made by
 * StartSendTimer calls Tick each period, and each Tick takes at most one frame, short before long,
 * then writes it after releasing the lock. Immediate sends skip the rings and go straight to
 * Write. Write stores the time of every write the transport accepted or left pending, and
 * MsSinceLastFrame reads that time.
 */
#include "link/usb_queue.h"

namespace vemora {

UsbQueue::UsbQueue(HidTransport& transport, Clock& clock)
    : m_transport(transport), m_clock(clock) {}

UsbQueue::~UsbQueue() = default;

void UsbQueue::SendShortCommand(int code, int value) {
  // Checked before building the frame, so nothing is queued while disconnected and a later connect
  // starts with empty rings.
  if (!IsConnected()) return;
  const ShortFrame frame = BuildShortFrame(code, value);
  // An enqueue holding this lock makes a concurrent Tick skip its turn, so the drain never reads a
  // ring halfway through a Put.
  std::lock_guard<std::mutex> lock(m_busy);
  m_short.Put(frame);
}

void UsbQueue::SendLongCommand(int code, int flag, int word1, int word2, int word3, int word4,
                               int extra) {
  if (!IsConnected()) return;
  const LongFrame frame = BuildLongFrame(code, flag, word1, word2, word3, word4, extra);
  std::lock_guard<std::mutex> lock(m_busy);
  m_long.Put(frame);
}

int UsbQueue::SendShortNow(int code, int value) {
  if (!IsConnected()) return kWriteNotOpen;
  const ShortFrame frame = BuildShortFrame(code, value);
  return Write(frame.data(), frame.size());
}

int UsbQueue::SendLongNow(int code, int flag, int word1, int word2, int word3, int word4,
                          int extra) {
  if (!IsConnected()) return kWriteNotOpen;
  const LongFrame frame = BuildLongFrame(code, flag, word1, word2, word3, word4, extra);
  return Write(frame.data(), frame.size());
}

bool UsbQueue::Tick() {
  uint8_t frame[kLongFrameSize];
  std::size_t size = 0;
  {
    // When an enqueue holds the lock, this tick sends nothing and returns false. The frame stays
    // queued for a later tick.
    std::unique_lock<std::mutex> lock(m_busy, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    // Short frames always go first; a long frame waits until the short ring is empty.
    if (m_short.Pending() > 0) {
      size = TakeOldest(m_short, frame);
    } else if (m_long.Pending() > 0) {
      size = TakeOldest(m_long, frame);
    }
  }
  // Written outside the lock: a transport that answers synchronously may lead straight back
  // into an enqueue. The frame counts as sent whatever the write reports.
  if (size > 0) Write(frame, size);
  return size > 0;
}

int UsbQueue::Write(const uint8_t* frame, std::size_t size) {
  const int result = m_transport.WriteReport(frame, size);
  // A failed write leaves the previous time in place, so only accepted or pending writes count as
  // traffic.
  if (result >= 0 || result == kWritePending) m_lastWriteMs.store(m_clock.NowMs());
  return result;
}

int64_t UsbQueue::MsSinceLastFrame() const {
  const int64_t last = m_lastWriteMs.load();
  // With no write yet, the largest int64 is returned, so any "time since" check reads it as long
  // ago.
  if (last == kNoWrite) return std::numeric_limits<int64_t>::max();
  return m_clock.NowMs() - last;
}

template <std::size_t N>
std::size_t UsbQueue::TakeOldest(SendRing<N>& ring, uint8_t (&out)[kLongFrameSize]) {
  // Not connected or a write still in flight: the frame waits for a later tick.
  if (!IsConnected() || m_transport.WriteInFlight()) return 0;
  static_assert(N <= kLongFrameSize, "frame larger than the copy buffer");
  const auto& oldest = ring.Oldest();
  for (std::size_t i = 0; i < N; ++i) out[i] = oldest[i];
  // The bytes are copied out before the slot is released, because a later Put may reuse that slot
  // once the lock is gone.
  ring.DropOldest();
  return N;
}

void UsbQueue::Reset() {
  std::lock_guard<std::mutex> lock(m_busy);
  m_short.Reset();
  m_long.Reset();
}

void UsbQueue::StartSendTimer() {
  if (!IsConnected()) return;
  // The timer is created on the first call only; later calls restart the same one.
  if (!m_timer) m_timer = m_clock.CreateTimer([this] { Tick(); });
  m_timer->Start(kSendPeriodMs);
}

uint64_t UsbQueue::PendingShort() const {
  std::lock_guard<std::mutex> lock(m_busy);
  return m_short.Pending();
}

uint64_t UsbQueue::PendingLong() const {
  std::lock_guard<std::mutex> lock(m_busy);
  return m_long.Pending();
}

}  // namespace vemora
