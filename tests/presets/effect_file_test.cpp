#include "presets/effect_file.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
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
  EXPECT_EQ(state.outputs[0].delay, 1);  // the key's 0 is below the lowest delay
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

// UTF-8 text in the encodings a desktop editor saves with: the ASCII keys read the same, and
// an export rewrites the file in its own encoding, foreign text and all.
TEST_F(EffectFileTest, EncodingsAreReadAndKeptOnExport) {
  const std::string text = "; 包房 3\r\n[VEMORA]\r\nCH01_VOLUME=950\r\nNOTE=混响 🎤\r\n";
  const auto utf16 = [](const std::string& utf8, bool bigEndian) {
    const std::u16string units = QString::fromStdString(utf8).toStdU16String();
    std::string out = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    for (const char16_t u : units) {
      const char hi = static_cast<char>(u >> 8);
      const char lo = static_cast<char>(u & 0xFF);
      out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
  };
  const struct {
    const char* encoding;
    std::function<std::string(const std::string&)> encode;
  } cases[] = {
      {"UTF-8", [](const std::string& t) { return t; }},
      {"UTF-8 with mark", [](const std::string& t) { return "\xEF\xBB\xBF" + t; }},
      {"UTF-16LE with mark", [&](const std::string& t) { return utf16(t, false); }},
      {"UTF-16BE with mark", [&](const std::string& t) { return utf16(t, true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    const std::string path = Path("room.eff");
    Spit(path, c.encode(text));

    EditorState state;
    const EffectFileResult read = ReadEffectFile(path, state);
    ASSERT_TRUE(read.ok) << read.Message();
    EXPECT_EQ(state.outputs[0].volume, 950);
    ProfileFile profile;
    ASSERT_TRUE(profile.Load(path).Ok());
    EXPECT_EQ(profile.GetString(kEffectFileSection, "NOTE"), "混响 🎤");

    state.outputs[0].volume = 1030;
    ASSERT_TRUE(WriteEffectFile(path, state).ok);
    const std::string written = Slurp(path);
    // The whole file in its own encoding: the new keys too, after the old lines unchanged.
    ProfileFile expected = ProfileFile::FromBytes(text);
    WriteEffectKeys(state, expected);
    EXPECT_EQ(written, c.encode(expected.ToBytes()));
    EXPECT_NE(expected.ToBytes().find("CH01_VOLUME=1030\r\nNOTE=混响 🎤\r\n"), std::string::npos);
  }
}

// The reading rule stays (sign and leading digits), but every value it had to guess at is
// listed with what it became.
TEST_F(EffectFileTest, ValuesThatAreNotPlainIntegersAreListed) {
  const struct {
    const char* text;
    bool plain;
    int read;
  } cases[] = {
      {"950", true, 950},
      {"-5", true, -5},
      {"+5", true, 5},
      {" 007 ", true, 7},
      {"0x3E8", false, 0},
      {"+-5", false, 0},
      {"1e3", false, 1},
      {"\xEF\xBC\x99\xEF\xBC\x95\xEF\xBC\x90", false, 0},  // full width
      {"12abc", false, 12},
      {"", false, 1000},
      {"99999999999", false, INT_MAX},
      {"-2147483648", true, INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProfileFile::IsPlainInt(c.text), c.plain);
    if (*c.text != 0) {
      EXPECT_EQ(ProfileFile::ParseInt(c.text), c.read);
    }
    const std::string path = Path("odd.eff");
    Spit(path, std::string("[VEMORA]\r\nCH01_VOLUME=") + c.text + "\r\nCH02_VOLUME=900\r\n");
    EditorState state;
    const EffectFileResult r = ReadEffectFile(path, state);
    ASSERT_TRUE(r.ok);
    if (c.plain) {
      EXPECT_TRUE(r.nonPlain.empty());
      continue;
    }
    ASSERT_EQ(r.nonPlain.size(), 1u);
    EXPECT_EQ(r.nonPlain[0].key->key, "CH01_VOLUME");
    EXPECT_EQ(r.nonPlain[0].valueRead, c.read);
    const std::string text = NonPlainValuesText(r.nonPlain, false);
    EXPECT_NE(text.find("CH01_VOLUME: \"" + std::string(c.text) + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(" dB"), std::string::npos) << text;  // in the user's units too
    EXPECT_NE(NonPlainValuesText(r.nonPlain, true).find("读"), std::string::npos);
  }
  EXPECT_EQ(NonPlainValuesText({}, false), "");
}

// A value of megabytes is shown as its first characters and a mark, never whole; a file full of
// odd values lists the first few and counts the rest.
TEST_F(EffectFileTest, ReportsCutLongValuesAndCountTheLinesLeftOut) {
  const std::string forty(40, '7');
  const struct {
    std::string text;
    std::string shown;
  } cuts[] = {
      {"", ""},
      {forty, forty},
      {forty + "8", forty + "…"},
      {std::string(1 << 20, '9'), std::string(40, '9') + "…"},
      // Characters, not bytes: a Chinese value is cut between characters.
      {std::string(39, 'a') + "客厅", std::string(39, 'a') + "客…"},
      // A stray byte counts as one character and is never joined to what follows.
      {std::string(39, 'a') + "\xFF\xFF", std::string(39, 'a') + "\xFF…"},
  };
  for (const auto& c : cuts) {
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_EQ(ShownValue(c.text), c.shown);
  }

  const std::string path = Path("huge.eff");
  std::string file = "[VEMORA]\r\nCH01_VOLUME=" + std::string(2 << 20, '1') + "\r\n";
  for (int c = 2; c <= 12; ++c) {
    for (int b = 1; b <= 3; ++b) {
      char key[40];
      std::snprintf(key, sizeof key, "CH%02d_PEQ%02d_BOOST=0x%d\r\n", c, b, b);
      file += key;
    }
  }
  Spit(path, file);
  EditorState state;
  const EffectFileResult r = ReadEffectFile(path, state);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.nonPlain.size(), 34u);
  for (const bool chinese : {false, true}) {
    const std::string text = NonPlainValuesText(r.nonPlain, chinese);
    EXPECT_LT(text.size(), 2000u);
    EXPECT_NE(text.find("CH01_VOLUME: \"" + std::string(40, '1') + "…\""), std::string::npos);
    // The header, 20 values and the count of the other 14.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 22);
    EXPECT_NE(text.find(chinese ? "另有 14 项" : "… and 14 more"), std::string::npos) << text;
  }
  // The terminal's quoting sees the cut value, not the megabytes.
  const std::string quoted = NonPlainValuesText(
      r.nonPlain, false, [](const std::string& v) { return "<" + std::to_string(v.size()) + ">"; });
  EXPECT_NE(quoted.find("CH01_VOLUME: \"<43>\""), std::string::npos) << quoted;
}

// The window's report names the file once, tells a value that was not a number and then limited
// in one line with the value used, and lists the other limited values; a negative delay is the
// lowest delay, no delay.
TEST_F(EffectFileTest, ReportTellsEachValueOnceAndThePathOnce) {
  const std::string path = Path("odd.eff");
  Spit(path, "[VEMORA]\r\nCH01_PEQ01_FREQ=abc\r\nCH01_DELAY=-5\r\nCH02_VOLUME=5000\r\n");
  EditorState state;
  const EffectFileResult r = ReadEffectFile(path, state);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(state.outputs[0].delay, 1);
  EXPECT_EQ(state.outputs[0].bands[0].freq, 70);
  const struct {
    bool chinese;
    const char* nonPlainLine;
    const char* delayLine;
  } cases[] = {
      {false, "CH01_PEQ01_FREQ: \"abc\" was read as 0; outside the range, 70 used (19.93 Hz)",
       "CH01_DELAY = -5, 1 used"},
      {true, "CH01_PEQ01_FREQ: \"abc\" 读作 0；超出范围，使用 70（19.93 Hz）",
       "CH01_DELAY = -5, 使用 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chinese);
    const std::string text = EffectFileReportText(r, c.chinese);
    EXPECT_EQ(text.rfind(path + "\n", 0), 0u) << text;
    EXPECT_EQ(text.find(path, 1), std::string::npos) << text;
    EXPECT_NE(text.find(c.nonPlainLine), std::string::npos) << text;
    EXPECT_NE(text.find(c.delayLine), std::string::npos) << text;
    EXPECT_EQ(text.find("FREQ = "), std::string::npos) << text;  // told once, above
    EXPECT_EQ(text.find("10.00 Hz"), std::string::npos) << text;
  }
  EditorState plain;
  Spit(path, "[VEMORA]\r\nCH01_VOLUME=900\r\n");
  EXPECT_EQ(EffectFileReportText(ReadEffectFile(path, plain), false), "");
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
