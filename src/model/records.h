#pragma once
// Every parameter record of the editor with its initial values, and the
// editor state that bundles them. Fields hold the processor's integer codes
// exactly as stored, sent and received; nothing here converts or clamps.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "model/param_map.h"
#include "model/peq.h"

namespace vemora {

constexpr int kInputFlagCount = 10;
constexpr int kPresetNameChars = 16;
constexpr int kPresetNameBytes = 18;  // 16 characters and at least two zero bytes
constexpr int kMicSelected = 12;      // `selected channel` value for the microphone

// The crossover column of the main page: the filter types and frequencies its lists and entries
// hold. They follow the selected channel's filters and are written into a channel only when the
// column applies them; every other value the main page shows lives in the setup.
struct MainPageRecord {
  int32_t selectedHpfType = 0;
  int32_t selectedLpfType = 0;
  int32_t selectedHpfFreq = 10;
  int32_t selectedLpfFreq = 760;

  auto Tie() const {
    return std::tie(selectedHpfType, selectedLpfType, selectedHpfFreq, selectedLpfFreq);
  }
  bool operator==(const MainPageRecord& o) const { return Tie() == o.Tie(); }
  bool operator!=(const MainPageRecord& o) const { return !(*this == o); }
};
void InitMainPageRecord(MainPageRecord& record);

struct InputGainRecord {
  std::array<int32_t, kSourceCount> level{};  // volume codes, record order of SourceIndex
  std::array<int32_t, kSourceCount> mute{};   // 0 sounding, 1 muted
  std::array<int32_t, kSourceCount> phase{};  // 0 normal, 1 inverted
  int32_t sourceChoice = 0;                   // code 438
  int32_t digitalInput = 0;                   // code 441, kept as 0 or 1

  InputGainRecord();
  auto Tie() const { return std::tie(level, mute, phase, sourceChoice, digitalInput); }
  bool operator==(const InputGainRecord& o) const { return Tie() == o.Tie(); }
  bool operator!=(const InputGainRecord& o) const { return !(*this == o); }
};
void InitInputGainRecord(InputGainRecord& record);

struct OutChannelRecord {
  std::array<PeqBand, kOutputBandCount> bands{};
  PassFilter hpf{0, 10};
  PassFilter lpf{0, 760};
  int32_t volume = 1000;
  int32_t delay = 1;
  int32_t phase = 0;
  int32_t mute = 0;
  std::array<int32_t, kMixGainCount> mix{};  // MixInput order, line level codes
  // The first mix group has a tenth slot the processor never uses; the effect
  // file still reads and writes it, so it is kept.
  int32_t mixFirstGroupSpare = 100;
  std::array<int32_t, kInputFlagCount> inputFlags{};   // filed as "CH%s_mute%d"
  std::array<int32_t, kInputFlagCount> inputFlags2{};  // never filed

  OutChannelRecord();
  auto Tie() const {
    return std::tie(bands, hpf, lpf, volume, delay, phase, mute, mix, mixFirstGroupSpare,
                    inputFlags, inputFlags2);
  }
  bool operator==(const OutChannelRecord& o) const { return Tie() == o.Tie(); }
  bool operator!=(const OutChannelRecord& o) const { return !(*this == o); }
};
void InitOutChannelRecord(OutChannelRecord& record);
int OutputBandInitialFreq(int band);  // 92 + 60 * band, as the reset also uses

struct MicRecord {
  std::array<PeqBand, kMicBandCount> bands{};
  PassFilter hpf{0, 100};
  PassFilter lpf{0, 700};
  int32_t feedback = 0;
  int32_t noiseGate = 40;
  int32_t effectVolume = 800;
  int32_t phase = 0;  // sent after an import; nothing sets it

  MicRecord();
  auto Tie() const { return std::tie(bands, hpf, lpf, feedback, noiseGate, effectVolume, phase); }
  bool operator==(const MicRecord& o) const { return Tie() == o.Tie(); }
  bool operator!=(const MicRecord& o) const { return !(*this == o); }
};
void InitMicRecord(MicRecord& record);

struct EchoRecord {
  std::array<PeqBand, kEffectBandCount> bands{};
  PassFilter hpf{0, 100};  // kept and filed only
  PassFilter lpf{0, 710};
  int32_t leftPredelayGain = 120;
  int32_t leftPredelayTime = 375;
  int32_t leftEchoGain = 90;
  int32_t leftEchoTime = 375;
  int32_t leftEchoRepeat = 100;
  int32_t rightPredelayGain = 120;
  int32_t rightPredelayTime = 360;
  int32_t rightEchoGain = 90;
  int32_t rightEchoTime = 360;
  int32_t rightEchoRepeat = 100;

  EchoRecord();
  auto Tie() const {
    return std::tie(bands, hpf, lpf, leftPredelayGain, leftPredelayTime, leftEchoGain, leftEchoTime,
                    leftEchoRepeat, rightPredelayGain, rightPredelayTime, rightEchoGain,
                    rightEchoTime, rightEchoRepeat);
  }
  bool operator==(const EchoRecord& o) const { return Tie() == o.Tie(); }
  bool operator!=(const EchoRecord& o) const { return !(*this == o); }
};
void InitEchoRecord(EchoRecord& record);

struct ReverbRecord {
  std::array<PeqBand, kEffectBandCount> bands{};
  PassFilter hpf{0, 100};  // kept and filed only
  PassFilter lpf{0, 710};
  int32_t leftPredelayTime = 20;
  int32_t rightPredelayTime = 25;
  int32_t leftPredelayGain = 100;
  int32_t rightPredelayGain = 100;
  int32_t decay = 120;
  int32_t colour = 106;
  int32_t damping = 20;
  int32_t earlyDiffuser = 120;
  int32_t decayDiffuser = 117;
  int32_t earlyDiffuser2 = 110;  // no control: received, kept and filed
  int32_t decayDiffuser2 = 105;
  int32_t directLevel = 200;
  int32_t wetLevel = 200;

