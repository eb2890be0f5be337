// Receive path throughput: a processor's sync stream, in reports as the device sends them,
// through the frame parser and the dispatcher into the editor state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/device_link.h"
#include "link/dispatcher.h"
#include "link/frame_parser.h"
#include "null_transport.h"
#include "simulator/processor_store.h"

namespace vemora {
namespace {

constexpr std::size_t kReportBytes = 64;

struct SyncStream {
  std::vector<uint8_t> bytes;
  int64_t replies = 0;
};

// What the processor sends for one sync: acknowledgement, every parameter, lock, names, end.
SyncStream MakeSyncStream() {
  const ProcessorStore store = DemoProcessorStore();
  std::vector<ProcessorReply> replies;
  replies.push_back(ProcessorReply::Plain(8438, 3));
  AppendParameterReplies(store.current, replies);
  replies.push_back(ProcessorReply::Words(1543, 0, 0, 0, 0));
  for (int n = 0; n < kPresetNames; ++n) AppendNameReplies(store.names[n], n, replies);
  replies.push_back(ProcessorReply::Plain(8435, 0));
  SyncStream stream;
  for (const ProcessorReply& r : replies) {
    stream.bytes.insert(stream.bytes.end(), r.bytes.begin(),
                        r.bytes.begin() + static_cast<std::ptrdiff_t>(r.size));
  }
  stream.replies = static_cast<int64_t>(replies.size());
  return stream;
}

void BM_ParseDispatch(benchmark::State& state) {
  const SyncStream stream = MakeSyncStream();
  EditorState editor;
  Dispatcher dispatcher(editor);
  FrameParser parser;
  int64_t stored = 0;
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.bytes.size(); at += kReportBytes) {
      const std::size_t n = std::min(kReportBytes, stream.bytes.size() - at);
      parser.FeedAndParseAll(stream.bytes.data() + at, n, [&](const DeviceMessage& m) {
        stored += dispatcher.Dispatch(m).event == DispatchEvent::ParameterStored;
      });
    }
    // What the link hands to the editor once the sync ends.
    stored += static_cast<int64_t>(dispatcher.TakeReports().size());
  }
  benchmark::DoNotOptimize(stored);
  benchmark::DoNotOptimize(editor.processor.outputs[11].delay);
  state.SetItemsProcessed(state.iterations() * stream.replies);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.bytes.size()));
}
BENCHMARK(BM_ParseDispatch);

// The same stream through the device link's receive path, signals included.
void BM_LinkReceive(benchmark::State& state) {
  const SyncStream stream = MakeSyncStream();
  EditorState editor;
  NullTransport transport;
  VirtualClock clock;
  DeviceLink link(editor, transport, clock);
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.bytes.size(); at += kReportBytes) {
      link.OnBytes(stream.bytes.data() + at, std::min(kReportBytes, stream.bytes.size() - at));
    }
  }
  benchmark::DoNotOptimize(editor.outputs[11].delay);
  state.SetItemsProcessed(state.iterations() * stream.replies);
}
BENCHMARK(BM_LinkReceive);

}  // namespace
}  // namespace vemora
