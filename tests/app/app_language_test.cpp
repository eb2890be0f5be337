#include "app/app_language.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <optional>
#include <string>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "controls/language.h"
#include "pages/main_page.h"
#include "presets/named_pipe.h"

namespace vemora {
namespace {

class StartupLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = InterfaceLanguage(); }
  void TearDown() override { SetInterfaceLanguage(m_saved); }

  QString Path() const { return LanguageFilePath(dir.path()); }
  void Write(const QByteArray& bytes) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray Read() const {
    QFile file(Path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir dir;

 private:
  int m_saved = 0;
};

TEST_F(StartupLanguageTest, StartsInTheSavedLanguageAndLeavesAnExistingFileAlone) {
  struct Case {
    const char* name;
    std::optional<QByteArray> file;  // nullopt: no file
    int expected;
    QByteArray fileAfter;
  };
  const QByteArray chinese("\x04\x08\x00\x00", 4);
  const QByteArray english("\x09\x04\x00\x00", 4);
  const Case cases[] = {
      {"Chinese", chinese, kLcidChinese, chinese},
      {"US English", english, kLcidEnglishUs, english},
      {"UK English", QByteArray("\x09\x08\x00\x00", 4), kLcidEnglishUs,
       QByteArray("\x09\x08\x00\x00", 4)},
      {"other LCID", QByteArray("\x07\x04\x00\x00", 4), kLcidEnglishUs,
       QByteArray("\x07\x04\x00\x00", 4)},
      // 2052 in the high half is not 2052.
      {"Chinese shifted", QByteArray("\x00\x00\x04\x08", 4), kLcidEnglishUs,
       QByteArray("\x00\x00\x04\x08", 4)},
      {"Chinese with trailing bytes", chinese + "xyz", kLcidChinese, chinese + "xyz"},
      {"short", QByteArray("\x04\x08", 2), kLcidEnglishUs, QByteArray("\x04\x08", 2)},
      {"empty", QByteArray(), kLcidEnglishUs, QByteArray()},
      {"missing", std::nullopt, kLcidEnglishUs, english},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(Path());
    if (c.file) Write(*c.file);
    // Start from the other language, so a language that is not set shows.
    SetInterfaceLanguage(c.expected == kLcidChinese ? kLcidEnglishUs : kLcidChinese);
    EXPECT_EQ(ApplyStartupLanguage(dir.path()), c.expected);
    EXPECT_EQ(InterfaceLanguage(), c.expected);
    EXPECT_EQ(Read(), c.fileAfter);
  }
}

TEST_F(StartupLanguageTest, UnreadableFileReadsAsMissing) {
  EXPECT_EQ(ReadLanguageFile(Path()), -1);
  // A directory in the file's place cannot be read or created: English, and no crash.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Language.ini")));
  SetInterfaceLanguage(kLcidChinese);
  EXPECT_EQ(ApplyStartupLanguage(dir.path()), kLcidEnglishUs);
  EXPECT_EQ(InterfaceLanguage(), kLcidEnglishUs);
}

// A language an older version kept in the working folder carries over once, into a new file;
// a file already in the configuration folder wins, and the old one is never changed.
TEST_F(StartupLanguageTest, TakesOverTheLanguageOfTheOldFileOnlyWhenTheNewOneIsMissing) {
  const QByteArray chinese("\x04\x08\x00\x00", 4);
  const QByteArray english("\x09\x04\x00\x00", 4);
  struct Case {
    const char* name;
    std::optional<QByteArray> oldFile;
    std::optional<QByteArray> newFile;
    int expected;
    QByteArray newAfter;
  };
  const Case cases[] = {
      {"old Chinese, no new file", chinese, std::nullopt, kLcidChinese, chinese},
      {"old English, no new file", english, std::nullopt, kLcidEnglishUs, english},
      {"old file short", QByteArray("\x04", 1), std::nullopt, kLcidEnglishUs, english},
      {"no old file", std::nullopt, std::nullopt, kLcidEnglishUs, english},
      {"new file wins", chinese, english, kLcidEnglishUs, english},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir oldDir;
    QFile::remove(Path());
    if (c.newFile) Write(*c.newFile);
    if (c.oldFile) {
      QFile old(LanguageFilePath(oldDir.path()));
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write(*c.oldFile);
    }
    SetInterfaceLanguage(c.expected == kLcidChinese ? kLcidEnglishUs : kLcidChinese);
    EXPECT_EQ(ApplyStartupLanguage(dir.path(), oldDir.path()), c.expected);
    EXPECT_EQ(InterfaceLanguage(), c.expected);
    EXPECT_EQ(Read(), c.newAfter);
    if (c.oldFile) {
      QFile old(LanguageFilePath(oldDir.path()));
      ASSERT_TRUE(old.open(QIODevice::ReadOnly));
      EXPECT_EQ(old.readAll(), *c.oldFile);
    }
  }
}

// The editor's own start: the file goes to the user's configuration folder, made when
// missing, and a read-only working folder does not matter.
TEST_F(StartupLanguageTest, StartUpUsesTheConfigurationFolder) {
  // Put back even when an assertion ends the test early.
  struct Restore {
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    QString dir = QDir::currentPath();
    ~Restore() {
      QDir::setCurrent(dir);
      qputenv("XDG_CONFIG_HOME", config);
    }
  } restore;
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  QTemporaryDir work;
  {
    QFile old(LanguageFilePath(work.path()));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray("\x04\x08\x00\x00", 4));
  }
  ASSERT_TRUE(QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::ExeOwner));
  ASSERT_TRUE(QDir::setCurrent(work.path()));
  SetInterfaceLanguage(kLcidEnglishUs);
  EXPECT_EQ(ApplyStartupLanguage(), kLcidChinese);
  const QString made = QDir(home.path()).filePath(QStringLiteral("Vemora/Language.ini"));
  EXPECT_EQ(LanguageFilePath(), made);
  EXPECT_EQ(ReadLanguageFile(made), kLcidChinese);
  QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

#ifdef Q_OS_UNIX
// A saved language that cannot be read is said so, in both languages as the saved one is not
// known, and the file is never written over; a file that cannot be made is said so in the
// language the editor starts in. A link to nothing makes no file through it.
TEST_F(StartupLanguageTest, FilesThatCannotBeReadOrMadeAreToldAndLeftAlone) {
  std::string problem;
  const std::string victim = dir.filePath(QStringLiteral("victim")).toStdString();
  ASSERT_EQ(::symlink(victim.c_str(), Path().toLocal8Bit().constData()), 0);
  EXPECT_EQ(ApplyStartupLanguage(dir.path(), QString(), &problem), kLcidEnglishUs);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(victim)));
  EXPECT_NE(problem.find("could not be saved to " + Path().toStdString()), std::string::npos)
      << problem;
  EXPECT_NE(problem.find("does not exist"), std::string::npos) << problem;
  ASSERT_TRUE(QFile::remove(Path()));

  Write(QByteArray("\x04\x08\x00\x00", 4));
  EXPECT_EQ(ApplyStartupLanguage(dir.path(), QString(), &problem), kLcidChinese);
  EXPECT_EQ(problem, "");

  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  // The folder may not be looked into: the Chinese saved there is unknown, not missing.
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::WriteOwner));
  EXPECT_EQ(ApplyStartupLanguage(dir.path(), QString(), &problem), kLcidEnglishUs);
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(Read(), QByteArray("\x04\x08\x00\x00", 4));
  EXPECT_NE(problem.find("could not be read from " + Path().toStdString() + ": Permission denied"),
            std::string::npos)
      << problem;
  EXPECT_NE(problem.find("没有访问权限"), std::string::npos) << problem;
}
#endif

