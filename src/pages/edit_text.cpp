/*
 * Turns a ParamRef and its int32 field values into the words and units the pages use, with every
 * word looked up through Tr/UiText in the chosen language. ParamLabel says which parameter it is,
 * and FieldLabel names one field within it. FieldValueText formats a field first by the
 * parameter's kind and then, for plain values, by the Param itself. ValueChangeText joins label
 * and values for each field that differs, EditText puts the parameter's label in front, and
 * GroupText sums up an EditGroup by its first edit and a count of further distinct parameters.
 * Caption tables are indexed by a parameter's index only after a bounds check.
 */
#include "pages/edit_text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "model/peq.h"
#include "model/values.h"
#include "pages/matrix_page.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

std::string Pick(const UiText& t, bool chinese) {
  return t.In(chinese);
}

// One caption per EchoParam index, in the order EffectParamCaption looks them up.
constexpr std::array<UiText, kEchoParamCount> kEchoCaptions = {{
    Tr("echo", "L Echo gain"),
    Tr("echo", "L Echo times"),
    Tr("echo", "L Echo repeat"),
    Tr("echo", "R Echo gain"),
    Tr("echo", "R Echo times"),
    Tr("echo", "R Echo repeat"),
    Tr("echo", "L Predelay gain"),
    Tr("echo", "L Predelay time"),
    Tr("echo", "R Predelay gain"),
    Tr("echo", "R Predelay time"),
}};

constexpr std::array<UiText, kReverbParamCount> kReverbCaptions = {{
    Tr("reverb", "DIR"),
    Tr("reverb", "WET"),
    Tr("reverb", "L Predelay gain"),
    Tr("reverb", "L Predelay time"),
    Tr("reverb", "R Predelay gain"),
    Tr("reverb", "R Predelay time"),
    Tr("reverb", "Decay"),
    Tr("reverb", "Color"),
    Tr("reverb", "Damping"),
    Tr("reverb", "Early diffuser"),
    Tr("reverb", "Decay diffuser"),
    Tr("reverb", "Early diffuser 2"),
    Tr("reverb", "Decay diffuser 2"),
}};

// Indexed by a source parameter's ref.a; an index outside the table is shown as its one-based
// number instead.
constexpr std::array<UiText, kSourceCount> kSources = {{
    Tr("sources", "SPDIF"),
    Tr("sources", "ANALOG"),
    Tr("sources", "BT"),
    Tr("sources", "MIC"),
    Tr("sources", "MUSIC"),
}};

// Zero-based channel to the one-based name shown on the pages: c = 2 gives "CH3".
std::string Channel(int c) {
  return "CH" + std::to_string(c + 1);
}

// Bands, sources and gang members are counted from 1 on screen: n = 0 gives "1".
std::string Number(int n) {
  return std::to_string(n + 1);
}

// Strips leading spaces only. A string of nothing but spaces comes back unchanged, because
// find_first_not_of then returns npos.
std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? text : text.substr(first);
}

// The sign is judged from GainDb, not from the text: only gains above 0 dB get a "+". Zero and
// negative gains keep whatever FormatGain writes.
std::string SignedGain(int code) {
  const std::string text = Trimmed(FormatGain(code));
  return (GainDb(code) > 0 ? "+" : "") + text + " dB";
}

std::string OnOff(int32_t value, bool chinese) {
  return value != 0 ? Tr("edits", "on").In(chinese) : Tr("edits", "off").In(chinese);
}

}  // namespace

// Empty for any other family or an out-of-range index, so ParamLabel's "Echo: " or "Reverb: " then
// ends at the colon.
std::string EffectParamCaption(Param family, int index, bool chinese) {
  if (family == Param::EchoParam && index >= 0 && index < kEchoParamCount)
    return Pick(kEchoCaptions[static_cast<std::size_t>(index)], chinese);
  if (family == Param::ReverbParam && index >= 0 && index < kReverbParamCount)
    return Pick(kReverbCaptions[static_cast<std::size_t>(index)], chinese);
  return {};
}

