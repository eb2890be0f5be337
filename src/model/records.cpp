/*
 * Default constructors and resets of the per-page records, a ganging table that groups output
 * channels into rows, and a Latin-1 codec for preset names held as fixed-size byte arrays. Each
 * Init function replaces the record with a freshly constructed one, so the defaults live only in
 * the constructors. In the ganging table, each row marks its member channels with a 1; RowBits and
 * SetRowBits convert a row to and from a 12-bit mask. Preset names stay as raw bytes: they are
 * decoded to text for display, and Encode output goes back in through SetPresetName.
 */
#include "model/records.h"

#include <algorithm>

namespace vemora {

void InitMainPageRecord(MainPageRecord& record) {
  record = MainPageRecord();
}

InputGainRecord::InputGainRecord() {
  // Every source starts at 880, which lies inside the 400..1060 source level range.
  level.fill(880);
}

void InitInputGainRecord(InputGainRecord& record) {
  record = InputGainRecord();
}

int OutputBandInitialFreq(int band) {
  // Band 0 starts at index 92 and band 11 at 752, both inside the 70..772 band limits.
  return 92 + 60 * band;
}

OutChannelRecord::OutChannelRecord() {
  for (int b = 0; b < kOutputBandCount; ++b) {
    bands[b] = PeqBand{1, kPeak, 38, OutputBandInitialFreq(b), 120};
  }
  // Each mix gain starts at 100, inside the 40..106 mix gain range.
  mix.fill(100);
}

void InitOutChannelRecord(OutChannelRecord& record) {
  record = OutChannelRecord();
}

MicRecord::MicRecord() {
  // Mic bands are spaced 65 apart: band 0 is at 80 and band 10 at 730.
  for (int b = 0; b < kMicBandCount; ++b) bands[b] = PeqBand{1, kPeak, 22, 80 + 65 * b, 120};
}

void InitMicRecord(MicRecord& record) {
  record = MicRecord();
}

EchoRecord::EchoRecord() {
  // The three bands start at frequency indices 200, 400 and 600.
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

// Only these three fields per channel are copied; every other field of `to` is left unchanged.
void CopyFileOnlyFields(const Setup& from, Setup& to) {
  for (int c = 0; c < kOutputCount; ++c) {
    to.outputs[c].mixFirstGroupSpare = from.outputs[c].mixFirstGroupSpare;
    to.outputs[c].inputFlags = from.outputs[c].inputFlags;
    to.outputs[c].inputFlags2 = from.outputs[c].inputFlags2;
  }
}

GangingTable::GangingTable() {
  ResetToIdentity();
}

void GangingTable::ResetToIdentity() {
  for (int r = 0; r < kGangSize; ++r) {
    // With the identity table, each channel forms a gang of its own.
    for (int c = 0; c < kGangSize; ++c) cells[r][c] = r == c ? 1 : 0;
  }
}

std::optional<int> GangingTable::GangOf(int channel) const {
  if (channel < 0 || channel >= kGangSize) return std::nullopt;
  for (int r = 0; r < kGangSize; ++r) {
    // The first row marking the channel wins, so if two rows hold it the lower row is returned; a
    // column with no 1 gives nullopt.
    if (cells[r][channel] == 1) return r;
  }
  return std::nullopt;
}

int GangingTable::RowBits(int row) const {
  if (row < 0 || row >= kGangSize) return 0;
  int bits = 0;
  for (int c = 0; c < kGangSize; ++c) {
    // Channel c sets bit c, so a row marking channels 0 and 2 gives 5.
    if (cells[row][c] != 0) bits |= 1 << c;
  }
  return bits;
}

void GangingTable::SetRowBits(int row, int bits) {
  if (row < 0 || row >= kGangSize) return;
  // Bits above 11 are ignored, and each cell receives exactly 0 or 1.
  for (int c = 0; c < kGangSize; ++c) cells[row][c] = (bits >> c) & 1;
}

namespace {

class Latin1Codec : public PresetNameCodec {
 public:
  std::string Name() const override { return "ISO-8859-1"; }
  std::string Decode(std::string_view bytes) const override {
    std::string text;
    for (const char c : bytes) {
      const auto u = static_cast<unsigned char>(c);
      // Bytes from 0x80 upwards become two-byte UTF-8, so 0xE9 gives 0xC3 0xA9.
      if (u < 0x80) {
        text += c;
      } else {
        text += static_cast<char>(0xC0 | (u >> 6));
        text += static_cast<char>(0x80 | (u & 0x3F));
      }
    }
    return text;
  }
  EncodedName Encode(std::string_view text, std::size_t limit) const override {
    EncodedName out;
    std::size_t i = 0;
    while (i < text.size()) {
      const auto lead = static_cast<unsigned char>(text[i]);
      std::size_t length = 1;
      if (lead >= 0xF0) {
        length = 4;
      } else if (lead >= 0xE0) {
        length = 3;
      } else if (lead >= 0xC0) {
        length = 2;
      }
      // A sequence cut short at the end of the text is shortened to the bytes that remain.
      length = std::min(length, text.size() - i);
      // The limit is checked before each character, so cut is set only when text remains after
      // limit bytes.
      if (out.bytes.size() >= limit) {
        out.cut = true;
        break;
      }
      char byte = '?';
      if (length == 1 && lead < 0x80) {
        byte = static_cast<char>(lead);
      } else if (length == 2 && lead <= 0xC3) {
        byte = static_cast<char>(((lead & 0x03) << 6) | (text[i + 1] & 0x3F));
      } else {
        out.replaced = true;
      }
      out.bytes += byte;
      i += length;
    }
    return out;
  }
};

}  // namespace

const PresetNameCodec& Latin1NameCodec() {
  static const Latin1Codec codec;
  return codec;
}

std::string PresetNameBytes(const PresetName& name) {
  // The name ends at the first zero byte or after kPresetNameChars bytes, whichever comes first.
  const auto end = std::find(name.begin(), name.begin() + kPresetNameChars, uint8_t{0});
  return std::string(name.begin(), end);
}

std::string PresetNameText(const PresetName& name, const PresetNameCodec& codec) {
  return codec.Decode(PresetNameBytes(name));
}

void SetPresetName(PresetName& name, std::string_view bytes) {
  // Zero-filling first stops a shorter name from leaving old bytes behind; longer input is cut to
  // kPresetNameChars bytes.
  name.fill(0);
  const size_t n = std::min<size_t>(bytes.size(), kPresetNameChars);
  std::copy_n(bytes.begin(), n, name.begin());
}

}  // namespace vemora
