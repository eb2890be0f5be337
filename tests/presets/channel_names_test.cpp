/*
 * Tests the channel-names file, which holds twelve names as UTF-16LE text after the FF FE mark,
 * each name ending in "@" and a blank name written as one space. The fixture gives each test its
 * own temporary folder and reads and writes raw bytes at the path the library uses, so tests can
 * check exact bytes on disk. Load tests check that a failure clears the names, gives a reason and
 * leaves the file as it was. Decode tests feed bytes straight to DecodeChannelNames. The adopt
 * tests check that a file from an old folder is copied only into an empty new place.
 */
#include "presets/channel_names.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "presets/named_pipe.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace vemora {
namespace {

// UTF-16LE bytes of ASCII text (no mark).
std::string Le(const std::string& ascii) {
  // Each ASCII byte is followed by a zero high byte, e.g. "A@" becomes 'A',0,'@',0; bytes above
  // 0x7F would come out wrong, so callers pass only ASCII.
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
  // The library functions take the folder and find "dsp.txt" inside it, which is the same file
  // FilePath names.
  std::string Dir() const { return m_dir.path().toStdString(); }
  QString FilePath() const { return m_dir.filePath("dsp.txt"); }

  std::string ReadFile() const {
    QFile f(FilePath());
    // A marker string, not "", so a file that was never made differs from an empty file.
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll().toStdString();
  }
  void WriteFile(const std::string& bytes) const {
    QFile f(FilePath());
    // Truncate matters when the new bytes are shorter than what a previous case left behind.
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

  // Names 0 and 2 are set, so piece 1 is a blank " @" between them; the other nine of the twelve
  // slots follow as blanks.
  std::string expected = kMark + Le("Front L@ @Sub@");
  for (int i = 0; i < 9; ++i) expected += Le(" @");
  EXPECT_EQ(ReadFile(), expected);
}

TEST_F(ChannelNamesFileTest, SaveReplacesALongerOldContent) {
  // 300 characters is far longer than twelve blank pieces, so the exact match shows the old tail
  // is not left behind.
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
  // The mark and the six bytes after it are pinned, so the first name is stored in little-endian
  // order with no extra bytes before it.
  EXPECT_EQ(bytes.substr(0, 8), kMark + std::string("\x3B\x4E\xF3\x97\xB1\x7B", 6));

  ChannelNames loaded;
  ASSERT_EQ(LoadChannelNames(Dir(), loaded), ChannelNamesStatus::Ok);
  ChannelNames expected = names;
  // The "@" inside a name is dropped on save, so the name reads back as one piece instead of
  // splitting the rest.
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
  // The empty piece between "@@" is skipped rather than taken as a name, so "B" lands in slot 1.
  // Stale slot 5 is cleared.
  expected[1] = "B";
  EXPECT_EQ(names, expected);
  EXPECT_EQ(ReadFile(), bytes);
}

TEST_F(ChannelNamesFileTest, MissingFileIsCreatedWithTheMarkOnly) {
  ChannelNames names;
  names[0] = "stale";
  // A missing file counts as success: the names are emptied and a file holding only the mark is
  // left behind.
  ASSERT_EQ(LoadChannelNames(Dir(), names), ChannelNamesStatus::Ok);
  EXPECT_EQ(names, ChannelNames{});
  EXPECT_EQ(ReadFile(), kMark);
}

TEST_F(ChannelNamesFileTest, MissingFolderOrADirectoryInPlaceIsReported) {
  ChannelNames names;
  names[3] = "stale";
  std::string reason;
  const std::string missingDir = Dir() + "/no/such/dir";
  // Load reports WriteFailed here because it tries to create the missing file; the names are still
  // cleared and a reason is given.
  EXPECT_EQ(LoadChannelNames(missingDir, names, &reason), ChannelNamesStatus::WriteFailed);
  EXPECT_EQ(names, ChannelNames{});
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(SaveChannelNames(missingDir, ChannelNames{}), ChannelNamesStatus::WriteFailed);

  // A directory in the file's place can be neither read nor replaced.
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("dsp.txt"));
  EXPECT_EQ(LoadChannelNames(Dir(), names, &reason), ChannelNamesStatus::ReadFailed);
  EXPECT_EQ(reason, "not a regular file");
  EXPECT_EQ(SaveChannelNames(Dir(), ChannelNames{}, &reason), ChannelNamesStatus::WriteFailed);
  EXPECT_EQ(reason, "not a regular file");
  EXPECT_TRUE(QFileInfo(FilePath()).isDir());
}

// Files whose names cannot be known: empty names, a reason, and the file as it was.
TEST_F(ChannelNamesFileTest, FilesThatAreNotNamesFilesAreReportedAndLeftAlone) {
  // Mark plus kChannelNamesMaxFileBytes - 2 bytes makes a file of exactly the limit; the next case
  // adds one byte over it.
  const std::string atLimit = kMark + std::string(kChannelNamesMaxFileBytes - 2, 'x');
  const struct {
    const char* what;
    std::string bytes;
    ChannelNamesStatus status;
    const char* reason;  // part of it
  } cases[] = {
      {"UTF-8 text", "Front L@Sub@", ChannelNamesStatus::ReadFailed, "FF FE mark"},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF"
       "Front L@",
       ChannelNamesStatus::ReadFailed, "FF FE mark"},
      {"UTF-16 big-endian", std::string("\xFE\xFF\0A\0@", 6), ChannelNamesStatus::ReadFailed,
       "FF FE mark"},
      {"one byte too large", atLimit + "x", ChannelNamesStatus::ReadFailed, "larger than 64 KiB"},
      {"largest accepted", atLimit, ChannelNamesStatus::Ok, ""},
      {"empty", "", ChannelNamesStatus::Ok, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.bytes);
    ChannelNames names;
    names[0] = "stale";
    std::string reason;
    EXPECT_EQ(LoadChannelNames(Dir(), names, &reason), c.status);
    // Only failures check the cleared names and the reason, but every case checks that the file is
    // unchanged. An empty file stays empty on load, unlike a missing file, which is created.
    if (c.status != ChannelNamesStatus::Ok) {
      EXPECT_EQ(names, ChannelNames{});
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    EXPECT_EQ(ReadFile(), c.bytes);
  }
}

#ifdef Q_OS_UNIX
TEST_F(ChannelNamesFileTest, WithoutPermissionNamesAreNeitherReadNorReplaced) {
  // Root ignores permission bits, so the read would succeed and the test would mean nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  const std::string bytes = kMark + Le("Front L@");
  WriteFile(bytes);
  // A write-only file cannot be opened for reading; the reason is the system's own error text.
  ASSERT_TRUE(QFile::setPermissions(FilePath(), QFile::WriteOwner));
  ChannelNames names;
  std::string reason;
  EXPECT_EQ(LoadChannelNames(Dir(), names, &reason), ChannelNamesStatus::ReadFailed);
  EXPECT_EQ(reason, "Permission denied");

  // A folder that takes no new file: the old names stay whole.
  ASSERT_TRUE(QFile::setPermissions(FilePath(), QFile::ReadOwner | QFile::WriteOwner));
  const QFile::Permissions dirPermissions = QFile::permissions(m_dir.path());
  // The file itself stays writable, so the failure shows that save needs a new entry in the folder
  // rather than writing into the file.
  ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
  EXPECT_EQ(SaveChannelNames(Dir(), ChannelNames{}), ChannelNamesStatus::WriteFailed);
  // Restored before the check and before teardown, so QTemporaryDir can still remove the folder.
  QFile::setPermissions(m_dir.path(), dirPermissions);
  EXPECT_EQ(ReadFile(), bytes);
}

TEST_F(ChannelNamesFileTest, APipeInPlaceIsNeitherOpenedNorReplaced) {
  // On POSIX, opening a pipe that has no other end can block, so both calls must reject it by its
  // type without opening it.
  test::NamedPipe pipe(FilePath().toStdString());
  ASSERT_TRUE(pipe.Made());
  ChannelNames names;
  std::string reason;
  EXPECT_EQ(LoadChannelNames(Dir(), names, &reason), ChannelNamesStatus::ReadFailed);
  EXPECT_EQ(reason, "not a regular file");
  EXPECT_EQ(SaveChannelNames(Dir(), names, &reason), ChannelNamesStatus::WriteFailed);
  EXPECT_EQ(pipe.Opened(), 0);
  EXPECT_TRUE(pipe.StillAPipe());
}
#endif

// The reason is told in the interface language too.
TEST(ChannelNamesFailureText, NamesThePathAndTheReason) {
  const std::string path = "/home/u/.config/Vemora/dsp.txt";
  const struct {
    bool chinese;
    const char* reason;
    const char* shown;
  } cases[] = {
      {false, "Permission denied", "Permission denied"},
      {true, "Permission denied", "没有访问权限"},
      {true, "not UTF-16LE text starting with the FF FE mark", "FF FE 标记"},
      {true, "some reason of its own", "some reason of its own"},
  };
  for (const auto& c : cases) {
    for (const ChannelNamesStatus status :
         {ChannelNamesStatus::ReadFailed, ChannelNamesStatus::WriteFailed,
          ChannelNamesStatus::NotSaved}) {
      // Each reason is checked under all three failing statuses; known reasons are translated for
      // Chinese, and others pass through as given.
      const std::string text = ChannelNamesFailureText(status, path, c.reason, c.chinese);
      EXPECT_NE(text.find(path), std::string::npos) << text;
      EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    }
  }
  // Under a Chinese interface, a write failure's text begins with kChannelNamesFileErrorText.
  EXPECT_EQ(ChannelNamesFailureText(ChannelNamesStatus::WriteFailed, path, "x", true)
                .rfind(kChannelNamesFileErrorText, 0),
            0u);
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
  // Thirteen pieces "n1@" to "n13@"; decoding keeps the first twelve and drops the thirteenth.
  std::string thirteen = kMark;
  for (int i = 1; i <= 13; ++i) thirteen += Le("n" + std::to_string(i) + "@");
  ChannelNames firstTwelve;
  for (int i = 0; i < 12; ++i) firstTwelve[i] = "n" + std::to_string(i + 1);

  std::string longName = kMark + Le(std::string(200, 'L') + "@B@");
  // Its kChannelNameMaxChars - 1 characters are followed by a two-unit pair that would end one
  // unit past the limit; the expected name drops the whole pair rather than keeping half of it.
  const std::string pairAtLimit =
      kMark + Le(std::string(kChannelNameMaxChars - 1, 'x')) + std::string("\x34\xD8\x1E\xDD", 4);

  // DecodeChannelNames accepts bytes that LoadChannelNames rejects, such as text without the mark,
  // and always returns usable names.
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
  // Slots 0, 3, 6 and 9 are blank, so blanks between names are part of the round trip.
  for (int i = 0; i < 12; ++i) names[i] = i % 3 == 0 ? "" : "CH " + std::to_string(i + 1);
  EXPECT_EQ(DecodeChannelNames(EncodeChannelNames(names)), names);
}

}  // namespace
}  // namespace vemora

