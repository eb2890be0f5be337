#pragma once
// The user's own settings beside the language: the code page of the processor's preset names
// and the text the login's password field starts with. Kept in "vemora.ini" in the user's
// configuration folder; the editor reads it and never writes it. The folder also holds the
// files the editor does write, "Language.ini" and "dsp.txt".
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "model/records.h"

namespace vemora {

constexpr const char* kUserSettingsFileName = "vemora.ini";
constexpr const char* kCodePageKey = "presetNames/codePage";
constexpr const char* kPasswordStartKey = "login/passwordStartText";
constexpr const char* kDefaultPasswordStartText = "E9F6";

struct UserSettings {
  std::string nameCodePage;  // as the user wrote it; the default code page when empty
  std::shared_ptr<const PresetNameCodec> nameCodec;
  // What the login's password field starts with: the processor's factory password unless the
  // user set another (or an empty one) here.
  std::string passwordStartText = kDefaultPasswordStartText;
};

// Default settings: GBK names, the factory password in the login field.
UserSettings DefaultUserSettings();

struct UserSettingsLoad {
  UserSettings settings;
  // One message per value that could not be used (the default stands in its place), naming
  // the file, the key, the reason and what is used instead.
  std::vector<std::string> problems;
};

// The user's configuration folder: "Vemora" in the system's configuration location, which is
// the editor's own application folder (QStandardPaths::AppConfigLocation) and the same for the
// command line under its other name.
QString UserConfigDirectory();
// Creates the folder when it is missing; false when it cannot be made (the files in it then
// say why they cannot be written).
bool MakeUserConfigDirectory();

// "vemora.ini" in the user's configuration folder.
QString UserSettingsPath();
// Reads `path` (at most MaxFileBytes(FileKind::UserSettings)): "[section]" and "key=value"
// lines as in an effect file, a value's surrounding double quotes dropped. A missing file
// gives the defaults without a problem; the problems are told in Chinese or English.
UserSettingsLoad LoadUserSettings(const QString& path, bool chinese = false);

// The role the last login was sent as ("User" or "Supervisor"), which the editor keeps in
// "login.ini" in the user's configuration folder so the next login offers it again.
constexpr const char* kLoginFileName = "login.ini";
// The kept role, or empty when none is kept or the file holds no role it knows.
std::string ReadLastLoginRole(const QString& directory);
// Keeps `role` for the next login; false when the file could not be written.
bool WriteLastLoginRole(const QString& directory, const std::string& role);

}  // namespace vemora
