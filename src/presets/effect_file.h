#pragma once
// The effect file: every record the pages file, read from and written to section "VEMORA" of
// an INI profile file through the effect-file keys of the parameter map.
#include <string>
#include <vector>

#include "model/effect_keys.h"
#include "model/records.h"
#include "presets/profile_file.h"

namespace vemora {

constexpr const char* kEffectFileFilter = "eff file(*.eff)";
constexpr const char* kEffectFileSuffix = "eff";

// How many lines a report lists before it says how many more there are.
constexpr std::size_t kReportLines = 20;

// A key whose value lay outside its parameter's range: what the file said and what was used.
struct LimitedKey {
  std::string key;
  long long inFile = 0;
  int used = 0;
};

// What reading the keys found.
struct EffectKeysRead {
  int keysFound = 0;                // keys of the table present in the section
  std::vector<LimitedKey> limited;  // in key order
};

// A value of a known key that is not a plain integer (an optional sign and decimal digits,
// within int): read all the same by its sign and leading digits, and told to the user.
struct NonPlainValue {
  const EffectFileKey* key = nullptr;
  std::string text;   // as in the file, trimmed
  int valueRead = 0;  // what the editor took it for
};

struct EffectFileResult {
  bool ok = false;
  std::string path;
  std::string reason;                   // empty when ok
  std::vector<LimitedKey> limited;      // values of the file limited to their ranges
  std::vector<NonPlainValue> nonPlain;  // a read's values that were not plain integers
  bool noKnownKey = false;  // an effect file, but without any key of the table: nothing loaded
  // "<path>: <reason>", for a message to the user in English or Chinese.
  std::string Message(bool chinese = false) const;
};

// Fills every filed field of `setup` from the profile; keys that are missing take their
// defaults. Every parameter is then limited to its range; the keys found in the file whose
// values were limited are listed. Fields that are not filed keep what they hold.
EffectKeysRead ReadEffectKeys(const ProfileFile& profile, Setup& setup);
// Writes every key in the pages' order into the profile; other lines stay as they are.
void WriteEffectKeys(const Setup& setup, ProfileFile& profile);

// Loads a file for an import. Fails, leaving `setup` untouched, when the file cannot be read,
// holds no "VEMORA" section or no key of the table: pushing the defaults of every key over the
// processor's setup is never what the user meant.
EffectFileResult ReadEffectFile(const std::string& path, Setup& setup);
// Writes the keys into the file, keeping every foreign line of an existing one; the file is
// replaced in one step. A file that exists but cannot be read is left alone.
EffectFileResult WriteEffectFile(const std::string& path, const Setup& setup);

// The message line of one limited key: "KEY=9999 is out of range; 772 used".
std::string LimitedKeyText(const LimitedKey& limited);
// The window's list of a file's limited keys, at most `listed` of them, in English or Chinese;
// an empty path is left out.
std::string LimitedKeysText(const std::string& path, const std::vector<LimitedKey>& limited,
                            bool chinese, std::size_t listed = kReportLines);

// A key's value in the units a user reads (Hz, dB, Q, ms, type names); raw numbers stay.
std::string ReadableEffectValue(const EffectFileKey& key, int value);
// The page a key belongs to, as a heading: "Input gain", "Microphone", "Output 3", ...
std::string EffectPageName(const EffectFileKey& key);

// The values of known keys that are not plain integers, in the keys' order.
std::vector<NonPlainValue> NonPlainEffectValues(const ProfileFile& profile);
// "Values that are not plain integers ..." with a line a value ("CH01_VOLUME: "0x3E8" was read
// as 0, -100.0 dB"), at most `listed` of them and then how many more; empty for none. Values
// are cut by ShownValue, then passed through `quote` (for a terminal).
std::string NonPlainValuesText(const std::vector<NonPlainValue>& values, bool chinese,
                               std::string (*quote)(const std::string&) = nullptr,
                               std::size_t listed = kReportLines);

// What the window tells after an import: the path once, the values that were not plain
// integers (one that was also limited says the value used), then the other limited keys; empty
// when there is nothing to tell.
std::string EffectFileReportText(const EffectFileResult& result, bool chinese);

// The keys of the section the editor does not know, in file order.
std::vector<std::string> UnknownEffectKeys(const ProfileFile& profile);

}  // namespace vemora
