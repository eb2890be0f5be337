/*
 * Gives the editor's painted controls their screen-reader names, roles and values. A table maps
 * each key to a two-language short name. ApplyAccessibleNames stores a key, number, second number
 * and subject on each widget as dynamic properties, and rebuilds the name from them whenever
 * LanguageNotifier reports a language change. NameAfterToolTip names only widgets that have no
 * stored key. A factory, installed once, hands Qt its own interfaces for CBitmapSlider, CComboBase
 * and CCVTraButton. Vertical fader values are mirrored so the value rises as the thumb does, and
 * the Announce functions post events only while a reader is active.
 */
#include "controls/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "controls/bitmap_slider.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/tra_button.h"
#include "controls/translations.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

// One table entry: a key and its name in both languages. Find returns the first row whose key
// matches, so with a duplicated key the later row would never be found.
struct NameRow {
  const char* key;
  UiText text;
};

// Short enough to be read out on every visit; what a control does and its range is in its tip.
// clang-format off
constexpr NameRow kNames[] = {
    // Title band and top bar.
    {"main.system", Tr("names", "System menu")},
    {"main.presets", Tr("names", "Presets menu")},
    {"main.link", Tr("names", "Link outputs")},
    {"main.copy", Tr("names", "Copy channel settings")},
    {"main.autoMode", Tr("names", "Automatic mode switching")},
    {"history.undo", Tr("names", "Undo")},
    {"history.redo", Tr("names", "Redo")},
    {"title.connect", Tr("names", "Processor connection")},
    {"title.minimise", Tr("names", "Minimise")},
    {"title.quit", Tr("names", "Quit")},
    // Status bar.
    {"ab.a", Tr("names", "Setup A")},
    {"ab.b", Tr("names", "Setup B")},
    {"ab.copyToB", Tr("names", "Copy A to B")},
    {"ab.copyToA", Tr("names", "Copy B to A")},
    // Sources and crossover column; %1 is the source's caption.
    {"source.level", Tr("names", "%1 level")},
    {"source.fader", Tr("names", "%1 fader")},
    {"source.mute", Tr("names", "%1 mute")},
    {"source.phase", Tr("names", "%1 polarity")},
    {"main.input", Tr("names", "Audio input")},
    {"cross.hpfType", Tr("names", "High-pass type")},
    {"cross.hpfFreq", Tr("names", "High-pass frequency")},
    {"cross.lpfType", Tr("names", "Low-pass type")},
    {"cross.lpfFreq", Tr("names", "Low-pass frequency")},
    // Microphone strip.
    {"mic.select", Tr("names", "MIC EQ page")},
    {"mic.level", Tr("names", "MIC direct level")},
    {"mic.fader", Tr("names", "MIC direct fader")},
    {"mic.noise", Tr("names", "MIC noise gate")},
    {"mic.feedback", Tr("names", "MIC feedback suppressor")},
    {"mic.phase", Tr("names", "MIC polarity")},
    {"mic.echo", Tr("names", "Echo page")},
    {"mic.reverb", Tr("names", "Reverb page")},
    // Output strips.
    {"out.select", Tr("names", "CH%1 EQ page")},
    {"out.name", Tr("names", "CH%1 name")},
    {"out.delayMs", Tr("names", "CH%1 delay in ms")},
    {"out.delayMetres", Tr("names", "CH%1 delay in metres")},
    {"out.volume", Tr("names", "CH%1 volume")},
    {"out.fader", Tr("names", "CH%1 fader")},
    {"out.mix", Tr("names", "CH%1 mix page")},
    {"out.mute", Tr("names", "CH%1 mute")},
    {"out.phase", Tr("names", "CH%1 polarity")},
    // EQ pages.
    {"band.enable", Tr("names", "Band %1 on")},
    {"band.type", Tr("names", "Band %1 type")},
    {"band.freq", Tr("names", "Band %1 frequency")},
    {"band.q", Tr("names", "Band %1 Q")},
    {"band.gain", Tr("names", "Band %1 gain")},
    {"band.slider", Tr("names", "Band %1 gain fader")},
    {"page.reset", Tr("names", "Reset all bands")},
    {"effect.lpfType", Tr("names", "Effect low-pass type")},
    {"effect.lpfFreq", Tr("names", "Effect low-pass frequency")},
    {"echo.leftGain", Tr("names", "Left echo gain")},
    {"echo.leftTime", Tr("names", "Left echo time")},
    {"echo.leftRepeat", Tr("names", "Left echo repeat")},
    {"echo.rightGain", Tr("names", "Right echo gain")},
    {"echo.rightTime", Tr("names", "Right echo time")},
    {"echo.rightRepeat", Tr("names", "Right echo repeat")},
    {"echo.leftPreGain", Tr("names", "Left pre-delay gain")},
    {"echo.leftPreTime", Tr("names", "Left pre-delay time")},
    {"echo.rightPreGain", Tr("names", "Right pre-delay gain")},
    {"echo.rightPreTime", Tr("names", "Right pre-delay time")},
    {"reverb.direct", Tr("names", "Direct level")},
    {"reverb.wet", Tr("names", "Reverb level")},
    {"reverb.leftPreGain", Tr("names", "Left pre-delay gain")},
    {"reverb.leftPreTime", Tr("names", "Left pre-delay time")},
    {"reverb.rightPreGain", Tr("names", "Right pre-delay gain")},
    {"reverb.rightPreTime", Tr("names", "Right pre-delay time")},
    {"reverb.decay", Tr("names", "Reverb decay")},
    {"reverb.colour", Tr("names", "Reverb colour")},
    {"reverb.damping", Tr("names", "Reverb damping")},
    {"reverb.earlyDiffuser", Tr("names", "Early diffuser")},
    {"reverb.decayDiffuser", Tr("names", "Decay diffuser")},
    {"filters.import", Tr("names", "Import filters")},
    {"filters.export", Tr("names", "Export filters")},
    // Matrix pages; %1 is the input's caption.
    {"matrix.level", Tr("names", "%1 mix level")},
    {"matrix.fader", Tr("names", "%1 mix fader")},
    // Dialogs.
    {"dialog.close", Tr("names", "Close")},
    {"dialog.ok", Tr("names", "OK")},
    {"dialog.cancel", Tr("names", "Cancel")},
    {"gang.allow", Tr("names", "Allow linking")},
    {"gang.cell", Tr("names", "Output %1 in group %2")},
    {"gang.reset", Tr("names", "Clear all groups")},
    {"copy.source", Tr("names", "Source channel")},
    {"copy.destination", Tr("names", "Copy to CH%1")},
    {"copy.peq", Tr("names", "Copy EQ bands")},
    {"copy.delay", Tr("names", "Copy delay")},
    {"copy.filters", Tr("names", "Copy crossover filters")},
    {"copy.copy", Tr("names", "Copy")},
    {"compare.send", Tr("names", "Send mine to the processor")},
    {"compare.keep", Tr("names", "Keep the processor's")},
    {"preset.list", Tr("names", "Preset memories")},
    {"preset.recall", Tr("names", "Recall")},
    {"preset.save", Tr("names", "Save")},
    {"preset.rename", Tr("names", "Rename")},
    {"preset.name", Tr("names", "Preset name")},
    {"preset.id", Tr("names", "Preset number")},
    {"login.user", Tr("names", "User")},
    {"login.supervisor", Tr("names", "Supervisor")},
    {"login.password", Tr("names", "Password")},
    {"login.show", Tr("names", "Show password")},
};
// clang-format on

