/*
 * Tests ProfileFile, a reader and editor for INI-style text: FromBytes parses bytes, GetInt,
 * GetString, HasKey, HasSection and Keys read them, SetString and SetInt edit them, and ToBytes
 * renders them again. The shared kReadFixture drives the read tests and the first disk round trip.
 * The write cases and the seeded random tests check that untouched bytes come back exactly and
 * that an edit touches only its own line. Disk tests run Load and Save in a QTemporaryDir, check
 * the ProfileIoResult status and message, and list the folder to catch stray files.
 */
#include "presets/profile_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "presets/named_pipe.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace vemora {
namespace {

using namespace std::string_literals;

// Everything the reader has to tell apart, as files written on Windows and by hand hold it.
const std::string kReadFixture =
    "; written by hand\r\n"
    "Orphan=3\r\n"  // before any section: belongs to none
    "[VEMORA]\r\n"
    "CH01_VOLUME=900\r\n"
    "ch01_volume=5\r\n"  // a second spelling of the same key: never read
    "  Spaced Key  =  \t42 \t\r\n"
    "Mixed=12abc\r\n"
    "Letter=B42\r\n"
    "Neg=-7\r\n"
    "Plus=+5\r\n"
    "Empty=\r\n"
    "OnlySign=-\r\n"
    "Big=99999999999\r\n"
    "Small=-99999999999\r\n"
    "Max=2147483647\r\n"
    "Min=-2147483648\r\n"
    "Inline=5 ; not a comment\r\n"
    "Lead=007\r\n"
    "Hex=0x1F\r\n"
    "SpaceSign=- 7\r\n"
    "#Hash=1\r\n"
    ";Semi=2\r\n"
    "no equals sign here\r\n"
    "=17\r\n"
    "\r\n"
    " [ Other ] \n"
    "X=1\n"
    "[vemora]\r\n"  // the same section again: its keys are never read
    "Late=9\r\n";

// One lookup: section and key are passed in whatever case the case lists, since lookups ignore
// case.
struct IntCase {
  const char* section;
  const char* key;
  int expected;
};

TEST(ProfileFileTest, ReadsIntegersAsTheFilesExpect) {
  const ProfileFile file = ProfileFile::FromBytes(kReadFixture);
  // 33 differs from every value the fixture yields. That separates the 0 given by present but
  // unnumeric values (Letter, OnlySign, Hex, SpaceSign) from the default given by Empty, missing,
  // commented-out or shadowed keys.
  const int kDefault = 33;
  const IntCase cases[] = {
      {"VEMORA", "CH01_VOLUME", 900},
      {"vemora", "ch01_volume", 900},  // names in any case, the first line wins
      {"Vemora", "spaced key", 42},    // spaces and tabs around name and value
      {"VEMORA", "Mixed", 12},
      {"VEMORA", "Letter", 0},
      {"VEMORA", "Neg", -7},
      {"VEMORA", "Plus", 5},
      {"VEMORA", "Empty", kDefault},
      {"VEMORA", "OnlySign", 0},
      {"VEMORA", "Big", INT_MAX},
      {"VEMORA", "Small", INT_MIN},
      {"VEMORA", "Max", INT_MAX},
      {"VEMORA", "Min", INT_MIN},
      {"VEMORA", "Inline", 5},
      {"VEMORA", "Lead", 7},
      {"VEMORA", "Hex", 0},
      {"VEMORA", "SpaceSign", 0},
      {"VEMORA", "Missing", kDefault},
      {"VEMORA", "#Hash", kDefault},
      {"VEMORA", ";Semi", kDefault},
      {"VEMORA", "", kDefault},
      {"VEMORA", "Late", kDefault},
      {"VEMORA", "Orphan", kDefault},
      {"OTHER", "x", 1},
      {"Nowhere", "X", kDefault},
  };
  // Each failure prints section/key, so the one loop still shows which of the cases broke.
  for (const IntCase& c : cases) {
    EXPECT_EQ(file.GetInt(c.section, c.key, kDefault), c.expected) << c.section << "/" << c.key;
  }
}

TEST(ProfileFileTest, ReadsStringsSectionsAndKeyLists) {
  const ProfileFile file = ProfileFile::FromBytes(kReadFixture);
  // GetString returns the value trimmed at both ends but otherwise raw. Inline keeps its "; not a
  // comment" text, while GetInt reads the same line as 5.
  EXPECT_EQ(file.GetString("VEMORA", "Spaced Key", "d"), "42");
  EXPECT_EQ(file.GetString("VEMORA", "Inline", "d"), "5 ; not a comment");
  EXPECT_EQ(file.GetString("VEMORA", "Empty", "d"), "");
  EXPECT_EQ(file.GetString("VEMORA", "Missing", "d"), "d");
  // A key with an empty value still counts as present. Late does not, because it sits in the
  // second [vemora], which is never read.
  EXPECT_TRUE(file.HasKey("vemora", "EMPTY"));
  EXPECT_FALSE(file.HasKey("vemora", "Late"));

  // " [ Other ] " answers to "other", so section names are trimmed and matched in any case. A key
  // name or a line without "=" never makes a section.
  EXPECT_TRUE(file.HasSection("other"));
  EXPECT_FALSE(file.HasSection("Orphan"));
  EXPECT_FALSE(file.HasSection("no equals sign here"));

  // Keys follows file order and uses the first spelling. It leaves out the shadowed ch01_volume,
  // the comment lines, the line without "=", "=17" and everything in the second [vemora].
  const std::vector<std::string> expected = {
      "CH01_VOLUME", "Spaced Key", "Mixed", "Letter", "Neg",    "Plus", "Empty", "OnlySign",
      "Big",         "Small",      "Max",   "Min",    "Inline", "Lead", "Hex",   "SpaceSign"};
  EXPECT_EQ(file.Keys("Vemora"), expected);
  EXPECT_EQ(file.Keys("other"), std::vector<std::string>{"X"});
  EXPECT_TRUE(file.Keys("Nowhere").empty());
}

// Clamping happens after leading zeros are skipped: 5000 nines give INT_MAX, but a minus, 5000
// zeros and "12" still give -12.
TEST(ProfileFileTest, ParseIntClampsInsteadOfOverflowing) {
  EXPECT_EQ(ProfileFile::ParseInt("2147483648"), INT_MAX);
  EXPECT_EQ(ProfileFile::ParseInt("-2147483649"), INT_MIN);
  EXPECT_EQ(ProfileFile::ParseInt(std::string(5000, '9')), INT_MAX);
  EXPECT_EQ(ProfileFile::ParseInt("-" + std::string(5000, '0') + "12"), -12);
}

// One SetString call; the cases list them in the order they are applied.
struct Set {
  const char* section;
  const char* key;
  const char* value;
};

// Bytes parsed, the sets applied in order, and the exact bytes ToBytes must then produce.
struct WriteCase {
  const char* name;
  std::string before;
  std::vector<Set> sets;
  std::string after;
};

TEST(ProfileFileTest, WritesChangeOnlyTheirOwnLines) {
  const WriteCase cases[] = {
      {"update in place keeps the key's spelling and the line end",
       "[VEMORA]\r\n  Vol = 5 ; x\r\nfoo=1\r\n",
       {{"vemora", "VOL", "7"}},
       "[VEMORA]\r\nVol=7\r\nfoo=1\r\n"},
      {"the same value leaves the line as it is",
       "[A]\r\n Vol =\t7 \r\n",
       {{"A", "vol", "7"}},
       "[A]\r\n Vol =\t7 \r\n"},
      {"a new key goes after the section's last non-blank line",
       "[A]\nx=1\n; note\n\n\n[B]\ny=2\n",
       {{"A", "z", "3"}},
       "[A]\nx=1\n; note\nz=3\n\n\n[B]\ny=2\n"},
      {"new keys keep the order they were written in",
       "[A]\r\n\r\n[B]\r\n",
       {{"A", "k", "1"}, {"a", "j", "2"}},
       "[A]\r\nk=1\r\nj=2\r\n\r\n[B]\r\n"},
      {"a missing section goes at the end, the last line gets its end",
       "[A]\r\nx=1",
       {{"B", "k", "-4"}},
       "[A]\r\nx=1\r\n[B]\r\nk=-4\r\n"},
      {"a key added to a last line without an end",
       "[A]\nx=1",
       {{"A", "y", "2"}},
       "[A]\nx=1\ny=2\n"},
      {"a lone CR ends the last line like any line end",
       "[A]\nx=1\r",
       {{"A", "y", "2"}},
       "[A]\nx=1\ry=2\n"},
      {"a file of CR-only line ends keeps them",
       "[A]\rx=1\ry=2\r",
       {{"A", "x", "3"}, {"A", "z", "4"}},
       "[A]\rx=3\ry=2\rz=4\r"},
      {"a new file uses CRLF",
       "",
       {{"VEMORA", "A", "1"}, {"VEMORA", "B", "2"}},
       "[VEMORA]\r\nA=1\r\nB=2\r\n"},
      {"only a mark: the mark stays first",
       "\xEF\xBB\xBF",
       {{"VEMORA", "A", "1"}},
       "\xEF\xBB\xBF[VEMORA]\r\nA=1\r\n"},
      {"a UTF-8 mark before the first section",
       "\xEF\xBB\xBF[VEMORA]\nA=1\n",
       {{"vemora", "a", "2"}, {"VEMORA", "B", "3"}},
       "\xEF\xBB\xBF[VEMORA]\nA=2\nB=3\n"},
      {"mixed line ends: each line keeps its own, new lines take the most common",
       "[A]\r\nx=1\ny=2\r\nz=3\r\n",
       {{"A", "x", "9"}, {"A", "w", "6"}},
       "[A]\r\nx=9\ny=2\r\nz=3\r\nw=6\r\n"},
      {"LF wins when most lines end in LF",
       "[A]\nx=1\ny=2\r\n",
       {{"B", "k", "1"}},
       "[A]\nx=1\ny=2\r\n[B]\nk=1\n"},
      {"duplicate keys: the first is written, the second kept",
       "[A]\nk=1\nK=2\n",
       {{"A", "k", "3"}},
       "[A]\nk=3\nK=2\n"},
      {"duplicate sections: the first is written",
       "[A]\nx=1\n[B]\n[a]\ny=2\n",
       {{"A", "y", "5"}},
       "[A]\nx=1\ny=5\n[B]\n[a]\ny=2\n"},
      {"a key before any section belongs to none",
       "k=1\n[A]\n",
       {{"A", "k", "2"}},
       "k=1\n[A]\nk=2\n"},
      {"comments that look like keys are not keys",
       "[A]\n;k=1\n#k=2\n",
       {{"A", "k", "3"}},
       "[A]\n;k=1\n#k=2\nk=3\n"},
      {"section names are trimmed", " [ A ] \nx=1\n", {{"A", "x", "2"}}, " [ A ] \nx=2\n"},
      {"lines that are neither key nor section stay inside the section",
       "[A]\n[unclosed\ngarbage\x01\xFF\rline\nx=1\n",
       {{"A", "x", "2"}},
       "[A]\n[unclosed\ngarbage\x01\xFF\rline\nx=2\n"},
      {"a key set twice keeps the last value",
       "[A]\nx=1\n",
       {{"A", "x", "2"}, {"A", "x", "3"}, {"A", "n", "4"}, {"A", "N", "5"}},
       "[A]\nx=3\nn=5\n"},
  };
  // Each set must succeed before the bytes are compared. A refused set fails the case by its name.
  for (const WriteCase& c : cases) {
    ProfileFile file = ProfileFile::FromBytes(c.before);
    for (const Set& s : c.sets) ASSERT_TRUE(file.SetString(s.section, s.key, s.value)) << c.name;
    EXPECT_EQ(file.ToBytes(), c.after) << c.name;
    // What was written reads back, before and after a save.
    const ProfileFile reread = ProfileFile::FromBytes(file.ToBytes());
    // Reading the edited object and its saved bytes must agree, so ToBytes loses nothing GetString
    // sees.
    for (const Set& s : c.sets) {
      EXPECT_EQ(file.GetString(s.section, s.key), reread.GetString(s.section, s.key)) << c.name;
    }
    // Only the last set is checked against its own value, because earlier ones may be overwritten
    // by it: x=2 then x=3, and n then N name one key.
    EXPECT_EQ(reread.GetString(c.sets.back().section, c.sets.back().key), c.sets.back().value)
        << c.name;
  }
}

// A fresh file takes CRLF, and INT_MIN is written in full as -2147483648 and reads back.
TEST(ProfileFileTest, SetIntWritesPlainDecimal) {
  ProfileFile file;
  ASSERT_TRUE(file.SetInt("VEMORA", "A", 0));
  ASSERT_TRUE(file.SetInt("VEMORA", "B", -120));
  ASSERT_TRUE(file.SetInt("VEMORA", "C", INT_MIN));
  ASSERT_TRUE(file.SetInt("VEMORA", "D", INT_MAX));
  EXPECT_EQ(file.ToBytes(), "[VEMORA]\r\nA=0\r\nB=-120\r\nC=-2147483648\r\nD=2147483647\r\n");
  EXPECT_EQ(file.GetInt("VEMORA", "C", 0), INT_MIN);
}

// Each refused name or value would parse differently once written. Examples are a bracket or "="
// in a name, a comment leader, edge whitespace, a line break, or a value that would start a new
// [B] section or an Injected key.
TEST(ProfileFileTest, RefusesNamesAndValuesThatWouldNotReadBack) {
  const std::string before = "[A]\r\nx=1\r\n";
  const Set cases[] = {
      {"", "k", "1"},         {"A", "", "1"},
      {"A]", "k", "1"},       {" A", "k", "1"},
      {"A\t", "k", "1"},      {"A\nB", "k", "1"},
      {"A", "k=", "1"},       {"A", "[k", "1"},
      {"A", ";k", "1"},       {"A", "#k", "1"},
      {"A", "k ", "1"},       {"A", "k\r", "1"},
      {"A", "x", "1\r\n[B]"}, {"A", "x", "1\nInjected=2"},
  };
  // The file is re-parsed for every case, and after a refusal its bytes must not change at all.
  for (const Set& c : cases) {
    ProfileFile file = ProfileFile::FromBytes(before);
    EXPECT_FALSE(file.SetString(c.section, c.key, c.value)) << c.section << "/" << c.key;
    EXPECT_EQ(file.ToBytes(), before) << c.section << "/" << c.key;
  }
}

TEST(ProfileFileTest, UnchangedFileComesBackByteForByte) {
  // The s suffix keeps the embedded NUL and "tail"; a plain C string would end at the NUL. The
  // extra lines add a mark, blank and whitespace-only lines, "[]", "[x]]", lone CRs and UTF-8
  // text.
  const std::string bytes = std::string("\xEF\xBB\xBF") + kReadFixture +
                            "\n\r\n  \t\n[]\n[x]]\n\r\r\n=\nkey=\xC3\xA9t\xC3\xA9\0tail"s;
  ProfileFile file = ProfileFile::FromBytes(bytes);
  EXPECT_EQ(file.ToBytes(), bytes);
  // Writing the values a file already holds changes nothing either.
  ASSERT_TRUE(file.SetString("vemora", "CH01_VOLUME", "900"));
  ASSERT_TRUE(file.SetString("VEMORA", "Spaced Key", "42"));
  EXPECT_EQ(file.ToBytes(), bytes);
}

// Random files made of the bytes that matter to the syntax: whatever they hold, an untouched
// file comes back as it was, and setting one key changes that key and no other value.
TEST(ProfileFileTest, ArbitraryBytesRoundTripAndKeepOtherValues) {
  // CR LF appears twice to make line ends more frequent, and the s suffix brings the trailing NUL
  // into the alphabet. The fixed seed 12 makes every failing input reproducible.
  const std::string alphabet = "[]=;# \t\r\n\r\nAaBbk1-\xEF\xBB\xBF\0"s;
  std::mt19937 random(12);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 60);
  const char* sections[] = {"A", "a", "B", "b", "k"};
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    for (int n = length(random); n > 0; --n) bytes.push_back(alphabet[pick(random)]);
    ProfileFile file = ProfileFile::FromBytes(bytes);
    ASSERT_EQ(file.ToBytes(), bytes);

