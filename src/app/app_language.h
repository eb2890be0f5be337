#pragma once
// Start-up language from "Language.ini", the file the main page's language switch writes: a
// 4-byte little-endian LCID in the working directory.
#include <QString>

namespace vemora {

// "Language.ini" in `directory`; empty means the working directory.
QString LanguageFilePath(const QString& directory = QString());

// The LCID the file holds; -1 when the file is missing, unreadable, not a regular file or
// shorter than 4 bytes.
int ReadLanguageFile(const QString& path);

// The start-up language for what the file holds: 2052 stays Chinese, anything else (other
// LCIDs, a missing or unreadable file) is English, 1033.
int StartupLanguageFor(int fileLcid);

// Start-up: creates the file holding English when it is missing, then sets the interface
// language from it and returns that language.
int ApplyStartupLanguage(const QString& directory = QString());

}  // namespace vemora