const NameRow* Find(const char* key) {
  // A null key finds nothing, so AccessibleNameText returns an empty string for it.
  if (key == nullptr) return nullptr;
  // Linear scan in table order, comparing with strcmp; this is cheap enough for a table of about a
  // hundred rows.
  for (const NameRow& row : kNames) {
    if (std::strcmp(row.key, key) == 0) return &row;
  }
  return nullptr;
}

// Finds placeholders that were never filled. For example, "gang.cell" given only number 3 becomes
// "Output 3 in group %2", which NameAfterToolTip then rejects.
bool HasPlaceholder(const QString& text) {
  return text.contains(QLatin1String("%1")) || text.contains(QLatin1String("%2"));
}

// These dynamic properties keep what the name was built from, so ShowName can rebuild it after a
// language switch. A valid kKeyProperty also marks the widget as named by ApplyAccessibleNames.
constexpr const char* kKeyProperty = "vemoraNameKey";
constexpr const char* kNumberProperty = "vemoraNameNumber";
constexpr const char* kSecondProperty = "vemoraNameSecond";
constexpr const char* kSubjectProperty = "vemoraNameSubject";

// Rebuilds the name from the stored properties in the current interface language. An empty subject
// is passed as nullptr, so the number fills "%1" instead.
void ShowName(QWidget* widget) {
  const QByteArray key = widget->property(kKeyProperty).toByteArray();
  const QByteArray subject = widget->property(kSubjectProperty).toByteArray();
  const QString name = AccessibleNameText(
      key.constData(), IsChineseInterface(), widget->property(kNumberProperty).toInt(),
      widget->property(kSecondProperty).toInt(), subject.isEmpty() ? nullptr : subject.constData());
  // The name is set only when it differs, so a language signal that changes nothing leaves the
  // name untouched.
  if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

// ---- the painted buttons -------------------------------------------------------------------

bool IsSwitch(ButtonFace face) {
  // These four faces read as switches; every other face is a push button.
  return face == ButtonFace::Mute || face == ButtonFace::Phase || face == ButtonFace::Toggle ||
         face == ButtonFace::Connect;
}

// A switch (mute, polarity, connection, the toggles) reads as a check box that is checked while
// lit; the others are push buttons named by their caption unless they were named.
class ButtonAccessible : public QAccessibleWidget {
 public:
  // Button is only the initial role. role() checks the face on each query, so a face changed later
  // is still reported correctly.
  explicit ButtonAccessible(CCVTraButton* button)
      : QAccessibleWidget(button, QAccessible::Button) {}

  QAccessible::Role role() const override {
    return IsSwitch(Button()->Face()) ? QAccessible::CheckBox : QAccessible::Button;
  }

  // Switches gain checkable and checked from IsOn. Any button that is held down reports pressed.
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (IsSwitch(Button()->Face())) {
      s.checkable = true;
      s.checked = Button()->IsOn();
    }
    if (Button()->isDown()) s.pressed = true;
    return s;
  }

  // The caption is used only when the base class gives an empty name, so a name set through
  // ApplyAccessibleNames or a tool tip wins.
  QString text(QAccessible::Text t) const override {
    QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && text.isEmpty()) text = Button()->Caption().trimmed();
    return text;
  }

  // The control's own action is listed first, ahead of whatever the base class offers.
  QStringList actionNames() const override {
    return QStringList{IsSwitch(Button()->Face()) ? toggleAction() : pressAction()} +
           QAccessibleWidget::actionNames();
  }

  // On a disabled button the press or toggle action does nothing, and it does not fall through to
  // the base class.
  void doAction(const QString& name) override {
    if (name == pressAction() || name == toggleAction()) {
      if (Button()->isEnabled()) Button()->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

  // Space is reported as the key binding for both press and toggle.
  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == pressAction() || name == toggleAction()) return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(name);
  }

 private:
  // This cast is only valid because Factory builds this interface for CCVTraButton objects alone.
  CCVTraButton* Button() const { return static_cast<CCVTraButton*>(widget()); }
};

