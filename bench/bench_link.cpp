// Hot paths of the device link: enqueue with a full send ring, and reply parsing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/frame_parser.h"
#include "link/frames.h"
#include "link/usb_queue.h"
#include "null_transport.h"

namespace vemora {
namespace {

// Worst case: 511 frames waiting and a code none of them has, so the scan visits every slot
// before appending and dropping the oldest. Arg 0 = short ring, 1 = long ring.
void BM_EnqueueFullRing(benchmark::State& state) {
  NullTransport transport;
  VirtualClock clock;
  auto queue = std::make_unique<UsbQueue>(transport, clock);
  queue->SetConnected(true);
  const bool isLong = state.range(0) != 0;
  int code = 0;
  auto enqueue = [&] {
    code = (code + 1) & 0xFFFF;
    if (isLong) {
      queue->SendLongCommand(code, 1, code, 2, 3, 4, 0);
    } else {
      queue->SendShortCommand(code, code);
    }
  };
  for (int i = 0; i < 511; ++i) enqueue();
  for (auto _ : state) {
    enqueue();
  }
  benchmark::DoNotOptimize(queue->PendingShort() + queue->PendingLong());
}
BENCHMARK(BM_EnqueueFullRing)->Arg(0)->Arg(1);

// Parser throughput on a sync-like stream (full and plain replies), fed in 64-byte reports.
void BM_ParseOnly(benchmark::State& state) {
  std::vector<uint8_t> stream;
  for (int i = 0; stream.size() < 16384; ++i) {
    LongFrame full = BuildLongFrame(545 + (i % 192), 1, i, 38, 120, 92, 0);
    full[3] = 0xEE;
    stream.insert(stream.end(), full.begin(), full.end());
    const ShortFrame plain = BuildShortFrame(1169 + (i % 12), i);
    stream.insert(stream.end(), plain.begin(), plain.end());
  }
  FrameParser parser;
  std::size_t messages = 0;
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += 64) {
      const std::size_t n = std::min<std::size_t>(64, stream.size() - at);
      parser.FeedAndParseAll(stream.data() + at, n, [&](const DeviceMessage& m) {
        messages += static_cast<std::size_t>(m.word1 >= 0);
      });
    }
  }
  benchmark::DoNotOptimize(messages);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseOnly);

}  // namespace
}  // namespace vemora
