#pragma once
// Fixed caption tables of the translating controls. Each table is searched in
// order; the first exact, case-sensitive match wins; other texts stay as they are.
#include <QString>

namespace vemora {

enum class CaptionTable { LumoStatic, Button, CheckBox, GroupBox };

// English to Chinese with language 2052, Chinese to English with any other.
QString TranslateCaption(CaptionTable table, const QString& text, int lcid);
// Same with the current interface language.
QString TranslateCaption(CaptionTable table, const QString& text);

}  // namespace vemora
