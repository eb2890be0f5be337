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

namespace vemora {

namespace {

struct NameRow {
  const char* key;
  const char* english;
  const char* chinese;
};

// Short enough to be read out on every visit; what a control does and its range is in its tip.
// clang-format off
constexpr NameRow kNames[] = {
    // Title band and top bar.
    {"main.system", "System menu", "系统菜单"},
    {"main.presets", "Presets menu", "预设菜单"},
    {"main.link", "Link outputs", "输出联调"},
    {"main.copy", "Copy channel settings", "参数复制"},
    {"main.autoMode", "Automatic mode switching", "模式自动切换"},
    {"history.undo", "Undo", "撤销"},
    {"history.redo", "Redo", "重做"},
    {"title.connect", "Processor connection", "处理器连接"},
    {"title.minimise", "Minimise", "最小化"},
    {"title.quit", "Quit", "退出"},
    // Status bar.
    {"ab.a", "Setup A", "设置 A"},
    {"ab.b", "Setup B", "设置 B"},
    {"ab.copyToB", "Copy A to B", "把 A 复制到 B"},
    {"ab.copyToA", "Copy B to A", "把 B 复制到 A"},
    // Sources and crossover column; %1 is the source's caption.
    {"source.level", "%1 level", "%1音量"},
    {"source.fader", "%1 fader", "%1推子"},
    {"source.mute", "%1 mute", "%1静音"},
    {"source.phase", "%1 polarity", "%1相位"},
    {"main.input", "Audio input", "音源输入"},
    {"cross.hpfType", "High-pass type", "高通类型"},
    {"cross.hpfFreq", "High-pass frequency", "高通频率"},
    {"cross.lpfType", "Low-pass type", "低通类型"},
    {"cross.lpfFreq", "Low-pass frequency", "低通频率"},
    // Microphone strip.
    {"mic.select", "MIC EQ page", "话筒均衡页"},
    {"mic.level", "MIC direct level", "话筒直通音量"},
    {"mic.fader", "MIC direct fader", "话筒直通推子"},
    {"mic.noise", "MIC noise gate", "话筒静噪"},
    {"mic.feedback", "MIC feedback suppressor", "话筒啸叫抑制"},
    {"mic.phase", "MIC polarity", "话筒相位"},
    {"mic.echo", "Echo page", "回声页"},
    {"mic.reverb", "Reverb page", "混响页"},
    // Output strips.
    {"out.select", "CH%1 EQ page", "CH%1 均衡页"},
    {"out.name", "CH%1 name", "CH%1 名称"},
    {"out.delayMs", "CH%1 delay in ms", "CH%1 延时 (毫秒)"},
    {"out.delayMetres", "CH%1 delay in metres", "CH%1 延时 (米)"},
    {"out.volume", "CH%1 volume", "CH%1 音量"},
    {"out.fader", "CH%1 fader", "CH%1 推子"},
    {"out.mix", "CH%1 mix page", "CH%1 输入混合页"},
    {"out.mute", "CH%1 mute", "CH%1 静音"},
    {"out.phase", "CH%1 polarity", "CH%1 相位"},
    // EQ pages.
    {"band.enable", "Band %1 on", "第 %1 段开启"},
    {"band.type", "Band %1 type", "第 %1 段类型"},
    {"band.freq", "Band %1 frequency", "第 %1 段频率"},
    {"band.q", "Band %1 Q", "第 %1 段 Q 值"},
    {"band.gain", "Band %1 gain", "第 %1 段增益"},
    {"band.slider", "Band %1 gain fader", "第 %1 段增益推子"},
    {"page.reset", "Reset all bands", "重置全部频段"},
    {"effect.lpfType", "Effect low-pass type", "效果低通类型"},
    {"effect.lpfFreq", "Effect low-pass frequency", "效果低通频率"},
    {"echo.leftGain", "Left echo gain", "左回声音量"},
    {"echo.leftTime", "Left echo time", "左回声间隔"},
    {"echo.leftRepeat", "Left echo repeat", "左回声重复"},
    {"echo.rightGain", "Right echo gain", "右回声音量"},
    {"echo.rightTime", "Right echo time", "右回声间隔"},
    {"echo.rightRepeat", "Right echo repeat", "右回声重复"},
    {"echo.leftPreGain", "Left pre-delay gain", "左预延时音量"},
    {"echo.leftPreTime", "Left pre-delay time", "左预延时时间"},
    {"echo.rightPreGain", "Right pre-delay gain", "右预延时音量"},
    {"echo.rightPreTime", "Right pre-delay time", "右预延时时间"},
    {"reverb.direct", "Direct level", "直达声音量"},
    {"reverb.wet", "Reverb level", "湿声音量"},
    {"reverb.leftPreGain", "Left pre-delay gain", "左预延时音量"},
    {"reverb.leftPreTime", "Left pre-delay time", "左预延时时间"},
    {"reverb.rightPreGain", "Right pre-delay gain", "右预延时音量"},
    {"reverb.rightPreTime", "Right pre-delay time", "右预延时时间"},
    {"reverb.decay", "Reverb decay", "混响衰减"},
    {"reverb.colour", "Reverb colour", "混响音色"},
    {"reverb.damping", "Reverb damping", "混响阻尼"},
    {"reverb.earlyDiffuser", "Early diffuser", "早期扩散量"},
    {"reverb.decayDiffuser", "Decay diffuser", "后期扩散量"},
    {"filters.import", "Import filters", "导入滤波器"},
    {"filters.export", "Export filters", "导出滤波器"},
    // Matrix pages; %1 is the input's caption.
    {"matrix.level", "%1 mix level", "%1 混合电平"},
    {"matrix.fader", "%1 mix fader", "%1 混合推子"},
    // Dialogs.
    {"dialog.close", "Close", "关闭"},
    {"dialog.ok", "OK", "确定"},
    {"dialog.cancel", "Cancel", "取消"},
    {"gang.allow", "Allow linking", "允许关联"},
    {"gang.cell", "Output %1 in group %2", "输出 %1 加入第 %2 组"},
    {"gang.reset", "Clear all groups", "清除所有联调组"},
    {"copy.source", "Source channel", "源通道"},
    {"copy.destination", "Copy to CH%1", "复制到 CH%1"},
    {"copy.peq", "Copy EQ bands", "复制均衡频段"},
    {"copy.delay", "Copy delay", "复制延时"},
    {"copy.filters", "Copy crossover filters", "复制分频滤波器"},
    {"copy.copy", "Copy", "复制"},
    {"compare.send", "Send mine to the processor", "把我的发送到处理器"},
    {"compare.keep", "Keep the processor's", "保留处理器的"},
    {"preset.list", "Preset memories", "机内预设"},
    {"preset.recall", "Recall", "调用"},
    {"preset.save", "Save", "保存"},
    {"preset.rename", "Rename", "命名"},
    {"preset.name", "Preset name", "预设名称"},
    {"preset.id", "Preset number", "预设编号"},
    {"login.user", "User", "用户"},
    {"login.supervisor", "Supervisor", "管理员"},
    {"login.password", "Password", "密码"},
    {"login.show", "Show password", "显示密码"},
};
// clang-format on

const NameRow* Find(const char* key) {
  if (key == nullptr) return nullptr;
  for (const NameRow& row : kNames) {
    if (std::strcmp(row.key, key) == 0) return &row;
  }
  return nullptr;
}

bool HasPlaceholder(const QString& text) {
  return text.contains(QLatin1String("%1")) || text.contains(QLatin1String("%2"));
}

constexpr const char* kKeyProperty = "vemoraNameKey";
constexpr const char* kNumberProperty = "vemoraNameNumber";
constexpr const char* kSecondProperty = "vemoraNameSecond";
constexpr const char* kSubjectProperty = "vemoraNameSubject";

void ShowName(QWidget* widget) {
  const QByteArray key = widget->property(kKeyProperty).toByteArray();
  const QByteArray subject = widget->property(kSubjectProperty).toByteArray();
  const QString name = AccessibleNameText(
      key.constData(), IsChineseInterface(), widget->property(kNumberProperty).toInt(),
      widget->property(kSecondProperty).toInt(), subject.isEmpty() ? nullptr : subject.constData());
  if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

// ---- the painted buttons -------------------------------------------------------------------

bool IsSwitch(ButtonFace face) {
  return face == ButtonFace::Mute || face == ButtonFace::Phase || face == ButtonFace::Toggle ||
         face == ButtonFace::Connect;
}

// A switch (mute, polarity, connection, the toggles) reads as a check box that is checked while
// lit; the others are push buttons named by their caption unless they were named.
class ButtonAccessible : public QAccessibleWidget {
 public:
  explicit ButtonAccessible(CCVTraButton* button)
      : QAccessibleWidget(button, QAccessible::Button) {}

  QAccessible::Role role() const override {
    return IsSwitch(Button()->Face()) ? QAccessible::CheckBox : QAccessible::Button;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (IsSwitch(Button()->Face())) {
      s.checkable = true;
      s.checked = Button()->IsOn();
    }
    if (Button()->isDown()) s.pressed = true;
    return s;
  }

  QString text(QAccessible::Text t) const override {
    QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && text.isEmpty()) text = Button()->Caption().trimmed();
    return text;
  }

  QStringList actionNames() const override {
    return QStringList{IsSwitch(Button()->Face()) ? toggleAction() : pressAction()} +
           QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name == pressAction() || name == toggleAction()) {
      if (Button()->isEnabled()) Button()->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == pressAction() || name == toggleAction()) return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(name);
  }

