/*
 * Builds the table of effect-file keys once, in page order. A Builder stamps the current page and
 * channel onto each key it appends, together with the key's default, parameter and field.
 * FiledParams derives the distinct parameters from keys that carry a value field, and IsFiled
 * searches that list. KeyValueField turns a key's field into an index into the parameter's value.
 * EffectKeyField turns it into a pointer to the matching int32 in a Setup.
 */
#include "model/effect_keys.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "model/setup.h"
#include "model/state_fields.h"

namespace vemora {

namespace {

// A file without a band's enable key had that band switched on in the processor by every
// import, so it reads as on: what the editor shows is what the processor runs.
constexpr int kBandEnableDefault = 1;
constexpr int kBandTypeDefault = 0;
constexpr int kBandQDefault = 21;
constexpr int kBandFreqDefault = 333;
constexpr int kBandGainDefault = 120;
constexpr int kMixDefault = 100;
constexpr int kEchoParamDefault = 1;
// Each output channel writes this many INA keys and this many INB keys.
constexpr int kMixFileSlots = 10;

// snprintf into 64 bytes, so longer text is cut off. The format takes a string, then an int. For
// example, Format("MC%s_PEQ0%d_", "MIC", 10) gives "MCMIC_PEQ010_".
std::string Format(const char* format, const char* text, int number) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, text, number);
  return buffer;
}

// Holds the page and channel currently being written, so each Add call only names what differs
// between keys.
class Builder {
 public:
  explicit Builder(std::vector<EffectFileKey>& keys) : m_keys(keys) {}

  // The channel defaults to 0, so switching to a non-output page also resets it.
  void Page(EffectFilePage page, int channel = 0) {
    m_page = page;
    m_channel = channel;
  }

  void Add(std::string key, int def, ParamRef param, FileField field = FileField::Value,
           int index = 0, bool nonZeroIsOne = false) {
    EffectFileKey k;
    k.key = std::move(key);
    k.defaultValue = def;
    k.page = m_page;
    k.channel = m_channel;
    k.param = param;
    k.field = field;
    k.index = index;
    k.nonZeroIsOne = nonZeroIsOne;
    m_keys.push_back(std::move(k));
  }

  // The five keys of each band: the number counts from 1 behind the digit 0 ("PEQ010").
  void Bands(const char* format, const char* prefix, int count,
             const std::function<ParamRef(int)>& band, bool enableNonZeroIsOne) {
    // The five parts of a band, in the order they are written, each with its file field and the
    // default a missing key reads as.
    static const struct {
      const char* suffix;
      FileField field;
      int def;
    } kParts[] = {{"EN", FileField::BandEnable, kBandEnableDefault},
                  {"TYPE", FileField::BandType, kBandTypeDefault},
                  {"Q", FileField::BandQ, kBandQDefault},
                  {"FREQ", FileField::BandFreq, kBandFreqDefault},
                  {"BOOST", FileField::BandGain, kBandGainDefault}};
    for (int b = 0; b < count; ++b) {
      for (const auto& part : kParts) {
        // For example, "%sPEQ0%d_" with prefix "DLY_" and b = 0 gives "DLY_PEQ01_EN" and the four
        // keys after it. Only the enable key can get nonZeroIsOne, and only when the caller asks
        // for it.
        Add(Format(format, prefix, b + 1) + part.suffix, part.def, band(b), part.field, 0,
            part.field == FileField::BandEnable && enableNonZeroIsOne);
      }
    }
  }

  // Four keys that share one high-pass and one low-pass ParamRef. Type defaults to 0; each
  // frequency takes the default passed in.
  void Filters(const std::string& prefix, ParamRef hpf, int hpfFreqDefault, ParamRef lpf,
               int lpfFreqDefault) {
    Add(prefix + "HPF_TYPE", 0, hpf, FileField::FilterType);
    Add(prefix + "HPF_FREQ", hpfFreqDefault, hpf, FileField::FilterFreq);
    Add(prefix + "LPF_TYPE", 0, lpf, FileField::FilterType);
    Add(prefix + "LPF_FREQ", lpfFreqDefault, lpf, FileField::FilterFreq);
  }

 private:
  std::vector<EffectFileKey>& m_keys;
  EffectFilePage m_page = EffectFilePage::InputGain;
  int m_channel = 0;
};