    // The set uses "A"/"b" and the read uses "a"/"B", so each round also checks case-insensitive
    // matching on random layouts.
    ASSERT_TRUE(file.SetInt("A", "b", round));
    const ProfileFile reread = ProfileFile::FromBytes(file.ToBytes());
    EXPECT_EQ(reread.GetInt("a", "B", -1), round) << testing::PrintToString(bytes);
    // Reparsed from the untouched bytes, since file has already been edited.
    const ProfileFile original = ProfileFile::FromBytes(bytes);
    for (const char* section : sections) {
      for (const std::string& key : original.Keys(section)) {
        // Only the key just set, in either spelling of section A, may change. Every other key must
        // read the same, and the "<missing>" default turns a vanished key into a mismatch.
        if (std::string(section) == "a" || std::string(section) == "A") {
          if (key == "b" || key == "B") continue;
        }
        EXPECT_EQ(reread.GetString(section, key, "<missing>"), original.GetString(section, key))
            << testing::PrintToString(bytes) << " " << section << "/" << key;
      }
    }
  }
}

// Behind a UTF-16 mark any bytes come back as they were too: lone surrogates, unpaired
// halves, an odd last byte.
TEST(ProfileFileTest, Utf16BytesRoundTripWhateverTheyHold) {
  // Bytes are drawn one at a time behind the mark, so bodies can have odd lengths and split or
  // unpaired halves. 0x3D, 0x0A and 0x0D are the "=", LF and CR bytes.
  const std::string units =
      "\x00\xD8\xDC\xDB\xDF\x3D\x0A\x0D[]=\xFF\xFE"
      "Ak"s;
  std::mt19937 random(21);
  std::uniform_int_distribution<size_t> pick(0, units.size() - 1);
  std::uniform_int_distribution<int> length(0, 41);
  // Both byte orders are covered, each with 2000 seeded rounds.
  for (const std::string& mark : {"\xFF\xFE"s, "\xFE\xFF"s}) {
    for (int round = 0; round < 2000; ++round) {
      std::string bytes = mark;
      for (int n = length(random); n > 0; --n) bytes.push_back(units[pick(random)]);
      ProfileFile file = ProfileFile::FromBytes(bytes);
      ASSERT_EQ(file.ToBytes(), bytes) << testing::PrintToString(bytes);
      ASSERT_TRUE(file.SetInt("A", "b", round));
      EXPECT_EQ(ProfileFile::FromBytes(file.ToBytes()).GetInt("a", "B", -1), round)
          << testing::PrintToString(bytes);
    }
  }
}

