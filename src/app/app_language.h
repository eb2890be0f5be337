#pragma once
// Start-up language from "Language.ini", the file the main page's language switch writes: a
// 4-byte little-endian LCID in the user's configuration folder.
#include <QLocale>
#include <QString>
#include <string>

namespace vemora {

// "Language.ini" in `directory`; empty means the user's configuration folder.
QString LanguageFilePath(const QString& directory = QString());

// The LCID the file holds; -1 when the file is missing, unreadable, not a regular file or
// shorter than 4 bytes. `problem`, when given, is empty unless the file is there but could not
// be read; then it names the file and the reason.
int ReadLanguageFile(const QString& path, std::string* problem = nullptr);

// The start-up language for what the file holds: 2052 stays Chinese, anything else (other
// LCIDs, a missing or unreadable file) is English, 1033.
int StartupLanguageFor(int fileLcid);

// Start-up: creates the file when it is missing, holding the LCID of a readable
// "Language.ini" in `oldDirectory` (where older versions kept it; empty: none) or else the
// language of the system locale (Chinese for any Chinese locale, otherwise English); then sets the
// interface language from the file and returns that language. Nothing here fails the start: a file
// that cannot be read or made gives English. `problem`, when given, receives the message for the
// user when the file could not be read or made (in both languages when the language itself could
// not be read), else it is left empty.
int ApplyStartupLanguage(const QString& directory, const QString& oldDirectory = QString(),
                         std::string* problem = nullptr, const QLocale& system = QLocale::system());
// The same in the user's configuration folder (created when missing), taking over the file
// of the working directory.
int ApplyStartupLanguage(std::string* problem = nullptr);

// Qt's own texts (the standard buttons, the file dialog) follow the interface language from
// now on: Qt's Chinese translation is installed while the interface is Chinese. False when the
// translation is not on this system; Qt's texts stay English then.
bool FollowLanguageWithQtTexts();

}  // namespace vemora
