#pragma once
// Receive path: bytes from the transport go into a fixed ring, from which a small state
// machine assembles reply frames and decodes them into a DeviceMessage.
#include <array>
#include <cstddef>
#include <cstdint>

#include "link/device_message.h"

namespace vemora {

// 8192-byte ring with 32-bit counters (slot = count mod 8192). Counts are compared by their
// difference, so they may wrap.
class ReceiveRing {
 public:
  static constexpr std::size_t kCapacity = 8192;

  ReceiveRing() = default;
  // Starts both counters at count (lets tests cross the 32-bit wrap).
  explicit ReceiveRing(uint32_t count) : m_write(count), m_read(count) {}

  // Appends what fits and returns how many bytes were taken. Unread bytes are never
  // overwritten: what does not fit is left to the caller.
  std::size_t Append(const uint8_t* data, std::size_t size);
  // Inline: the parser pops every received byte.
  bool Pop(uint8_t& byte) {
    if (Empty()) return false;
    byte = m_bytes[m_read % kCapacity];
    ++m_read;
    return true;
  }
  std::size_t Size() const { return static_cast<uint32_t>(m_write - m_read); }
  std::size_t Free() const { return kCapacity - Size(); }
  bool Empty() const { return m_write == m_read; }
  void Clear() { m_read = m_write; }

 private:
  std::array<uint8_t, kCapacity> m_bytes{};
  uint32_t m_write = 0;
  uint32_t m_read = 0;
};

class FrameParser {
 public:
  static constexpr std::size_t kBufferSize = 32;

  FrameParser() = default;
  explicit FrameParser(uint32_t ringCount) : m_ring(ringCount) {}

  // Appends a batch to the receive ring; returns the bytes taken (see ReceiveRing::Append).
  std::size_t Feed(const uint8_t* data, std::size_t size) { return m_ring.Append(data, size); }

  // Consumes ring bytes until a frame completes (true; Message() holds it) or until the ring
  // is empty or a frame is rejected (false). Bytes after a completed frame stay in the ring.
  bool ParseOne();

  // Appends a batch and hands every complete frame to onMessage(const DeviceMessage&), in
  // order, leaving only a partial frame behind. A batch larger than the ring's free space is
  // taken in pieces, each parsed before the next, so no byte is ever lost or overwritten.
  // Returns the number of messages delivered.
  template <class F>
  std::size_t FeedAndParseAll(const uint8_t* data, std::size_t size, F&& onMessage) {
    std::size_t delivered = 0;
    do {
      const std::size_t taken = m_ring.Append(data, size);
      if (taken > 0) {
        data += taken;
        size -= taken;
      }
      while (!m_ring.Empty()) {
        if (ParseOne()) {
          // A copy, so a handler that feeds more bytes cannot change what it is reading.
          const DeviceMessage message = m_message;
          onMessage(message);
          ++delivered;
        }
      }
    } while (size > 0);
    return delivered;
  }

  // The message record: fields a reply does not carry keep the previous reply's values.
  const DeviceMessage& Message() const { return m_message; }
  std::size_t Buffered() const { return m_ring.Size(); }

  // Forgets buffered bytes and the partial frame (the message record is kept).
  void Reset();

 private:
  bool Match();

  ReceiveRing m_ring;
  std::array<uint8_t, kBufferSize> m_buffer{};
  std::size_t m_fill = 0;
  uint8_t m_previous = 0;
  DeviceMessage m_message;
};

}  // namespace vemora
