#include "presets/effect_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

namespace vemora {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class EffectFileTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
  QTemporaryDir dir;
};

// One key present: that field takes it, every other filed field its default.
TEST_F(EffectFileTest, MissingKeysTakeTheirDefaults) {
  const std::string path = Path("one.eff");
  Spit(path, "[VEMORA]\r\nCH03_VOLUME=900\r\n");
  EditorState state;
  state.mic.feedback = 3;
  state.outputs[0].delay = 77;
  state.mic.phase = 1;  // not filed: untouched
  ASSERT_TRUE(ReadEffectFile(path, state).ok);
  EXPECT_EQ(state.outputs[2].volume, 900);
  EXPECT_EQ(state.outputs[0].volume, 1000);
  EXPECT_EQ(state.outputs[0].lpf.freq, 600);
  EXPECT_EQ(state.outputs[0].delay, 0);
  // A band without its enable key reads as on, as every import has always sent it.
  EXPECT_EQ(state.outputs[5].bands[4], (PeqBand{1, 0, 21, 333, 120}));
  EXPECT_EQ(state.outputs[5].mix[kMixAux8], 100);
  EXPECT_EQ(state.mic.feedback, 0);
  // Defaults outside their parameter's range are limited like any value.
  EXPECT_EQ(state.mic.noiseGate, 40);
  EXPECT_EQ(state.mic.hpf, (PassFilter{0, 0}));
  EXPECT_EQ(state.echo.leftEchoGain, 1);
  EXPECT_EQ(state.reverb.wetLevel, 0);
  EXPECT_EQ(state.mic.phase, 1);
}

TEST_F(EffectFileTest, UnreadableOrForeignFilesChangeNothing) {
  const std::string noSection = Path("other.ini");
  Spit(noSection, "[OTHER]\nCH03_VOLUME=900\n");
  const std::string folder = Path("folder.eff");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  for (const std::string& path : {noSection, folder, Path("missing.eff")}) {
    SCOPED_TRACE(path);
    EditorState state;
    const EffectFileResult r = ReadEffectFile(path, state);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.reason.empty());
    EXPECT_NE(r.Message().find(path), std::string::npos);
    EXPECT_EQ(state, EditorState());
  }
}

TEST_F(EffectFileTest, ExportKeepsForeignLinesAndWritesEachKeyOnce) {
  const std::string path = Path("room.eff");
  Spit(path, "; made by hand\n[VEMORA]\nNOTE=keep me\nch01_volume=5\n\n[OTHER]\nX=1\n");
  EditorState state;
  state.outputs[0].volume = 950;
  state.outputs[6].mix[kMixFL] = 94;
  ASSERT_TRUE(WriteEffectFile(path, state).ok);
  const std::string once = Slurp(path);
  ASSERT_TRUE(WriteEffectFile(path, state).ok);
  EXPECT_EQ(Slurp(path), once);

  EXPECT_EQ(once.rfind("; made by hand\n", 0), 0u);
  EXPECT_NE(once.find("NOTE=keep me\n"), std::string::npos);
  EXPECT_NE(once.find("ch01_volume=950\n"), std::string::npos);  // updated in place
  EXPECT_EQ(once.find("CH01_VOLUME"), std::string::npos);
  EXPECT_NE(once.find("CHCH07_INA1=94\n"), std::string::npos);
  EXPECT_NE(once.find("[OTHER]\nX=1\n"), std::string::npos);

  ProfileFile profile = ProfileFile::FromBytes(once);
  EXPECT_EQ(UnknownEffectKeys(profile), std::vector<std::string>{"NOTE"});
  EditorState back;
  ReadEffectKeys(profile, back);
  EXPECT_EQ(back.outputs[0].volume, 950);
  EXPECT_EQ(back.outputs[6].mix[kMixFL], 94);
}

TEST_F(EffectFileTest, ANewFileUsesCrLfAndTheWritingOrder) {
  const std::string path = Path("new.eff");
  ASSERT_TRUE(WriteEffectFile(path, EditorState()).ok);
  const std::string bytes = Slurp(path);
  EXPECT_EQ(bytes.rfind("[VEMORA]\r\nSPDIF_VOL=880\r\nANALOG_VOL=880\r\nBT_VOL=880\r\n", 0), 0u);
  EXPECT_LT(bytes.find("REV_WET_VOL="), bytes.find("CH01_PEQ01_EN="));
  EXPECT_EQ(bytes.find('\n', bytes.size() - 1), bytes.size() - 1);

  // A folder in the way fails with its path; nothing else is created.
  const std::string blocked = Path("blocked.eff");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(blocked)));
  const EffectFileResult r = WriteEffectFile(blocked, EditorState());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.Message().find(blocked), std::string::npos);
}

}  // namespace
}  // namespace vemora
