#include <cstring>

#include "link/hid_transport.h"

namespace vemora {

void BuildOutputReport(const uint8_t* frame, std::size_t size,
                       uint8_t (&report)[kOutputReportSize]) {
  report[0] = 0;
  for (std::size_t k = 1; k < kOutputReportSize; ++k) {
    report[k] = static_cast<uint8_t>((k + 1) & 0xFFu);
  }
  // A frame never exceeds the 64 payload bytes; anything longer is cut rather than overrun.
  const std::size_t n = size < kOutputReportSize - 1 ? size : kOutputReportSize - 1;
  if (frame != nullptr && n > 0) std::memcpy(&report[1], frame, n);
}

}  // namespace vemora