std::string ParamLabel(const ParamRef& ref, bool chinese) {
  const std::string mic = Tr("edits", "Mic").In(chinese);
  const std::string echo = Tr("edits", "Echo").In(chinese);
  const std::string reverb = Tr("edits", "Reverb").In(chinese);
  const std::string band = Tr("edits", " band ").In(chinese);
  switch (ref.param) {
    case Param::OutputBand:
      return Channel(ref.a) + band + Number(ref.b);
    case Param::OutputVolume:
      return Channel(ref.a) + Tr("edits", " volume").In(chinese);
    case Param::OutputPhase:
      return Channel(ref.a) + Tr("edits", " phase").In(chinese);
    case Param::OutputMute:
      return Channel(ref.a) + Tr("edits", " mute").In(chinese);
    case Param::OutputLpf:
      return Channel(ref.a) + Tr("edits", " low-pass").In(chinese);
    case Param::OutputHpf:
      return Channel(ref.a) + Tr("edits", " high-pass").In(chinese);
    case Param::OutputDelay:
      return Channel(ref.a) + Tr("edits", " delay").In(chinese);
    // Both halves of a channel's mix share one label; FieldLabel tells their inputs apart.
    case Param::OutputMixFirst:
    case Param::OutputMixSecond:
      return Channel(ref.a) + Tr("edits", " mix").In(chinese);
    case Param::MicBand:
      return mic + band + Number(ref.a);
    case Param::MicHpf:
      return mic + Tr("edits", " high-pass").In(chinese);
    case Param::MicLpf:
      return mic + Tr("edits", " low-pass").In(chinese);
    case Param::MicEffectLevel:
      return mic + Tr("edits", " effect level").In(chinese);
    case Param::Feedback:
      return Tr("edits", "Feedback").In(chinese);
    case Param::NoiseGate:
      return Tr("edits", "Noise gate").In(chinese);
    case Param::MicPhase:
      return mic + Tr("edits", " phase").In(chinese);
    case Param::EchoBand:
      return echo + band + Number(ref.a);
    case Param::EchoLpf:
      return echo + Tr("edits", " low-pass").In(chinese);
    case Param::EchoHpf:
      return echo + Tr("edits", " high-pass").In(chinese);
    case Param::EchoParam:
      return echo + ": " + EffectParamCaption(ref.param, ref.a, chinese);
    case Param::ReverbBand:
      return reverb + band + Number(ref.a);
    case Param::ReverbLpf:
      return reverb + Tr("edits", " low-pass").In(chinese);
    case Param::ReverbHpf:
      return reverb + Tr("edits", " high-pass").In(chinese);
    case Param::ReverbParam:
      return reverb + ": " + EffectParamCaption(ref.param, ref.a, chinese);
    case Param::SourceLevel:
    case Param::SourceMute:
    // The three source parameters share the lookup of the source's name and differ only in the
    // suffix.
    case Param::SourcePhase: {
      const std::string source = ref.a >= 0 && ref.a < kSourceCount
                                     ? Pick(kSources[static_cast<std::size_t>(ref.a)], chinese)
                                     : Number(ref.a);
      if (ref.param == Param::SourceLevel) return source + Tr("edits", " level").In(chinese);
      if (ref.param == Param::SourceMute) return source + Tr("edits", " mute").In(chinese);
      return source + Tr("edits", " phase").In(chinese);
    }
    case Param::InputSource:
      return Tr("edits", "Audio in").In(chinese);
    case Param::DigitalInput:
      return Tr("edits", "Digital input").In(chinese);
    case Param::AutoModeSwitching:
      return Tr("edits", "Auto mode switching").In(chinese);
    case Param::GangingEnabled:
      return Tr("edits", "Ganging").In(chinese);
    case Param::GangRow:
      return Tr("edits", "Gang of output ").In(chinese) + Number(ref.a);
  }
  // Reached for a Param the switch does not name; ParamName then supplies the label.
  return ParamName(ref);
}

// Returns "" for Value and GangRow kinds, for a band's enable switch and for a band field outside
// 0..4. ValueChangeText then writes the values without a name in front.
std::string FieldLabel(const ParamRef& ref, int field, bool chinese) {
  switch (Info(ref.param).kind) {
    case ParamKind::Band: {
      // The switch needs no label: its values, "on" and "bypassed", say what changed.
      if (field == kBandEnable) return {};
      static constexpr std::array<UiText, 5> kFields = {
          {Tr("edits.field", "on"), Tr("edits.field", "type"), Tr("edits.field", "Q"),
           Tr("edits.field", "freq"), Tr("edits.field", "gain")}};
      return field >= 0 && field < 5 ? Pick(kFields[static_cast<std::size_t>(field)], chinese) : "";
    }
    case ParamKind::Filter:
      // Any filter field other than kFilterType is labelled "freq".
      return field == kFilterType ? Tr("edits", "type").In(chinese)
                                  : Tr("edits", "freq").In(chinese);
    case ParamKind::Mix:
      // A mix field is named by the input it mixes: the group's first input plus the field's
      // index.
      return MixInputLabel(MixGroupFirstInput(MixGroupOfParam(ref.param)) + field);
    case ParamKind::Value:
    case ParamKind::GangRow:
      return {};
  }
  return {};
}

// BandTypeLabel decides which codes are known. A known code indexes kNames directly, so every code
// it labels must lie below kBandTypeCount.
std::string BandTypeText(int type, bool chinese) {
  static constexpr std::array<UiText, kBandTypeCount> kNames = {
      {Tr("band_type", "Peak"), Tr("band_type", "Losh"), Tr("band_type", "Hish"),
       Tr("band_type", "Pass"), Tr("band_type", "Noch")}};
  if (BandTypeLabel(type) == nullptr) return std::to_string(type);
  return kNames[static_cast<std::size_t>(type)].In(chinese);
}

