/*
 * Holds an in-memory copy of the processor's parameters and preset memories, and converts between
 * it and command and reply frames. It provides factory and demo parameter sets, preset names and
 * member-wise equality for every part of the store. ApplyParameterCommand resolves a frame's code
 * with FindCommand, reaches the stored field through ValueOf, BandOf, FilterOf or OutputOf by
 * parameter kind, and decodes into it; ApplyGangedCommand then repeats this for the channel's gang
 * partners. AppendParameterReplies walks the reply layouts in order and encodes each target's
 * current values into replies framed by StartReply.
 */
#include "link/processor_store.h"

#include <tuple>

namespace vemora {

namespace {

// Written at byte 3 of every reply.
constexpr uint8_t kReplyType = 0xEE;

// Big-endian, and only the low 16 bits are kept: 1030 becomes 0x04 0x06.
void PutWord(uint8_t* at, int value) {
  at[0] = static_cast<uint8_t>((value >> 8) & 0xFF);
  at[1] = static_cast<uint8_t>(value & 0xFF);
}

// Frame layout: FC FD, the total length, the type byte, the code word at 4–5, payload from byte 6,
// and FE FF as the last two bytes. For size 10 (Plain), word1 sits at 6–7 and the trailer at 8–9.
// The payload bytes are left for the caller to fill.
ProcessorReply StartReply(int code, std::size_t size) {
  ProcessorReply reply;
  reply.size = size;
  reply.bytes[0] = 0xFC;
  reply.bytes[1] = 0xFD;
  // The length byte counts the whole reply, header and trailer included.
  reply.bytes[2] = static_cast<uint8_t>(size);
  reply.bytes[3] = kReplyType;
  PutWord(&reply.bytes[4], code);
  reply.bytes[size - 2] = 0xFE;
  reply.bytes[size - 1] = 0xFF;
  return reply;
}

// Arguments run enable, type, q, gain, freq. PeqBand's brace order puts freq before gain, and
// ToPeq and FromPeq translate between the two.
ProcessorBand Band(int enable, int type, int q, int gain, int freq) {
  ProcessorBand band;
  band.enable = enable;
  band.type = type;
  band.q = q;
  band.gain = gain;
  band.freq = freq;
  return band;
}

ProcessorFilter Filter(int type, int freq) {
  ProcessorFilter filter;
  filter.type = type;
  filter.freq = freq;
  return filter;
}

// Mix gain slots of the first group and of the second group.
enum : int { kFL = 0, kFR, kSUB, kCEN, kRL, kRR, kEffL, kEffR, kMicDL };
// Slots of mixSecond; the previous enum names the slots of mixFirst.
enum : int { kAux1 = 0, kAux2, kAux3, kAux4, kAux5, kAux6, kBtL, kBtR, kAux7, kAux8 };
constexpr int kMixOff = 40;  // -60 dB

// High byte first, each part masked to eight bits: (1, 2) gives 0x0102, which is 258.
int PackPair(int high, int low) {
  return ((high & 0xFF) << 8) | (low & 0xFF);
}

}  // namespace

ProcessorReply ProcessorReply::Plain(int code, int word1) {
  ProcessorReply reply = StartReply(code, 10);
  PutWord(&reply.bytes[6], word1);
  return reply;
}

// Sixteen bytes: four words at 6–13 and the trailer at 14–15.
ProcessorReply ProcessorReply::Words(int code, int word1, int word2, int word3, int word4) {
  ProcessorReply reply = StartReply(code, 16);
  PutWord(&reply.bytes[6], word1);
  PutWord(&reply.bytes[8], word2);
  PutWord(&reply.bytes[10], word3);
  PutWord(&reply.bytes[12], word4);
  return reply;
}

// Eighteen bytes: flag and extra as single bytes at 6 and 7, four words at 8–15 and the trailer at
// 16–17.
ProcessorReply ProcessorReply::Full(int code, int flag, int extra, int word1, int word2, int word3,
                                    int word4) {
  ProcessorReply reply = StartReply(code, 18);
  reply.bytes[6] = static_cast<uint8_t>(flag & 0xFF);
  reply.bytes[7] = static_cast<uint8_t>(extra & 0xFF);
  PutWord(&reply.bytes[8], word1);
  PutWord(&reply.bytes[10], word2);
  PutWord(&reply.bytes[12], word3);
  PutWord(&reply.bytes[14], word4);
  return reply;
}

// Member-wise equality. The container comparisons of bands, filters, outputs and sources below go
// through these element operators.
bool operator==(const ProcessorBand& a, const ProcessorBand& b) {
  return std::tie(a.enable, a.type, a.q, a.gain, a.freq) ==
         std::tie(b.enable, b.type, b.q, b.gain, b.freq);
}
bool operator==(const ProcessorFilter& a, const ProcessorFilter& b) {
  return a.type == b.type && a.freq == b.freq;
}
bool operator==(const ProcessorOutput& a, const ProcessorOutput& b) {
  return a.bands == b.bands &&
         std::tie(a.volume, a.phase, a.mute, a.delay) ==
             std::tie(b.volume, b.phase, b.mute, b.delay) &&
         a.hpf == b.hpf && a.lpf == b.lpf && a.mixFirst == b.mixFirst && a.mixSecond == b.mixSecond;
}
bool operator==(const ProcessorMic& a, const ProcessorMic& b) {
  return a.bands == b.bands && a.hpf == b.hpf && a.lpf == b.lpf &&
         std::tie(a.effectLevel, a.feedback, a.noiseGate, a.phase) ==
             std::tie(b.effectLevel, b.feedback, b.noiseGate, b.phase);
}
bool operator==(const ProcessorEcho& a, const ProcessorEcho& b) {
  return a.bands == b.bands && a.lpf == b.lpf && a.params == b.params;
}
bool operator==(const ProcessorReverb& a, const ProcessorReverb& b) {
  return a.bands == b.bands && a.lpf == b.lpf && a.params == b.params &&
         a.earlyDiffuser2 == b.earlyDiffuser2 && a.decayDiffuser2 == b.decayDiffuser2;
}
bool operator==(const ProcessorSource& a, const ProcessorSource& b) {
  return a.level == b.level && a.mute == b.mute && a.phase == b.phase;
}
// Gang rows take part too, so two stores differing only in ganging compare unequal.
bool operator==(const ProcessorParameters& a, const ProcessorParameters& b) {
  return a.outputs == b.outputs && a.mic == b.mic && a.echo == b.echo && a.reverb == b.reverb &&
         a.sources == b.sources &&
         std::tie(a.inputSource, a.digitalInput, a.autoMode, a.gangingEnabled) ==
             std::tie(b.inputSource, b.digitalInput, b.autoMode, b.gangingEnabled) &&
         a.gangRows == b.gangRows;
}

// Every output gets twelve enabled bands with gain 120 and q 38 at freq 92 + 60·b, which is 92 for
// band 0 up to 752 for band 11. Every mix slot starts at kMixOff, and each output is alone in its
// gang row.
ProcessorParameters FactoryParameters() {
  ProcessorParameters p;
  for (int c = 0; c < kProcessorOutputs; ++c) {
    ProcessorOutput& out = p.outputs[c];
    for (int b = 0; b < 12; ++b) out.bands[b] = Band(1, 0, 38, 120, 92 + 60 * b);
    out.hpf = Filter(0, 10);
    out.lpf = Filter(0, 760);
    out.mixFirst.fill(kMixOff);
    out.mixSecond.fill(kMixOff);
    // Outputs 1..6 and 7..12 each take the six digital channels in order.
    out.mixFirst[c % 6] = 100;
    // Roles 0 and 4 take the left aux and Bluetooth inputs, roles 1 and 5 the right ones, and
    // roles 2 and 3 both sides at 94.
    const int role = c % 6;
    if (role == 0 || role == 4) {
      out.mixSecond[kAux1] = 100;
      out.mixSecond[kBtL] = 100;
    } else if (role == 1 || role == 5) {
      out.mixSecond[kAux2] = 100;
      out.mixSecond[kBtR] = 100;
    } else {
      out.mixSecond[kAux1] = out.mixSecond[kAux2] = 94;
      out.mixSecond[kBtL] = out.mixSecond[kBtR] = 94;
    }
    // Row c holds only bit c, so no output follows another.
    p.gangRows[c] = 1 << c;
  }
  // Only the first two outputs also carry the effect returns and the microphone.
  p.outputs[0].mixFirst[kEffL] = p.outputs[0].mixFirst[kMicDL] = 100;
  p.outputs[1].mixFirst[kEffR] = p.outputs[1].mixFirst[kMicDL] = 100;

  // Eleven mic bands at 80 + 65·b, which is 80 up to 730.
  for (int b = 0; b < 11; ++b) p.mic.bands[b] = Band(1, 0, 22, 120, 80 + 65 * b);
  p.mic.hpf = Filter(0, 100);
  p.mic.lpf = Filter(0, 700);

  // Echo and reverb each get three bands, at 200, 400 and 600.
  for (int b = 0; b < 3; ++b) {
    p.echo.bands[b] = Band(1, 0, 22, 120, 200 + 200 * b);
    p.reverb.bands[b] = Band(1, 0, 22, 120, 200 + 200 * b);
  }
  p.echo.lpf = Filter(0, 710);
  p.echo.params = {90, 375, 100, 90, 360, 100, 120, 375, 120, 360};
  p.reverb.lpf = Filter(0, 710);
  p.reverb.params = {200, 200, 100, 20, 100, 25, 120, 106, 20, 120, 117};
  return p;
}

// Starts from the factory set and overrides it output by output; the enum gives the twelve outputs
// room roles by index.
ProcessorParameters DemoRoomParameters() {
  ProcessorParameters p = FactoryParameters();
  enum : int {
    kFrontL = 0,
    kFrontR,
    kSub,
    kCentre,
    kRearL,
    kRearR,
    kSideL,
    kSideR,
    kSub2,
    kStageL,
    kStageR,
    kBooth
  };
  // Disables bands `from` through 11; from 0 disables all twelve.
  auto quietBands = [](ProcessorOutput& out, int from) {
    for (int b = from; b < 12; ++b) out.bands[b].enable = 0;
  };
  // Resets both groups to kMixOff before setting the listed slots, so every slot that is not
  // listed ends at -60 dB.
  auto mix = [&p](int c, std::initializer_list<std::pair<int, int>> first,
                  std::initializer_list<std::pair<int, int>> second) {
    ProcessorOutput& out = p.outputs[c];
    out.mixFirst.fill(kMixOff);
    out.mixSecond.fill(kMixOff);
    for (const auto& [slot, level] : first) out.mixFirst[slot] = level;
    for (const auto& [slot, level] : second) out.mixSecond[slot] = level;
  };

  // Mains: LR 24 dB high-pass at 80 Hz, a low shelf, a dip at 200 Hz,
  // presence, a notch at 3 kHz against the room's ring, and air.
  for (int c : {kFrontL, kFrontR}) {
    ProcessorOutput& out = p.outputs[c];
    out.hpf = Filter(6, 211);
    out.lpf = Filter(0, 771);
    out.bands[0] = Band(1, 1, 20, 140, 163);
    out.bands[1] = Band(1, 0, 30, 105, 304);
    out.bands[2] = Band(1, 0, 38, 110, 397);
    out.bands[3] = Band(1, 0, 25, 130, 538);
    out.bands[4] = Band(1, 4, 60, 120, 579);
    out.bands[5] = Band(1, 2, 15, 135, 701);
    quietBands(out, 6);
  }
  for (int c : {kSub, kSub2}) {
    ProcessorOutput& out = p.outputs[c];
    out.hpf = Filter(2, 93);   // BW 12 dB, 25 Hz
    out.lpf = Filter(6, 234);  // LR 24 dB, 100 Hz
    out.bands[0] = Band(1, 0, 20, 150, 163);
    out.bands[1] = Band(1, 0, 45, 90, 211);
    quietBands(out, 2);
    out.volume = 1030;
    out.delay = 97;  // 2 ms
  }
  // After the shared loop, the second sub differs in volume, delay and phase.
  p.outputs[kSub2].volume = 1020;
  p.outputs[kSub2].delay = 145;
  p.outputs[kSub2].phase = 1;

  ProcessorOutput& centre = p.outputs[kCentre];
  centre.hpf = Filter(6, 211);
  centre.bands[0] = Band(1, 0, 25, 135, 538);
  centre.bands[1] = Band(1, 0, 30, 110, 304);
  quietBands(centre, 2);
  centre.volume = 980;
  centre.delay = 49;

  for (int c : {kRearL, kRearR}) {
    ProcessorOutput& out = p.outputs[c];
    out.hpf = Filter(6, 234);
    out.lpf = Filter(2, 735);  // BW 12 dB, 14 kHz
    out.bands[0] = Band(1, 2, 20, 110, 649);
    quietBands(out, 1);
    out.volume = 970;
    out.delay = 481;  // 10 ms
  }
  for (int c : {kSideL, kSideR}) {
    ProcessorOutput& out = p.outputs[c];
    out.hpf = Filter(4, 252);  // BW 18 dB, 120 Hz
    quietBands(out, 0);
    out.volume = 960;
    out.delay = 289;  // 6 ms
  }
  for (int c : {kStageL, kStageR}) {
    ProcessorOutput& out = p.outputs[c];
    out.hpf = Filter(6, 275);
    out.lpf = Filter(6, 719);
    out.bands[0] = Band(1, 0, 45, 80, 560);
    quietBands(out, 1);
    out.volume = 950;
  }
  // Booth output is set up but left muted.
  ProcessorOutput& booth = p.outputs[kBooth];
  booth.hpf = Filter(1, 211);
  quietBands(booth, 0);
  booth.volume = 900;
  booth.mute = 1;

  mix(kFrontL, {{kFL, 100}, {kEffL, 100}, {kMicDL, 97}}, {{kAux1, 100}, {kBtL, 100}});
  mix(kFrontR, {{kFR, 100}, {kEffR, 100}, {kMicDL, 97}}, {{kAux2, 100}, {kBtR, 100}});
  for (int c : {kSub, kSub2}) {
    mix(c, {{kSUB, 100}, {kFL, 94}, {kFR, 94}}, {{kAux1, 94}, {kAux2, 94}, {kBtL, 94}, {kBtR, 94}});
  }
  mix(kCentre, {{kCEN, 100}, {kMicDL, 100}, {kEffL, 94}, {kEffR, 94}}, {{kAux1, 94}, {kAux2, 94}});
  mix(kRearL, {{kRL, 100}, {kEffL, 97}}, {{kAux3, 100}});
  mix(kRearR, {{kRR, 100}, {kEffR, 97}}, {{kAux4, 100}});
  // An empty list leaves the side outputs at kMixOff for the whole second group.
  mix(kSideL, {{kFL, 97}, {kRL, 97}, {kEffL, 100}}, {});
  mix(kSideR, {{kFR, 97}, {kRR, 97}, {kEffR, 100}}, {});
  mix(kStageL, {{kMicDL, 100}, {kFL, 90}}, {{kAux5, 100}});
  mix(kStageR, {{kMicDL, 100}, {kFR, 90}}, {{kAux6, 100}});
  mix(kBooth, {{kFL, 94}, {kFR, 94}, {kMicDL, 94}}, {{kAux7, 100}, {kAux8, 100}});

  // Vocal chain: rumble filter, warmth, presence, de-harsh, air.
  ProcessorMic& mic = p.mic;
  mic.bands[0] = Band(1, 1, 20, 100, 252);
  mic.bands[1] = Band(1, 0, 30, 105, 327);
  mic.bands[2] = Band(1, 0, 38, 112, 397);
  mic.bands[3] = Band(1, 0, 22, 125, 467);
  mic.bands[4] = Band(1, 0, 25, 130, 560);
  mic.bands[5] = Band(1, 0, 45, 95, 608);
  mic.bands[6] = Band(1, 2, 20, 130, 678);
  mic.hpf = Filter(2, 234);
  mic.lpf = Filter(6, 735);
  mic.effectLevel = 900;
  mic.feedback = 2;
  mic.noiseGate = 46;

  p.echo.bands[0] = Band(1, 0, 22, 110, 200);
  p.echo.bands[1] = Band(1, 0, 30, 125, 420);
  p.echo.bands[2] = Band(1, 2, 20, 100, 640);
  p.echo.lpf = Filter(6, 700);
  p.echo.params = {100, 420, 90, 100, 400, 85, 110, 300, 110, 320};

  p.reverb.bands[0] = Band(1, 1, 20, 100, 211);
  p.reverb.bands[1] = Band(1, 0, 38, 115, 397);
  p.reverb.bands[2] = Band(1, 0, 30, 110, 608);
  p.reverb.lpf = Filter(2, 690);
  p.reverb.params = {180, 160, 90, 30, 90, 35, 150, 110, 40, 130, 125};
  p.reverb.earlyDiffuser2 = 112;
  p.reverb.decayDiffuser2 = 108;

  // Source index order: digital, analog, bluetooth, microphone, music.
  p.sources[0].level = 1000;
  p.sources[1].level = 950;
  p.sources[2].level = 900;
  p.sources[2].mute = 1;
  p.sources[3].level = 1000;
  p.sources[4].level = 1000;
  p.inputSource = 1;
  p.digitalInput = 0;
  p.autoMode = 1;

  // Fronts, rears and stage monitors move in pairs.
  p.gangingEnabled = 1;
  p.gangRows[kFrontL] = (1 << kFrontL) | (1 << kFrontR);
  p.gangRows[kFrontR] = 0;
  p.gangRows[kRearL] = (1 << kRearL) | (1 << kRearR);
  p.gangRows[kRearR] = 0;
  p.gangRows[kStageL] = (1 << kStageL) | (1 << kStageR);
  p.gangRows[kStageR] = 0;
  return p;
}

// Copies bytes until the terminator or until the name is full; longer text is cut without a
// terminator, and the unused tail stays zero from the value-initialisation. text must not be null.
ProcessorPresetName PresetNameFrom(const char* text) {
  ProcessorPresetName name{};
  for (std::size_t i = 0; i < name.size() && text[i] != '\0'; ++i) {
    name[i] = static_cast<uint8_t>(text[i]);
  }
  return name;
}

// All memories start as the demo set; five are then varied, and memory 6 is replaced by the
// factory set. Memory 0 stays identical to current.
ProcessorStore DemoProcessorStore() {
  ProcessorStore store;
  const ProcessorParameters demo = DemoRoomParameters();
  store.current = demo;
  store.memories.fill(demo);

  ProcessorParameters& ballad = store.memories[1];
  ballad.reverb.params[kReverbWet] = 200;
  ballad.reverb.params[kReverbDecay] = 200;
  ballad.echo.params[kEchoLeftRepeat] = 60;
  ballad.echo.params[kEchoRightRepeat] = 55;
  ballad.mic.effectLevel = 950;

  ProcessorParameters& rock = store.memories[2];
  rock.outputs[2].volume = rock.outputs[8].volume = 1060;
  rock.outputs[0].bands[0].gain = rock.outputs[1].bands[0].gain = 160;
  rock.echo.params[kEchoLeftGain] = rock.echo.params[kEchoRightGain] = 60;

  ProcessorParameters& speech = store.memories[3];
  speech.echo.params[kEchoLeftGain] = speech.echo.params[kEchoRightGain] = 0;
  speech.reverb.params[kReverbWet] = 40;
  speech.mic.feedback = 4;
  speech.mic.bands[0].gain = 80;

  ProcessorParameters& jazz = store.memories[4];
  jazz.reverb.params[kReverbColour] = 90;
  jazz.reverb.params[kReverbDamping] = 80;
  jazz.outputs[2].volume = jazz.outputs[8].volume = 990;

  ProcessorParameters& kids = store.memories[5];
  // Lowers every output's volume by 60 from its demo value, so 1030 becomes 970.
  for (ProcessorOutput& out : kids.outputs) out.volume -= 60;
  kids.mic.noiseGate = 52;

  store.memories[6] = FactoryParameters();

  // One name per preset name slot, in memory order.
  const char* names[kPresetNames] = {"KTV Party",   "Ballad",    "Rock Night", "Speech",
                                     "Jazz Lounge", "Kids Room", "User 7",     "Factory Setup"};
  for (int n = 0; n < kPresetNames; ++n) store.names[n] = PresetNameFrom(names[n]);
  return store;
}

namespace {

ProcessorOutput* OutputOf(ProcessorParameters& p, const ParamRef& ref) {
  // Returns nullptr for a channel outside 0..kProcessorOutputs-1.
  return ref.a >= 0 && ref.a < kProcessorOutputs ? &p.outputs[ref.a] : nullptr;
}

// The store's field of a single-valued parameter.
int* ValueOf(ProcessorParameters& p, const ParamRef& ref) {
  // The checks in ValidRef are the only bound on `a` before it indexes the echo, reverb and source
  // arrays below.
  if (!ValidRef(ref)) return nullptr;
  const int a = ref.a;
  switch (ref.param) {
    case Param::OutputVolume:
      return &p.outputs[a].volume;
    case Param::OutputPhase:
      return &p.outputs[a].phase;
    case Param::OutputMute:
      return &p.outputs[a].mute;
    case Param::OutputDelay:
      return &p.outputs[a].delay;
    case Param::MicEffectLevel:
      return &p.mic.effectLevel;
    case Param::Feedback:
      return &p.mic.feedback;
    case Param::NoiseGate:
      return &p.mic.noiseGate;
    case Param::MicPhase:
      return &p.mic.phase;
    case Param::EchoParam:
      return &p.echo.params[a];
    case Param::ReverbParam:
      // These two reverb indices live in their own fields rather than in params.
      if (a == kReverbEarlyDiffuser2) return &p.reverb.earlyDiffuser2;
      if (a == kReverbDecayDiffuser2) return &p.reverb.decayDiffuser2;
      return &p.reverb.params[a];
    case Param::SourceLevel:
      return &p.sources[a].level;
    case Param::SourceMute:
      return &p.sources[a].mute;
    case Param::SourcePhase:
      return &p.sources[a].phase;
    case Param::InputSource:
      return &p.inputSource;
    case Param::DigitalInput:
      return &p.digitalInput;
    case Param::AutoModeSwitching:
      return &p.autoMode;
    case Param::GangingEnabled:
      return &p.gangingEnabled;
    default:
      return nullptr;
  }
}

ProcessorBand* BandOf(ProcessorParameters& p, const ParamRef& ref) {
  if (!ValidRef(ref)) return nullptr;
  switch (ref.param) {
    case Param::OutputBand:
      return &p.outputs[ref.a].bands[ref.b];
    case Param::MicBand:
      return &p.mic.bands[ref.a];
    case Param::EchoBand:
      return &p.echo.bands[ref.a];
    case Param::ReverbBand:
      return &p.reverb.bands[ref.a];
    default:
      return nullptr;
  }
}

ProcessorFilter* FilterOf(ProcessorParameters& p, const ParamRef& ref) {
  if (!ValidRef(ref)) return nullptr;
  switch (ref.param) {
    case Param::OutputLpf:
      return &p.outputs[ref.a].lpf;
    case Param::OutputHpf:
      return &p.outputs[ref.a].hpf;
    case Param::MicHpf:
      return &p.mic.hpf;
    case Param::MicLpf:
      return &p.mic.lpf;
    case Param::EchoLpf:
      return &p.echo.lpf;
    case Param::ReverbLpf:
      return &p.reverb.lpf;
    default:
      return nullptr;
  }
}

// Reorders fields into PeqBand's order, with freq before gain.
PeqBand ToPeq(const ProcessorBand& b) {
  return PeqBand{b.enable, b.type, b.q, b.freq, b.gain};
}
ProcessorBand FromPeq(const PeqBand& b) {
  return Band(b.enable, b.type, b.q, b.gain, b.freq);
}

// The output's nineteen mix gains in the order of the two frames.
std::array<int32_t, kMixGainCount> MixOf(const ProcessorOutput& out) {
  // The first group fills the leading indices and the second group follows, so index
  // kMixFirstGroupCount is mixSecond[0].
  std::array<int32_t, kMixGainCount> mix{};
  for (int i = 0; i < kMixFirstGroupCount; ++i) mix[i] = out.mixFirst[i];
  for (int i = kMixFirstGroupCount; i < kMixGainCount; ++i) {
    mix[i] = out.mixSecond[i - kMixFirstGroupCount];
  }
  return mix;
}

// Inverse of MixOf.
void SetMix(ProcessorOutput& out, const std::array<int32_t, kMixGainCount>& mix) {
  for (int i = 0; i < kMixFirstGroupCount; ++i) out.mixFirst[i] = mix[i];
  for (int i = kMixFirstGroupCount; i < kMixGainCount; ++i) {
    out.mixSecond[i - kMixFirstGroupCount] = mix[i];
  }
}

int MixGroupOfParam(Param p) {
  // Any parameter other than OutputMixFirst maps to group 1; callers pass only the two mix
  // parameters.
  return p == Param::OutputMixFirst ? 0 : 1;
}

ProcessorReply ReplyOf(ReplyForm form, const LongCommand& f) {
  switch (form) {
    case ReplyForm::Plain:
      return ProcessorReply::Plain(f.code, f.word1);
    case ReplyForm::Words:
      return ProcessorReply::Words(f.code, f.word1, f.word2, f.word3, f.word4);
    case ReplyForm::Full:
      break;
  }
  // Full is also what any ReplyForm value outside the three cases produces.
  return ProcessorReply::Full(f.code, f.flag, f.extra, f.word1, f.word2, f.word3, f.word4);
}

// What the editor copies on screen without sending it for the gang's other channels: the EQ
// page's bands and filters, and the strips' mute and phase. Volume and delay are sent for
// every channel of a gang, so copying them would undo the other channels' own steps.
bool GangedParam(Param p) {
  switch (p) {
    case Param::OutputBand:
    case Param::OutputHpf:
    case Param::OutputLpf:
    case Param::OutputMute:
    case Param::OutputPhase:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Returns false for an unknown code, and for a short frame of any kind other than Value. Otherwise
// it writes the decoded value into p and returns true.
bool ApplyParameterCommand(ProcessorParameters& p, const ProcessorCommand& command) {
  const LongCommand& c = command.frame;
  const std::optional<ParamRef> ref = FindCommand(c.code);
  if (!ref) return false;
  const ParamKind kind = Info(ref->param).kind;
  // Single values come as short frames from the pages and as long ones from the paced
  // re-sends; both carry the value in word1. Everything else needs a long frame.
  if (kind != ParamKind::Value && !command.isLong) return false;
  switch (kind) {
    case ParamKind::Band: {
      PeqBand band;
      // DecodeBand fills a PeqBand, and FromPeq converts it back to the store's field order.
      DecodeBand(c, band);
      *BandOf(p, *ref) = FromPeq(band);
      return true;
    }
    case ParamKind::Filter: {
      PassFilter filter;
      DecodeFilter(c, filter);
      ProcessorFilter* f = FilterOf(p, *ref);
      // Only type and freq are stored; other decoded filter fields have no place in
      // ProcessorFilter.
      f->type = filter.type;
      f->freq = filter.freq;
      return true;
    }
    case ParamKind::Mix: {
      ProcessorOutput* out = OutputOf(p, *ref);
      // Reads all nineteen gains, lets DecodeMix overwrite one group's share, and writes the set
      // back, so the other group keeps its values.
      std::array<int32_t, kMixGainCount> mix = MixOf(*out);
      DecodeMix(c, MixGroupOfParam(ref->param), mix);
      SetMix(*out, mix);
      return true;
    }
    case ParamKind::GangRow:
      // The code names the row; word1 repeats it.
      p.gangRows[ref->a] = c.word2;
      return true;
    case ParamKind::Value:
      *ValueOf(p, *ref) = c.word1;
      return true;
  }
  // Reached only for a kind value outside the enumerators handled above.
  return false;
}

// The result is that of the command's own channel; the partners' results are ignored.
bool ApplyGangedCommand(ProcessorParameters& p, const ProcessorCommand& command) {
  if (!ApplyParameterCommand(p, command)) return false;
  const std::optional<ParamRef> ref = FindCommand(command.frame.code);
  // With ganging off, or for volume, delay and anything not listed in GangedParam, only the
  // addressed channel changes.
  if (!p.gangingEnabled || !ref || !GangedParam(ref->param)) return true;
  // The channel's gang is the first row holding it; the others of that row follow.
  const int channel = ref->a;
  // In the demo set, a band change on channel 1 finds bit 1 in row 0, rebuilds the code for
  // channel 0 with CommandCode(param, 0, b) and applies it there. It then stops at the break.
  for (int row = 0; row < kProcessorOutputs; ++row) {
    if ((p.gangRows[row] >> channel & 1) == 0) continue;
    for (int other = 0; other < kProcessorOutputs; ++other) {
      if (other == channel || (p.gangRows[row] >> other & 1) == 0) continue;
      ProcessorCommand copy = command;
      copy.frame.code = CommandCode(ref->param, other, ref->b);
      ApplyParameterCommand(p, copy);
    }
    // Only the first row holding the channel is used, even if later rows also hold it.
    break;
  }
  return true;
}

void AppendParameterReplies(const ProcessorParameters& params, std::vector<ProcessorReply>& out) {
  // Read-only use of the accessors above.
  ProcessorParameters& p = const_cast<ProcessorParameters&>(params);
  for (int i = 0; i < ReplyLayoutCount(); ++i) {
    const ReplyLayout& r = ReplyLayoutAt(i);
    // Starts as an all-zero frame with the layout's code; the Value case fills only the words its
    // layout names.
    LongCommand f{r.code, 0, 0, 0, 0, 0, 0};
    switch (r.kind) {
      case ParamKind::Band:
        f = EncodeBand(r.code, ToPeq(*BandOf(p, r.target)));
        break;
      case ParamKind::Filter: {
        const ProcessorFilter* filter = FilterOf(p, r.target);
        f = EncodeFilter(r.code, PassFilter{filter->type, filter->freq});
        // The flag is cleared after encoding, so replies always carry 0 there whatever
        // EncodeFilter set.
        f.flag = 0;
        break;
      }
      case ParamKind::Mix:
        f = EncodeMix(r.code, MixGroupOfParam(r.target.param), MixOf(*OutputOf(p, r.target)));
        break;
      case ParamKind::GangRow:
        f = EncodeGangRow(r.target.a, p.gangRows[r.target.a]);
        break;
      case ParamKind::Value: {
        int* words[4] = {&f.word1, &f.word2, &f.word3, &f.word4};
        for (int w = 0; w < 4; ++w) {
          // Words without a listed parameter stay 0.
          if (r.values[w]) *words[w] = *ValueOf(p, *r.values[w]);
        }
        break;
      }
    }
    // The layout decides which of the three reply sizes carries the frame.
    out.push_back(ReplyOf(r.form, f));
  }
}

int NameReplyCode(int entry) {
  return PresetNameReplyCode(entry);
}

// Two Words replies, at code and code + 1, each packing eight name bytes into four big-endian
// pairs, so name[0..15] is read.
void AppendNameReplies(const ProcessorPresetName& name, int entry,
                       std::vector<ProcessorReply>& out) {
  const int code = NameReplyCode(entry);
  for (int half = 0; half < 2; ++half) {
    const uint8_t* c = &name[8 * half];
    out.push_back(ProcessorReply::Words(code + half, PackPair(c[0], c[1]), PackPair(c[2], c[3]),
                                        PackPair(c[4], c[5]), PackPair(c[6], c[7])));
  }
}

}  // namespace vemora
