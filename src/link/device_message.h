#pragma once
// One decoded reply from the processor.
#include <array>
#include <cstdint>

namespace vemora {

struct DeviceMessage {
  int code = 0;
  int flag = 0;   // 0..255
  int word1 = 0;  // 0..65535, unsigned as received
  int word2 = 0;
  int word3 = 0;
  int word4 = 0;
  int extra = 0;  // 0..255
  std::array<uint8_t, 24> bytes{};
};

}  // namespace vemora
