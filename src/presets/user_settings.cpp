#include "presets/user_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "presets/login_password.h"
#include "presets/name_codec.h"

namespace vemora {

UserSettings DefaultUserSettings() {
  UserSettings s;
  s.nameCodePage = kDefaultNameCodePage;
  s.nameCodec = CodePageNameCodec::Default();
  return s;
}

QString UserConfigDirectory() {
  // Not AppConfigLocation itself: the command line, named differently, must find the same
  // folder. For the editor (application "Vemora", no organisation) the two are one.
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(base).filePath(QStringLiteral("Vemora"));
}

bool MakeUserConfigDirectory() {
  const QString dir = UserConfigDirectory();
  return QFileInfo(dir).isDir() || QDir().mkpath(dir);
}

QString UserSettingsPath() {
  return QDir(UserConfigDirectory()).filePath(QLatin1String(kUserSettingsFileName));
}

UserSettingsLoad LoadUserSettings(const QString& path) {
  UserSettingsLoad load;
  load.settings = DefaultUserSettings();
  const QFileInfo info(path);
  if (!info.exists()) return load;
  const std::string file = QDir::toNativeSeparators(path).toStdString();
  if (!info.isFile() || !info.isReadable()) {
    load.problems.push_back(file + ": not a readable file; the defaults are used");
    return load;
  }
  const QSettings settings(path, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) {
    load.problems.push_back(file + ": cannot be read as settings; the defaults are used");
    return load;
  }

  const QString codePage = settings.value(QLatin1String(kCodePageKey)).toString().trimmed();
  if (!codePage.isEmpty()) {
    std::string reason;
    if (auto codec = CodePageNameCodec::Open(codePage.toStdString(), &reason)) {
      load.settings.nameCodePage = codePage.toStdString();
      load.settings.nameCodec = std::move(codec);
    } else {
      load.problems.push_back(file + ": " + kCodePageKey + ": " + reason + "; " +
                              kDefaultNameCodePage + " is used");
    }
  }

  // Only a key that is there replaces the default; an empty value is the user's choice.
  if (settings.contains(QLatin1String(kPasswordStartKey))) {
    const std::string start =
        settings.value(QLatin1String(kPasswordStartKey)).toString().toStdString();
    if (IsPasswordEntryText(start)) {
      load.settings.passwordStartText = start;
    } else {
      load.problems.push_back(file + ": " + kPasswordStartKey +
                              ": only hexadecimal digits, at most 16; the default is used");
    }
  }
  return load;
}

}  // namespace vemora