// ---- the faders ----------------------------------------------------------------------------

int LowEnd(const CBitmapSlider& slider) {
  // Sorts the ends of the range so a reversed range still works. For example, SetRange(100, 0)
  // gives a low end of 0 and a high end of 100, matching the slider's own Clamp.
  return std::min(slider.RangeMin(), slider.RangeMax());
}
int HighEnd(const CBitmapSlider& slider) {
  return std::max(slider.RangeMin(), slider.RangeMax());
}

class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SliderAccessible(CBitmapSlider* slider)
      : QAccessibleWidget(slider, QAccessible::Slider) {}

  // Exposes the value interface, so readers can query and set the number directly.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // Uses the fader's own Enable flag, which is separate from QWidget's enabled state. Either
    // flag being off is reported as disabled.
    if (!Slider()->IsSliderEnabled()) s.disabled = true;
    return s;
  }

  QString text(QAccessible::Text t) const override {
    // The Value text is the same mirrored number that currentValue returns.
    if (t == QAccessible::Value) return QString::number(AccessibleSliderValue(*Slider()));
    return QAccessibleWidget::text(t);
  }

  QVariant currentValue() const override { return AccessibleSliderValue(*Slider()); }
  // A reader setting the value moves the fader as its keys do.
  void setCurrentValue(const QVariant& value) override {
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok) return;
    CBitmapSlider* slider = Slider();
    slider->MoveTo(slider->IsVertical() ? LowEnd(*slider) + HighEnd(*slider) - v : v);
  }
  QVariant maximumValue() const override { return HighEnd(*Slider()); }
  QVariant minimumValue() const override { return LowEnd(*Slider()); }
  // Reported as a step of one position, which matches the arrow keys.
  QVariant minimumStepSize() const override { return 1; }

 private:
  CBitmapSlider* Slider() const { return static_cast<CBitmapSlider*>(widget()); }
};

