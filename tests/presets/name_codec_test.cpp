// Preset names in a code page, the user's settings that choose it, and the password digits.
#include "presets/name_codec.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include "presets/login_password.h"
#include "presets/safe_file.h"
#include "presets/state_json.h"
#include "presets/user_settings.h"

namespace vemora {
namespace {

std::unique_ptr<CodePageNameCodec> Open(const std::string& name) {
  std::string error;
  auto codec = CodePageNameCodec::Open(name, &error);
  EXPECT_TRUE(codec) << error;
  return codec;
}

TEST(NameCodec, CodePagesByNameAndNumber) {
  struct Case {
    const char* codePage;
    std::string bytes;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"GBK", "\xB0\xFC\xB7\xBF A", "包房 A"},
      {"936", "\xC8\xFD\xBA\xC5", "三号"},  // a Windows code page number
      {"Big5", "\xA5\x5D\xA9\xD0", "包房"},
      {"windows-1252", "Caf\xE9 \x80", "Café €"},
      {"Shift_JIS", "\x83\x4A\x83\x89", "カラ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    const auto codec = Open(c.codePage);
    ASSERT_TRUE(codec);
    EXPECT_EQ(codec->Name(), c.codePage);
    EXPECT_EQ(codec->Decode(c.bytes), c.text);
    const EncodedName back = codec->Encode(c.text, 16);
    EXPECT_EQ(back.bytes, c.bytes);
    EXPECT_FALSE(back.cut || back.replaced);
  }
}

TEST(NameCodec, RefusesWhatNamesCannotBeWrittenIn) {
  for (const char* codePage : {"", "no-such-page", "UTF-8", "ISO-2022-JP", "UTF-16LE"}) {
    SCOPED_TRACE(codePage);
    std::string error;
    EXPECT_EQ(CodePageNameCodec::Open(codePage, &error), nullptr);
    EXPECT_NE(error.find(codePage), std::string::npos) << error;
  }
}

TEST(NameCodec, CutsBetweenCharactersAndMarksWhatIsLost) {
  const auto gbk = Open("GBK");
  // Fifteen letters and a double-byte character: the character would end at byte 17.
  EncodedName e = gbk->Encode("ABCDEFGHIJKLMNO包", 16);
  EXPECT_EQ(e.bytes, "ABCDEFGHIJKLMNO");
  EXPECT_TRUE(e.cut);
  EXPECT_FALSE(e.replaced);
  // A character the code page lacks becomes "?", only when it is kept.
  e = gbk->Encode("한A", 16);
  EXPECT_EQ(e.bytes, "?A");
  EXPECT_TRUE(e.replaced);
  e = gbk->Encode("ABCDEFGHIJKLMNOP한", 16);
  EXPECT_FALSE(e.replaced);
  EXPECT_TRUE(e.cut);
  // Sixteen bytes that end in the first half of a double-byte character (a name cut by
  // another program) still decode; the broken character shows as U+FFFD.
  EXPECT_EQ(gbk->Decode("ABCDEFGHIJKLMNO\xB0"), "ABCDEFGHIJKLMNO\uFFFD");
  EXPECT_EQ(gbk->Encode("\xFF\xFE", 16).bytes, "??");  // not UTF-8 at all
}

TEST(NameCodec, StateJsonReadsAndWritesNamesInTheCodePage) {
  const auto gbk = Open("GBK");
  EditorState s;
  SetPresetName(s.presetNames[2], "\xB0\xFC\xB7\xBF 3");
  QJsonObject json = StateToJson(s, *gbk);
  EXPECT_EQ(json["presetNames"].toArray()[2].toString(), QString::fromUtf8("包房 3"));
  QString error;
  const auto back = StateFromJson(json, &error, *gbk);
  ASSERT_TRUE(back) << error.toStdString();
  EXPECT_EQ(back->presetNames, s.presetNames);

  // Nine Chinese characters are 18 bytes: refused, not cut in the middle of one.
  QJsonArray names = json["presetNames"].toArray();
  names[0] = QString::fromUtf8("包房包房包房包房包");
  json["presetNames"] = names;
  EXPECT_FALSE(StateFromJson(json, &error, *gbk));
  EXPECT_TRUE(error.startsWith(QLatin1String("presetNames[0]:"))) << error.toStdString();
}

// ---- user settings ----------------------------------------------------------------------------

class UserSettingsTest : public ::testing::Test {
 protected:
  QString Write(const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("vemora.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(UserSettingsTest, MissingFileGivesGbkAndTheFactoryPassword) {
  const UserSettingsLoad load = LoadUserSettings(dir.filePath(QStringLiteral("none.ini")));
  EXPECT_TRUE(load.problems.empty());
  EXPECT_EQ(load.settings.nameCodePage, "GBK");
  EXPECT_EQ(load.settings.nameCodec->Name(), "GBK");
  EXPECT_EQ(load.settings.passwordStartText, "E9F6");
}

TEST_F(UserSettingsTest, ValuesAreUsedAndBadOnesReportedWithTheDefaultInTheirPlace) {
  UserSettingsLoad load =
      LoadUserSettings(Write("[presetNames]\ncodePage=Big5\n[login]\npasswordStartText=e9F6\n"));
  EXPECT_TRUE(load.problems.empty());
  EXPECT_EQ(load.settings.nameCodec->Name(), "Big5");
  EXPECT_EQ(load.settings.passwordStartText, "e9F6");
  // An empty value is the user's choice to type the password every time.
  EXPECT_EQ(LoadUserSettings(Write("[login]\npasswordStartText=\n")).settings.passwordStartText,
            "");

  load = LoadUserSettings(
      Write("[presetNames]\ncodePage=Klingon\n[login]\npasswordStartText=secret!\n"));
  ASSERT_EQ(load.problems.size(), 2u);
  EXPECT_NE(load.problems[0].find("vemora.ini"), std::string::npos);
  EXPECT_NE(load.problems[0].find("Klingon"), std::string::npos);
  EXPECT_NE(load.problems[1].find("passwordStartText"), std::string::npos);
  EXPECT_EQ(load.problems[1].find("secret"), std::string::npos);  // never echoed
  EXPECT_EQ(load.settings.nameCodec->Name(), "GBK");
  EXPECT_EQ(load.settings.passwordStartText, "E9F6");
}

// A settings file far beyond what a person writes is not read at all (it would hold up the
// start); problems are told in the interface language, with what is used instead.
TEST_F(UserSettingsTest, OversizedFileIsNotReadAndProblemsFollowTheLanguage) {
  QByteArray big("[login]\npasswordStartText=AB\n");
  big.append(QByteArray(MaxFileBytes(FileKind::UserSettings), ';'));
  const QString path = Write(big);
  for (const bool chinese : {false, true}) {
    const UserSettingsLoad load = LoadUserSettings(path, chinese);
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_NE(load.problems[0].find("vemora.ini"), std::string::npos);
    EXPECT_NE(load.problems[0].find(chinese ? "文件大于 1 MiB" : "larger than 1 MiB"),
              std::string::npos)
        << load.problems[0];
    EXPECT_NE(load.problems[0].find(chinese ? "默认" : "defaults"), std::string::npos);
    EXPECT_EQ(load.settings.passwordStartText, "E9F6");
  }
  const UserSettingsLoad bad = LoadUserSettings(
      Write("[presetNames]\ncodePage=Klingon\n[login]\npasswordStartText=\"e9f6\"\n"), true);
  ASSERT_EQ(bad.problems.size(), 1u);
  EXPECT_NE(bad.problems[0].find("Klingon"), std::string::npos);
  EXPECT_NE(bad.problems[0].find("使用 GBK"), std::string::npos) << bad.problems[0];
  EXPECT_EQ(bad.settings.passwordStartText, "e9f6");  // quoted as a settings file may write it
}

TEST(LoginPassword, FourWordsOfHexValues) {
  EXPECT_EQ(PasswordWords("E9F6"), (LoginWords{14, 9, 15, 6}));
  EXPECT_EQ(PasswordWords("e9f6"), (LoginWords{14, 9, 15, 6}));
  EXPECT_EQ(PasswordWords("A"), (LoginWords{10, 0, 0, 0}));
  EXPECT_EQ(PasswordWords("1x23"), (LoginWords{1, 0, 2, 3}));  // not a digit: 0
  EXPECT_TRUE(IsPasswordEntryText(""));
  EXPECT_TRUE(IsPasswordEntryText("0123456789abcdef"));
  EXPECT_FALSE(IsPasswordEntryText("0123456789abcdef0"));
  EXPECT_FALSE(IsPasswordEntryText("12 4"));
}

}  // namespace
}  // namespace vemora