 private:
  CCVTraButton* Button() const { return static_cast<CCVTraButton*>(widget()); }
};

// ---- the faders ----------------------------------------------------------------------------

int LowEnd(const CBitmapSlider& slider) {
  return std::min(slider.RangeMin(), slider.RangeMax());
}
int HighEnd(const CBitmapSlider& slider) {
  return std::max(slider.RangeMin(), slider.RangeMax());
}

class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SliderAccessible(CBitmapSlider* slider)
      : QAccessibleWidget(slider, QAccessible::Slider) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (!Slider()->IsSliderEnabled()) s.disabled = true;
    return s;
  }

  QString text(QAccessible::Text t) const override {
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

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == Combo()->view() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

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

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = Combo()->view()->isVisible();
    s.collapsed = !s.expanded;
    return s;
  }

  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& name) override {
    if (name != showMenuAction() && name != pressAction()) return;
    QComboBox* combo = Combo();
    if (combo->view()->isVisible()) {
      combo->hidePopup();
    } else {
      combo->showPopup();
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  CComboBase* Combo() const { return static_cast<CComboBase*>(widget()); }
};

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

QString AccessibleNameText(const char* key, bool chinese, int number, int second,
                           const char* subject) {
  const NameRow* row = Find(key);
  if (row == nullptr) return QString();
  QString text = QString::fromUtf8(chinese ? row->chinese : row->english);
  if (subject != nullptr) {
    const QString caption = TranslateCaption(CaptionTable::LumoStatic, QString::fromUtf8(subject),
                                             chinese ? kLcidChinese : kLcidEnglishUs);
    text.replace(QLatin1String("%1"), caption);
  } else if (number >= 0) {
    text.replace(QLatin1String("%1"), QString::number(number));
  }
  if (second >= 0) text.replace(QLatin1String("%2"), QString::number(second));
  return text;
}

bool HasAccessibleName(const char* key) {
  return Find(key) != nullptr;
}

std::vector<const char*> AccessibleNameKeys() {
  std::vector<const char*> keys;
  for (const NameRow& row : kNames) keys.push_back(row.key);
  return keys;
}

void ApplyAccessibleNames(std::initializer_list<AccessibleNameFor> names) {
  ApplyAccessibleNames(std::vector<AccessibleNameFor>(names));
}

void ApplyAccessibleNames(const std::vector<AccessibleNameFor>& names) {
  for (const AccessibleNameFor& name : names) {
    QWidget* widget = name.widget;
    if (widget == nullptr) continue;
    const bool followed = widget->property(kKeyProperty).isValid();
    widget->setProperty(kKeyProperty, QByteArray(name.key));
    widget->setProperty(kNumberProperty, name.number);
    widget->setProperty(kSecondProperty, name.second);
    widget->setProperty(kSubjectProperty,
                        name.subject != nullptr ? QByteArray(name.subject) : QByteArray());
    ShowName(widget);
    if (!followed) {
      QObject::connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, widget,
                       [widget] { ShowName(widget); });
    }
  }
}

void NameAfterToolTip(QWidget* widget, const char* key, int number) {
  if (widget == nullptr || widget->property(kKeyProperty).isValid()) return;
  const QString name = AccessibleNameText(key, IsChineseInterface(), number);
  if (name.isEmpty() || HasPlaceholder(name)) return;
  if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

void InstallAccessibleInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(&Factory);
    return true;
  }();
  (void)installed;
}

int AccessibleSliderValue(const CBitmapSlider& slider) {
  const int pos = slider.GetPos();
  return slider.IsVertical() ? LowEnd(slider) + HighEnd(slider) - pos : pos;
}

// Nothing is made for a reader that does not listen.
void AnnounceSliderValue(CBitmapSlider* slider) {
  if (slider == nullptr || !QAccessible::isActive()) return;
  QAccessibleValueChangeEvent event(slider, AccessibleSliderValue(*slider));
  QAccessible::updateAccessibility(&event);
}

void AnnounceButtonState(CCVTraButton* button) {
  if (button == nullptr || !QAccessible::isActive()) return;
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(button, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace vemora
