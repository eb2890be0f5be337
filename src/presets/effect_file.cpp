/*
 * Reads and writes effect files and builds the texts told about them. ReadEffectFile loads a
 * ProfileFile, requires the section, fills a copy of the setup through ReadEffectKeys and copies
 * it back only when at least one table key was found, attaching the limited keys and the values
 * that were not plain integers. WriteEffectFile loads any existing file first so foreign lines
 * survive, sets every key and saves. The report functions merge the two lists so that a key both
 * non-plain and limited is told once, matching keys with case ignored through Lower.
 */
#include "presets/effect_file.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_set>

#include "model/peq.h"
#include "model/scales.h"
#include "model/setup.h"
#include "model/values.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

// Bytes are cast to unsigned char first because std::tolower is undefined for negative values
// other than EOF.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Message compares a result's reason against this exact text to choose its Chinese wording, so
// both ends must come from this one function.
std::string NotAnEffectFileReason() {
  return std::string("no [") + kEffectFileSection + "] section: not an effect file";
}

std::string NoKnownKeyReason() {
  return std::string("no setting in its [") + kEffectFileSection + "] section: nothing was loaded";
}

// Only ok, path and reason are copied; limited, nonPlain and noKnownKey keep their empty defaults.
EffectFileResult FromIo(const ProfileIoResult& io) {
  EffectFileResult result;
  result.ok = io.Ok();
  result.path = io.path;
  result.reason = io.reason;
  return result;
}

}  // namespace

// The two effect-file reasons get their own translations with the section name filled in; every
// other reason goes through FileReasonIn after the path.
std::string EffectFileResult::Message(bool chinese) const {
  if (chinese && reason == NotAnEffectFileReason()) {
    return Tr("effect_file", "%1: no [%2] section: not an effect file")
        .Fill(chinese, path, std::string(kEffectFileSection));
  }
  if (chinese && reason == NoKnownKeyReason()) {
    return Tr("effect_file", "%1: no setting in its [%2] section: nothing was loaded")
        .Fill(chinese, path, std::string(kEffectFileSection));
  }
  return path + ": " + FileReasonIn(reason, chinese);
}

// Works in two passes: the first sets each filed field from the file or its default, and the
// second limits whole parameters and maps each changed field back to its keys. With nonZeroIsOne,
// a file value of 5 stores 1, while asked still keeps 5.
EffectKeysRead ReadEffectKeys(const ProfileFile& profile, Setup& setup) {
  EffectKeysRead read;
  const auto& keys = EffectFileKeys();
  // What the file said, before limiting, for keys present in it.
  std::vector<std::optional<long long>> asked(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const EffectFileKey& key = keys[i];
    int32_t* field = EffectKeyField(setup, key);
    // A key with no field in this setup is skipped entirely: it is neither counted in keysFound
    // nor remembered in asked.
    if (field == nullptr) continue;
    const std::optional<int> found = profile.FindInt(kEffectFileSection, key.key);
    if (found) {
      ++read.keysFound;
      asked[i] = *found;
    }
    const int value = found ? *found : key.defaultValue;
    *field = key.nonZeroIsOne ? (value != 0 ? 1 : 0) : value;
  }
  // Each parameter is limited as a whole: a band's type decides its Q and gain ranges.
  for (const ParamRef& ref : FiledParams()) {
    std::vector<LimitedField> limited;
    SetParam(setup, ref, LimitToRange(ref, GetParam(setup, ref), limited));
    for (const LimitedField& l : limited) {
      for (std::size_t j = 0; j < keys.size(); ++j) {
        // Only keys present in the file are reported, so a limited default is never listed as the
        // file's fault.
        if (asked[j] && keys[j].param == ref && KeyValueField(keys[j]) == l.field) {
          read.limited.push_back(LimitedKey{keys[j].key, *asked[j], l.used});
        }
      }
    }
  }
  return read;
}

void WriteEffectKeys(const Setup& setup, ProfileFile& profile) {
  // Read-only use of the field map.
  Setup& fields = const_cast<Setup&>(setup);
  for (const EffectFileKey& key : EffectFileKeys()) {
    const int32_t* field = EffectKeyField(fields, key);
    if (field != nullptr) profile.SetInt(kEffectFileSection, key.key, *field);
  }
}

// Every failure returns before setup is touched, because the keys are read into the copy `read`;
// the early results keep ok false by default.
EffectFileResult ReadEffectFile(const std::string& path, Setup& setup) {
  ProfileFile profile;
  const ProfileIoResult io = profile.Load(path);
  if (!io.Ok()) return FromIo(io);
  EffectFileResult result;
  result.path = io.path;
  if (!profile.HasSection(kEffectFileSection)) {
    result.reason = NotAnEffectFileReason();
    return result;
  }
  Setup read = setup;
  EffectKeysRead keys = ReadEffectKeys(profile, read);
  if (keys.keysFound == 0) {
    result.reason = NoKnownKeyReason();
    result.noKnownKey = true;
    return result;
  }
  setup = read;
  // Reassigning from FromIo sets ok and clears the reason before the lists are attached.
  result = FromIo(io);
  result.limited = std::move(keys.limited);
  result.nonPlain = NonPlainEffectValues(profile);
  return result;
}

