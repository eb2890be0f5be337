#pragma once
// Every parameter record of the editor with its initial values, and the
// editor state that bundles them. Fields hold the processor's integer codes
// exactly as stored, sent and received; nothing here converts or clamps.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "model/peq.h"

namespace vemora {

constexpr int kOutputCount = 12;
constexpr int kOutputBandCount = 12;
constexpr int kSourceCount = 5;
constexpr int kMixGainCount = 19;
constexpr int kInputFlagCount = 10;
constexpr int kMicBandCount = 11;
constexpr int kEffectBandCount = 3;
constexpr int kGangSize = 12;
constexpr int kPresetNameCount = 8;
constexpr int kPresetNameChars = 16;
constexpr int kPresetNameBytes = 18;  // 16 characters and at least two zero bytes
constexpr int kMicSelected = 12;      // `selected channel` value for the microphone

// Source index, the order of every source array: digital, analog, bluetooth, mic, music.
enum SourceIndex : int {
  kSourceDigital = 0,
  kSourceAnalog = 1,
  kSourceBluetooth = 2,
  kSourceMic = 3,
  kSourceMusic = 4
};

// Mix gain positions in the order of the two frames (first group nine, second ten).
enum MixInput : int {
  kMixFL,
  kMixFR,
  kMixSUB,
  kMixCEN,
  kMixRL,
  kMixRR,
  kMixEffL,
  kMixEffR,
  kMixMicDL,
  kMixAux1,
  kMixAux2,
  kMixAux3,
  kMixAux4,
  kMixAux5,
  kMixAux6,
  kMixBtL,
  kMixBtR,
  kMixAux7,
  kMixAux8
};
constexpr int kMixFirstGroupCount = 9;

// Fixed command codes of the sources and the microphone chain.
constexpr std::array<int, kSourceCount> kSourceLevelCodes = {4099, 4100, 4098, 4097, 4101};
constexpr std::array<int, kSourceCount> kSourceMuteCodes = {419, 420, 421, 417, 418};
constexpr std::array<int, kSourceCount> kSourcePhaseCodes = {1265, 1266, 1267, 1268, 1269};
constexpr int kInputSourceCode = 438;
constexpr int kDigitalInputCode = 441;
constexpr int kMicEffectLevelCode = 4102;
constexpr int kNoiseGateCode = 4119;
constexpr int kFeedbackCode = 4113;
constexpr int kMicPhaseCode = 4114;
constexpr int kAutoModeSwitchingCode = 1286;
constexpr int kGangingEnabledCode = 1285;
constexpr std::array<int, kMicBandCount> kMicBandCodes = {257, 273, 289, 305, 321, 337,
                                                          353, 369, 373, 385, 386};
constexpr int kMicHpfCode = 1122;
constexpr int kMicLpfCode = 1121;
constexpr std::array<int, kEffectBandCount> kEchoBandCodes = {260, 276, 292};
constexpr int kEchoLpfCode = 1123;
constexpr std::array<int, kEffectBandCount> kReverbBandCodes = {261, 277, 293};
constexpr int kReverbLpfCode = 1125;

// Per-channel codes of output channel c (0..11).
constexpr int OutputBandCode(int c, int band) {
  return 545 + c + 16 * band;
}
constexpr int OutputVolumeCode(int c) {
  return 513 + c;
}
constexpr int OutputPhaseCode(int c) {
  return 529 + c;
}
constexpr int OutputMuteCode(int c) {
  return 1105 + c;
}
constexpr int OutputLpfCode(int c) {
  return 1137 + c;
}
constexpr int OutputHpfCode(int c) {
  return 1153 + c;
}
constexpr int OutputDelayCode(int c) {
  return 1169 + c;
}
constexpr int OutputMixFirstCode(int c) {
  return 1201 + c;
}
constexpr int OutputMixSecondCode(int c) {
  return 1217 + c;
}
constexpr int GangRowCode(int row) {
  return 1809 + row;
}

struct MainPageRecord {
  int32_t digitalInput = 0;  // 0 = digital input A, 1 = B
  int32_t inputSource = 0;   // 0 analog, 1 digital, 2 mixer, 3 bluetooth
  int32_t micEffectLevel = 800;
  int32_t noiseGate = 40;
  int32_t feedback = 0;
  int32_t micPhase = 0;
  std::array<int32_t, kOutputCount> outputDelay{};
  std::array<int32_t, kSourceCount> sourceLevel{};
  std::array<int32_t, kOutputCount> outputVolume{};
  std::array<int32_t, kSourceCount> sourcePhase{};
  std::array<int32_t, kOutputCount> outputPhase{};
  std::array<int32_t, kSourceCount> sourceMute{};
  std::array<int32_t, kOutputCount> outputMute{};
  int32_t selectedHpfType = 0;
  int32_t selectedLpfType = 0;
  int32_t selectedHpfFreq = 10;
  int32_t selectedLpfFreq = 760;
  int32_t autoModeSwitching = 0;

