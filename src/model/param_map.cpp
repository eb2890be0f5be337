/*
 * kInfo describes each Param: its name, document section and key, kind, frame form, instance
 * counts and range. CodeOf maps a parameter instance to its command code. Tables, built once by
 * GetTables, inverts those codes into a code-to-ParamRef lookup and lists the reply layouts, with
 * a code-to-layout index. The public functions answer lookups and check refs. They also pack and
 * unpack band, filter, mix and gang-row frames and map preset-name reply codes.
 */
#include "model/param_map.h"

#include <vector>

namespace vemora {

namespace {

using K = ParamKind;
using F = FrameForm;
using S = DocSection;

// Indexed by Param.
constexpr std::array<ParamInfo, kParamCount> kInfo = {{
    {Param::OutputBand, "output band", S::Outputs, "bands", K::Band, F::LongFlagRule, kOutputCount,
     kOutputBandCount, false, 0, 0},
    {Param::OutputVolume, "output volume", S::Outputs, "volume", K::Value, F::Short, kOutputCount,
     1, false, 400, 1150},
    {Param::OutputPhase, "output phase", S::Outputs, "phase", K::Value, F::Short, kOutputCount, 1,
     false, 0, 1},
    {Param::OutputMute, "output mute", S::Outputs, "mute", K::Value, F::Short, kOutputCount, 1,
     false, 0, 1},
    {Param::OutputLpf, "output low-pass", S::Outputs, "lpf", K::Filter, F::LongFlag1, kOutputCount,
     1, false, kLowPassMin, kLowPassMax},
    {Param::OutputHpf, "output high-pass", S::Outputs, "hpf", K::Filter, F::LongFlag1, kOutputCount,
     1, false, 0, kHighPassMax},
    {Param::OutputDelay, "output delay", S::Outputs, "delay", K::Value, F::LongFlag1, kOutputCount,
     1, false, 1, 4800},
    {Param::OutputMixFirst, "mix gains 1-9", S::Outputs, "mix", K::Mix, F::LongPacked, kOutputCount,
     1, false, kMixGainRange.lo, kMixGainRange.hi},
    {Param::OutputMixSecond, "mix gains 10-19", S::Outputs, "mix", K::Mix, F::LongPacked,
     kOutputCount, 1, false, kMixGainRange.lo, kMixGainRange.hi},
    {Param::MicBand, "mic band", S::Mic, "bands", K::Band, F::LongFlagRule, kMicBandCount, 1, false,
     0, 0},
    {Param::MicHpf, "mic high-pass", S::Mic, "hpf", K::Filter, F::LongFlag1, 1, 1, false, 0,
     kHighPassMax},
    {Param::MicLpf, "mic low-pass", S::Mic, "lpf", K::Filter, F::LongFlag1, 1, 1, false,
     kLowPassMin, kLowPassMax},
    {Param::MicEffectLevel, "mic effect level", S::Mic, "effectVolume", K::Value, F::Short, 1, 1,
     false, kMicEffectLevelRange.lo, kMicEffectLevelRange.hi},
    {Param::Feedback, "feedback", S::Mic, "feedback", K::Value, F::LongFlag1, 1, 1, false, 0, 5},
    {Param::NoiseGate, "noise gate", S::Mic, "noiseGate", K::Value, F::Short, 1, 1, false,
     kNoiseGateRange.lo, kNoiseGateRange.hi},
    {Param::MicPhase, "mic phase", S::Mic, "phase", K::Value, F::Short, 1, 1, false, 0, 1},
    {Param::EchoBand, "echo band", S::Echo, "bands", K::Band, F::LongFlagRule, kEffectBandCount, 1,
     false, 0, 0},
    {Param::EchoLpf, "echo low-pass", S::Echo, "lpf", K::Filter, F::LongFlag1, 1, 1, false,
     kLowPassMin, kLowPassMax},
    {Param::EchoParam, "echo parameter", S::Echo, nullptr, K::Value, F::Short, kEchoParamCount, 1,
     false, 0, 0},
    {Param::ReverbBand, "reverb band", S::Reverb, "bands", K::Band, F::LongFlagRule,
     kEffectBandCount, 1, false, 0, 0},
    {Param::ReverbLpf, "reverb low-pass", S::Reverb, "lpf", K::Filter, F::LongFlag1, 1, 1, false,
     kLowPassMin, kLowPassMax},
    {Param::ReverbParam, "reverb parameter", S::Reverb, nullptr, K::Value, F::Short,
     kReverbParamCount, 1, false, 0, 0},
    {Param::SourceLevel, "source level", S::Inputs, "levels", K::Value, F::Short, kSourceCount, 1,
     false, kSourceLevelRange.lo, kSourceLevelRange.hi},
    {Param::SourceMute, "source mute", S::Inputs, "mutes", K::Value, F::Short, kSourceCount, 1,
     false, 0, 1},
    {Param::SourcePhase, "source phase", S::Inputs, "phases", K::Value, F::Short, kSourceCount, 1,
     false, 0, 1},
    {Param::InputSource, "input source", S::Inputs, "source", K::Value, F::LongFlag0, 1, 1, false,
     0, 3},
    {Param::DigitalInput, "digital input", S::Inputs, "digitalInput", K::Value, F::Short, 1, 1,
     true, 0, 1},
    {Param::AutoModeSwitching, "auto mode switching", S::Top, "autoModeSwitching", K::Value,
     F::LongFlag1, 1, 1, true, 0, 1},
    {Param::GangingEnabled, "ganging enabled", S::Ganging, "enabled", K::Value, F::LongFlag1, 1, 1,
     true, 0, 1},
    {Param::GangRow, "gang row", S::Ganging, "rows", K::GangRow, F::LongFlag1, kGangSize, 1, false,
     0, 4095},
    {Param::EchoHpf, "echo high-pass", S::Echo, "hpf", K::Filter, F::LongFlag1, 1, 1, false, 0,
     kHighPassMax},
    {Param::ReverbHpf, "reverb high-pass", S::Reverb, "hpf", K::Filter, F::LongFlag1, 1, 1, false,
     0, kHighPassMax},
}};

// Echo and reverb parameters in index order: document key and range.
struct EffectParamEntry {
  // The document key of one echo or reverb parameter.
  const char* key;
  EffectParamLimits limits;
};
// Indexed by echo parameter index: DocKey and EchoParamLimits read entry ref.a, so the order must
// follow those indices.
constexpr std::array<EffectParamEntry, kEchoParamCount> kEchoParams = {{
    {"leftEchoGain", {0, 160}},
    {"leftEchoTime", {0, 800}},
    {"leftEchoRepeat", {0, 128}},
    {"rightEchoGain", {0, 160}},
    {"rightEchoTime", {0, 800}},
    {"rightEchoRepeat", {0, 128}},
    {"leftPredelayGain", {0, 160}},
    {"leftPredelayTime", {0, 600}},
    {"rightPredelayGain", {0, 160}},
    {"rightPredelayTime", {0, 600}},
}};
// Indexed by reverb parameter index, in the same way as the echo list.
constexpr std::array<EffectParamEntry, kReverbParamCount> kReverbParams = {{
    {"directLevel", {0, 250}},
    {"wetLevel", {0, 250}},
    {"leftPredelayGain", {0, 128}},
    {"leftPredelayTime", {0, 250}},
    {"rightPredelayGain", {0, 128}},
    {"rightPredelayTime", {0, 250}},
    {"decay", {0, 250}},
    {"colour", {0, 200}},
    {"damping", {0, 200}},
    {"earlyDiffuser", {0, 255}},
    {"decayDiffuser", {0, 255}},
    {"earlyDiffuser2", {0, 255}},
    {"decayDiffuser2", {0, 255}},
}};

// Indexed by DocSection, read through static_cast<int>, so the order must follow the enum.
constexpr std::array<const char*, kDocSectionCount> kDocSectionKeys = {
    "outputs", "mic", "echo", "reverb", "inputs", "ganging", ""};

// Code lists of the families whose codes follow no stride; the index is the instance.
constexpr std::array<int, kMicBandCount> kMicBandCodes = {257, 273, 289, 305, 321, 337,
                                                          353, 369, 373, 385, 386};
constexpr std::array<int, kEffectBandCount> kEchoBandCodes = {260, 276, 292};
constexpr std::array<int, kEffectBandCount> kReverbBandCodes = {261, 277, 293};
// The source tables are indexed by source index, so their codes are not in ascending order.
constexpr std::array<int, kSourceCount> kSourceLevelCodes = {4099, 4100, 4098, 4097, 4101};
constexpr std::array<int, kSourceCount> kSourceMuteCodes = {419, 420, 421, 417, 418};
constexpr std::array<int, kSourceCount> kSourcePhaseCodes = {1265, 1266, 1267, 1268, 1269};

// Instance a is not range-checked here; CommandCode checks it through ValidRef, and the Tables
// loops only pass counts taken from kInfo. For example, OutputBand with a = 2, b = 1 gives 545 + 2
// + 16 = 563.
int CodeOf(Param p, int a, int b) {
  switch (p) {
    case Param::OutputBand:
      return 545 + a + 16 * b;
    case Param::OutputVolume:
      return 513 + a;
    case Param::OutputPhase:
      return 529 + a;
    case Param::OutputMute:
      return 1105 + a;
    case Param::OutputLpf:
      return 1137 + a;
    case Param::OutputHpf:
      return 1153 + a;
    case Param::OutputDelay:
      return 1169 + a;
    case Param::OutputMixFirst:
      return 1201 + a;
    case Param::OutputMixSecond:
      return 1217 + a;
    case Param::MicBand:
      return kMicBandCodes[a];
    case Param::MicHpf:
      return 1122;
    case Param::MicLpf:
      return 1121;
    case Param::MicEffectLevel:
      return 4102;
    case Param::Feedback:
      return 4113;
    case Param::NoiseGate:
      return 4119;
    case Param::MicPhase:
      return 4114;
    case Param::EchoBand:
      return kEchoBandCodes[a];
    case Param::EchoLpf:
      return 1123;
    case Param::EchoParam:
      return 1313 + a;
    case Param::ReverbBand:
      return kReverbBandCodes[a];
    case Param::ReverbLpf:
      return 1125;
    case Param::ReverbParam:
      // Reverb parameters from kReverbCommandedParamCount upward have no command code and return
      // 0.
      return a < kReverbCommandedParamCount ? 1329 + a : 0;
    case Param::SourceLevel:
      return kSourceLevelCodes[a];
    case Param::SourceMute:
      return kSourceMuteCodes[a];
    case Param::SourcePhase:
      return kSourcePhaseCodes[a];
    case Param::InputSource:
      return 438;
    case Param::DigitalInput:
      return 441;
    case Param::AutoModeSwitching:
      return 1286;
    case Param::GangingEnabled:
      return 1285;
    case Param::GangRow:
      return 1809 + a;
    case Param::EchoHpf:
    // 0 means no command code; the Tables constructor skips such codes.
    case Param::ReverbHpf:
      return 0;
  }
  return 0;
}

// Value replies whose code is not the command code of their first value.
constexpr int kEchoLeftReply = 1345;
constexpr int kEchoRightReply = 1346;
constexpr int kEchoLeftPreReply = 1347;
constexpr int kEchoRightPreReply = 1348;
constexpr int kReverbLevelsReply = 1361;
constexpr int kReverbLeftPreReply = 1362;
constexpr int kReverbRightPreReply = 1363;
constexpr int kReverbToneReply = 1364;
constexpr int kReverbEarlyReply = 1365;
constexpr int kReverbDecayDiffReply = 1366;

// Codes above this are not parameter codes; lookups index tables of this size.
constexpr int kCodeLimit = 8448;

// Built once by GetTables: the reply layouts plus lookups by code.
struct Tables {
  std::vector<ReplyLayout> replies;
  // Stored as index + 1, so the zero the array starts with means no reply.
  std::array<int16_t, kCodeLimit> replyByCode{};  // index + 1, 0 = none
  std::array<ParamRef, kCodeLimit> commandByCode{};
  // Needed because a default ParamRef in commandByCode cannot be told apart from a real one.
  std::array<bool, kCodeLimit> hasCommand{};