EffectFileResult WriteEffectFile(const std::string& path, const Setup& setup) {
  ProfileFile profile;
  // A Missing file is accepted so that a new one gets created; any other load failure returns
  // before Save, leaving the existing file unchanged.
  const ProfileIoResult loaded = profile.Load(path);
  if (!loaded.Ok() && loaded.status != ProfileIoStatus::Missing) return FromIo(loaded);
  WriteEffectKeys(setup, profile);
  return FromIo(profile.Save(path));
}

std::string LimitedKeyText(const LimitedKey& limited) {
  return limited.key + "=" + std::to_string(limited.inFile) + " is out of range; " +
         std::to_string(limited.used) + " used";
}

// The first switch covers band, filter, mix and input fields; plain Value fields break out to the
// second switch, which picks the format by parameter. Q and frequency values are clamped to their
// table indexes because a raw value may lie outside them, and trimmed drops only leading blanks of
// padded formats.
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

// Output pages fall through to a number counted from one: channel 0 gives "Output 1".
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

// A value whose text is a plain integer is skipped. Otherwise valueRead is what GetInt returns
// with the key's default as fallback, mapped to 0 or 1 for nonZeroIsOne keys just as
// ReadEffectKeys maps the field.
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

// A newline goes before each entry except the first when the path is empty, so the heading then
// runs straight into the entries. With 25 keys and listed 20, twenty entries are followed by "and
// 5 more".
std::string LimitedKeysText(const std::string& path, const std::vector<LimitedKey>& limited,
                            bool chinese, std::size_t listed) {
  if (limited.empty()) return std::string();
  std::string text = Tr("effect_file",
                        "These values of the effect file were outside their ranges; the nearest "
                        "allowed values are used:\n")
                         .In(chinese);
  text += path;
  for (std::size_t i = 0; i < limited.size() && i < listed; ++i) {
    const LimitedKey& l = limited[i];
    if (i > 0 || !path.empty()) text += "\n";
    text += Tr("effect_file", "%1 = %2, %3 used")
                .Fill(chinese, l.key, std::to_string(l.inFile), std::to_string(l.used));
  }
  if (limited.size() > listed) {
    const std::string more = std::to_string(limited.size() - listed);
    text += Tr("effect_file", "\nand %1 more").Fill(chinese, more);
  }
  return text;
}

namespace {

// Returns the first entry whose key matches with case ignored, or nullptr.
const LimitedKey* FindLimited(const std::vector<LimitedKey>& limited, const std::string& key) {
  for (const LimitedKey& l : limited) {
    if (Lower(l.key) == Lower(key)) return &l;
  }
  return nullptr;
}

// Each value is cut by ShownValue and then passed through quote when one is given. A key that is
// also in `limited` reports the value used and its readable form instead of the value read.
std::string NonPlainLines(const std::vector<NonPlainValue>& values, bool chinese,
                          std::string (*quote)(const std::string&), std::size_t listed,
                          const std::vector<LimitedKey>& limited) {
  if (values.empty()) return std::string();
  std::string text =
      Tr("effect_file",
         "Values that are not plain integers, read by their sign and leading digits:\n")
          .In(chinese);
  for (std::size_t i = 0; i < values.size() && i < listed; ++i) {
    const NonPlainValue& v = values[i];
    const std::string cut = ShownValue(v.text);
    const std::string shown = quote ? quote(cut) : cut;
    const std::string read = std::to_string(v.valueRead);
    std::string outcome;
    // What was read and then limited is told once, with the value that is used.
    if (const LimitedKey* l = FindLimited(limited, v.key->key)) {
      outcome =
          Tr("effect_file", "%1; outside the range, %2 used (%3)")
              .Fill(chinese, read, std::to_string(l->used), ReadableEffectValue(*v.key, l->used));
    } else {
      outcome = read + ", " + ReadableEffectValue(*v.key, v.valueRead);
    }
    text += "  " + v.key->key + ": \"" + shown + "\"" +
            (v.text.empty() ? Tr("effect_file", " is empty, the default ").In(chinese)
                            : Tr("effect_file", " was read as ").In(chinese)) +
            outcome + "\n";
  }
  if (values.size() > listed) {
    const std::string more = std::to_string(values.size() - listed);
    text += "  " + Tr("effect_file", "… and %1 more").Fill(chinese, more) + "\n";
  }
  return text;
}

}  // namespace

std::string NonPlainValuesText(const std::vector<NonPlainValue>& values, bool chinese,
                               std::string (*quote)(const std::string&), std::size_t listed) {
  return NonPlainLines(values, chinese, quote, listed, {});
}

// Limited keys already told among the non-plain values are dropped from the second list, while
// NonPlainLines still gets the full list so it can state the values used. The second list gets an
// empty path, so the path appears only once.
std::string EffectFileReportText(const EffectFileResult& result, bool chinese) {
  std::vector<LimitedKey> limited;
  for (const LimitedKey& l : result.limited) {
    const bool told =
        std::any_of(result.nonPlain.begin(), result.nonPlain.end(),
                    [&](const NonPlainValue& v) { return Lower(v.key->key) == Lower(l.key); });
    if (!told) limited.push_back(l);
  }
  const std::string nonPlain =
      NonPlainLines(result.nonPlain, chinese, nullptr, kReportLines, result.limited);
  if (nonPlain.empty() && limited.empty()) return std::string();
  std::string text = result.path + "\n";
  text += nonPlain;
  if (!limited.empty()) {
    if (!nonPlain.empty()) text += "\n";
    text += LimitedKeysText(std::string(), limited, chinese);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The known names are lowercased once into a static set, so the lookup ignores case, while unknown
// keys are returned as the file spells them.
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
