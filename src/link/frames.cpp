/*
 * Builds command frames ready to send. Each frame is the mark FC FD, its length, the type byte
 * 0x01 and the code high byte first. Then comes the payload and the end mark FE FF. The short
 * frame carries one value word. The long frame carries flag, extra and four words.
 */
#include "link/frames.h"

namespace vemora {

namespace {

void PutWord(uint8_t* at, int value) {
  // Only the low 16 bits are written, so 0x12345 becomes 23 45 and -1 becomes FF FF.
  const auto bits = static_cast<unsigned>(value);
  at[0] = static_cast<uint8_t>((bits >> 8) & 0xFFu);
  at[1] = static_cast<uint8_t>(bits & 0xFFu);
}

uint8_t LowByte(int value) {
  // Keeps the low 8 bits, so 300 becomes 0x2C.
  return static_cast<uint8_t>(static_cast<unsigned>(value) & 0xFFu);
}

}  // namespace

ShortFrame BuildShortFrame(int code, int value) {
  ShortFrame f{0xFC, 0xFD, static_cast<uint8_t>(kShortFrameSize), 0x01, 0, 0, 0, 0, 0xFE, 0xFF};
  PutWord(&f[4], code);
  PutWord(&f[6], value);
  return f;
}

LongFrame BuildLongFrame(int code, int flag, int word1, int word2, int word3, int word4,
                         int extra) {
  LongFrame f{};
  f[0] = 0xFC;
  f[1] = 0xFD;
  f[2] = static_cast<uint8_t>(kLongFrameSize);
  f[3] = 0x01;
  PutWord(&f[4], code);
  f[6] = LowByte(flag);
  f[7] = LowByte(extra);
  PutWord(&f[8], word1);
  PutWord(&f[10], word2);
  PutWord(&f[12], word3);
  PutWord(&f[14], word4);
  f[16] = 0xFE;
  f[17] = 0xFF;
  return f;
}

}  // namespace vemora