  // Built once, out of line: inlined into GetTables, its set-up made every lookup of the
  // receive path pay for saving registers.
  [[gnu::noinline]] Tables() {
    for (int p = 0; p < kParamCount; ++p) {
      const ParamInfo& info = kInfo[p];
      for (int a = 0; a < info.countA; ++a) {
        for (int b = 0; b < info.countB; ++b) {
          const int code = CodeOf(info.param, a, b);
          // Codes of 0 and out-of-range codes are skipped. A code produced twice keeps the
          // ParamRef written last, in kInfo order.
          if (code <= 0 || code >= kCodeLimit) continue;
          commandByCode[code] = ParamRef{info.param, a, b};
          hasCommand[code] = true;
        }
      }
    }
    BuildReplies();
    // The order in which BuildReplies pushes layouts becomes each layout's index.
    for (std::size_t i = 0; i < replies.size(); ++i) {
      replies[i].index = static_cast<int>(i);
      replyByCode[replies[i].code] = static_cast<int16_t>(i + 1);
    }
  }

  // Bands and mix groups are full-frame replies; the other composites, such as filters and gang
  // rows, are word replies.
  void Composite(Param p, int a, int b = 0) {
    ReplyLayout r;
    r.target = ParamRef{p, a, b};
    r.kind = kInfo[static_cast<int>(p)].kind;
    r.code = CodeOf(p, a, b);
    r.form = r.kind == K::Band || r.kind == K::Mix ? ReplyForm::Full : ReplyForm::Words;
    replies.push_back(r);
  }

