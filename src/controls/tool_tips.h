#pragma once
// Tool tips of every control in both interface languages, in one table: what the control
// sets and its range, in the user's words. A dialog hands its controls and their keys over in
// one call; the tips then follow each language switch by themselves.
#include <QString>
#include <initializer_list>
#include <vector>

class QWidget;

namespace vemora {

// The tip of a key in one language; "%1" in it takes the number given (a channel or band,
// counted from 1). Empty for an unknown key.
QString ToolTipText(const char* key, bool chinese, int number = -1);
// Whether the table has the key.
bool HasToolTip(const char* key);
// Every key of the table, for checks that walk it.
std::vector<const char*> ToolTipKeys();

struct ToolTipFor {
  QWidget* widget;
  const char* key;
  int number = -1;  // for "%1"; -1 when the tip has none
};

// Gives each widget its tip in the interface language and keeps it so when the language
// changes; applying again to a widget replaces its key. The widget takes the key's short name
// for screen readers too (controls/accessibility.h).
void ApplyToolTips(std::initializer_list<ToolTipFor> tips);
void ApplyToolTips(const std::vector<ToolTipFor>& tips);

}  // namespace vemora
