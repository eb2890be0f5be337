// Feeds arbitrary bytes through the reply parser in batches whose sizes come from the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "link/frame_parser.h"

namespace {

void Check(const vemora::DeviceMessage& m) {
  auto inRange = [](int v, int hi) { return v >= 0 && v <= hi; };
  if (!inRange(m.code, 0xFFFF) || !inRange(m.word1, 0xFFFF) || !inRange(m.word2, 0xFFFF) ||
      !inRange(m.word3, 0xFFFF) || !inRange(m.word4, 0xFFFF) || !inRange(m.flag, 0xFF) ||
      !inRange(m.extra, 0xFF)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes pick the counter start (to cross the 32-bit wrap) and the batch sizes.
  const uint32_t start = data[0] & 1 ? 0xFFFFFF00u : 0u;
  unsigned seed = data[1];
  data += 2;
  size -= 2;

  vemora::FrameParser parser(start);
  std::size_t at = 0;
  while (at < size) {
    seed = seed * 1103515245u + 12345u;
    // Mostly report-sized batches, sometimes far larger than the ring.
    std::size_t batch = (seed >> 16) % 300 + 1;
    if ((seed & 0xF) == 0) batch = (seed >> 8) % 20000 + 1;
    if (batch > size - at) batch = size - at;
    parser.FeedAndParseAll(data + at, batch, Check);
    at += batch;
    Check(parser.Message());
  }
  // The one-frame-per-read path on the same bytes.
  vemora::FrameParser single;
  std::size_t fed = 0;
  while (fed < size) {
    fed += single.Feed(data + fed, size - fed);
    while (single.Buffered() > 0) {
      if (single.ParseOne()) Check(single.Message());
    }
  }
  return 0;
}