  // A value reply; code 0 means the command code of the first value.
  void Values(int code, ReplyForm form, std::initializer_list<ParamRef> values) {
    ReplyLayout r;
    r.kind = K::Value;
    r.form = form;
    // The first listed value is the target, so each list given needs at least one entry.
    r.target = *values.begin();
    r.code = code != 0 ? code : CodeOf(r.target.param, r.target.a, r.target.b);
    int w = 0;
    // Values are stored word by word in listed order; the lists here hold at most three.
    for (const ParamRef& v : values) r.values[w++] = v;
    replies.push_back(r);
  }

  void BuildReplies() {
    using P = Param;
    const ReplyForm plain = ReplyForm::Plain;
    const ReplyForm words = ReplyForm::Words;
    for (int b = 0; b < kMicBandCount; ++b) Composite(P::MicBand, b);
    for (int b = 0; b < kEffectBandCount; ++b) Composite(P::EchoBand, b);
    for (int b = 0; b < kEffectBandCount; ++b) Composite(P::ReverbBand, b);
    Values(0, plain, {{P::InputSource}});
    Values(0, plain, {{P::DigitalInput}});
    // The phase is sent under its own code but reported beside the volume.
    for (int c = 0; c < kOutputCount; ++c) {
      // The output volume reply carries the phase as its second value.
      Values(0, words, {{P::OutputVolume, c}, {P::OutputPhase, c}});
    }
    // Band-major order: band 0 of every channel, then band 1, and so on.
    for (int b = 0; b < kOutputBandCount; ++b) {
      for (int c = 0; c < kOutputCount; ++c) Composite(P::OutputBand, c, b);
    }
    for (int c = 0; c < kOutputCount; ++c) Values(0, plain, {{P::OutputMute, c}});
    for (int c = 0; c < kOutputCount; ++c) Composite(P::OutputLpf, c);
    for (int c = 0; c < kOutputCount; ++c) Composite(P::OutputHpf, c);
    for (int c = 0; c < kOutputCount; ++c) Values(0, plain, {{P::OutputDelay, c}});
    for (int c = 0; c < kOutputCount; ++c) Composite(P::OutputMixFirst, c);
    for (int c = 0; c < kOutputCount; ++c) Composite(P::OutputMixSecond, c);
    Composite(P::MicLpf, 0);
    Composite(P::MicHpf, 0);
    Values(0, plain, {{P::MicEffectLevel}});
    Values(0, plain, {{P::Feedback}});
    Values(0, plain, {{P::NoiseGate}});

    auto echo = [](int i) { return ParamRef{P::EchoParam, i, 0}; };
    Composite(P::EchoLpf, 0);
    // The left echo reply lists gain, time and repeat, in an order of its own rather than index
    // order.
    Values(kEchoLeftReply, words,
           {echo(kEchoLeftGain), echo(kEchoLeftTime), echo(kEchoLeftRepeat)});
    Values(kEchoRightReply, words,
           {echo(kEchoRightGain), echo(kEchoRightTime), echo(kEchoRightRepeat)});
    Values(kEchoLeftPreReply, words, {echo(kEchoLeftPreGain), echo(kEchoLeftPreTime)});
    Values(kEchoRightPreReply, words, {echo(kEchoRightPreGain), echo(kEchoRightPreTime)});

    auto rev = [](int i) { return ParamRef{P::ReverbParam, i, 0}; };
    Composite(P::ReverbLpf, 0);
    Values(kReverbLevelsReply, words, {rev(kReverbDirect), rev(kReverbWet)});
    // The reverb predelay replies list time before gain, the opposite of the echo predelay
    // replies.
    Values(kReverbLeftPreReply, words, {rev(kReverbLeftPreTime), rev(kReverbLeftPreGain)});
    Values(kReverbRightPreReply, words, {rev(kReverbRightPreTime), rev(kReverbRightPreGain)});
    Values(kReverbToneReply, words, {rev(kReverbDecay), rev(kReverbColour), rev(kReverbDamping)});
    Values(kReverbEarlyReply, words, {rev(kReverbEarlyDiffuser), rev(kReverbEarlyDiffuser2)});
    Values(kReverbDecayDiffReply, words, {rev(kReverbDecayDiffuser), rev(kReverbDecayDiffuser2)});

    // Sources in code order; each reports its mute beside the level.
    for (int s : {kSourceMic, kSourceBluetooth, kSourceDigital, kSourceAnalog, kSourceMusic}) {
      // With code 0, each reply takes the level's command code for source s.
      Values(0, words, {{P::SourceLevel, s}, {P::SourceMute, s}});
    }
    Values(0, plain, {{P::AutoModeSwitching}});
    Values(0, plain, {{P::GangingEnabled}});
    for (int row = 0; row < kGangSize; ++row) Composite(P::GangRow, row);
  }
};

const Tables& GetTables() {
  // A function-local static, built on the first lookup, with thread-safe initialisation.
  static const Tables tables;
  return tables;
}

int Byte(int value) {
  // Keeps the low 8 bits; for example, 300 becomes 44.
  return value & 0xFF;
}

int Pair(int high, int low) {
  // Two bytes, high first; for example, Pair(1, 2) is 258, and Pair(300, 5) is 44 * 256 + 5 =
  // 11269.
  return Byte(high) * 256 + Byte(low);
}

}  // namespace

const ParamInfo& Info(Param param) {
  return kInfo[static_cast<int>(param)];
}

EffectParamLimits EchoParamLimits(int index) {
  // An out-of-range index gives the range {0, 0}.
  return index >= 0 && index < kEchoParamCount ? kEchoParams[index].limits
                                               : EffectParamLimits{0, 0};
}

EffectParamLimits ReverbParamLimits(int index) {
  return index >= 0 && index < kReverbParamCount ? kReverbParams[index].limits
                                                 : EffectParamLimits{0, 0};
}

const char* DocSectionKey(DocSection section) {
  // No range check: the section must be a real enumerator.
  return kDocSectionKeys[static_cast<int>(section)];
}

const char* DocKey(const ParamRef& ref) {
  // An invalid ref gives nullptr. Echo and reverb keys come per index from their own lists,
  // because their kInfo key is null.
  if (!ValidRef(ref)) return nullptr;
  if (ref.param == Param::EchoParam) return kEchoParams[ref.a].key;
  if (ref.param == Param::ReverbParam) return kReverbParams[ref.a].key;
  return Info(ref.param).key;
}

bool ValidRef(const ParamRef& ref) {
  const ParamInfo& info = Info(ref.param);
  // Both instance numbers must lie inside the counts kInfo gives for the parameter.
  return ref.a >= 0 && ref.a < info.countA && ref.b >= 0 && ref.b < info.countB;
}

int CommandCode(Param param, int a, int b) {
  // 0 for an invalid ref, and also for a parameter that has no command code.
  return ValidRef(ParamRef{param, a, b}) ? CodeOf(param, a, b) : 0;
}

std::optional<ParamRef> FindCommand(int code) {
  const Tables& t = GetTables();
  // Rejects codes outside the table and codes no parameter maps to.
  if (code <= 0 || code >= kCodeLimit || !t.hasCommand[code]) return std::nullopt;
  return t.commandByCode[code];
}

int ReplyLayoutCount() {
  return static_cast<int>(GetTables().replies.size());
}

const ReplyLayout& ReplyLayoutAt(int i) {
  // Not range-checked; valid indices are 0..ReplyLayoutCount()-1.
  return GetTables().replies[i];
}

const ReplyLayout* FindReply(int code) {
  const Tables& t = GetTables();
  if (code <= 0 || code >= kCodeLimit || t.replyByCode[code] == 0) return nullptr;
  return &t.replies[t.replyByCode[code] - 1];
}

LongCommand EncodeBand(int code, const PeqBand& band) {
  // Band frame layout: flag is enable, then word1 type, word2 q, word3 gain, word4 freq. Gain
  // comes before frequency.
  return LongCommand{code, band.enable, band.type, band.q, band.gain, band.freq, 0};
}

void DecodeBand(const LongCommand& frame, PeqBand& band) {
  // Reads back exactly the fields EncodeBand writes.
  band.enable = frame.flag;
  band.type = frame.word1;
  band.q = frame.word2;
  band.gain = frame.word3;
  band.freq = frame.word4;
}

LongCommand EncodeFilter(int code, const PassFilter& filter) {
  // Type and frequency are the two values; DecodeFilter reads them back from word1 and word2.
  return Long4(code, filter.type, filter.freq);
}

void DecodeFilter(const LongCommand& frame, PassFilter& filter) {
  filter.type = frame.word1;
  filter.freq = frame.word2;
}

int MixGroupOf(int input) {
  // Inputs below kMixFirstGroupCount are in group 0; all others are in group 1.
  return input < kMixFirstGroupCount ? 0 : 1;
}

int MixGroupOfParam(Param param) {
  // Any parameter other than OutputMixFirst counts as group 1.
  return param == Param::OutputMixFirst ? 0 : 1;
}

int MixGroupSize(int group) {
  return group == 0 ? kMixFirstGroupCount : kMixGainCount - kMixFirstGroupCount;
}

int MixGroupFirstInput(int group) {
  return group == 0 ? kMixFL : kMixAux1;
}

// Packs nine gains from the group's first input: pairs go into word1..word4 high byte first, and
// the ninth goes into extra. Each gain is masked to 0..255. For example, gains 100 and 20 give
// word1 = 100 * 256 + 20 = 25620. Group 1 also puts kMixAux8 in the flag; group 0 sends flag 0.
LongCommand EncodeMix(int code, int group, const std::array<int32_t, kMixGainCount>& m) {
  const int f = MixGroupFirstInput(group);
  LongCommand frame{code,
                    group == 0 ? 0 : Byte(m[kMixAux8]),
                    Pair(m[f], m[f + 1]),
                    Pair(m[f + 2], m[f + 3]),
                    Pair(m[f + 4], m[f + 5]),
                    Pair(m[f + 6], m[f + 7]),
                    Byte(m[f + 8])};
  return frame;
}

void DecodeMix(const LongCommand& frame, int group, std::array<int32_t, kMixGainCount>& m) {
  const int f = MixGroupFirstInput(group);
  const int words[4] = {frame.word1, frame.word2, frame.word3, frame.word4};
  for (int w = 0; w < 4; ++w) {
    // The high byte is the even gain and the low byte the odd one, the reverse of Pair.
    m[f + 2 * w] = (words[w] >> 8) & 0xFF;
    m[f + 2 * w + 1] = words[w] & 0xFF;
  }
  m[f + 8] = frame.extra;
  // Only group 1's flag carries a gain.
  if (group == 1) m[kMixAux8] = frame.flag;
}

LongCommand EncodeGangRow(int row, int bits) {
  // The row is the first value and the bit mask the second. A row outside the gang gets code 0
  // from CommandCode.
  return Long4(CommandCode(Param::GangRow, row), row, bits);
}

int PresetNameReplyCode(int entry) {
  // Each entry owns two consecutive codes, one per half: entry 0 has 1890 and 1891, entry 1 has
  // 1893 and 1894, entry 2 has 1895 and 1896.
  return entry == 0 ? 1890 : 1891 + 2 * entry;
}

bool PresetNameOfReply(int code, int& entry, int& half) {
  // Scans every entry; on a match, half is 0 for the first code and 1 for the second. entry and
  // half are left untouched when nothing matches.
  for (int n = 0; n < kPresetNameCount; ++n) {
    const int first = PresetNameReplyCode(n);
    if (code == first || code == first + 1) {
      entry = n;
      half = code - first;
      return true;
    }
  }
  return false;
}

}  // namespace vemora
