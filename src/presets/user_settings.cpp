/*
 * Reads the user's settings file into settings that start as the defaults, keeping a default and
 * adding one message for each value that cannot be used. It also locates the configuration folder
 * and keeps the last login role in a small file of its own. Settings values are looked up by
 * "section/key" names in a ProfileFile parsed from bytes read through the safe-file layer. A
 * replacing value is taken only after it has been checked or opened.
 */
#include "presets/user_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "presets/login_password.h"
#include "presets/name_codec.h"
#include "presets/profile_file.h"
#include "presets/safe_file.h"
#include "texts/ui_text.h"

namespace vemora {

// The password start text is not set here; it comes from the member initializer in UserSettings.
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
  // An existing folder skips mkpath altogether; otherwise the result is whether mkpath could build
  // the path.
  return QFileInfo(dir).isDir() || QDir().mkpath(dir);
}

QString UserSettingsPath() {
  return QDir(UserConfigDirectory()).filePath(QLatin1String(kUserSettingsFileName));
}

namespace {

// A value as a settings file writes it: one pair of double quotes around it is no part of it.
std::string Unquoted(std::string value) {
  // Both ends must be quotes and there must be at least two characters. So "\"GBK\"" gives GBK,
  // while a lone "\"" or a value quoted on one side only stays as it is, and inner quotes are
  // kept.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

std::string Trimmed(const std::string& text) {
  // Only spaces and tabs count as blank: "  GBK\t" gives "GBK", and a value that is all blanks
  // gives an empty string.
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// Every path out of this function returns `load`, whose settings hold the defaults except for the
// values that passed their check.
UserSettingsLoad LoadUserSettings(const QString& path, bool chinese) {
  UserSettingsLoad load;
  load.settings = DefaultUserSettings();
  std::string bytes;
  const FileResult read = ReadFileBytes(path.toStdString(), FileKind::UserSettings, bytes);
  // A missing file is the normal first-run case, so it adds no message.
  if (read.problem == FileProblem::Missing) return load;
  // Messages show the path the file layer reports, in the platform's own separators.
  const std::string file =
      QDir::toNativeSeparators(QString::fromStdString(read.path)).toStdString();
  if (!read.Ok()) {
    load.problems.push_back(
        Tr("user_settings", "The settings in %1 could not be read: %2.\nThe defaults are used.")
            .Fill(chinese, file, read.Reason(chinese)));
    return load;
  }
  const ProfileFile settings = ProfileFile::FromBytes(std::move(bytes));
  // Splits a constant such as "presetNames/codePage" at its first slash into section "presetNames"
  // and key "codePage", then drops the value's surrounding quotes.
  const auto value = [&settings](const char* sectionKey) {
    const std::string name(sectionKey);
    const size_t slash = name.find('/');
    return Unquoted(settings.GetString(name.substr(0, slash), name.substr(slash + 1)));
  };
  // Same split, but it asks only whether the key exists, so an empty value can be told apart from
  // an absent one.
  const auto has = [&settings](const char* sectionKey) {
    const std::string name(sectionKey);
    const size_t slash = name.find('/');
    return settings.HasKey(name.substr(0, slash), name.substr(slash + 1));
  };

  // An absent or all-blank code page keeps the default without a message.
  const std::string codePage = Trimmed(value(kCodePageKey));
  if (!codePage.empty()) {
    std::string reason;
    if (auto codec = CodePageNameCodec::Open(codePage, &reason)) {
      // The name and the codec are replaced together, so nameCodePage always names the codec in
      // use.
      load.settings.nameCodePage = codePage;
      load.settings.nameCodec = std::move(codec);
    } else {
      // The Chinese names the code page; ICU's reason is English only.
      load.problems.push_back(Tr("user_settings", "%1: %2: %3.\n%4 is used instead.")
                                  .Fill(chinese, file, std::string(kCodePageKey),
                                        chinese ? EscapedText(ShownValue(codePage)) : reason,
                                        std::string(kDefaultNameCodePage)));
    }
  }

  // Only a key that is there replaces the default; an empty value is the user's choice.
  if (has(kPasswordStartKey)) {
    const std::string start = value(kPasswordStartKey);
    // The value is unquoted but not trimmed; the message below states the rule it must meet.
    if (IsPasswordEntryText(start)) {
      load.settings.passwordStartText = start;
    } else {
      load.problems.push_back(
          Tr("user_settings",
             "%1: %2: only hexadecimal digits, at most 16.\nThe default %3 is used instead.")
              .Fill(chinese, file, std::string(kPasswordStartKey),
                    std::string(kDefaultPasswordStartText)));
    }
  }
  return load;
}

namespace {

// The '=' is part of the prefix, so a key such as "roles" does not match.
constexpr const char* kLoginRoleKey = "role=";

QString LoginFilePath(const QString& directory) {
  return QDir(directory).filePath(QLatin1String(kLoginFileName));
}

}  // namespace

// Any read failure, including a missing file, gives an empty role. Lines are scanned in order, and
// the first one with a known role wins; section headers are not checked.
std::string ReadLastLoginRole(const QString& directory) {
  std::string bytes;
  if (!ReadFileBytes(LoginFilePath(directory).toStdString(), FileKind::UserSettings, bytes).Ok())
    return {};
  const std::string key = kLoginRoleKey;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.rfind(key, 0) == 0) {
      const std::string role = line.substr(key.size());
      // An unknown role on a line is skipped, and the scan goes on to later lines.
      if (role == "User" || role == "Supervisor") return role;
    }
    // When the last line has no newline, end equals the size, so at moves past it and the loop
    // stops.
    at = end + 1;
  }
  return {};
}

bool WriteLastLoginRole(const QString& directory, const std::string& role) {
  // Only the two roles that reading accepts are written.
  if (role != "User" && role != "Supervisor") return false;
  if (!QDir().mkpath(directory)) return false;
  // Writes the whole file, for example "[login]\r\nrole=User\r\n", replacing any earlier content.
  return WriteFileBytes(LoginFilePath(directory).toStdString(),
                        "[login]\r\n" + std::string(kLoginRoleKey) + role + "\r\n")
      .Ok();
}

}  // namespace vemora