  ReverbRecord();
  auto Tie() const {
    return std::tie(bands, hpf, lpf, leftPredelayTime, rightPredelayTime, leftPredelayGain,
                    rightPredelayGain, decay, colour, damping, earlyDiffuser, decayDiffuser,
                    earlyDiffuser2, decayDiffuser2, directLevel, wetLevel);
  }
  bool operator==(const ReverbRecord& o) const { return Tie() == o.Tie(); }
  bool operator!=(const ReverbRecord& o) const { return !(*this == o); }
};
void InitReverbRecord(ReverbRecord& record);

// Row r is gang r, column c output channel c; cell 1 = member.
struct GangingTable {
  std::array<std::array<int32_t, kGangSize>, kGangSize> cells{};
  int32_t enabled = 0;  // `ganging enabled`

  GangingTable();
  void ResetToIdentity();  // every channel alone in its own gang; `enabled` untouched
  // First row holding channel c; none when the column is empty or c is outside 0..11.
  std::optional<int> GangOf(int channel) const;
  // Row word of the gang-row frame: bit c = cell (row, c).
  int RowBits(int row) const;
  void SetRowBits(int row, int bits);

  auto Tie() const { return std::tie(cells, enabled); }
  bool operator==(const GangingTable& o) const { return Tie() == o.Tie(); }
  bool operator!=(const GangingTable& o) const { return !(*this == o); }
};

struct DeviceLock {
  int32_t state = 0;  // non-zero = locked
  int32_t word = 0;   // arrives beside the state
  bool operator==(const DeviceLock& o) const { return state == o.state && word == o.word; }
  bool operator!=(const DeviceLock& o) const { return !(*this == o); }
};

// Bytes in the code page of the system that named the memory, zero-terminated.
using PresetName = std::array<uint8_t, kPresetNameBytes>;

// A name's text in a code page, as far as it fits.
struct EncodedName {
  std::string bytes;
  bool cut = false;       // characters at the end did not fit and were left out
  bool replaced = false;  // characters the code page lacks became "?"
};

// Converts preset names between the processor's code page and UTF-8 text.
class PresetNameCodec {
 public:
  virtual ~PresetNameCodec() = default;
  // The code page's name as the user set it ("GBK", "windows-1252", ...).
  virtual std::string Name() const = 0;
  // UTF-8 text of code-page bytes; bytes that form no character become U+FFFD.
  virtual std::string Decode(std::string_view bytes) const = 0;
  // Code-page bytes of UTF-8 text, at most `limit` of them, never ending inside a character.
  virtual EncodedName Encode(std::string_view text, std::size_t limit) const = 0;
};
// Byte n is character U+00nn and back: lossless for any bytes, the form of tools that do not
// know the processor's code page.
const PresetNameCodec& Latin1NameCodec();

// The name's bytes up to the first zero, at most 16.
std::string PresetNameBytes(const PresetName& name);
// The name as UTF-8 text.
std::string PresetNameText(const PresetName& name, const PresetNameCodec& codec);
// Clears the entry and stores at most the first 16 bytes of `bytes`.
void SetPresetName(PresetName& name, std::string_view bytes);

// One whole setup of the processor: every parameter of the map held once (see setup.h for
// reading and writing one by its ParamRef), plus the few fields only the effect file keeps.
struct Setup {
  InputGainRecord inputGain;
  std::array<OutChannelRecord, kOutputCount> outputs;
  MicRecord mic;
  EchoRecord echo;
  ReverbRecord reverb;
  GangingTable ganging;
  int32_t autoModeSwitching = 0;

  auto Tie() const {
    return std::tie(inputGain, outputs, mic, echo, reverb, ganging, autoModeSwitching);
  }
  bool operator==(const Setup& o) const { return Tie() == o.Tie(); }
  bool operator!=(const Setup& o) const { return !(*this == o); }
};

// The fields of a setup that are no parameter, only filed (the first mix group's spare slot, the
// input flags), from one setup into another.
void CopyFileOnlyFields(const Setup& from, Setup& to);

// The editor's state: the user's working setup (the base), what the processor reported as a
// setup of its own, and what belongs to no setup (lock, memory names, selection, the crossover
// column's entries). Replies land in both setups; edits only in the working one.
struct EditorState : Setup {
  Setup processor;
  MainPageRecord mainPage;
  DeviceLock lock;
  std::array<PresetName, kPresetNameCount> presetNames{};
  int32_t selectedChannel = 0;  // 0..11 output channel, 12 microphone

  auto Tie() const {
    return std::tie(static_cast<const Setup&>(*this), processor, mainPage, lock, presetNames,
                    selectedChannel);
  }
  bool operator==(const EditorState& o) const { return Tie() == o.Tie(); }
  bool operator!=(const EditorState& o) const { return !(*this == o); }
};

}  // namespace vemora
