#include "app/app_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdint>

#include "controls/language.h"
#include "pages/main_page.h"
#include "presets/safe_file.h"
#include "presets/user_settings.h"
#include "texts/ui_text.h"

namespace vemora {

QString LanguageFilePath(const QString& directory) {
  const QString dir = directory.isEmpty() ? UserConfigDirectory() : directory;
  return QDir(dir).filePath(QString::fromLatin1(kLanguageFileName));
}

namespace {

FileResult ReadLanguageBytes(const QString& path, int& lcid) {
  std::string bytes;
  const FileResult result = ReadFileBytes(path.toStdString(), FileKind::Language, bytes);
  lcid = -1;
  if (result.Ok() && bytes.size() >= 4) {
    const auto b = [&bytes](int i) {
      return static_cast<uint32_t>(static_cast<uint8_t>(bytes[static_cast<size_t>(i)]));
    };
    lcid = static_cast<int>(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
  }
  return result;
}

// The saved language is unknown, so the message is in both.
std::string UnreadableText(const FileResult& file) {
  const UiText text = Tr("app_language",
                         "The interface language could not be read from %1: %2.\nThe editor "
                         "starts in English and leaves the file as it is.");
  return text.Fill(false, file.path, file.Reason(false)) + "\n\n" +
         text.Fill(true, file.path, file.Reason(true));
}

std::string NotMadeText(const std::string& path, const std::string& reason, bool chinese) {
  // The start's own language is the one named: Chinese when the message is.
  return Tr("app_language",
            "The interface language could not be saved to %1: %2.\nThe editor starts in "
            "English; the next start may not keep it.")
      .Fill(chinese, path, FileReasonIn(reason, chinese));
}

}  // namespace

int ReadLanguageFile(const QString& path, std::string* problem) {
  int lcid = -1;
  const FileResult result = ReadLanguageBytes(path, lcid);
  if (problem) {
    problem->clear();
    if (!result.Ok() && result.problem != FileProblem::Missing) *problem = UnreadableText(result);
  }
  return lcid;
}

int StartupLanguageFor(int fileLcid) {
  return IsChineseLanguage(fileLcid) ? kLcidChinese : kLcidEnglishUs;
}

int ApplyStartupLanguage(std::string* problem) {
  MakeUserConfigDirectory();
  return ApplyStartupLanguage(UserConfigDirectory(), QDir::currentPath(), problem);
}

int ApplyStartupLanguage(const QString& directory, const QString& oldDirectory,
                         std::string* problem, const QLocale& system) {
  if (problem) problem->clear();
  const QString path = LanguageFilePath(directory);
  // A file that exists is left as it is, even a short one: the switch rewrites it. One that
  // could not be looked at (an unreadable folder) may hold a language: never written over.
  int fileLcid = -1;
  const FileResult read = ReadLanguageBytes(path, fileLcid);
  if (!read.Ok() && read.problem != FileProblem::Missing && problem) {
    *problem = UnreadableText(read);
  }
  if (read.problem == FileProblem::Missing) {
    // A first start speaks the system's language.
    fileLcid = system.language() == QLocale::Chinese ? kLcidChinese : kLcidEnglishUs;
    if (!oldDirectory.isEmpty()) {
      const QString oldPath = LanguageFilePath(oldDirectory);
      const bool same = QFileInfo(oldPath).absoluteFilePath() == QFileInfo(path).absoluteFilePath();
      const int old = same ? -1 : ReadLanguageFile(oldPath);
      if (old >= 0) fileLcid = old;
    }
    // Not made (a read-only folder, a link to nothing): this start still uses the language
    // it would have held.
    std::string reason;
    if (!WriteLanguageFile(QFileInfo(path).absolutePath().toStdString(), fileLcid, &reason) &&
        problem) {
      *problem = NotMadeText(read.path, reason, IsChineseLanguage(fileLcid));
    }
  }
  const int lcid = StartupLanguageFor(fileLcid);
  SetInterfaceLanguage(lcid);
  return lcid;
}

bool FollowLanguageWithQtTexts() {
  static QTranslator* translator = nullptr;
  if (translator != nullptr) return !translator->isEmpty();
  translator = new QTranslator(QCoreApplication::instance());
  const bool found = translator->load(QStringLiteral("qtbase_zh_CN"),
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  const auto follow = [](int lcid) {
    if (IsChineseLanguage(lcid)) {
      QCoreApplication::installTranslator(translator);
    } else {
      QCoreApplication::removeTranslator(translator);
    }
  };
  QObject::connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, translator,
                   follow);
  if (found) follow(InterfaceLanguage());
  return found;
}

}  // namespace vemora
