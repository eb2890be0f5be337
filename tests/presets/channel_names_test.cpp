#include "presets/channel_names.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace vemora {
namespace {

// UTF-16LE bytes of ASCII text (no mark).
std::string Le(const std::string& ascii) {
  std::string out;
  for (char ch : ascii) {
    out.push_back(ch);
    out.push_back('\0');
  }
  return out;
}

const std::string kMark("\xFF\xFE", 2);

class ChannelNamesFileTest : public ::testing::Test {
 protected:
  std::string Dir() const { return m_dir.path().toStdString(); }
  QString FilePath() const { return m_dir.filePath("dsp.txt"); }

  std::string ReadFile() const {
    QFile f(FilePath());
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll().toStdString();
  }
  void WriteFile(const std::string& bytes) const {
    QFile f(FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  QTemporaryDir m_dir;
};

TEST_F(ChannelNamesFileTest, SaveWritesMarkNamesBlanksAndSeparators) {
  ChannelNames names;
  names[0] = "Front L";
  names[2] = "Sub";
  ASSERT_EQ(SaveChannelNames(Dir(), names), ChannelNamesStatus::Ok);

  std::string expected = kMark + Le("Front L@ @Sub@");
  for (int i = 0; i < 9; ++i) expected += Le(" @");
  EXPECT_EQ(ReadFile(), expected);
}

TEST_F(ChannelNamesFileTest, SaveReplacesALongerOldContent) {
  WriteFile(kMark + Le(std::string(300, 'x')));
  ASSERT_EQ(SaveChannelNames(Dir(), ChannelNames{}), ChannelNamesStatus::Ok);

  std::string expected = kMark;
  for (int i = 0; i < 12; ++i) expected += Le(" @");
  EXPECT_EQ(ReadFile(), expected);
}

TEST_F(ChannelNamesFileTest, NonAsciiNamesAndSeparatorInsideANameRoundTrip) {
  ChannelNames names;
  names[0] = "主音箱";
  names[1] = "a@b";      // "@" would split the name when read back
  names[11] = "𝄞 bass";  // outside the basic plane: a surrogate pair
  ASSERT_EQ(SaveChannelNames(Dir(), names), ChannelNamesStatus::Ok);

  const std::string bytes = ReadFile();
  EXPECT_EQ(bytes.substr(0, 8), kMark + std::string("\x3B\x4E\xF3\x97\xB1\x7B", 6));

  ChannelNames loaded;
  ASSERT_EQ(LoadChannelNames(Dir(), loaded), ChannelNamesStatus::Ok);
  ChannelNames expected = names;
  expected[1] = "ab";
  EXPECT_EQ(loaded, expected);
}

TEST_F(ChannelNamesFileTest, LoadReadsWithoutRewritingTheFile) {
  const std::string bytes = kMark + Le("A@@B@");
  WriteFile(bytes);
  ChannelNames names;
  names[5] = "stale";
  ASSERT_EQ(LoadChannelNames(Dir(), names), ChannelNamesStatus::Ok);

  ChannelNames expected;
  expected[0] = "A";
  expected[1] = "B";
  EXPECT_EQ(names, expected);
  EXPECT_EQ(ReadFile(), bytes);
}

TEST_F(ChannelNamesFileTest, MissingFileIsCreatedWithTheMarkOnly) {
  ChannelNames names;
  names[0] = "stale";
  ASSERT_EQ(LoadChannelNames(Dir(), names), ChannelNamesStatus::Ok);
  EXPECT_EQ(names, ChannelNames{});
  EXPECT_EQ(ReadFile(), kMark);
}

TEST_F(ChannelNamesFileTest, UnopenableFileReportsAndLeavesNamesEmpty) {
  ChannelNames names;
  names[3] = "stale";
  const std::string missingDir = Dir() + "/no/such/dir";
  EXPECT_EQ(LoadChannelNames(missingDir, names), ChannelNamesStatus::OpenFailed);
  EXPECT_EQ(names, ChannelNames{});
  EXPECT_EQ(SaveChannelNames(missingDir, ChannelNames{}), ChannelNamesStatus::OpenFailed);

  // A directory in the file's place can be neither read nor written.
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("dsp.txt"));
  EXPECT_EQ(LoadChannelNames(Dir(), names), ChannelNamesStatus::OpenFailed);
  EXPECT_EQ(SaveChannelNames(Dir(), ChannelNames{}), ChannelNamesStatus::OpenFailed);
  EXPECT_STREQ(kChannelNamesFileErrorText, "写文件失败！");
}

struct DecodeCase {
  const char* what;
  std::string bytes;
  ChannelNames expected;
};

ChannelNames Names(std::initializer_list<std::string> list) {
  ChannelNames n;
  int i = 0;
  for (const std::string& s : list) n[i++] = s;
  return n;
}

TEST(ChannelNamesDecode, MalformedFilesGiveSafeNames) {
  std::string thirteen = kMark;
  for (int i = 1; i <= 13; ++i) thirteen += Le("n" + std::to_string(i) + "@");
  ChannelNames firstTwelve;
  for (int i = 0; i < 12; ++i) firstTwelve[i] = "n" + std::to_string(i + 1);

  std::string longName = kMark + Le(std::string(200, 'L') + "@B@");
  const std::string pairAtLimit =
      kMark + Le(std::string(kChannelNameMaxChars - 1, 'x')) + std::string("\x34\xD8\x1E\xDD", 4);

  const DecodeCase cases[] = {
      {"empty file", "", ChannelNames{}},
      {"mark only", kMark, ChannelNames{}},
      {"no mark: the first character is kept", Le("Left@Right@"), Names({"Left", "Right"})},
      {"odd byte count drops the half character", kMark + Le("AB@C") + "D", Names({"AB", "C"})},
      {"text after the last separator is a name", kMark + Le("A@B"), Names({"A", "B"})},
      {"thirteen names: the first twelve", thirteen, firstTwelve},
      {"blank pieces are empty names", kMark + Le(" @X@"), Names({"", "X"})},
      {"leading separators are skipped", kMark + Le("@@@A@"), Names({"A"})},
      {"over-long name is cut", longName, Names({std::string(kChannelNameMaxChars, 'L'), "B"})},
      {"a cut never splits a surrogate pair", pairAtLimit,
       Names({std::string(kChannelNameMaxChars - 1, 'x')})},
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(DecodeChannelNames(c.bytes), c.expected) << c.what;
  }
}

TEST(ChannelNamesDecode, EncodeThenDecodeKeepsNames) {
  ChannelNames names;
  for (int i = 0; i < 12; ++i) names[i] = i % 3 == 0 ? "" : "CH " + std::to_string(i + 1);
  EXPECT_EQ(DecodeChannelNames(EncodeChannelNames(names)), names);
}

}  // namespace
}  // namespace vemora
