#pragma once
// Command frames as they go on the wire.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vemora {

constexpr std::size_t kShortFrameSize = 10;
constexpr std::size_t kLongFrameSize = 18;
using ShortFrame = std::array<uint8_t, kShortFrameSize>;
using LongFrame = std::array<uint8_t, kLongFrameSize>;

// Big-endian, low 16 bits of each value.
ShortFrame BuildShortFrame(int code, int value);
// Byte order on the wire: flag, extra, then the four words (flag and extra cut to 8 bits).
LongFrame BuildLongFrame(int code, int flag, int word1, int word2, int word3, int word4, int extra);

}  // namespace vemora
