// What an effect file may hold that the processor must never receive, and files that hold
// nothing at all.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "presets/effect_file.h"

namespace vemora {
namespace {

// Each test gets a fresh temporary folder that is removed with the fixture, so every Write lands
// in an empty place.
class EffectLimitsTest : public ::testing::Test {
 protected:
  // Writes the bytes unchanged in binary mode, so CR-only and CRLF line ends reach the reader
  // exactly as given, and returns the path; every call overwrites the same room.eff.
  std::string Write(const std::string& bytes) {
    const std::string path = dir.filePath("room.eff").toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(EffectLimitsTest, WildValuesAreLimitedAndListedWithWhatTheFileSaid) {
  const std::string path = Write(
      "[VEMORA]\r\n"
      "CH01_PEQ01_FREQ=9999\r\nCH01_PEQ01_Q=500\r\nCH01_PEQ01_BOOST=-500\r\n"
      "CH01_PEQ02_TYPE=99\r\nCH01_VOLUME=5000\r\nCH01_MUTE=7\r\nCH01_PHASE=9\r\n"
      "CH01_DELAY=100000\r\nANALOG_VOL=65536\r\nCHCH01_INA1=999\r\nCH02_VOLUME=900\r\n");
  EditorState state;
  const EffectFileResult r = ReadEffectFile(path, state);
  ASSERT_TRUE(r.ok) << r.reason;
  // Listed in the reader's own key order, not the file's: ANALOG_VOL sits near the end of the file
  // but comes first here, and CH02_VOLUME=900 is in range and so is absent.
  const std::vector<std::pair<std::string, int>> expected = {
      {"ANALOG_VOL", 1060},    {"CH01_PEQ01_Q", 105},  {"CH01_PEQ01_FREQ", 772},
      {"CH01_PEQ01_BOOST", 0}, {"CH01_PEQ02_TYPE", 4}, {"CHCH01_INA1", 106},
      {"CH01_VOLUME", 1150},   {"CH01_DELAY", 4800},   {"CH01_PHASE", 1},
      {"CH01_MUTE", 1}};
  std::vector<std::pair<std::string, int>> listed;
  for (const LimitedKey& l : r.limited) listed.emplace_back(l.key, l.used);
  EXPECT_EQ(listed, expected);
  // inFile keeps the value as the file wrote it, apart from used, which is the value stored.
  EXPECT_EQ(r.limited.front().inFile, 65536) << "the file's value, not a 16-bit wrap";
  EXPECT_EQ(LimitedKeyText(r.limited.front()), "ANALOG_VOL=65536 is out of range; 1060 used");
  // What is stored is what was listed; values in range are untouched.
  EXPECT_EQ(state.outputs[0].bands[0], (PeqBand{1, kPeak, 105, 772, 0}));
  EXPECT_EQ(state.outputs[0].bands[1].type, kNoch);
  EXPECT_EQ(state.outputs[0].mix[kMixFL], 106);
  EXPECT_EQ(state.outputs[0].delay, 4800);
  EXPECT_EQ(state.inputGain.level[kSourceAnalog], 1060);
  EXPECT_EQ(state.outputs[1].volume, 900);
}

// A file the editor finds nothing of its own in would push the defaults of every key over the
// processor's setup.
TEST_F(EffectLimitsTest, AFileWithoutAnyKnownKeyLoadsNothing) {
  // ok says whether the read should load anything; the CR-only cases show that a lone CR still
  // ends a line, so known keys after the header are found.
  const struct {
    const char* what;
    const char* bytes;
    bool ok;
  } cases[] = {
      {"only the header", "[VEMORA]\r\n", false},
      {"unknown keys and empty values", "[VEMORA]\r\nNOTE=x\r\nCH01_VOLUME=\r\n", false},
      {"CR-only line ends", "[VEMORA]\rCH03_VOLUME=900\rCH03_MUTE=1\r", true},
      {"CR-only without a known key", "[VEMORA]\rFOO=1\r", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditorState state;
    // 777 is no default, so it shows whether a read wrote outputs[2] at all: 900 and mute 1 come
    // from the file on success, and 777 stays after a refused file.
    state.outputs[2].volume = 777;
    const EffectFileResult r = ReadEffectFile(Write(c.bytes), state);
    EXPECT_EQ(r.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(state.outputs[2].volume, 900);
      EXPECT_EQ(state.outputs[2].mute, 1);
    } else {
      EXPECT_NE(r.reason.find("nothing was loaded"), std::string::npos) << r.reason;
      EXPECT_EQ(state.outputs[2].volume, 777) << "left untouched";
    }
  }
}

}  // namespace
}  // namespace vemora
