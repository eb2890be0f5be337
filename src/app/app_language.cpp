#include "app/app_language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>

#include "controls/language.h"
#include "pages/main_page.h"
#include "presets/user_settings.h"

namespace vemora {

QString LanguageFilePath(const QString& directory) {
  const QString dir = directory.isEmpty() ? UserConfigDirectory() : directory;
  return QDir(dir).filePath(QString::fromLatin1(kLanguageFileName));
}

int ReadLanguageFile(const QString& path) {
  // Only a regular file: opening a pipe would block before any window shows.
  if (!QFileInfo(path).isFile()) return -1;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = file.read(4);
  if (bytes.size() < 4) return -1;
  const auto b = [&bytes](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])); };
  return static_cast<int>(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
}

int StartupLanguageFor(int fileLcid) {
  return IsChineseLanguage(fileLcid) ? kLcidChinese : kLcidEnglishUs;
}

int ApplyStartupLanguage() {
  MakeUserConfigDirectory();
  return ApplyStartupLanguage(UserConfigDirectory(), QDir::currentPath());
}

int ApplyStartupLanguage(const QString& directory, const QString& oldDirectory) {
  const QString path = LanguageFilePath(directory);
  // A file that exists is left as it is, even a short one: the switch rewrites it.
  int fileLcid = ReadLanguageFile(path);
  if (!QFileInfo::exists(path)) {
    fileLcid = kLcidEnglishUs;
    if (!oldDirectory.isEmpty()) {
      const QString oldPath = LanguageFilePath(oldDirectory);
      const bool same = QFileInfo(oldPath).absoluteFilePath() == QFileInfo(path).absoluteFilePath();
      const int old = same ? -1 : ReadLanguageFile(oldPath);
      if (old >= 0) fileLcid = old;
    }
    // Not made (a read-only folder): this start still uses the language it would have held.
    WriteLanguageFile(QFileInfo(path).absolutePath().toStdString(), fileLcid);
  }
  const int lcid = StartupLanguageFor(fileLcid);
  SetInterfaceLanguage(lcid);
  return lcid;
}

}  // namespace vemora