  MainPageRecord();
  auto Tie() const {
    return std::tie(digitalInput, inputSource, micEffectLevel, noiseGate, feedback, micPhase,
                    outputDelay, sourceLevel, outputVolume, sourcePhase, outputPhase, sourceMute,
                    outputMute, selectedHpfType, selectedLpfType, selectedHpfFreq, selectedLpfFreq,
                    autoModeSwitching);
  }
  bool operator==(const MainPageRecord& o) const { return Tie() == o.Tie(); }
  bool operator!=(const MainPageRecord& o) const { return !(*this == o); }
};
void InitMainPageRecord(MainPageRecord& record);

struct InputGainRecord {
  std::array<int32_t, kSourceCount> level{};  // volume codes, record order of SourceIndex
  std::array<int32_t, kSourceCount> mute{};   // 0 sounding, 1 muted
  int32_t sourceChoice = 0;                   // code 438
  int32_t digitalInput = 0;                   // code 441, kept as 0 or 1

  InputGainRecord();
  auto Tie() const { return std::tie(level, mute, sourceChoice, digitalInput); }
  bool operator==(const InputGainRecord& o) const { return Tie() == o.Tie(); }
  bool operator!=(const InputGainRecord& o) const { return !(*this == o); }
};
void InitInputGainRecord(InputGainRecord& record);
// Source index whose level code is `code` (4097..4101), if any.
std::optional<int> SourceOfLevelCode(int code);
// Stores one report from the processor (4097..4101, 438, 441); false for other codes.
bool StoreReportedValue(InputGainRecord& record, int code, int word1, int word2);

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
  int32_t phase = 0;  // sent with 4114 after an import; nothing sets it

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

// Single-byte characters in the system's code page, zero-terminated.
using PresetName = std::array<uint8_t, kPresetNameBytes>;
// The name's bytes up to the first zero, at most 16.
std::string PresetNameText(const PresetName& name);
// Clears the entry and stores at most the first 16 bytes of `bytes`.
void SetPresetName(PresetName& name, std::string_view bytes);

struct EditorState {
  MainPageRecord mainPage;
  InputGainRecord inputGain;
  std::array<OutChannelRecord, kOutputCount> outputs;
  MicRecord mic;
  EchoRecord echo;
  ReverbRecord reverb;
  GangingTable ganging;
  DeviceLock lock;
  std::array<PresetName, kPresetNameCount> presetNames{};
  int32_t selectedChannel = 0;   // 0..11 output channel, 12 microphone
  int32_t distributionMode = 0;  // 0 none yet, 1 after a sync, 2 after an import

  auto Tie() const {
    return std::tie(mainPage, inputGain, outputs, mic, echo, reverb, ganging, lock, presetNames,
                    selectedChannel, distributionMode);
  }
  bool operator==(const EditorState& o) const { return Tie() == o.Tie(); }
  bool operator!=(const EditorState& o) const { return !(*this == o); }
};

}  // namespace vemora
