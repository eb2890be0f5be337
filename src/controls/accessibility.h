#pragma once
// What screen readers learn of the editor's own controls: a short name for each control in the
// interface language (the tool tip becomes its description), the painted buttons as buttons or
// switches with their on state, the faders as sliders with a value, and the lists by their name
// with the current item as value.
#include <QString>
#include <initializer_list>
#include <vector>

class QWidget;

namespace vemora {

class CBitmapSlider;
class CCVTraButton;

// The short name of a key in one language ("CH3 volume", "第 2 段增益"). "%1" takes the subject
// (a caption, translated by the static text table) when there is one, else `number`; "%2" takes
// `second`. Empty for an unknown key.
QString AccessibleNameText(const char* key, bool chinese, int number = -1, int second = -1,
                           const char* subject = nullptr);
bool HasAccessibleName(const char* key);
// Every key of the table, for checks that walk it.
std::vector<const char*> AccessibleNameKeys();

struct AccessibleNameFor {
  QWidget* widget;
  const char* key;
  int number = -1;
  int second = -1;
  const char* subject = nullptr;
};

// Names each widget in the interface language and keeps it so when the language changes. Such a
// name wins over the one a tool tip brings; naming a widget again replaces its key.
void ApplyAccessibleNames(std::initializer_list<AccessibleNameFor> names);
void ApplyAccessibleNames(const std::vector<AccessibleNameFor>& names);
// The tool tips call this on every language switch: a control is named by its tip's key unless
// it has a name of its own, or the key needs more than the tip gives.
void NameAfterToolTip(QWidget* widget, const char* key, int number);

// Puts the interfaces of the painted buttons, the faders and the lists in place of Qt's; the
// controls call it when they are made, the first call counts.
void InstallAccessibleInterfaces();
// The value a reader hears for a fader: it rises with the thumb, as what the fader sets does
// (an upright fader has its highest value at the top, its lowest position).
int AccessibleSliderValue(const CBitmapSlider& slider);
// Tell a listening reader that a fader's value or a button's on state changed.
void AnnounceSliderValue(CBitmapSlider* slider);
void AnnounceButtonState(CCVTraButton* button);

}  // namespace vemora