// An unknown code gives its decimal number. A slope type returns the processor's label unchanged
// in both languages.
std::string PassTypeText(int type, bool chinese) {
  const PassTypeInfo* info = FindPassType(type);
  if (info == nullptr) return std::to_string(type);
  // The slopes' labels are units and family letters; only the flat type is a word.
  if (info->family == PassFamily::None) return Tr("pass_type", "By pass").In(chinese);
  return info->label;
}

// Band, Filter, Mix and GangRow kinds return from the first switch; only the Value kind goes on to
// the switch on the specific Param.
std::string FieldValueText(const ParamRef& ref, int field, int32_t value, bool chinese) {
  switch (Info(ref.param).kind) {
    case ParamKind::Band:
      switch (field) {
        case kBandEnable:
          return value != 0 ? Tr("edits", "on").In(chinese) : Tr("edits", "bypassed").In(chinese);
        case kBandType:
          return BandTypeText(value, chinese);
        case kBandQ:
          return Trimmed(FormatQ(value));  // the field label says "Q"
        case kBandFreq:
          return Trimmed(FormatFreq(value)) + " Hz";
        default:
          // Every band field other than enable, type, Q and freq is formatted as a signed gain.
          return SignedGain(value);
      }
    case ParamKind::Filter:
      if (field == kFilterType) return PassTypeText(value, chinese);
      return Trimmed(FormatFreq(value)) + " Hz";
    case ParamKind::Mix:
      return Trimmed(FormatMixGain(value)) + " dB";
    case ParamKind::GangRow: {
      std::string members;
      // A gang row is a bit mask over kGangSize outputs, and a set bit c lists output c+1.
      // Example: value 5 (bits 0 and 2) gives "1+3", and value 0 gives "-".
      for (int c = 0; c < kGangSize; ++c) {
        if ((value >> c & 1) == 0) continue;
        members += (members.empty() ? "" : "+") + Number(c);
      }
      return members.empty() ? "-" : members;
    }
    case ParamKind::Value:
      break;
  }
  switch (ref.param) {
    case Param::OutputVolume:
    case Param::SourceLevel:
    case Param::MicEffectLevel:
      return Trimmed(FormatVolume(value)) + " dB";
    case Param::NoiseGate:
      return Trimmed(FormatLineLevel(value)) + " dB";
    case Param::OutputDelay:
      return Trimmed(FormatDelayMs(value));
    case Param::OutputPhase:
    case Param::SourcePhase:
    case Param::MicPhase:
      return value != 0 ? Tr("edits", "inverted").In(chinese) : Tr("edits", "normal").In(chinese);
    case Param::OutputMute:
    case Param::SourceMute:
      return value != 0 ? Tr("edits", "muted").In(chinese) : Tr("edits", "unmuted").In(chinese);
    case Param::AutoModeSwitching:
    case Param::GangingEnabled:
      return OnOff(value, chinese);
    // Any other single-value parameter shows its raw integer.
    default:
      return std::to_string(value);
  }
}

std::string ValueChangeText(const ParamRef& ref, const ParamValue& from, const ParamValue& to,
                            bool chinese) {
  std::string text;
  // Only fields below FieldCount(ref.param) are compared. When none differ, the result is empty.
  for (int f = 0; f < FieldCount(ref.param); ++f) {
    const auto i = static_cast<std::size_t>(f);
    if (from.f[i] == to.f[i]) continue;
    if (!text.empty()) text += ", ";
    const std::string field = FieldLabel(ref, f, chinese);
    if (!field.empty()) text += field + " ";
    // Each differing field gives "name old → new". The differing fields are joined by ", " in
    // field order, for example "gain +3.0 dB → 0.0 dB, freq 1000 Hz → 2000 Hz".
    text += FieldValueText(ref, f, from.f[i], chinese) + " → " +
            FieldValueText(ref, f, to.f[i], chinese);
  }
  return text;
}

std::string EditText(const Edit& edit, bool chinese) {
  const std::string change = ValueChangeText(edit.ref, edit.before, edit.after, chinese);
  // An edit that changes no field yields the bare label, with no trailing space.
  return ParamLabel(edit.ref, chinese) + (change.empty() ? "" : " " + change);
}

// An empty group gives empty text. Distinct parameters are counted in order of first appearance,
// so editing the same parameter again does not raise the count. Example: edits of CH1 band 2, CH2
// band 2 and CH1 band 2 give the first edit's text plus " (and 1 more)".
std::string GroupText(const EditGroup& group, bool chinese) {
  if (group.Empty()) return {};
  std::vector<ParamRef> refs;
  for (const Edit& edit : group.edits) {
    if (std::find(refs.begin(), refs.end(), edit.ref) == refs.end()) refs.push_back(edit.ref);
  }
  std::string text = EditText(group.edits.front(), chinese);
  if (refs.size() > 1) {
    const std::string more = std::to_string(refs.size() - 1);
    // The count is substituted through QString's arg, so a translation can put "%1" wherever its
    // grammar needs it.
    text +=
        Tr("edits", " (and %1 more)").Q(chinese).arg(QString::fromStdString(more)).toStdString();
  }
  return text;
}

}  // namespace vemora
