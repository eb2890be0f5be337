// The user's configuration folder follows the system's configuration location, is the
// editor's own application folder, and is made when missing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "presets/user_settings.h"

namespace vemora {
namespace {

class UserConfigTest : public ::testing::Test {
 protected:
  UserConfigTest() : m_saved(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  }
  ~UserConfigTest() override { qputenv("XDG_CONFIG_HOME", m_saved); }

  QTemporaryDir home;

 private:
  QByteArray m_saved;
};

#ifdef Q_OS_LINUX
TEST_F(UserConfigTest, IsTheEditorsApplicationFolderAndIsMadeWhenMissing) {
  const QString expected = QDir(home.path()).filePath(QStringLiteral("Vemora"));
  EXPECT_EQ(UserConfigDirectory(), expected);
  EXPECT_EQ(UserSettingsPath(), QDir(expected).filePath(QStringLiteral("vemora.ini")));
  // The editor's name makes AppConfigLocation the same folder.
  const QString savedName = QCoreApplication::applicationName();
  QCoreApplication::setApplicationName(QStringLiteral("Vemora"));
  EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), expected);
  QCoreApplication::setApplicationName(savedName);

  EXPECT_FALSE(QFileInfo::exists(expected));
  EXPECT_TRUE(MakeUserConfigDirectory());
  EXPECT_TRUE(QFileInfo(expected).isDir());
  EXPECT_TRUE(MakeUserConfigDirectory());  // already there
}

TEST_F(UserConfigTest, CannotBeMadeWhereAFileStands) {
  for (const QString& file : {QStringLiteral("Vemora"), QStringLiteral("")}) {
    SCOPED_TRACE(file.toStdString());
    QTemporaryDir root;
    // The folder's own name taken by a file, or the whole location being a file.
    const QString blocked = QDir(root.path()).filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", blocked.toLocal8Bit());
    if (!file.isEmpty()) {
      ASSERT_TRUE(QDir().mkpath(blocked));
    }
    QFile f(file.isEmpty() ? blocked : QDir(blocked).filePath(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(MakeUserConfigDirectory());
    EXPECT_FALSE(QFileInfo(UserConfigDirectory()).isDir());
  }
}
#endif

}  // namespace
}  // namespace vemora