std::vector<EffectFileKey> BuildKeys() {
  using P = Param;
  std::vector<EffectFileKey> keys;
  Builder k(keys);

  k.Page(EffectFilePage::InputGain);
  // Three source levels only, each defaulting to 0.
  k.Add("SPDIF_VOL", 0, {P::SourceLevel, kSourceDigital});
  k.Add("ANALOG_VOL", 0, {P::SourceLevel, kSourceAnalog});
  k.Add("BT_VOL", 0, {P::SourceLevel, kSourceBluetooth});

  k.Page(EffectFilePage::Mic);
  // The microphone is the only page whose band enable is stored as 0 or 1 whatever nonzero value
  // is read.
  k.Bands(
      "MC%s_PEQ0%d_", "MIC", kMicBandCount,
      [](int b) {
        return ParamRef{P::MicBand, b};
      },
      true);
  k.Filters("MCMIC_", {P::MicHpf}, 0, {P::MicLpf}, 0);
  k.Add("MCMIC_FB", 0, {P::Feedback});
  k.Add("MCMIC_NOISE_GATE", 0, {P::NoiseGate});
  k.Add("MCMIC_EFF_VOL", 0, {P::MicEffectLevel});

  k.Page(EffectFilePage::Echo);
  k.Bands(
      "%sPEQ0%d_", "DLY_", kEffectBandCount,
      [](int b) {
        return ParamRef{P::EchoBand, b};
      },
      false);
  k.Filters("DLY_", {P::EchoHpf}, 0, {P::EchoLpf}, 0);
  // The keys are written in this list's order, which is not the order of the parameter indices
  // they name.
  const struct {
    const char* key;
    int param;
  } kEcho[] = {
      {"DLY_LEFT_GAIN", kEchoLeftGain},          {"DLY_LEFT_REPEAT", kEchoLeftRepeat},
      {"DLY_LEFT_TIMES", kEchoLeftTime},         {"DLY_LEFT_PRE_GAIN", kEchoLeftPreGain},
      {"DLY_LEFT_PRE_TIME", kEchoLeftPreTime},   {"DLY_RIGHT_GAIN", kEchoRightGain},
      {"DLY_RIGHT_REPEAT", kEchoRightRepeat},    {"DLY_RIGHT_TIMES", kEchoRightTime},
      {"DLY_RIGHT_PRE_GAIN", kEchoRightPreGain}, {"DLY_RIGHT_PRE_TIME", kEchoRightPreTime}};
  // Every echo parameter key reads as 1 when it is missing.
  for (const auto& e : kEcho) k.Add(e.key, kEchoParamDefault, {P::EchoParam, e.param});

  k.Page(EffectFilePage::Reverb);
  k.Bands(
      "%sPEQ0%d_", "REV_", kEffectBandCount,
      [](int b) {
        return ParamRef{P::ReverbBand, b};
      },
      false);
  k.Filters("REV_", {P::ReverbHpf}, 0, {P::ReverbLpf}, 0);
  const struct {
    const char* key;
    int param;
  } kReverb[] = {{"REV_PRE_DELAY_LEFT", kReverbLeftPreTime},
                 {"REV_PRE_DELAY_RIGHT", kReverbRightPreTime},
                 {"REV_PRE_DELAY_LVOL", kReverbLeftPreGain},
                 {"REV_PRE_DELAY_RVOL", kReverbRightPreGain},
                 {"REV_EARLEY_DIFF1", kReverbEarlyDiffuser},
                 {"REV_EARLEY_DIFF2", kReverbEarlyDiffuser2},
                 {"REV_DECAY_DIFF1", kReverbDecayDiffuser},
                 {"REV_DECAY_DIFF2", kReverbDecayDiffuser2},
                 {"REV_DECAY", kReverbDecay},
                 {"REV_COLOR", kReverbColour},
                 {"REV_DAMPING", kReverbDamping},
                 {"REV_DIR_VOL", kReverbDirect},
                 {"REV_WET_VOL", kReverbWet}};
  // Every reverb parameter key reads as 0 when it is missing.
  for (const auto& r : kReverb) k.Add(r.key, 0, {P::ReverbParam, r.param});

  for (int c = 0; c < kOutputCount; ++c) {
    k.Page(EffectFilePage::Output, c);
    char prefix[8];
    // Channel 0 gives "CH01" and channel 11 gives "CH12". The 8-byte buffer holds "CH", two digits
    // and the terminator.
    std::snprintf(prefix, sizeof prefix, "CH%02d", c + 1);
    const std::string p = prefix;
    k.Bands(
        "%s_PEQ0%d_", prefix, kOutputBandCount,
        [c](int b) {
          return ParamRef{P::OutputBand, c, b};
        },
        false);
    for (int d = 0; d < kMixFileSlots; ++d) {
      // The prefix already starts with "CH", so channel 1, slot 0 gives the key "CHCH01_INA1".
      const std::string key = Format("CH%s_INA%d", prefix, d + 1);
      // The first kMixFirstGroupCount INA slots file mix gains 0 upward; the remaining slots fall
      // through to the spare field.
      if (d < kMixFirstGroupCount) {
        k.Add(key, kMixDefault, {P::OutputMixFirst, c}, FileField::MixGain, d);
      } else {
        // Every remaining INA key points at the same spare field, with index 0.
        k.Add(key, kMixDefault, {P::OutputMixFirst, c}, FileField::MixSpare);
      }
    }
    for (int d = 0; d < kMixFileSlots; ++d) {
      // INB slot d files mix gain kMixFirstGroupCount + d, continuing after the first group.
      k.Add(Format("CH%s_INB%d", prefix, d + 1), kMixDefault, {P::OutputMixSecond, c},
            FileField::MixGain, kMixFirstGroupCount + d);
    }
    for (int d = 0; d < kInputFlagCount; ++d) {
      // The input flags are filed under the first mix group's ParamRef, but their field makes
      // KeyValueField return -1, so they add no parameter.
      k.Add(Format("CH%s_mute%d", prefix, d + 1), 0, {P::OutputMixFirst, c}, FileField::InputFlag,
            d);
    }
    // The low-pass frequency defaults to 600, the high-pass to 0.
    k.Filters(p + "_", {P::OutputHpf, c}, 0, {P::OutputLpf, c}, 600);
    k.Add(p + "_VOLUME", 1000, {P::OutputVolume, c});
    k.Add(p + "_DELAY", 0, {P::OutputDelay, c});
    k.Add(p + "_PHASE", 0, {P::OutputPhase, c});
    k.Add(p + "_MUTE", 0, {P::OutputMute, c});
  }
  return keys;
}

}  // namespace

