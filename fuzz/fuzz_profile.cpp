// Arbitrary bytes through the profile-file reader and the effect-file read. Whatever the bytes,
// an unchanged file writes back byte for byte, a key set reads back, and every other key keeps
// its value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/records.h"
#include "presets/effect_file.h"
#include "presets/profile_file.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  vemora::ProfileFile profile = vemora::ProfileFile::FromBytes(bytes);
  Require(profile.ToBytes() == bytes);

  // The effect read takes any value and stores it as given.
  vemora::EditorState state;
  vemora::ReadEffectKeys(profile, state);
  (void)vemora::UnknownEffectKeys(profile);

  const std::string before = profile.GetString("VEMORA", "CH01_VOLUME", "none");
  const int other = profile.GetInt("VEMORA", "CH02_VOLUME", -12345);
  if (profile.SetInt("VEMORA", "CH01_VOLUME", 987)) {
    Require(profile.GetInt("VEMORA", "CH01_VOLUME", 0) == 987);
    Require(profile.GetInt("VEMORA", "CH02_VOLUME", -12345) == other);
    // Written out and read again, the file says the same.
    const vemora::ProfileFile again = vemora::ProfileFile::FromBytes(profile.ToBytes());
    Require(again.GetInt("VEMORA", "CH01_VOLUME", 0) == 987);
    Require(again.GetInt("VEMORA", "CH02_VOLUME", -12345) == other);
  }
  (void)before;
  return 0;
}