TEST(ProfileFileTest, LongLinesAndManyLinesParse) {
  // A 1 MiB key whose value is 1 MiB of "=" signs, then 1 MiB of empty lines before x=5. This
  // checks that very long lines and very many lines both parse.
  std::string bytes = "[A]\n" + std::string(1 << 20, 'k') + "=" + std::string(1 << 20, '=') + "\n";
  bytes += std::string(1 << 20, '\n') + "x=5";
  ProfileFile file = ProfileFile::FromBytes(bytes);
  EXPECT_EQ(file.GetInt("A", "x", 0), 5);
  // Everything after the first "=" is the value.
  EXPECT_TRUE(file.GetString("A", std::string(1 << 20, 'K')) == std::string(1 << 20, '='));
  // 2000 new keys are appended to a section that already follows a million lines, and both the
  // newest and the old x must read back.
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(file.SetInt("A", "n" + std::to_string(i), i));
  const ProfileFile reread = ProfileFile::FromBytes(file.ToBytes());
  EXPECT_EQ(reread.GetInt("A", "n1999", 0), 1999);
  EXPECT_EQ(reread.GetInt("A", "x", 0), 5);
}

// Each test gets its own temporary folder, removed with the fixture.
class ProfileFileDiskTest : public ::testing::Test {
 protected:
  std::string PathOf(const QString& name) const { return m_dir.filePath(name).toStdString(); }
  static std::string ReadAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    // A marker rather than "" lets a comparison against empty contents still fail when the file
    // cannot be read.
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll().toStdString();
  }
  static void WriteAll(const std::string& path, const std::string& bytes) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
  }
  // Hidden entries are listed too, so a leftover temporary file would show up in the listing.
  QStringList Entries() const {
    return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  QTemporaryDir m_dir;
};