const std::vector<EffectFileKey>& EffectFileKeys() {
  // A function-local static, so the key list is built on the first call only, and that
  // initialisation is thread-safe.
  static const std::vector<EffectFileKey> keys = BuildKeys();
  return keys;
}

const std::vector<ParamRef>& FiledParams() {
  // Keys whose KeyValueField is negative are skipped. Each ParamRef is added the first time it
  // appears, so the five keys of one band collapse into one entry.
  static const std::vector<ParamRef> filed = [] {
    std::vector<ParamRef> refs;
    for (const EffectFileKey& key : EffectFileKeys()) {
      if (KeyValueField(key) < 0) continue;
      if (std::find(refs.begin(), refs.end(), key.param) == refs.end()) refs.push_back(key.param);
    }
    return refs;
  }();
  return filed;
}

bool IsFiled(const ParamRef& ref) {
  const auto& filed = FiledParams();
  // A linear search of the filed list.
  return std::find(filed.begin(), filed.end(), ref) != filed.end();
}

int KeyValueField(const EffectFileKey& key) {
  switch (key.field) {
    case FileField::Value:
      return 0;
    case FileField::BandEnable:
      return kBandEnable;
    case FileField::BandType:
      return kBandType;
    case FileField::BandQ:
      return kBandQ;
    case FileField::BandFreq:
      return kBandFreq;
    case FileField::BandGain:
      return kBandGain;
    case FileField::FilterType:
      return kFilterType;
    case FileField::FilterFreq:
      return kFilterFreq;
    case FileField::MixGain:
      // The mix input's position inside its own group: the key's index minus the first input of
      // the group it falls in.
      return key.index - MixGroupFirstInput(MixGroupOf(key.index));
    case FileField::MixSpare:
    case FileField::InputFlag:
      return -1;
  }
  return -1;
}

// Returns nullptr when BandField or FilterField has no record for the ParamRef, or when a mix or
// flag index is out of range.
int32_t* EffectKeyField(Setup& state, const EffectFileKey& key) {
  const ParamRef& p = key.param;
  switch (key.field) {
    case FileField::Value:
      return ValueField(state, p);
    case FileField::BandEnable:
    case FileField::BandType:
    case FileField::BandQ:
    case FileField::BandFreq:
    case FileField::BandGain: {
      PeqBand* band = BandField(state, p);
      if (band == nullptr) return nullptr;
      switch (key.field) {
        case FileField::BandEnable:
          return &band->enable;
        case FileField::BandType:
          return &band->type;
        case FileField::BandQ:
          return &band->q;
        case FileField::BandFreq:
          return &band->freq;
        default:
          return &band->gain;
      }
    }
    case FileField::FilterType:
    case FileField::FilterFreq: {
      PassFilter* filter = FilterField(state, p);
      if (filter == nullptr) return nullptr;
      return key.field == FileField::FilterType ? &filter->type : &filter->freq;
    }
    case FileField::MixGain:
      if (key.index < 0 || key.index >= kMixGainCount) return nullptr;
      // The channel comes from the key's page channel, which BuildKeys sets to 0..kOutputCount-1
      // for output keys.
      return &state.outputs[static_cast<std::size_t>(key.channel)].mix[key.index];
    case FileField::MixSpare:
      // A single field per channel, so the index is not used.
      return &state.outputs[static_cast<std::size_t>(key.channel)].mixFirstGroupSpare;
    case FileField::InputFlag:
      if (key.index < 0 || key.index >= kInputFlagCount) return nullptr;
      return &state.outputs[static_cast<std::size_t>(key.channel)].inputFlags[key.index];
  }
  return nullptr;
}

}  // namespace vemora