// ---- the lists ------------------------------------------------------------------------------

// Qt names a list after its current item on Linux and leaves its label to a relation with a
// label widget; the editor's lists have none, so "中文" would be all a reader says of the system
// menu. Here the name is the list's own (the current item when it has none) and the item is its
// value, as a web page's list reads. The open list is the one child, as in Qt's.
class ComboAccessible : public QAccessibleWidget {
 public:
  explicit ComboAccessible(CComboBase* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  // The popup view is always the single child, even while it is hidden.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
  }
  // Only the view's interface gets index 0; anything else, including null, gets -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == Combo()->view() ? 0 : -1;
  }
  // Hit testing never descends, so a point inside the closed list does not land on the hidden
  // popup.
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  // The name falls back to the current item only when the widget has no accessible name; the value
  // is always the current item.
  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: {
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? Combo()->currentText() : name;
      }
      case QAccessible::Value:
        return Combo()->currentText();
      default:
        return QAccessibleWidget::text(t);
    }
  }

  // Expanded follows whether the popup view is visible, and collapsed is always its opposite.
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = Combo()->view()->isVisible();
    s.collapsed = !s.expanded;
    return s;
  }

  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  // Both actions toggle the popup: they hide it when it is shown and show it otherwise. Other
  // action names are dropped without calling the base class.
  void doAction(const QString& name) override {
    if (name != showMenuAction() && name != pressAction()) return;
    QComboBox* combo = Combo();
    if (combo->view()->isVisible()) {
      combo->hidePopup();
    } else {
      combo->showPopup();
    }
  }
  // No key binding is reported for any action.
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  CComboBase* Combo() const { return static_cast<CComboBase*>(widget()); }
};

// Checks the class name Qt passes, then confirms the object with qobject_cast. Returning nullptr
// leaves Qt to choose its own interface.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className == QLatin1String(CBitmapSlider::staticMetaObject.className())) {
    if (auto* slider = qobject_cast<CBitmapSlider*>(object)) return new SliderAccessible(slider);
  }
  if (className == QLatin1String(CComboBase::staticMetaObject.className())) {
    if (auto* combo = qobject_cast<CComboBase*>(object)) return new ComboAccessible(combo);
  }
  if (className == QLatin1String(CCVTraButton::staticMetaObject.className())) {
    if (auto* button = qobject_cast<CCVTraButton*>(object)) return new ButtonAccessible(button);
  }
  return nullptr;
}

}  // namespace

