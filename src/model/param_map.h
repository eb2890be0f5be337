#pragma once
// The processor's parameter map: every parameter it knows, the command code that sets it, the
// frame form the pages send it with, the reply that reports it and how the words are packed.
// Every command and reply code of the editor lives in this map and nowhere else; the
// dispatcher, the virtual processor, the pages and the effect file derive theirs from it.
#include <array>
#include <cstdint>
#include <optional>

#include "model/peq.h"

namespace vemora {

constexpr int kOutputCount = 12;
constexpr int kOutputBandCount = 12;
constexpr int kSourceCount = 5;
constexpr int kMixGainCount = 19;
constexpr int kMixFirstGroupCount = 9;
constexpr int kMicBandCount = 11;
constexpr int kEffectBandCount = 3;
constexpr int kGangSize = 12;
constexpr int kPresetNameCount = 8;

// Echo parameters in command-code order (1313 + index).
enum EchoParamIndex : int {
  kEchoLeftGain,
  kEchoLeftTime,
  kEchoLeftRepeat,
  kEchoRightGain,
  kEchoRightTime,
  kEchoRightRepeat,
  kEchoLeftPreGain,
  kEchoLeftPreTime,
  kEchoRightPreGain,
  kEchoRightPreTime,
  kEchoParamCount
};

// Reverb parameters in command-code order (1329 + index); the last two have no command and
// are only reported beside the diffusers.
enum ReverbParamIndex : int {
  kReverbDirect,
  kReverbWet,
  kReverbLeftPreGain,
  kReverbLeftPreTime,
  kReverbRightPreGain,
  kReverbRightPreTime,
  kReverbDecay,
  kReverbColour,
  kReverbDamping,
  kReverbEarlyDiffuser,
  kReverbDecayDiffuser,
  kReverbEarlyDiffuser2,
  kReverbDecayDiffuser2,
  kReverbParamCount
};
constexpr int kReverbCommandedParamCount = kReverbEarlyDiffuser2;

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

// One long frame's fields (a short frame carries its value as word1).
struct LongCommand {
  int code = 0;
  int flag = 0;
  int word1 = 0;
  int word2 = 0;
  int word3 = 0;
  int word4 = 0;
  int extra = 0;
  bool operator==(const LongCommand& o) const {
    return code == o.code && flag == o.flag && word1 == o.word1 && word2 == o.word2 &&
           word3 == o.word3 && word4 == o.word4 && extra == o.extra;
  }
  bool operator!=(const LongCommand& o) const { return !(*this == o); }
};

// The flag-1, extra-0 form of a long frame.
constexpr LongCommand Long4(int code, int word1, int word2 = 0, int word3 = 0, int word4 = 0) {
  return LongCommand{code, 1, word1, word2, word3, word4, 0};
}

// Every parameter, as a family of instances: `a` is the channel, source, band or parameter
// number, `b` the band of an output channel.
enum class Param : uint8_t {
  OutputBand,  // a channel, b band
  OutputVolume,
  OutputPhase,
  OutputMute,
  OutputLpf,
  OutputHpf,
  OutputDelay,
  OutputMixFirst,
  OutputMixSecond,
  MicBand,
  MicHpf,
  MicLpf,
  MicEffectLevel,
  Feedback,
  NoiseGate,
  MicPhase,
  EchoBand,
  EchoLpf,
  EchoParam,  // a = EchoParamIndex
  ReverbBand,
  ReverbLpf,
  ReverbParam,  // a = ReverbParamIndex
  SourceLevel,  // a = SourceIndex
  SourceMute,
  SourcePhase,
  InputSource,
  DigitalInput,
  AutoModeSwitching,
  GangingEnabled,
  GangRow,    // a = row
  EchoHpf,    // kept and filed only: no command sets it
  ReverbHpf,  // likewise
};
constexpr int kParamCount = static_cast<int>(Param::ReverbHpf) + 1;

// What one frame carries.
enum class ParamKind : uint8_t {
  Band,    // flag enable, words type, Q, gain, frequency
  Filter,  // words type, frequency
  Value,   // word1
  Mix,     // gain bytes packed in pairs (see EncodeMix)
  GangRow  // words row, member bits
};

// How the pages send a single edit.
enum class FrameForm : uint8_t {
  Short,         // short frame, value only
  LongFlagRule,  // long frame, flag = the band's enable, extra 0
  LongFlag1,     // long frame, flag 1, extra 0
  LongPacked,    // long frame whose flag and extra carry values (mix gains)
  LongFlag0      // long frame, flag 0, extra 0
};

// Where a parameter sits in a document of the whole setup (the state JSON). Output families hold
// one object per channel (a) in "outputs"; elsewhere a family with several instances is an
// array over a, except the echo and reverb parameters, each of which has a key of its own.
enum class DocSection : uint8_t { Outputs, Mic, Echo, Reverb, Inputs, Ganging, Top };
constexpr int kDocSectionCount = static_cast<int>(DocSection::Top) + 1;
const char* DocSectionKey(DocSection section);  // "outputs", "mic", ...; "" for Top

// Ranges of the map's rows that pages also draw with (faders, entries, steps): the row holds the
// range, the pages take it from here and never repeat the numbers.
struct MapRange {
  int lo;
  int hi;
};
constexpr MapRange kSourceLevelRange{400, 1060};     // -60.0 .. +6.0 dB
constexpr MapRange kMicEffectLevelRange{400, 1150};  // -60.0 .. +15.0 dB
constexpr MapRange kNoiseGateRange{40, 68};          // -60 .. -32 dB
constexpr MapRange kMixGainRange{40, 106};           // -60 .. +6 dB

struct ParamInfo {
  Param param;
  const char* name;
  DocSection section;
  const char* key;  // camelCase; families sharing a key fill parts of it (the two mix groups)
  ParamKind kind;
  FrameForm form;
  int countA;
  int countB;
  bool boolean;  // a reply stores any non-zero word as 1
  // Legal range of what the user or a file may set: a Value's value, a Filter's frequency, a
  // Mix frame's gains, a GangRow's bits. Bands follow the band rules of peq.h; echo and reverb
  // parameters have one range each (EffectParamRange).
  int lo;
  int hi;
};

struct ParamRef {
  Param param = Param::OutputBand;
  int a = 0;
  int b = 0;
  bool operator==(const ParamRef& o) const { return param == o.param && a == o.a && b == o.b; }
  bool operator!=(const ParamRef& o) const { return !(*this == o); }
};

const ParamInfo& Info(Param param);
// Range of echo parameter `index` (EchoParamIndex) or reverb parameter `index`; {0, 0} outside.
struct EffectParamLimits {
  int lo;
  int hi;
};
EffectParamLimits EchoParamLimits(int index);
EffectParamLimits ReverbParamLimits(int index);
// The document key of an instance: the family's, or an echo or reverb parameter's own
// ("leftEchoGain", "decay", ...); nullptr for an invalid ref.
const char* DocKey(const ParamRef& ref);
constexpr int kPassTypeMax = 12;  // pass-filter type codes 0..12
// Whether a and b address an instance of the family.
bool ValidRef(const ParamRef& ref);
// Command code of an instance; 0 when it has none (reported only) or the ref is invalid.
int CommandCode(Param param, int a = 0, int b = 0);
inline int CommandCode(const ParamRef& ref) {
  return CommandCode(ref.param, ref.a, ref.b);
}
// The parameter a command code sets.
std::optional<ParamRef> FindCommand(int code);

// Replies: where each word of a reply lands. A reply of a Band, Filter, Mix or GangRow
// parameter carries the same fields as its command; a Value reply carries up to four values.
enum class ReplyForm : uint8_t { Plain, Words, Full };  // 10, 16 and 18 bytes
enum class WordSlot : uint8_t { Word1, Word2, Word3, Word4 };

struct ReplyLayout {
  int code = 0;
  ReplyForm form = ReplyForm::Plain;
  ParamKind kind = ParamKind::Value;
  ParamRef target;  // the composite parameter, or the value of word1
  // Value replies: word n reports values[n] when present (n = 0..3).
  std::array<std::optional<ParamRef>, 4> values{};
  int index = 0;  // position in the sync order (ReplyLayoutAt)
};

// Every parameter reply, in the order the processor sends them in a sync.
int ReplyLayoutCount();
const ReplyLayout& ReplyLayoutAt(int i);
const ReplyLayout* FindReply(int code);

// Per-channel codes of output channel c (0..11), named as the pages use them.
inline int OutputBandCode(int c, int band) {
  return CommandCode(Param::OutputBand, c, band);
}
inline int OutputVolumeCode(int c) {
  return CommandCode(Param::OutputVolume, c);
}
inline int OutputPhaseCode(int c) {
  return CommandCode(Param::OutputPhase, c);
}
inline int OutputMuteCode(int c) {
  return CommandCode(Param::OutputMute, c);
}
inline int OutputLpfCode(int c) {
  return CommandCode(Param::OutputLpf, c);
}
inline int OutputHpfCode(int c) {
  return CommandCode(Param::OutputHpf, c);
}
inline int OutputDelayCode(int c) {
  return CommandCode(Param::OutputDelay, c);
}
inline int OutputMixFirstCode(int c) {
  return CommandCode(Param::OutputMixFirst, c);
}
inline int OutputMixSecondCode(int c) {
  return CommandCode(Param::OutputMixSecond, c);
}
inline int GangRowCode(int row) {
  return CommandCode(Param::GangRow, row);
}

// ---- Codecs of the composite frames ---------------------------------------------------------
LongCommand EncodeBand(int code, const PeqBand& band);  // flag = enable
void DecodeBand(const LongCommand& frame, PeqBand& band);
LongCommand EncodeFilter(int code, const PassFilter& filter);
void DecodeFilter(const LongCommand& frame, PassFilter& filter);
// Mix groups: 0 carries the first nine gains (pairs FL/FR, SUB/CEN, RL/RR, EffL/EffR, MicDL in
// extra, flag 0), 1 the other ten (pairs Aux1/Aux2, Aux3/Aux4, Aux5/Aux6, BtL/BtR, Aux7 in
// extra, Aux8 in flag). Each gain is cut to its low byte.
constexpr int kMixGroupCount = 2;
int MixGroupOf(int input);         // 0 or 1 for input 0..18
int MixGroupOfParam(Param param);  // 0 for OutputMixFirst, else 1
int MixGroupSize(int group);       // 9 or 10 gains
int MixGroupFirstInput(int group);
LongCommand EncodeMix(int code, int group, const std::array<int32_t, kMixGainCount>& mix);
void DecodeMix(const LongCommand& frame, int group, std::array<int32_t, kMixGainCount>& mix);
LongCommand EncodeGangRow(int row, int bits);

// ---- Codes that set no parameter ------------------------------------------------------------
constexpr int kSyncRequestCode = 8438;  // short, value 3; the processor answers under it too
constexpr int kSyncRequestValue = 3;
constexpr int kSyncStartedCode = kSyncRequestCode;
constexpr int kSyncFinishedCode = 8435;
constexpr int kCommandCompletedCode = 8440;
constexpr int kDeviceLockCode = 1543;
constexpr int kGangCloseCode = 1806;  // sent last after the ganging dialog's OK
constexpr int kStoreMemoryCode = 8433;
constexpr int kRecallMemoryCode = 8434;
constexpr int kFactoryMemory = 8;  // recalling memory 8 loads the factory setup
constexpr int kRenameFirstHalfCode = 1888;
constexpr int kRenameSecondHalfCode = 1889;
constexpr int kRenameApplyCode = 1921;
constexpr int kLoginUserCode = 1544;
constexpr int kLoginSupervisorCode = 1546;
// Name n's first half arrives under 1890 (n = 0) or 1891 + 2n, its second half one code later.
int PresetNameReplyCode(int entry);
// Name entry and half (0, 1) a reply code carries.
bool PresetNameOfReply(int code, int& entry, int& half);

}  // namespace vemora