#ifdef Q_OS_UNIX
// A pipe named "Language.ini" must not block the start-up read or the switch's write.
TEST_F(StartupLanguageTest, APipeInPlaceIsNeitherOpenedNorReplaced) {
  test::NamedPipe pipe(Path().toStdString());
  ASSERT_TRUE(pipe.Made());
  SetInterfaceLanguage(kLcidChinese);
  EXPECT_EQ(ApplyStartupLanguage(dir.path()), kLcidEnglishUs);
  EXPECT_EQ(InterfaceLanguage(), kLcidEnglishUs);
  EXPECT_FALSE(WriteLanguageFile(dir.path().toStdString(), kLcidChinese));
  EXPECT_EQ(pipe.Opened(), 0);
  EXPECT_TRUE(pipe.StillAPipe());
}
#endif

}  // namespace
}  // namespace vemora

namespace vemora {
namespace {

// With no saved language the first start speaks the system's; a saved one always wins.
TEST_F(StartupLanguageTest, AFirstStartFollowsTheSystemLocale) {
  const struct {
    const char* name;
    QLocale system;
    int expected;
  } cases[] = {
      {"Chinese, China", QLocale(QLocale::Chinese, QLocale::China), kLcidChinese},
      {"Chinese, Taiwan", QLocale(QLocale::Chinese, QLocale::Taiwan), kLcidChinese},
      {"English", QLocale(QLocale::English, QLocale::UnitedKingdom), kLcidEnglishUs},
      {"German", QLocale(QLocale::German, QLocale::Germany), kLcidEnglishUs},
      {"C", QLocale::c(), kLcidEnglishUs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(Path());
    EXPECT_EQ(ApplyStartupLanguage(dir.path(), QString(), nullptr, c.system), c.expected);
    // Kept: the next start reads the file, whatever the locale then.
    EXPECT_EQ(ReadLanguageFile(Path()), c.expected);
    EXPECT_EQ(ApplyStartupLanguage(dir.path(), QString(), nullptr, QLocale::c()), c.expected);
  }
}

TEST(QtTexts, StandardButtonsFollowTheInterfaceLanguage) {
  SetInterfaceLanguage(kLcidEnglishUs);
  ASSERT_TRUE(FollowLanguageWithQtTexts()) << "Qt's Chinese translation is not installed";
  const auto cancel = [] {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
  };
  EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
  SetInterfaceLanguage(kLcidChinese);
  EXPECT_EQ(cancel(), QString::fromUtf8("取消"));
  SetInterfaceLanguage(kLcidEnglishUs);
  EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace vemora