// Fills "%1" from the subject, translated through the static caption table, when a subject is
// given; otherwise it uses the number. For example, "out.volume" with number 3 gives "CH3 volume",
// and "gang.cell" with 2 and 5 gives "Output 2 in group 5".
QString AccessibleNameText(const char* key, bool chinese, int number, int second,
                           const char* subject) {
  const NameRow* row = Find(key);
  if (row == nullptr) return QString();
  // Chooses the Chinese or English text of the row.
  QString text = row->text.Q(chinese);
  if (subject != nullptr) {
    const QString caption = TranslateCaption(CaptionTable::LumoStatic, QString::fromUtf8(subject),
                                             chinese ? kLcidChinese : kLcidEnglishUs);
    text.replace(QLatin1String("%1"), caption);
  } else if (number >= 0) {
    text.replace(QLatin1String("%1"), QString::number(number));
  }
  // "%2" is filled only from second; subject never touches it.
  if (second >= 0) text.replace(QLatin1String("%2"), QString::number(second));
  return text;
}

bool HasAccessibleName(const char* key) {
  return Find(key) != nullptr;
}

// Keys come back in table order, duplicates included.
std::vector<const char*> AccessibleNameKeys() {
  std::vector<const char*> keys;
  for (const NameRow& row : kNames) keys.push_back(row.key);
  return keys;
}

// Copies the list into a vector and shares the single implementation below.
void ApplyAccessibleNames(std::initializer_list<AccessibleNameFor> names) {
  ApplyAccessibleNames(std::vector<AccessibleNameFor>(names));
}

void ApplyAccessibleNames(const std::vector<AccessibleNameFor>& names) {
  for (const AccessibleNameFor& name : names) {
    QWidget* widget = name.widget;
    if (widget == nullptr) continue;
    // This is read before the key is written, so the language connection is made only on a
    // widget's first naming. Later calls just replace the stored properties.
    const bool followed = widget->property(kKeyProperty).isValid();
    widget->setProperty(kKeyProperty, QByteArray(name.key));
    widget->setProperty(kNumberProperty, name.number);
    widget->setProperty(kSecondProperty, name.second);
    // A null subject is stored as an empty array, which ShowName turns back into nullptr.
    widget->setProperty(kSubjectProperty,
                        name.subject != nullptr ? QByteArray(name.subject) : QByteArray());
    ShowName(widget);
    if (!followed) {
      // Using the widget as the connection's context drops the connection when the widget is
      // destroyed.
      QObject::connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, widget,
                       [widget] { ShowName(widget); });
    }
  }
}

// Widgets named through ApplyAccessibleNames keep their own name. Only the number is available
// here, with no second number and no subject.
void NameAfterToolTip(QWidget* widget, const char* key, int number) {
  if (widget == nullptr || widget->property(kKeyProperty).isValid()) return;
  const QString name = AccessibleNameText(key, IsChineseInterface(), number);
  // An unknown key, or a name still holding "%1" or "%2", leaves the current name as it was.
  if (name.isEmpty() || HasPlaceholder(name)) return;
  if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

void InstallAccessibleInterfaces() {
  // A function-local static runs its initializer once, so the factory is installed a single time
  // however many controls call this.
  static const bool installed = [] {
    QAccessible::installFactory(&Factory);
    return true;
  }();
  (void)installed;
}

// Mirrors the position for vertical faders. With range 0 to 100, position 20 near the top reads as
// 80.
int AccessibleSliderValue(const CBitmapSlider& slider) {
  const int pos = slider.GetPos();
  return slider.IsVertical() ? LowEnd(slider) + HighEnd(slider) - pos : pos;
}

// Nothing is made for a reader that does not listen.
void AnnounceSliderValue(CBitmapSlider* slider) {
  // No event is built while no reader is active.
  if (slider == nullptr || !QAccessible::isActive()) return;
  QAccessibleValueChangeEvent event(slider, AccessibleSliderValue(*slider));
  QAccessible::updateAccessibility(&event);
}

void AnnounceButtonState(CCVTraButton* button) {
  if (button == nullptr || !QAccessible::isActive()) return;
  // Only the checked flag is marked as changed, which tells the reader to read the checked state
  // again from ButtonAccessible.
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(button, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace vemora
