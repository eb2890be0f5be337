#include "link/frame_parser.h"

#include <cstring>

namespace vemora {

std::size_t ReceiveRing::Append(const uint8_t* data, std::size_t size) {
  const std::size_t n = size < Free() ? size : Free();
  // At most two copies: up to the end of the storage, then from its start.
  const std::size_t slot = m_write % kCapacity;
  const std::size_t first = n < kCapacity - slot ? n : kCapacity - slot;
  if (first > 0) std::memcpy(&m_bytes[slot], data, first);
  if (n > first) std::memcpy(&m_bytes[0], data + first, n - first);
  m_write += static_cast<uint32_t>(n);
  return n;
}

namespace {

constexpr uint8_t kStart0 = 0xFC;
constexpr uint8_t kStart1 = 0xFD;
constexpr uint8_t kEnd0 = 0xFE;
constexpr uint8_t kEnd1 = 0xFF;
constexpr int kAnyType = -1;

enum class Payload { kPlain, kWords, kFull, kBytes };

struct Row {
  int type;
  std::size_t endAt;  // position of the end mark's first byte
  std::size_t length;
  Payload payload;
  std::size_t byteCount;
};

// Tried in this order; the first row whose pattern fits decides.
constexpr Row kRows[] = {
    {kAnyType, 8, 10, Payload::kPlain, 0}, {0xEE, 14, 16, Payload::kWords, 0},
    {0xEE, 16, 18, Payload::kFull, 0},     {0xFA, 14, 16, Payload::kBytes, 8},
    {0xFA, 22, 24, Payload::kBytes, 16},   {0xFA, 26, 28, Payload::kBytes, 20},
    {0xFB, 30, 32, Payload::kBytes, 24},
};

int Word(const uint8_t* at) {
  return (at[0] << 8) | at[1];
}

}  // namespace

bool FrameParser::ParseOne() {
  uint8_t b = 0;
  while (m_ring.Pop(b)) {
    if (b == kStart1 && m_previous == kStart0) {
      // A start mark anywhere restarts the frame; the previous byte stays 0xFC.
      m_fill = 2;
      m_buffer[0] = kStart0;
      m_buffer[1] = kStart1;
    } else if (b == kEnd1 && m_previous == kEnd0) {
      m_buffer[m_fill++] = b;
      if (m_buffer[2] > kBufferSize) {
        m_buffer[0] = 0;
        m_fill = 0;
        return false;
      }
      return Match();
    } else {
      m_previous = b;
      m_buffer[m_fill++] = b;
    }
    if (m_fill == kBufferSize) {
      m_fill = 0;
      m_buffer[0] = 0;
      m_buffer[1] = 0;
    }
  }
  return false;
}

bool FrameParser::Match() {
  const std::size_t length = m_buffer[2];
  for (std::size_t r = 0; r < sizeof kRows / sizeof kRows[0]; ++r) {
    const Row& row = kRows[r];
    // The end mark must be the one just stored: bytes past the fill index are left over from
    // an earlier frame, and a cut-short reply must not be completed with them.
    const bool fits = m_buffer[0] == kStart0 && m_buffer[1] == kStart1 &&
                      (row.type == kAnyType || m_buffer[3] == row.type) &&
                      m_fill == row.endAt + 2 && m_buffer[row.endAt] == kEnd0 &&
                      m_buffer[row.endAt + 1] == kEnd1;
    if (!fits) continue;
    if (length != row.length) break;

    m_message.code = Word(&m_buffer[4]);
    switch (row.payload) {
      case Payload::kPlain:
        m_message.word1 = Word(&m_buffer[6]);
        break;
      case Payload::kWords:
        m_message.word1 = Word(&m_buffer[6]);
        m_message.word2 = Word(&m_buffer[8]);
        m_message.word3 = Word(&m_buffer[10]);
        m_message.word4 = Word(&m_buffer[12]);
        break;
      case Payload::kFull:
        m_message.flag = m_buffer[6];
        m_message.extra = m_buffer[7];
        m_message.word1 = Word(&m_buffer[8]);
        m_message.word2 = Word(&m_buffer[10]);
        m_message.word3 = Word(&m_buffer[12]);
        m_message.word4 = Word(&m_buffer[14]);
        break;
      case Payload::kBytes:
        std::memcpy(m_message.bytes.data(), &m_buffer[6], row.byteCount);
        break;
    }
    if (r == 0) {
      // A plain reply only spoils the start mark; the fill index stays where it is.
      m_buffer[0] = 0;
    } else {
      m_buffer[0] = 0;
      m_buffer[1] = 0;
      m_fill = 0;
    }
    return true;
  }
  m_fill = 0;
  return false;
}

void FrameParser::Reset() {
  m_ring.Clear();
  m_fill = 0;
  m_previous = 0;
  m_buffer[0] = 0;
  m_buffer[1] = 0;
}

}  // namespace vemora