TEST_F(ProfileFileDiskTest, LoadEditSaveKeepsForeignLines) {
  const std::string path = PathOf("room.eff");
  WriteAll(path, kReadFixture);
  ProfileFile file;
  ProfileIoResult loaded = file.Load(path);
  ASSERT_TRUE(loaded.Ok()) << loaded.Message();
  // A successful load reports the absolute path, even for a relative name.
  EXPECT_EQ(loaded.path, QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString());

  ASSERT_TRUE(file.Save(path).Ok());
  EXPECT_EQ(ReadAll(path), kReadFixture);

  ASSERT_TRUE(file.SetInt("VEMORA", "Neg", 8));
  ASSERT_TRUE(file.Save(path).Ok());
  std::string expected = kReadFixture;
  // The edit must change only "Neg=-7" to "Neg=8"; the CRLF ends and every foreign line stay.
  expected.replace(expected.find("Neg=-7"), 6, "Neg=8");
  EXPECT_EQ(ReadAll(path), expected);
  EXPECT_EQ(Entries(), QStringList{"room.eff"});  // no temporary file left behind
}

TEST_F(ProfileFileDiskTest, LoadReportsWhyAFileCannotBeRead) {
  ProfileFile file = ProfileFile::FromBytes("[A]\nx=1\n");
  ProfileIoResult result = file.Load(PathOf("missing.eff"));
  EXPECT_EQ(result.status, ProfileIoStatus::Missing);
  EXPECT_FALSE(result.reason.empty());
  EXPECT_NE(result.Message().find("missing.eff"), std::string::npos);
  // The old [A] is gone after the failed load, so a failure never leaves earlier contents behind.
  EXPECT_FALSE(file.HasSection("A"));  // a failed load leaves nothing of the old contents

  ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.eff"));
  EXPECT_EQ(file.Load(PathOf("folder.eff")).status, ProfileIoStatus::NotRegularFile);

  const std::string big = PathOf("big.eff");
  WriteAll(big, "[A]\nx=1\n");
  // The size limit is inclusive: kMaxFileBytes + 1 gives TooLarge and exactly kMaxFileBytes loads.
  // resize pads with zero bytes, after which x still reads 1.
  ASSERT_TRUE(QFile::resize(QString::fromStdString(big), ProfileFile::kMaxFileBytes + 1));
  EXPECT_EQ(file.Load(big).status, ProfileIoStatus::TooLarge);
  ASSERT_TRUE(QFile::resize(QString::fromStdString(big), ProfileFile::kMaxFileBytes));
  EXPECT_TRUE(file.Load(big).Ok());
  EXPECT_EQ(file.GetInt("A", "x", 0), 1);
}

