/*
 * Builds the reply frames a simulated processor sends, the setups it starts with, and the code
 * that applies received parameter commands to a Setup. StartReply writes the parts every reply
 * shares, and the Plain, Words and Full builders fill the body words big-endian. FactoryParameters
 * gives the defaults. DemoRoomParameters edits a copy of those defaults, and DemoProcessorStore
 * seeds every memory from the demo room before varying some and naming all eight entries. Incoming
 * commands go through ReadParameterCommand; ApplyParameterCommand stores the value and
 * ApplyGangedCommand may copy it across a gang. AppendParameterReplies and AppendNameReplies
 * report the stored state back in sync order.
 */
#include "simulator/processor_store.h"

#include <initializer_list>
#include <utility>

#include "model/state_fields.h"

namespace vemora {

namespace {

// Fourth byte of every reply. WriteReport accepts only 0x01 in that byte from the editor, so the
// two directions differ here.
constexpr uint8_t kReplyType = 0xEE;

// Writes the low 16 bits of value big-endian and drops any higher bits: 0x1234 becomes 0x12, 0x34,
// and 70000 wraps to 0x11, 0x70.
void PutWord(uint8_t* at, int value) {
  at[0] = static_cast<uint8_t>((value >> 8) & 0xFF);
  at[1] = static_cast<uint8_t>(value & 0xFF);
}

// Writes two start marks, the total length in byte 2, the reply type, the code as a word at bytes
// 4 and 5 (read back by Code()), and two end marks in the last two bytes. The three builders pass
// 10, 16 or 18, which fit the 18-byte array, and fill the bytes between the code and the end
// marks.
ProcessorReply StartReply(int code, std::size_t size) {
  ProcessorReply reply;
  reply.size = size;
  reply.bytes[0] = 0xFC;
  reply.bytes[1] = 0xFD;
  reply.bytes[2] = static_cast<uint8_t>(size);
  reply.bytes[3] = kReplyType;
  PutWord(&reply.bytes[4], code);
  reply.bytes[size - 2] = 0xFE;
  reply.bytes[size - 1] = 0xFF;
  return reply;
}

// Arguments in the order of the band frame's words.
PeqBand Band(int enable, int type, int q, int gain, int freq) {
  // The aggregate takes freq before gain, the reverse of the frame's word order. So Band(1, 0, 38,
  // 120, 92) fills the slots as 1, 0, 38, 92, 120.
  return PeqBand{enable, type, q, freq, gain};
}

PassFilter Filter(int type, int freq) {
  return PassFilter{type, freq};
}

constexpr int kMixOff = 40;  // -60 dB

// Every gain of the output's mix off, then the listed ones.
void SetMix(OutChannelRecord& out, std::initializer_list<std::pair<int, int>> gains) {
  // Filling first sends every input not listed to kMixOff, so no earlier mix leaks through. An
  // input listed twice takes its last level.
  out.mix.fill(kMixOff);
  for (const auto& [input, level] : gains) out.mix[input] = level;
}

void SetEchoParams(EchoRecord& echo, const std::array<int, kEchoParamCount>& values) {
  // Values are written in EchoParamField's index order, so the array must follow that mapping. A
  // shorter initializer list leaves the remaining entries zero, because std::array
  // value-initialises missing elements.
  for (int i = 0; i < kEchoParamCount; ++i) *EchoParamField(echo, i) = values[i];
}

void SetReverbParams(ReverbRecord& reverb,
                     const std::array<int, kReverbCommandedParamCount>& values) {
  // Only the commanded reverb fields are written here. Other fields, such as the second diffusers
  // that DemoRoomParameters sets directly, keep their values.
  for (int i = 0; i < kReverbCommandedParamCount; ++i) *ReverbParamField(reverb, i) = values[i];
}

// Puts high in the upper byte and low in the lower byte, each cut to 8 bits: PackPair('A', 'B') is
// 0x4142.
int PackPair(int high, int low) {
  return ((high & 0xFF) << 8) | (low & 0xFF);
}

}  // namespace

// Ten bytes: header and code, one word at bytes 6 and 7, end marks at 8 and 9.
ProcessorReply ProcessorReply::Plain(int code, int word1) {
  ProcessorReply reply = StartReply(code, 10);
  PutWord(&reply.bytes[6], word1);
  return reply;
}

// Sixteen bytes: four words at bytes 6 through 13, end marks at 14 and 15.
ProcessorReply ProcessorReply::Words(int code, int word1, int word2, int word3, int word4) {
  ProcessorReply reply = StartReply(code, 16);
  PutWord(&reply.bytes[6], word1);
  PutWord(&reply.bytes[8], word2);
  PutWord(&reply.bytes[10], word3);
  PutWord(&reply.bytes[12], word4);
  return reply;
}

// Eighteen bytes: flag and extra as single masked bytes at 6 and 7, then four words from 8 to 15.
// This is the same layout WriteReport parses from a long command.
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

// Overwrites only EQ bands, filters, mixes, ganging and effect parameters on a fresh Setup.
Setup FactoryParameters() {
  // Setup's own initial values are the processor's for the volumes, delays, phases, mutes, the
  // microphone's levels, the diffusers without a command, the sources and the switches.
  Setup p;
  for (int c = 0; c < kOutputCount; ++c) {
    OutChannelRecord& out = p.outputs[c];
    // The freq word steps by 60 per band: band 0 gets 92, band 1 gets 152, band 2 gets 212.
    for (int b = 0; b < kOutputBandCount; ++b) out.bands[b] = Band(1, 0, 38, 120, 92 + 60 * b);
    out.hpf = Filter(0, 10);
    out.lpf = Filter(0, 760);
    // Outputs 1..6 and 7..12 each take the six digital channels in order.
    const int role = c % 6;
    // Roles 0 and 4 add Aux1 and BtL, roles 1 and 5 add Aux2 and BtR, and roles 2 and 3 add all
    // four at 94. For example, output index 10 has role 4 and hears kMixFL + 4 at 100.
    if (role == 0 || role == 4) {
      SetMix(out, {{kMixFL + role, 100}, {kMixAux1, 100}, {kMixBtL, 100}});
    } else if (role == 1 || role == 5) {
      SetMix(out, {{kMixFL + role, 100}, {kMixAux2, 100}, {kMixBtR, 100}});
    } else {
      SetMix(out,
             {{kMixFL + role, 100}, {kMixAux1, 94}, {kMixAux2, 94}, {kMixBtL, 94}, {kMixBtR, 94}});
    }
  }
  // Only the first two outputs also take the effect and microphone inputs. These lines must follow
  // the loop, whose SetMix would reset them to kMixOff.
  p.outputs[0].mix[kMixEffL] = p.outputs[0].mix[kMixMicDL] = 100;
  p.outputs[1].mix[kMixEffR] = p.outputs[1].mix[kMixMicDL] = 100;
  // Ganging starts from ResetToIdentity; DemoRoomParameters later writes its rows on top of this.
  p.ganging.ResetToIdentity();

  // The microphone's freq word steps by 65: 80, 145, 210 and so on.
  for (int b = 0; b < kMicBandCount; ++b) p.mic.bands[b] = Band(1, 0, 22, 120, 80 + 65 * b);
  p.mic.hpf = Filter(0, 100);
  p.mic.lpf = Filter(0, 700);

  for (int b = 0; b < kEffectBandCount; ++b) {
    // Echo and reverb bands share the same values, with freq at 200, 400, 600 and so on.
    p.echo.bands[b] = Band(1, 0, 22, 120, 200 + 200 * b);
    p.reverb.bands[b] = Band(1, 0, 22, 120, 200 + 200 * b);
  }
  p.echo.lpf = Filter(0, 710);
  SetEchoParams(p.echo, {90, 375, 100, 90, 360, 100, 120, 375, 120, 360});
  p.reverb.lpf = Filter(0, 710);
  SetReverbParams(p.reverb, {200, 200, 100, 20, 100, 25, 120, 106, 20, 120, 117});
  return p;
}

// Starts from the factory setup, so anything left untouched here, such as the fronts' delay, keeps
// its factory value.
Setup DemoRoomParameters() {
  Setup p = FactoryParameters();
  // Output indices 0..11 for this function. The subs sit at 2 and 8, which DemoProcessorStore also
  // relies on.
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
  // Turns off the bands from index from to the end and leaves their other fields alone;
  // quietBands(out, 0) turns off every band.
  auto quietBands = [](OutChannelRecord& out, int from) {
    for (int b = from; b < kOutputBandCount; ++b) out.bands[b].enable = 0;
  };

  // Mains: LR 24 dB high-pass at 80 Hz, a low shelf, a dip at 200 Hz,
  // presence, a notch at 3 kHz against the room's ring, and air.
  for (int c : {kFrontL, kFrontR}) {
    OutChannelRecord& out = p.outputs[c];
    out.hpf = Filter(6, 211);
    out.lpf = Filter(0, 771);
    out.bands[0] = Band(1, 1, 20, 140, 163);
    out.bands[1] = Band(1, 0, 30, 105, 304);
    out.bands[2] = Band(1, 0, 38, 110, 397);
    out.bands[3] = Band(1, 0, 25, 130, 538);
    out.bands[4] = Band(1, 4, 60, 120, 579);
    out.bands[5] = Band(1, 2, 15, 135, 701);
    // Bands 6 onward are off, so only the six set above act.
    quietBands(out, 6);
  }
  for (int c : {kSub, kSub2}) {
    OutChannelRecord& out = p.outputs[c];
    out.hpf = Filter(2, 93);   // BW 12 dB, 25 Hz
    out.lpf = Filter(6, 234);  // LR 24 dB, 100 Hz
    out.bands[0] = Band(1, 0, 20, 150, 163);
    out.bands[1] = Band(1, 0, 45, 90, 211);
    quietBands(out, 2);
    out.volume = 1030;
    out.delay = 97;  // 2 ms
  }
  // These lines override the shared sub settings after the loop: kSub2 gets a lower volume, a
  // longer delay and phase 1.
  p.outputs[kSub2].volume = 1020;
  p.outputs[kSub2].delay = 145;
  p.outputs[kSub2].phase = 1;

  OutChannelRecord& centre = p.outputs[kCentre];
  centre.hpf = Filter(6, 211);
  centre.bands[0] = Band(1, 0, 25, 135, 538);
  centre.bands[1] = Band(1, 0, 30, 110, 304);
  quietBands(centre, 2);
  centre.volume = 980;
  centre.delay = 49;

  for (int c : {kRearL, kRearR}) {
    OutChannelRecord& out = p.outputs[c];
    out.hpf = Filter(6, 234);
    out.lpf = Filter(2, 735);  // BW 12 dB, 14 kHz
    out.bands[0] = Band(1, 2, 20, 110, 649);
    quietBands(out, 1);
    out.volume = 970;
    out.delay = 481;  // 10 ms
  }
  for (int c : {kSideL, kSideR}) {
    OutChannelRecord& out = p.outputs[c];
    out.hpf = Filter(4, 252);  // BW 18 dB, 120 Hz
    // Every band is off; the sides keep the factory low-pass and change only the high-pass.
    quietBands(out, 0);
    out.volume = 960;
    out.delay = 289;  // 6 ms
  }
  for (int c : {kStageL, kStageR}) {
    OutChannelRecord& out = p.outputs[c];
    out.hpf = Filter(6, 275);
    out.lpf = Filter(6, 719);
    out.bands[0] = Band(1, 0, 45, 80, 560);
    quietBands(out, 1);
    out.volume = 950;
  }
  OutChannelRecord& booth = p.outputs[kBooth];
  booth.hpf = Filter(1, 211);
  quietBands(booth, 0);
  booth.volume = 900;
  booth.mute = 1;

  // Captures p by reference, so each call replaces that output's whole mix through SetMix.
  auto mix = [&p](int c, std::initializer_list<std::pair<int, int>> gains) {
    SetMix(p.outputs[c], gains);
  };
  mix(kFrontL, {{kMixFL, 100}, {kMixEffL, 100}, {kMixMicDL, 97}, {kMixAux1, 100}, {kMixBtL, 100}});
  mix(kFrontR, {{kMixFR, 100}, {kMixEffR, 100}, {kMixMicDL, 97}, {kMixAux2, 100}, {kMixBtR, 100}});
  // Both subs take the SUB input at 100 and the front, aux and Bluetooth pairs at 94.
  for (int c : {kSub, kSub2}) {
    mix(c, {{kMixSUB, 100},
            {kMixFL, 94},
            {kMixFR, 94},
            {kMixAux1, 94},
            {kMixAux2, 94},
            {kMixBtL, 94},
            {kMixBtR, 94}});
  }
  mix(kCentre, {{kMixCEN, 100},
                {kMixMicDL, 100},
                {kMixEffL, 94},
                {kMixEffR, 94},
                {kMixAux1, 94},
                {kMixAux2, 94}});
  mix(kRearL, {{kMixRL, 100}, {kMixEffL, 97}, {kMixAux3, 100}});
  mix(kRearR, {{kMixRR, 100}, {kMixEffR, 97}, {kMixAux4, 100}});
  mix(kSideL, {{kMixFL, 97}, {kMixRL, 97}, {kMixEffL, 100}});
  mix(kSideR, {{kMixFR, 97}, {kMixRR, 97}, {kMixEffR, 100}});
  mix(kStageL, {{kMixMicDL, 100}, {kMixFL, 90}, {kMixAux5, 100}});
  mix(kStageR, {{kMixMicDL, 100}, {kMixFR, 90}, {kMixAux6, 100}});
  mix(kBooth, {{kMixFL, 94}, {kMixFR, 94}, {kMixMicDL, 94}, {kMixAux7, 100}, {kMixAux8, 100}});

  // Vocal chain: rumble filter, warmth, presence, de-harsh, air.
  MicRecord& mic = p.mic;
  mic.bands[0] = Band(1, 1, 20, 100, 252);
  mic.bands[1] = Band(1, 0, 30, 105, 327);
  mic.bands[2] = Band(1, 0, 38, 112, 397);
  mic.bands[3] = Band(1, 0, 22, 125, 467);
  mic.bands[4] = Band(1, 0, 25, 130, 560);
  mic.bands[5] = Band(1, 0, 45, 95, 608);
  mic.bands[6] = Band(1, 2, 20, 130, 678);
  mic.hpf = Filter(2, 234);
  mic.lpf = Filter(6, 735);
  mic.effectVolume = 900;
  mic.feedback = 2;
  mic.noiseGate = 46;

  p.echo.bands[0] = Band(1, 0, 22, 110, 200);
  p.echo.bands[1] = Band(1, 0, 30, 125, 420);
  p.echo.bands[2] = Band(1, 2, 20, 100, 640);
  p.echo.lpf = Filter(6, 700);
  SetEchoParams(p.echo, {100, 420, 90, 100, 400, 85, 110, 300, 110, 320});

  p.reverb.bands[0] = Band(1, 1, 20, 100, 211);
  p.reverb.bands[1] = Band(1, 0, 38, 115, 397);
  p.reverb.bands[2] = Band(1, 0, 30, 110, 608);
  p.reverb.lpf = Filter(2, 690);
  SetReverbParams(p.reverb, {180, 160, 90, 30, 90, 35, 150, 110, 40, 130, 125});
  // Set directly, because SetReverbParams writes only the commanded parameters.
  p.reverb.earlyDiffuser2 = 112;
  p.reverb.decayDiffuser2 = 108;

  InputGainRecord& in = p.inputGain;
  in.level[kSourceDigital] = 1000;
  in.level[kSourceAnalog] = 950;
  in.level[kSourceBluetooth] = 900;
  in.mute[kSourceBluetooth] = 1;
  in.level[kSourceMic] = 1000;
  in.level[kSourceMusic] = 1000;
  in.sourceChoice = 1;
  in.digitalInput = 0;
  p.autoModeSwitching = 1;

  // Fronts, rears and stage monitors move in pairs.
  p.ganging.enabled = 1;
  // Each pair lives in the first channel's row as a bit mask, and the partner's row is cleared.
  // The fronts' row holds 3, the rears' row holds 48 (bits 4 and 5), and the stage monitors' row
  // holds 1536 (bits 9 and 10).
  p.ganging.SetRowBits(kFrontL, (1 << kFrontL) | (1 << kFrontR));
  p.ganging.SetRowBits(kFrontR, 0);
  p.ganging.SetRowBits(kRearL, (1 << kRearL) | (1 << kRearR));
  p.ganging.SetRowBits(kRearR, 0);
  p.ganging.SetRowBits(kStageL, (1 << kStageL) | (1 << kStageR));
  p.ganging.SetRowBits(kStageR, 0);
  return p;
}

// Copies at most 16 bytes and stops at text's terminator. Shorter names end in zeros from the
// zero-initialised array, and longer ones are cut with no terminator. text must not be null.
ProcessorPresetName PresetNameFrom(const char* text) {
  ProcessorPresetName name{};
  for (std::size_t i = 0; i < name.size() && text[i] != '\0'; ++i) {
    name[i] = static_cast<uint8_t>(text[i]);
  }
  return name;
}

ProcessorStore DemoProcessorStore() {
  ProcessorStore store;
  const Setup demo = DemoRoomParameters();
  store.current = demo;
  // The running setup and every memory start as the demo room. Indices 1..5 then vary a few
  // fields, while index 0 stays the plain demo.
  store.memories.fill(demo);

  Setup& ballad = store.memories[1];
  ballad.reverb.wetLevel = 200;
  ballad.reverb.decay = 200;
  ballad.echo.leftEchoRepeat = 60;
  ballad.echo.rightEchoRepeat = 55;
  ballad.mic.effectVolume = 950;

  Setup& rock = store.memories[2];
  // Indices 2 and 8 are the two sub outputs in DemoRoomParameters' layout.
  rock.outputs[2].volume = rock.outputs[8].volume = 1060;
  rock.outputs[0].bands[0].gain = rock.outputs[1].bands[0].gain = 160;
  rock.echo.leftEchoGain = rock.echo.rightEchoGain = 60;

  Setup& speech = store.memories[3];
  speech.echo.leftEchoGain = speech.echo.rightEchoGain = 0;
  speech.reverb.wetLevel = 40;
  speech.mic.feedback = 4;
  speech.mic.bands[0].gain = 80;

  Setup& jazz = store.memories[4];
  jazz.reverb.colour = 90;
  jazz.reverb.damping = 80;
  jazz.outputs[2].volume = jazz.outputs[8].volume = 990;

  Setup& kids = store.memories[5];
  // Every output drops 60 from its demo volume; for example, output 2 goes from 1030 to 970.
  for (OutChannelRecord& out : kids.outputs) out.volume -= 60;
  kids.mic.noiseGate = 52;

  // The seventh memory holds factory values under the name User 7.
  store.memories[6] = FactoryParameters();

  const char* names[kPresetNames] = {"KTV Party",   "Ballad",    "Rock Night", "Speech",
                                     "Jazz Lounge", "Kids Room", "User 7",     "Factory Setup"};
  for (int n = 0; n < kPresetNames; ++n) store.names[n] = PresetNameFrom(names[n]);
  return store;
}

namespace {

// Plain keeps only code and word1, and Words drops flag and extra. Full sends every field and is
// also reached by any value outside the enum, which falls out of the switch.
ProcessorReply ReplyOf(ReplyForm form, const LongCommand& f) {
  switch (form) {
    case ReplyForm::Plain:
      return ProcessorReply::Plain(f.code, f.word1);
    case ReplyForm::Words:
      return ProcessorReply::Words(f.code, f.word1, f.word2, f.word3, f.word4);
    case ReplyForm::Full:
      break;
  }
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

// FindCommand maps the code to a parameter reference, and unknown codes yield none. The value is
// decoded but not range-checked, so NoteRange can count an out-of-range value that is still
// stored.
std::optional<ParameterCommand> ReadParameterCommand(const ProcessorCommand& command) {
  const std::optional<ParamRef> ref = FindCommand(command.frame.code);
  if (!ref) return std::nullopt;
  // Single values come as short frames from the pages and as long ones from the paced
  // re-sends; both carry the value in word1. Everything else needs a long frame.
  if (Info(ref->param).kind != ParamKind::Value && !command.isLong) return std::nullopt;
  return ParameterCommand{*ref, DecodeParam(*ref, command.frame)};
}

std::optional<ParameterCommand> ApplyParameterCommand(Setup& setup,
                                                      const ProcessorCommand& command) {
  std::optional<ParameterCommand> read = ReadParameterCommand(command);
  if (read) SetParam(setup, read->ref, read->value);
  return read;
}

std::optional<ParameterCommand> ApplyGangedCommand(Setup& setup, const ProcessorCommand& command) {
  const std::optional<ParameterCommand> applied = ApplyParameterCommand(setup, command);
  // Returns before copying when nothing was set, ganging is off, or GangedParam excludes the
  // parameter.
  if (!applied || !setup.ganging.enabled || !GangedParam(applied->ref.param)) return applied;
  // The channel's gang is the first row holding it; the others of that row follow.
  const ParamRef& ref = applied->ref;
  // ref.a is the output channel. A channel that sits in no row keeps the change to itself.
  const std::optional<int> gang = setup.ganging.GangOf(ref.a);
  if (!gang) return applied;
  // Bit n marks output n. For example, with row 0 holding 3 and ref.a at 0, the value is copied to
  // output 1 under the same ref.b.
  const int members = setup.ganging.RowBits(*gang);
  for (int other = 0; other < kOutputCount; ++other) {
    if (other == ref.a || (members >> other & 1) == 0) continue;
    SetParam(setup, ParamRef{ref.param, other, ref.b}, applied->value);
  }
  return applied;
}

void AppendParameterReplies(const Setup& setup, std::vector<ProcessorReply>& out) {
  // Walks the reply layouts in table order, the order a sync uses, and each layout yields exactly
  // one reply.
  for (int i = 0; i < ReplyLayoutCount(); ++i) {
    const ReplyLayout& r = ReplyLayoutAt(i);
    LongCommand f{r.code, 0, 0, 0, 0, 0, 0};
    // A value layout gathers up to four single parameters into the four words, each taking field 0
    // of its value; an absent slot stays 0.
    if (r.kind == ParamKind::Value) {
      int* words[4] = {&f.word1, &f.word2, &f.word3, &f.word4};
      for (int w = 0; w < 4; ++w) {
        if (r.values[w]) *words[w] = GetParam(setup, *r.values[w]).f[0];
      }
    } else {
      // A composite reply carries the fields of its command; a filter's with flag 0.
      f = EncodeParam(r.target, GetParam(setup, r.target));
      if (r.kind == ParamKind::Filter) f.flag = 0;
    }
    out.push_back(ReplyOf(r.form, f));
  }
}

int NameReplyCode(int entry) {
  return PresetNameReplyCode(entry);
}

void AppendNameReplies(const ProcessorPresetName& name, int entry,
                       std::vector<ProcessorReply>& out) {
  const int code = NameReplyCode(entry);
  // Each entry's 16 bytes go out as two Words replies under code and code + 1, eight characters
  // each. The first character of each pair sits in the high byte, while the rename commands in
  // VirtualProcessor::Handle carry it in the low byte.
  for (int half = 0; half < 2; ++half) {
    const uint8_t* c = &name[8 * half];
    out.push_back(ProcessorReply::Words(code + half, PackPair(c[0], c[1]), PackPair(c[2], c[3]),
                                        PackPair(c[4], c[5]), PackPair(c[6], c[7])));
  }
}

}  // namespace vemora
