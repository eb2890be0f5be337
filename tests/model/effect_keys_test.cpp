/*
 * Tests the table of effect-file keys. EffectFileKeys lists every key name in writing order with
 * its default value. EffectKeyField maps a key to the int32_t field of an EditorState it stands
 * for. IndexOf and KeysFrom find a key by its exact name and slice the table from there, so the
 * checks can pin runs of neighbouring keys.
 */
#include "model/effect_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace vemora {
namespace {

// A linear search by exact, case-sensitive name, returning -1 when the key is absent.
int IndexOf(const std::string& key) {
  const auto& keys = EffectFileKeys();
  const auto it =
      std::find_if(keys.begin(), keys.end(), [&](const EffectFileKey& k) { return k.key == key; });
  return it == keys.end() ? -1 : static_cast<int>(it - keys.begin());
}

std::vector<std::string> KeysFrom(const std::string& first, int count) {
  const auto& keys = EffectFileKeys();
  std::vector<std::string> out;
  const int at = IndexOf(first);
  // If the first key is missing, `at` is -1 and the guard yields an empty vector. The loop also
  // stops at the table's end, so a run that overflows returns fewer keys than asked.
  for (int i = at; at >= 0 && i < at + count && i < static_cast<int>(keys.size()); ++i) {
    out.push_back(keys[static_cast<std::size_t>(i)].key);
  }
  return out;
}

// Existing files depend on these exact names, quirks included, and on the page order.
TEST(EffectFileKeys, NamesAndWritingOrder) {
  const auto& keys = EffectFileKeys();
  ASSERT_FALSE(keys.empty());
  // The table must begin with SPDIF_VOL and end with CH12_MUTE.
  EXPECT_EQ(keys.front().key, "SPDIF_VOL");
  EXPECT_EQ(keys.back().key, "CH12_MUTE");
  EXPECT_EQ(KeysFrom("SPDIF_VOL", 4),
            (std::vector<std::string>{"SPDIF_VOL", "ANALOG_VOL", "BT_VOL", "MCMIC_PEQ01_EN"}));
  EXPECT_EQ(KeysFrom("MCMIC_PEQ011_BOOST", 8),
            (std::vector<std::string>{"MCMIC_PEQ011_BOOST", "MCMIC_HPF_TYPE", "MCMIC_HPF_FREQ",
                                      "MCMIC_LPF_TYPE", "MCMIC_LPF_FREQ", "MCMIC_FB",
                                      "MCMIC_NOISE_GATE", "MCMIC_EFF_VOL"}));
  EXPECT_EQ(KeysFrom("DLY_LPF_FREQ", 11),
            (std::vector<std::string>{"DLY_LPF_FREQ", "DLY_LEFT_GAIN", "DLY_LEFT_REPEAT",
                                      "DLY_LEFT_TIMES", "DLY_LEFT_PRE_GAIN", "DLY_LEFT_PRE_TIME",
                                      "DLY_RIGHT_GAIN", "DLY_RIGHT_REPEAT", "DLY_RIGHT_TIMES",
                                      "DLY_RIGHT_PRE_GAIN", "DLY_RIGHT_PRE_TIME"}));
  EXPECT_EQ(KeysFrom("REV_LPF_FREQ", 4),
            (std::vector<std::string>{"REV_LPF_FREQ", "REV_PRE_DELAY_LEFT", "REV_PRE_DELAY_RIGHT",
                                      "REV_PRE_DELAY_LVOL"}));
  EXPECT_EQ(KeysFrom("REV_EARLEY_DIFF1", 4),
            (std::vector<std::string>{"REV_EARLEY_DIFF1", "REV_EARLEY_DIFF2", "REV_DECAY_DIFF1",
                                      "REV_DECAY_DIFF2"}));
  // Band numbers are spelled 01 to 09 and then 010, 011, 012, and the checks keep those spellings.
  EXPECT_EQ(KeysFrom("CH01_PEQ010_EN", 2),
            (std::vector<std::string>{"CH01_PEQ010_EN", "CH01_PEQ010_TYPE"}));
  // After an output's twelfth band come its mix keys, which carry a doubled CH prefix. INA1 to
  // INA10, INB1 to INB10 and mute1 to mute10 follow, then the filter and level keys.
  EXPECT_EQ(KeysFrom("CH07_PEQ012_BOOST", 2),
            (std::vector<std::string>{"CH07_PEQ012_BOOST", "CHCH07_INA1"}));
  EXPECT_EQ(KeysFrom("CHCH07_INA10", 2), (std::vector<std::string>{"CHCH07_INA10", "CHCH07_INB1"}));
  EXPECT_EQ(KeysFrom("CHCH07_INB10", 2),
            (std::vector<std::string>{"CHCH07_INB10", "CHCH07_mute1"}));
  EXPECT_EQ(KeysFrom("CHCH07_mute10", 9),
            (std::vector<std::string>{"CHCH07_mute10", "CH07_HPF_TYPE", "CH07_HPF_FREQ",
                                      "CH07_LPF_TYPE", "CH07_LPF_FREQ", "CH07_VOLUME", "CH07_DELAY",
                                      "CH07_PHASE", "CH07_MUTE"}));
  // The reverb keys come before all output keys, and each output's keys come before the next
  // output's.
  EXPECT_LT(IndexOf("REV_WET_VOL"), IndexOf("CH01_PEQ01_EN"));
  EXPECT_LT(IndexOf("CH11_MUTE"), IndexOf("CH12_PEQ01_EN"));

  // No two keys collide, as the file compares names without case.
  std::set<std::string> seen;
  for (const EffectFileKey& k : keys) {
    std::string lower = k.key;
    // The character is cast to unsigned char before std::tolower, which needs a value in that
    // range.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_TRUE(seen.insert(lower).second) << k.key;
  }
}

TEST(EffectFileKeys, DefaultsAndFieldsEachKeyFiles) {
  struct Case {
    const char* key;
    int defaultValue;
    // Returns a reference to the field, so the test can compare addresses.
    std::function<int32_t&(EditorState&)> field;
  };
  const Case cases[] = {
      {"ANALOG_VOL", 0,
       [](EditorState& s) -> int32_t& { return s.inputGain.level[kSourceAnalog]; }},
      {"MCMIC_PEQ010_Q", 21, [](EditorState& s) -> int32_t& { return s.mic.bands[9].q; }},
      {"MCMIC_EFF_VOL", 0, [](EditorState& s) -> int32_t& { return s.mic.effectVolume; }},
      {"DLY_HPF_FREQ", 0, [](EditorState& s) -> int32_t& { return s.echo.hpf.freq; }},
      {"DLY_LEFT_TIMES", 1, [](EditorState& s) -> int32_t& { return s.echo.leftEchoTime; }},
      {"REV_PRE_DELAY_LVOL", 0,
       [](EditorState& s) -> int32_t& { return s.reverb.leftPredelayGain; }},
      {"REV_DECAY_DIFF2", 0, [](EditorState& s) -> int32_t& { return s.reverb.decayDiffuser2; }},
      {"CH03_PEQ012_FREQ", 333,
       [](EditorState& s) -> int32_t& { return s.outputs[2].bands[11].freq; }},
      {"CHCH12_INA9", 100, [](EditorState& s) -> int32_t& { return s.outputs[11].mix[kMixMicDL]; }},
      {"CHCH12_INA10", 100,
       [](EditorState& s) -> int32_t& { return s.outputs[11].mixFirstGroupSpare; }},
      {"CHCH12_INB10", 100, [](EditorState& s) -> int32_t& { return s.outputs[11].mix[kMixAux8]; }},
      {"CHCH02_mute4", 0, [](EditorState& s) -> int32_t& { return s.outputs[1].inputFlags[3]; }},
      {"CH03_LPF_FREQ", 600, [](EditorState& s) -> int32_t& { return s.outputs[2].lpf.freq; }},
      {"CH03_VOLUME", 1000, [](EditorState& s) -> int32_t& { return s.outputs[2].volume; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const int at = IndexOf(c.key);
    ASSERT_GE(at, 0);
    const EffectFileKey& key = EffectFileKeys()[static_cast<std::size_t>(at)];
    EXPECT_EQ(key.defaultValue, c.defaultValue);
    EditorState state;
    // Addresses are compared, so the key must point at that exact field, not at another field
    // holding an equal value. The cases show the offsets: PEQ010 maps to bands[9], CHCH02_mute4 to
    // outputs[1].inputFlags[3], and INA10 to mixFirstGroupSpare.
    EXPECT_EQ(EffectKeyField(state, key), &c.field(state));
  }
  EditorState state;
  // Every key in the table must resolve to a field, and none may return null.
  for (const EffectFileKey& key : EffectFileKeys()) {
    EXPECT_NE(EffectKeyField(state, key), nullptr) << key.key;
  }
  // MCMIC_PEQ01_EN is marked nonZeroIsOne.
  EXPECT_TRUE(EffectFileKeys()[static_cast<std::size_t>(IndexOf("MCMIC_PEQ01_EN"))].nonZeroIsOne);
}

}  // namespace
}  // namespace vemora