#ifdef Q_OS_UNIX
TEST_F(ProfileFileDiskTest, APipeIsNeitherOpenedNorReplaced) {
  const std::string path = PathOf("pipe.eff");
  // The helper writer only gets in while a reader holds the pipe, so Opened() of 0 shows that
  // neither Load nor Save opened it to read. StillAPipe shows Save did not replace it with a file.
  test::NamedPipe pipe(path);
  ASSERT_TRUE(pipe.Made());
  ProfileFile file;
  EXPECT_EQ(file.Load(path).status, ProfileIoStatus::NotRegularFile);
  ASSERT_TRUE(file.SetInt("VEMORA", "A", 1));
  EXPECT_EQ(file.Save(path).status, ProfileIoStatus::NotRegularFile);
  EXPECT_EQ(pipe.Opened(), 0);
  EXPECT_TRUE(pipe.StillAPipe());
}

TEST_F(ProfileFileDiskTest, UnreadableFileIsAReadFailure) {
  // Root ignores permission bits, so the check could not fail as expected there.
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  const std::string path = PathOf("locked.eff");
  WriteAll(path, "[A]\nx=1\n");
  // Owner write only: the file exists and is regular, yet opening it to read fails.
  ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(path), QFile::WriteOwner));
  ProfileFile file;
  const ProfileIoResult result = file.Load(path);
  EXPECT_EQ(result.status, ProfileIoStatus::ReadFailed);
  EXPECT_FALSE(result.reason.empty());
}
#endif

