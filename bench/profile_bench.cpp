// Reading and writing a whole effect file: about 1700 keys in one "VEMORA" section.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "presets/profile_file.h"

namespace vemora {
namespace {

// Builds one list of effect-shaped key names and times four uses of a file holding them: parsing
// and reading back each key, building a new file, changing every value of a parsed file, and a
// load, edit and save round on disk. Each benchmark rebuilds the same key list, and WholeFile
// stores each key's index as its value.
constexpr const char* kSection = "VEMORA";

// Key names shaped like the pages' (stem, band number after a 0, field), in writing order.
std::vector<std::string> EffectLikeKeys() {
  // Three volume keys. Then 3 stems, each with 10 bands of 5 fields plus 12 params (62 keys). Then
  // 12 channels, each with 20 bands of 5 fields, 19 inputs and 8 settings (127 keys). That gives 3
  // + 186 + 1524 = 1713 keys.
  std::vector<std::string> keys = {"SPDIF_VOL", "ANALOG_VOL", "BT_VOL"};
  const char* fields[] = {"EN", "TYPE", "Q", "FREQ", "BOOST"};
  const char* stems[] = {"MCMIC", "DLY", "REV"};
  for (const char* stem : stems) {
    for (int band = 1; band <= 10; ++band) {
      for (const char* field : fields) {
        // The band number follows a literal 0, so band 10 gives "MCMIC_PEQ010_EN".
        keys.push_back(std::string(stem) + "_PEQ0" + std::to_string(band) + "_" + field);
      }
    }
    for (int i = 0; i < 12; ++i) keys.push_back(std::string(stem) + "_PARAM" + std::to_string(i));
  }
  for (int ch = 1; ch <= 12; ++ch) {
    // Channel numbers stay two digits wide: 1 gives "CH01", 10 gives "CH10".
    const std::string prefix = (ch < 10 ? "CH0" : "CH") + std::to_string(ch);
    for (int band = 1; band <= 20; ++band) {
      for (const char* field : fields) {
        keys.push_back(prefix + "_PEQ0" + std::to_string(band) + "_" + field);
      }
    }
    // The input keys put a further "CH" before the prefix, as in "CHCH01_INA1".
    for (int in = 1; in <= 19; ++in) keys.push_back("CH" + prefix + "_INA" + std::to_string(in));
    for (const char* name : {"_VOLUME", "_DELAY", "_PHASE", "_MUTE", "_HPF_TYPE", "_HPF_FREQ",
                             "_LPF_TYPE", "_LPF_FREQ"}) {
      keys.push_back(prefix + name);
    }
  }
  return keys;
}

std::string WholeFile(const std::vector<std::string>& keys) {
  ProfileFile file;
  for (size_t i = 0; i < keys.size(); ++i) file.SetInt(kSection, keys[i], static_cast<int>(i));
  return file.ToBytes();
}

void BM_ProfileReadEffectFile(benchmark::State& state) {
  const std::vector<std::string> keys = EffectLikeKeys();
  const std::string bytes = WholeFile(keys);
  int64_t sum = 0;
  for (auto _ : state) {
    const ProfileFile file = ProfileFile::FromBytes(bytes);
    // Summing every read keeps the lookups from being optimised away; with values 0..1712 one pass
    // adds 1712*1713/2 = 1466328.
    for (const std::string& key : keys) sum += file.GetInt(kSection, key, 0);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["keys"] = static_cast<double>(keys.size());
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ProfileReadEffectFile)->Unit(benchmark::kMicrosecond);

// Export into a new file.
void BM_ProfileWriteNewEffectFile(benchmark::State& state) {
  const std::vector<std::string> keys = EffectLikeKeys();
  size_t size = 0;
  for (auto _ : state) {
    ProfileFile file;
    for (size_t i = 0; i < keys.size(); ++i) file.SetInt(kSection, keys[i], static_cast<int>(i));
    size += file.ToBytes().size();
  }
  benchmark::DoNotOptimize(size);
}
BENCHMARK(BM_ProfileWriteNewEffectFile)->Unit(benchmark::kMicrosecond);

// Export over an existing effect file: parse it, change every value in place, write it out.
void BM_ProfileRewriteEffectFile(benchmark::State& state) {
  const std::vector<std::string> keys = EffectLikeKeys();
  const std::string bytes = WholeFile(keys);
  size_t size = 0;
  for (auto _ : state) {
    ProfileFile file = ProfileFile::FromBytes(bytes);
    for (size_t i = 0; i < keys.size(); ++i) {
      // -i-1 differs from the stored i for every key, key 0 included, so each set replaces a value
      // rather than writing the same one back.
      file.SetInt(kSection, keys[i], -static_cast<int>(i) - 1);
    }
    size += file.ToBytes().size();
  }
  benchmark::DoNotOptimize(size);
}
BENCHMARK(BM_ProfileRewriteEffectFile)->Unit(benchmark::kMicrosecond);

// The same through the disk: load, change every value, save through a temporary file.
void BM_ProfileLoadEditSave(benchmark::State& state) {
  const std::vector<std::string> keys = EffectLikeKeys();
  QTemporaryDir dir;
  const std::string path = dir.filePath("bench.eff").toStdString();
  // The file is written once before timing, so each timed round starts by loading a complete file.
  if (!ProfileFile::FromBytes(WholeFile(keys)).Save(path).Ok()) {
    state.SkipWithError("cannot write the bench file");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    ProfileFile file;
    if (!file.Load(path).Ok()) state.SkipWithError("load failed");
    ++round;
    for (size_t i = 0; i < keys.size(); ++i) {
      // Adding the round number makes each save write values that differ from those just loaded.
      file.SetInt(kSection, keys[i], round + static_cast<int>(i));
    }
    if (!file.Save(path).Ok()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_ProfileLoadEditSave)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vemora
