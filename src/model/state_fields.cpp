/*
 * Maps a ParamRef to a pointer at the Setup field that holds it, with one accessor per kind. Each
 * accessor returns null for an invalid ref or a family of another kind. StoreReply looks up the
 * reply layout for a frame's code and writes the frame into a setup through these accessors.
 * StoreReportedValue does the same for an InputGainRecord alone. A Value reply can carry up to
 * four values, one per word, each for its own ref.
 */
#include "model/state_fields.h"

namespace vemora {

// The index follows the echo numbering of the map, not the order of fields in the record; an index
// outside it gives null.
int32_t* EchoParamField(EchoRecord& e, int index) {
  switch (index) {
    case kEchoLeftGain:
      return &e.leftEchoGain;
    case kEchoLeftTime:
      return &e.leftEchoTime;
    case kEchoLeftRepeat:
      return &e.leftEchoRepeat;
    case kEchoRightGain:
      return &e.rightEchoGain;
    case kEchoRightTime:
      return &e.rightEchoTime;
    case kEchoRightRepeat:
      return &e.rightEchoRepeat;
    case kEchoLeftPreGain:
      return &e.leftPredelayGain;
    case kEchoLeftPreTime:
      return &e.leftPredelayTime;
    case kEchoRightPreGain:
      return &e.rightPredelayGain;
    case kEchoRightPreTime:
      return &e.rightPredelayTime;
    default:
      return nullptr;
  }
}

// Includes the two reported-only diffusers, so replies can store them even though no command sets
// them.
int32_t* ReverbParamField(ReverbRecord& r, int index) {
  switch (index) {
    case kReverbDirect:
      return &r.directLevel;
    case kReverbWet:
      return &r.wetLevel;
    case kReverbLeftPreGain:
      return &r.leftPredelayGain;
    case kReverbLeftPreTime:
      return &r.leftPredelayTime;
    case kReverbRightPreGain:
      return &r.rightPredelayGain;
    case kReverbRightPreTime:
      return &r.rightPredelayTime;
    case kReverbDecay:
      return &r.decay;
    case kReverbColour:
      return &r.colour;
    case kReverbDamping:
      return &r.damping;
    case kReverbEarlyDiffuser:
      return &r.earlyDiffuser;
    case kReverbDecayDiffuser:
      return &r.decayDiffuser;
    case kReverbEarlyDiffuser2:
      return &r.earlyDiffuser2;
    case kReverbDecayDiffuser2:
      return &r.decayDiffuser2;
    default:
      return nullptr;
  }
}

// ref.a selects the output channel, the source or the effect-parameter index, depending on the
// family. Families of other kinds give null.
int32_t* ValueField(Setup& s, const ParamRef& ref) {
  if (!ValidRef(ref)) return nullptr;
  const int a = ref.a;
  switch (ref.param) {
    case Param::OutputVolume:
      return &s.outputs[a].volume;
    case Param::OutputPhase:
      return &s.outputs[a].phase;
    case Param::OutputMute:
      return &s.outputs[a].mute;
    case Param::OutputDelay:
      return &s.outputs[a].delay;
    case Param::MicEffectLevel:
      return &s.mic.effectVolume;
    case Param::Feedback:
      return &s.mic.feedback;
    case Param::NoiseGate:
      return &s.mic.noiseGate;
    case Param::MicPhase:
      return &s.mic.phase;
    case Param::EchoParam:
      return EchoParamField(s.echo, a);
    case Param::ReverbParam:
      return ReverbParamField(s.reverb, a);
    case Param::SourceLevel:
      return &s.inputGain.level[a];
    case Param::SourceMute:
      return &s.inputGain.mute[a];
    case Param::SourcePhase:
      return &s.inputGain.phase[a];
    case Param::InputSource:
      return &s.inputGain.sourceChoice;
    case Param::DigitalInput:
      return &s.inputGain.digitalInput;
    case Param::AutoModeSwitching:
      return &s.autoModeSwitching;
    case Param::GangingEnabled:
      return &s.ganging.enabled;
    default:
      return nullptr;
  }
}

// Any ref without a value field reads as 0, so it looks the same as a stored zero.
int32_t ValueOf(const Setup& state, const ParamRef& ref) {
  const int32_t* field = ValueField(const_cast<Setup&>(state), ref);
  return field != nullptr ? *field : 0;
}

// Output bands are indexed by channel a and band b; the microphone and effect bands by a alone.
PeqBand* BandField(Setup& s, const ParamRef& ref) {
  if (!ValidRef(ref)) return nullptr;
  switch (ref.param) {
    case Param::OutputBand:
      return &s.outputs[ref.a].bands[ref.b];
    case Param::MicBand:
      return &s.mic.bands[ref.a];
    case Param::EchoBand:
      return &s.echo.bands[ref.a];
    case Param::ReverbBand:
      return &s.reverb.bands[ref.a];
    default:
      return nullptr;
  }
}

PassFilter* FilterField(Setup& s, const ParamRef& ref) {
  if (!ValidRef(ref)) return nullptr;
  switch (ref.param) {
    case Param::OutputLpf:
      return &s.outputs[ref.a].lpf;
    case Param::OutputHpf:
      return &s.outputs[ref.a].hpf;
    case Param::MicHpf:
      return &s.mic.hpf;
    case Param::MicLpf:
      return &s.mic.lpf;
    case Param::EchoLpf:
      return &s.echo.lpf;
    case Param::ReverbLpf:
      return &s.reverb.lpf;
    case Param::EchoHpf:
      return &s.echo.hpf;
    case Param::ReverbHpf:
      return &s.reverb.hpf;
    default:
      return nullptr;
  }
}

// Both mix families return the same array of all the channel's gains. Callers pick the group with
// MixGroupOfParam.
std::array<int32_t, kMixGainCount>* MixField(Setup& s, const ParamRef& ref) {
  if (!ValidRef(ref)) return nullptr;
  if (ref.param == Param::OutputMixFirst || ref.param == Param::OutputMixSecond) {
    return &s.outputs[ref.a].mix;
  }
  return nullptr;
}

namespace {

template <typename FieldOf>
bool StoreValues(const ReplyLayout& layout, const LongCommand& reply, FieldOf fieldOf) {
  const int words[4] = {reply.word1, reply.word2, reply.word3, reply.word4};
  bool stored = false;
  for (int w = 0; w < 4; ++w) {
    if (!layout.values[w]) continue;
    int32_t* field = fieldOf(*layout.values[w]);
    if (field == nullptr) continue;
    *field = Info(layout.values[w]->param).boolean ? (words[w] != 0 ? 1 : 0) : words[w];
    stored = true;
  }
  return stored;
}

}  // namespace

bool StoreReply(Setup& state, const LongCommand& reply) {
  // A code with no reply layout stores nothing and gives false.
  const ReplyLayout* layout = FindReply(reply.code);
  return layout != nullptr && StoreReply(state, *layout, reply);
}

bool StoreReply(Setup& state, const ReplyLayout& layout, const LongCommand& reply) {
  const ParamRef& t = layout.target;
  switch (layout.kind) {
    case ParamKind::Band:
      // For band, filter and mix replies the layout fixes the target, and the decoders write
      // straight into the record.
      DecodeBand(reply, *BandField(state, t));
      return true;
    case ParamKind::Filter:
      DecodeFilter(reply, *FilterField(state, t));
      return true;
    case ParamKind::Mix:
      DecodeMix(reply, MixGroupOfParam(t.param), *MixField(state, t));
      return true;
    case ParamKind::GangRow: {
      // The row comes from word1, not from the code; a row outside the table is dropped.
      const int row = reply.word1;
      if (row < 0 || row >= kGangSize) return false;
      state.ganging.SetRowBits(row, reply.word2);
      return true;
    }
    case ParamKind::Value:
      return StoreValues(layout, reply,
                         [&state](const ParamRef& ref) { return ValueField(state, ref); });
  }
  return false;
}

bool StoreReportedValue(InputGainRecord& record, int code, int word1, int word2) {
  const ReplyLayout* layout = FindReply(code);
  // Only Value layouts apply. The level, mute, source and digital-input fields are the only ones
  // this record can take, so source phase is skipped.
  if (layout == nullptr || layout->kind != ParamKind::Value) return false;
  auto field = [&record](const ParamRef& ref) -> int32_t* {
    switch (ref.param) {
      case Param::SourceLevel:
        return &record.level[ref.a];
      case Param::SourceMute:
        return &record.mute[ref.a];
      case Param::InputSource:
        return &record.sourceChoice;
      case Param::DigitalInput:
        return &record.digitalInput;
      default:
        return nullptr;
    }
  };
  // If the layout's target is not one of these fields the whole reply is refused, even when other
  // slots could have been stored.
  if (field(layout->target) == nullptr) return false;
  // The frame is rebuilt from the two given words, with words 3 and 4 set to zero.
  return StoreValues(*layout, LongCommand{code, 0, word1, word2, 0, 0, 0}, field);
}

}  // namespace vemora
