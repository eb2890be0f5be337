// Arbitrary reply bytes through the device link's receive path into an editor state, then
// everything a page or the JSON export reads from that state.
#include <QJsonObject>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

#include "link/clock.h"
#include "link/device_link.h"
#include "model/peq.h"
#include "model/records.h"
#include "model/scales.h"
#include "model/setup.h"
#include "model/values.h"
#include "presets/state_json.h"

namespace {

using namespace vemora;

class NullTransport : public HidTransport {
 public:
  int Open() override { return kOpenOk; }
  void Close() override {}
  bool IsOpen() const override { return true; }
  std::string DevicePath() const override { return "fuzz"; }
  int WriteReport(const uint8_t*, std::size_t) override { return kWriteOk; }
  bool WriteInFlight() const override { return false; }
  void SetBytesHandler(BytesHandler) override {}
  void SetGoneHandler(GoneHandler) override {}
};

void Require(bool ok) {
  if (!ok) std::abort();
}

// What the pages do with a band: look its values up and format them.
void LookUp(const PeqBand& b) {
  Require(std::isfinite(FreqAt(b.freq)) && std::isfinite(QAt(b.q)));
  const char* label = BandTypeLabel(b.type);
  Require(label != nullptr || b.type < 0 || b.type >= kBandTypeCount);
  Require(!FormatFreq(b.freq).empty() && !FormatQ(b.q).empty() && !FormatGain(b.gain).empty());
}

void LookUp(const PassFilter& f) {
  const PassTypeInfo* info = FindPassType(f.type);
  Require(info == nullptr || info->code == f.type);
  Require(std::isfinite(FreqAt(f.freq)) && !FormatFreq(f.freq).empty());
}

void LookUpEverything(const EditorState& s) {
  for (const OutChannelRecord& o : s.outputs) {
    for (const PeqBand& b : o.bands) LookUp(b);
    LookUp(o.hpf);
    LookUp(o.lpf);
    Require(!FormatVolume(o.volume).empty() && !FormatDelayMs(o.delay).empty());
    for (int g : o.mix) Require(!FormatLineLevel(g).empty());
  }
  for (const PeqBand& b : s.mic.bands) LookUp(b);
  LookUp(s.mic.hpf);
  LookUp(s.mic.lpf);
  for (const PeqBand& b : s.echo.bands) LookUp(b);
  LookUp(s.echo.lpf);
  for (const PeqBand& b : s.reverb.bands) LookUp(b);
  LookUp(s.reverb.lpf);
  for (int c = 0; c < kGangSize; ++c) {
    const auto gang = s.ganging.GangOf(c);
    Require(!gang || (*gang >= 0 && *gang < kGangSize));
  }
  for (const PresetName& name : s.presetNames) Require(PresetNameBytes(name).size() <= 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned first = data[0];
  unsigned seed = first;
  ++data;
  --size;

  EditorState state;
  NullTransport transport;
  VirtualClock clock;
  DeviceLink link(state, transport, clock);
  // What an editor with no edits shows: the processor's side as the working setup.
  const auto seen = [&state] {
    EditorState s = state;
    static_cast<vemora::Setup&>(s) = state.processor;
    return s;
  };
  int finished = 0;
  QObject::connect(&link, &DeviceLink::syncFinished, [&] {
    ++finished;
    LookUpEverything(seen());
  });
  std::set<std::tuple<int, int, int>> reported;
  QObject::connect(&link, &DeviceLink::processorReported, [&](const ProcessorReport& report) {
    for (const ParamRef& ref : report.refs)
      reported.emplace(static_cast<int>(ref.param), ref.a, ref.b);
  });

  std::size_t at = 0;
  while (at < size) {
    seed = seed * 1103515245u + 12345u;
    // Report-sized batches (1..256) as the transport delivers them, now and then a huge one.
    std::size_t batch = (seed >> 16) % 256 + 1;
    if ((seed & 0x1F) == 0) batch = (seed >> 8) % 20000 + 1;
    if (batch > size - at) batch = size - at;
    link.OnBytes(data + at, batch);
    at += batch;
  }
  // Replies land in the processor's side only; once no sync is open, every parameter they
  // changed has been reported, so an editor's working setup would follow it.
  const EditorState initial;
  Require(DifferingParams(initial, state).empty());
  if (!link.SyncInProgress()) {
    for (const ParamRef& ref : DifferingParams(initial.processor, state.processor))
      Require(reported.count({static_cast<int>(ref.param), ref.a, ref.b}) == 1);
  }
  const EditorState shown = seen();
  LookUpEverything(shown);

  // The export costs far more than the receive path, so it runs for one input in four (chosen
  // by the first byte, so a finding reproduces). It must read back to the same state.
  if ((first & 3) == 0) {
    const QJsonObject json = StateToJson(shown);
    QString error;
    auto back = StateFromJson(json, &error);
    Require(back.has_value());
    back->processor = shown.processor;  // not part of the export
    // A name is exported as its text up to the first zero; bytes behind it are not part of it.
    EditorState expected = shown;
    for (PresetName& name : expected.presetNames) SetPresetName(name, PresetNameBytes(name));
    Require(*back == expected);
  }
  return 0;
}