TEST_F(ProfileFileDiskTest, SaveFailuresNameThePathAndLeaveTheTargetAlone) {
  ProfileFile file;
  ASSERT_TRUE(file.SetInt("VEMORA", "A", 1));

  ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.eff"));
  const ProfileIoResult onDir = file.Save(PathOf("folder.eff"));
  EXPECT_EQ(onDir.status, ProfileIoStatus::NotRegularFile);
  // The refused save must leave the directory in place.
  EXPECT_TRUE(QFileInfo(m_dir.filePath("folder.eff")).isDir());

  // A regular file where the folder should be: fails for every user, root included.
  WriteAll(PathOf("plain"), "x");
  const std::string inFile = PathOf("plain/room.eff");
  const ProfileIoResult underFile = file.Save(inFile);
  EXPECT_EQ(underFile.status, ProfileIoStatus::WriteFailed);
  EXPECT_FALSE(underFile.reason.empty());
  EXPECT_NE(underFile.Message().find("plain/room.eff"), std::string::npos);
  // The plain file standing in for a folder keeps its one byte.
  EXPECT_EQ(ReadAll(PathOf("plain")), "x");

  EXPECT_EQ(file.Save(PathOf("no/such/folder/room.eff")).status, ProfileIoStatus::WriteFailed);
  // Only the two entries made here remain, so no failed save left a temporary file.
  EXPECT_EQ(Entries(), (QStringList{"folder.eff", "plain"}));
}

#ifdef Q_OS_UNIX
TEST_F(ProfileFileDiskTest, UnwritableFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  const std::string path = PathOf("room.eff");
  WriteAll(path, "[VEMORA]\r\nA=1\r\n");
  ProfileFile file;
  ASSERT_TRUE(file.Load(path).Ok());
  ASSERT_TRUE(file.SetInt("VEMORA", "A", 2));

  const QFileDevice::Permissions dirPermissions = QFile::permissions(m_dir.path());
  // Read and execute only: the folder can be listed and its file read, but no entry can be
  // created, renamed or removed in it.
  ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
  const ProfileIoResult result = file.Save(path);
  // Permissions come back right after Save, before any check can end the test, so the fixture can
  // still delete the folder.
  QFile::setPermissions(m_dir.path(), dirPermissions);

  EXPECT_EQ(result.status, ProfileIoStatus::WriteFailed);
  EXPECT_FALSE(result.reason.empty());
  // The failed save leaves the old bytes unchanged and no temporary file beside them.
  EXPECT_EQ(ReadAll(path), "[VEMORA]\r\nA=1\r\n");
  EXPECT_EQ(Entries(), QStringList{"room.eff"});
}
#endif

}  // namespace
}  // namespace vemora
