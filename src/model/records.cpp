#include "model/records.h"

#include <algorithm>

namespace vemora {

MainPageRecord::MainPageRecord() {
  outputDelay.fill(1);
  sourceLevel.fill(880);
  outputVolume.fill(1000);
}

void InitMainPageRecord(MainPageRecord& record) {
  record = MainPageRecord();
}

InputGainRecord::InputGainRecord() {
  level.fill(880);
}

void InitInputGainRecord(InputGainRecord& record) {
  record = InputGainRecord();
}

int OutputBandInitialFreq(int band) {
  return 92 + 60 * band;
}

OutChannelRecord::OutChannelRecord() {
  for (int b = 0; b < kOutputBandCount; ++b) {
    bands[b] = PeqBand{1, kPeak, 38, OutputBandInitialFreq(b), 120};
  }
  mix.fill(100);
}

void InitOutChannelRecord(OutChannelRecord& record) {
  record = OutChannelRecord();
}

MicRecord::MicRecord() {
  for (int b = 0; b < kMicBandCount; ++b) bands[b] = PeqBand{1, kPeak, 22, 80 + 65 * b, 120};
}

void InitMicRecord(MicRecord& record) {
  record = MicRecord();
}

EchoRecord::EchoRecord() {
  for (int b = 0; b < kEffectBandCount; ++b) bands[b] = PeqBand{1, kPeak, 22, 200 * (b + 1), 120};
}

void InitEchoRecord(EchoRecord& record) {
  record = EchoRecord();
}

ReverbRecord::ReverbRecord() {
  for (int b = 0; b < kEffectBandCount; ++b) bands[b] = PeqBand{1, kPeak, 22, 200 * (b + 1), 120};
}

void InitReverbRecord(ReverbRecord& record) {
  record = ReverbRecord();
}

GangingTable::GangingTable() {
  ResetToIdentity();
}

void GangingTable::ResetToIdentity() {
  for (int r = 0; r < kGangSize; ++r) {
    for (int c = 0; c < kGangSize; ++c) cells[r][c] = r == c ? 1 : 0;
  }
}

std::optional<int> GangingTable::GangOf(int channel) const {
  if (channel < 0 || channel >= kGangSize) return std::nullopt;
  for (int r = 0; r < kGangSize; ++r) {
    if (cells[r][channel] == 1) return r;
  }
  return std::nullopt;
}

int GangingTable::RowBits(int row) const {
  if (row < 0 || row >= kGangSize) return 0;
  int bits = 0;
  for (int c = 0; c < kGangSize; ++c) {
    if (cells[row][c] != 0) bits |= 1 << c;
  }
  return bits;
}

void GangingTable::SetRowBits(int row, int bits) {
  if (row < 0 || row >= kGangSize) return;
  for (int c = 0; c < kGangSize; ++c) cells[row][c] = (bits >> c) & 1;
}

std::string PresetNameText(const PresetName& name) {
  const auto end = std::find(name.begin(), name.begin() + kPresetNameChars, uint8_t{0});
  return std::string(name.begin(), end);
}

void SetPresetName(PresetName& name, std::string_view bytes) {
  name.fill(0);
  const size_t n = std::min<size_t>(bytes.size(), kPresetNameChars);
  std::copy_n(bytes.begin(), n, name.begin());
}

}  // namespace vemora