namespace vemora {
namespace {

// Names an older version left in the working folder come into the configuration folder once,
// byte for byte; nothing else is taken, and the old file is never touched.
TEST(AdoptOldChannelNamesTest, CopiesOnlyACleanOldFileIntoAnEmptyPlace) {
  const std::string named = kMark + Le("Front L@Sub@");
  struct Case {
    const char* name;
    std::optional<std::string> oldFile;  // nullopt: none
    std::optional<std::string> newFile;  // already in the new place
    bool adopted;
  };
  const Case cases[] = {
      {"old names, new place empty", named, std::nullopt, true},
      {"old file with just the mark", kMark, std::nullopt, true},
      {"old file empty", std::string(), std::nullopt, true},
      {"new place has a file", named, kMark, false},
      {"no old file", std::nullopt, std::nullopt, false},
      {"old file in another encoding", std::string("Front L@Sub@"), std::nullopt, false},
      {"old file too large", kMark + std::string(kChannelNamesMaxFileBytes, 'x'), std::nullopt,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir oldDir;
    QTemporaryDir newDir;
    const QString oldPath = oldDir.filePath("dsp.txt");
    const QString newPath = newDir.filePath("dsp.txt");
    const auto write = [](const QString& path, const std::string& bytes) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    };
    const auto read = [](const QString& path) -> std::optional<std::string> {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
      return f.readAll().toStdString();
    };
    // Only the files a case names are written; nullopt leaves that place with no file.
    if (c.oldFile) write(oldPath, *c.oldFile);
    if (c.newFile) write(newPath, *c.newFile);

    EXPECT_EQ(AdoptOldChannelNames(newDir.path().toStdString(), oldDir.path().toStdString()),
              c.adopted);
    // The old file is never changed in any case, whether or not it is adopted.
    EXPECT_EQ(read(oldPath), c.oldFile);
    if (c.adopted) {
      // An empty old file does not give an empty new file: the new file holds just the mark.
      EXPECT_EQ(read(newPath), c.oldFile->empty() ? kMark : *c.oldFile);
      ChannelNames names;
      // The adopted file must also load successfully from its new place.
      EXPECT_EQ(LoadChannelNames(newDir.path().toStdString(), names), ChannelNamesStatus::Ok);
    } else {
      EXPECT_EQ(read(newPath), c.newFile);
    }
  }
}

TEST(AdoptOldChannelNamesTest, LeavesOddThingsInEitherPlaceAlone) {
  QTemporaryDir oldDir;
  QTemporaryDir newDir;
  const std::string oldD = oldDir.path().toStdString();
  const std::string newD = newDir.path().toStdString();
  // The same folder twice (the editor started in its configuration folder).
  EXPECT_FALSE(AdoptOldChannelNames(oldD, oldD));
  EXPECT_FALSE(QFileInfo::exists(oldDir.filePath("dsp.txt")));
  // A directory where the old file would be.
  ASSERT_TRUE(QDir(oldDir.path()).mkdir("dsp.txt"));
  EXPECT_FALSE(AdoptOldChannelNames(newD, oldD));
  EXPECT_FALSE(QFileInfo::exists(newDir.filePath("dsp.txt")));
  // The directory is removed so the path is free for the pipe cases that follow.
  ASSERT_TRUE(QDir(oldDir.path()).rmdir("dsp.txt"));
#ifdef Q_OS_UNIX
  // A pipe is never opened, in the old place or the new one.
  {
    test::NamedPipe pipe(oldDir.filePath("dsp.txt").toStdString());
    ASSERT_TRUE(pipe.Made());
    EXPECT_FALSE(AdoptOldChannelNames(newD, oldD));
    EXPECT_EQ(pipe.Opened(), 0);
    EXPECT_FALSE(QFileInfo::exists(newDir.filePath("dsp.txt")));
  }
  {
    // An old file with just the mark would normally be adopted, so the pipe in the new place is
    // the only reason left to refuse.
    QFile old(oldDir.filePath("dsp.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kMark.data(), 2);
  }
  test::NamedPipe pipe(newDir.filePath("dsp.txt").toStdString());
  ASSERT_TRUE(pipe.Made());
  EXPECT_FALSE(AdoptOldChannelNames(newD, oldD));
  EXPECT_EQ(pipe.Opened(), 0);
  EXPECT_TRUE(pipe.StillAPipe());
#endif
}

}  // namespace
}  // namespace vemora
