#include "presets/effect_file.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "model/peq.h"
#include "model/scales.h"
#include "model/values.h"

namespace vemora {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string NotAnEffectFileReason() {
  return std::string("no [") + kEffectFileSection + "] section: not an effect file";
}

EffectFileResult FromIo(const ProfileIoResult& io) {
  EffectFileResult result;
  result.ok = io.Ok();
  result.path = io.path;
  result.reason = io.reason;
  return result;
}

}  // namespace

std::string EffectFileResult::Message(bool chinese) const {
  if (chinese && reason == NotAnEffectFileReason()) {
    return path + ": 没有 [" + kEffectFileSection + "] 段，不是参数文件";
  }
  return path + ": " + FileReasonIn(reason, chinese);
}

void ReadEffectKeys(const ProfileFile& profile, EditorState& state) {
  for (const EffectFileKey& key : EffectFileKeys()) {
    int32_t* field = EffectKeyField(state, key);
    if (field == nullptr) continue;
    const int value = profile.GetInt(kEffectFileSection, key.key, key.defaultValue);
    *field = key.nonZeroIsOne ? (value != 0 ? 1 : 0) : value;
  }
}

void WriteEffectKeys(const EditorState& state, ProfileFile& profile) {
  // Read-only use of the field map.
  EditorState& fields = const_cast<EditorState&>(state);
  for (const EffectFileKey& key : EffectFileKeys()) {
    const int32_t* field = EffectKeyField(fields, key);
    if (field != nullptr) profile.SetInt(kEffectFileSection, key.key, *field);
  }
}

EffectFileResult ReadEffectFile(const std::string& path, EditorState& state) {
  ProfileFile profile;
  const ProfileIoResult io = profile.Load(path);
  if (!io.Ok()) return FromIo(io);
  if (!profile.HasSection(kEffectFileSection)) {
    EffectFileResult result;
    result.path = io.path;
    result.reason = NotAnEffectFileReason();
    return result;
  }
  ReadEffectKeys(profile, state);
  EffectFileResult result = FromIo(io);
  result.nonPlain = NonPlainEffectValues(profile);
  return result;
}

EffectFileResult WriteEffectFile(const std::string& path, const EditorState& state) {
  ProfileFile profile;
  const ProfileIoResult loaded = profile.Load(path);
  if (!loaded.Ok() && loaded.status != ProfileIoStatus::Missing) return FromIo(loaded);
  WriteEffectKeys(state, profile);
  return FromIo(profile.Save(path));
}

std::string ReadableEffectValue(const EffectFileKey& key, int value) {
  const auto trimmed = [](std::string text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? text : text.substr(first);
  };
  switch (key.field) {
    case FileField::BandEnable:
      return value != 0 ? "on" : "bypassed";
    case FileField::BandType: {
      const char* label = BandTypeLabel(value);
      return label != nullptr ? label : std::to_string(value);
    }
    case FileField::BandQ:
      return "Q " + trimmed(FormatQ(std::clamp(value, 0, kQCount - 1)));
    case FileField::BandFreq:
    case FileField::FilterFreq:
      return trimmed(FormatFreq(std::clamp(value, 0, kFreqCount - 1))) + " Hz";
    case FileField::BandGain:
      return FormatGain(value) + " dB";
    case FileField::FilterType: {
      const PassTypeInfo* type = FindPassType(value);
      return type != nullptr ? type->label : std::to_string(value);
    }
    case FileField::MixGain:
    case FileField::MixSpare:
      return trimmed(FormatLineLevel(value)) + " dB";
    case FileField::InputFlag:
      return std::to_string(value);
    case FileField::Value:
      break;
  }
  switch (key.param.param) {
    case Param::OutputVolume:
    case Param::SourceLevel:
    case Param::MicEffectLevel:
      return trimmed(FormatVolume(value)) + " dB";
    case Param::OutputDelay:
      return trimmed(FormatDelayMs(value));
    case Param::OutputPhase:
      return value != 0 ? "inverted" : "normal";
    case Param::OutputMute:
      return value != 0 ? "muted" : "on";
    case Param::NoiseGate:
      return trimmed(FormatLineLevel(value)) + " dB";
    default:
      return std::to_string(value);
  }
}

std::string EffectPageName(const EffectFileKey& key) {
  switch (key.page) {
    case EffectFilePage::InputGain:
      return "Input gain";
    case EffectFilePage::Mic:
      return "Microphone";
    case EffectFilePage::Echo:
      return "Echo";
    case EffectFilePage::Reverb:
      return "Reverb";
    case EffectFilePage::Output:
      break;
  }
  return "Output " + std::to_string(key.channel + 1);
}

std::vector<NonPlainValue> NonPlainEffectValues(const ProfileFile& profile) {
  std::vector<NonPlainValue> values;
  for (const EffectFileKey& key : EffectFileKeys()) {
    if (!profile.HasKey(kEffectFileSection, key.key)) continue;
    std::string text = profile.GetString(kEffectFileSection, key.key);
    if (ProfileFile::IsPlainInt(text)) continue;
    int value = profile.GetInt(kEffectFileSection, key.key, key.defaultValue);
    if (key.nonZeroIsOne) value = value != 0 ? 1 : 0;
    values.push_back(NonPlainValue{&key, std::move(text), value});
  }
  return values;
}

std::string NonPlainValuesText(const std::vector<NonPlainValue>& values, bool chinese,
                               std::string (*quote)(const std::string&)) {
  if (values.empty()) return std::string();
  std::string text = chinese ? "以下数值不是纯整数，按符号和开头的数字读取：\n"
                             : "Values that are not plain integers, read by their sign and "
                               "leading digits:\n";
  for (const NonPlainValue& v : values) {
    const std::string shown = quote ? quote(v.text) : v.text;
    const std::string read =
        std::to_string(v.valueRead) + ", " + ReadableEffectValue(*v.key, v.valueRead);
    text += "  " + v.key->key + ": \"" + shown + "\"" +
            (chinese ? (v.text.empty() ? " 为空，取默认值 " : " 读作 ")
                     : (v.text.empty() ? " is empty, the default " : " was read as ")) +
            read + "\n";
  }
  return text;
}

std::vector<std::string> UnknownEffectKeys(const ProfileFile& profile) {
  static const std::unordered_set<std::string> known = [] {
    std::unordered_set<std::string> names;
    for (const EffectFileKey& key : EffectFileKeys()) names.insert(Lower(key.key));
    return names;
  }();
  std::vector<std::string> unknown;
  for (const std::string& key : profile.Keys(kEffectFileSection)) {
    if (known.count(Lower(key)) == 0) unknown.push_back(key);
  }
  return unknown;
}

}  // namespace vemora
