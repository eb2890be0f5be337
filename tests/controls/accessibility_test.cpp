// What a screen reader learns of the editor's own controls: short names in both languages that
// follow the switch, the painted buttons as buttons or switches with their state, the faders as
// sliders whose value rises with the thumb, and the lists by their name with the item as value.
#include "controls/accessibility.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "controls/bitmap_slider.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/tool_tips.h"
#include "controls/tra_button.h"

namespace vemora {
namespace {

class LanguageGuard {
 public:
  LanguageGuard() : m_saved(InterfaceLanguage()) { SetInterfaceLanguage(kLcidEnglishUs); }
  ~LanguageGuard() { SetInterfaceLanguage(m_saved); }

 private:
  int m_saved;
};

QAccessibleInterface* Reader(QWidget* w) {
  return QAccessible::queryAccessibleInterface(w);
}

// ---- names ---------------------------------------------------------------------------------

TEST(AccessibleNames, EveryTipKeyNamesItsControlInBothLanguages) {
  for (const char* key : ToolTipKeys()) EXPECT_TRUE(HasAccessibleName(key)) << key;
  std::set<std::string> seen;
  for (const char* key : AccessibleNameKeys()) {
    EXPECT_TRUE(seen.insert(key).second) << "twice: " << key;
    const QString en = AccessibleNameText(key, false, 3, 4);
    const QString zh = AccessibleNameText(key, true, 3, 4);
    EXPECT_FALSE(en.isEmpty()) << key;
    EXPECT_NE(en, zh) << key;
    EXPECT_FALSE(en.contains(QLatin1Char('%')) || zh.contains(QLatin1Char('%'))) << key;
  }
  const struct {
    const char* key;
    bool chinese;
    int number;
    int second;
    const char* subject;
    const char* name;
  } cases[] = {
      {"out.volume", false, 3, -1, nullptr, "CH3 volume"},
      {"out.volume", true, 3, -1, nullptr, "CH3 音量"},
      {"band.gain", false, 2, -1, nullptr, "Band 2 gain"},
      {"band.gain", true, 2, -1, nullptr, "第 2 段增益"},
      {"gang.cell", false, 5, 2, nullptr, "Output 5 in group 2"},
      // A source is named by its caption, translated like the label above it.
      {"source.mute", false, -1, -1, "音乐", "MUSIC mute"},
      {"source.mute", true, -1, -1, "音乐", "音乐静音"},
      {"matrix.level", true, -1, -1, "FL", "FL 混合电平"},
      {"no.such.key", false, 1, -1, nullptr, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AccessibleNameText(c.key, c.chinese, c.number, c.second, c.subject),
              QString::fromUtf8(c.name))
        << c.key << " " << c.chinese;
  }
}

TEST(AccessibleNames, FollowTheLanguageAndAControlsOwnNameWinsOverItsTips) {
  LanguageGuard language;
  QLineEdit tipped, named, needsMore;
  ApplyToolTips(
      {{&tipped, "out.volume", 3}, {&named, "out.volume", 3}, {&needsMore, "gang.cell", 4}});
  ApplyAccessibleNames({{&named, "history.undo"}});
  const struct {
    int lcid;
    const char* tipped;
    const char* named;
  } steps[] = {
      {kLcidEnglishUs, "CH3 volume", "Undo"},
      {kLcidChinese, "CH3 音量", "撤销"},
      {kLcidEnglishUs, "CH3 volume", "Undo"},
  };
  for (const auto& s : steps) {
    SetInterfaceLanguage(s.lcid);
    EXPECT_EQ(tipped.accessibleName(), QString::fromUtf8(s.tipped)) << s.lcid;
    EXPECT_EQ(named.accessibleName(), QString::fromUtf8(s.named)) << s.lcid;
    // The tip does not say which group: no half-made name.
    EXPECT_TRUE(needsMore.accessibleName().isEmpty()) << s.lcid;
  }
  // Another tip key renames it, as the A/B copy button's does when the slots flip.
  ApplyToolTips({{&tipped, "ab.copyToA"}});
  EXPECT_EQ(tipped.accessibleName(), QStringLiteral("Copy B to A"));
}

// ---- buttons -------------------------------------------------------------------------------

TEST(AccessibleButton, SwitchesReadAsCheckBoxesCheckedWhileLit) {
  const struct {
    ButtonFace face;
    QAccessible::Role role;
  } cases[] = {
      {ButtonFace::Mute, QAccessible::CheckBox},   {ButtonFace::Phase, QAccessible::CheckBox},
      {ButtonFace::Toggle, QAccessible::CheckBox}, {ButtonFace::Connect, QAccessible::CheckBox},
      {ButtonFace::Plain, QAccessible::Button},    {ButtonFace::Close, QAccessible::Button},
      {ButtonFace::Minimise, QAccessible::Button},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.face));
    CCVTraButton button;
    button.SetFace(c.face);
    QAccessibleInterface* reader = Reader(&button);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), c.role);
    const bool isSwitch = c.role == QAccessible::CheckBox;
    EXPECT_EQ(reader->state().checkable, isSwitch);
    button.SetOn(true);
    EXPECT_EQ(reader->state().checked, isSwitch);
    button.SetOn(false);
    EXPECT_FALSE(reader->state().checked);
  }
}

TEST(AccessibleButton, NamedByItsCaptionUnlessNamedAndPressedLikeAClick) {
  LanguageGuard language;
  CCVTraButton button;
  button.resize(60, 24);
  button.SetCaption(QStringLiteral("联调"));
  QAccessibleInterface* reader = Reader(&button);
  EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Link"));
  button.setAccessibleName(QStringLiteral("Link outputs"));
  EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Link outputs"));

  QSignalSpy clicked(&button, &QAbstractButton::clicked);
  QAccessibleActionInterface* actions = reader->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(clicked.count(), 1);
  button.setEnabled(false);
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(clicked.count(), 1);
}

// ---- faders --------------------------------------------------------------------------------

TEST(AccessibleSlider, TheValueRisesWithTheThumbAndAReaderCanSetIt) {
  const struct {
    bool vertical;
    int pos;    // where the thumb stands
    int value;  // what a reader hears there
    int setTo;  // a value a reader asks for, and the position it means
    int setPos;
  } cases[] = {
      // An upright fader has its highest value at the top, its lowest position.
      {true, 40, 200, 100, 140},
      {false, 200, 200, 100, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vertical ? "upright" : "horizontal");
    CBitmapSlider slider;
    slider.SetVertical(c.vertical);
    slider.SetRange(0, 240);
    slider.SetPos(c.pos);
    QAccessibleInterface* reader = Reader(&slider);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::Slider);
    QAccessibleValueInterface* value = reader->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), c.value);
    EXPECT_EQ(reader->text(QAccessible::Value), QString::number(c.value));
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 240);

    // Up raises what the fader sets, and so the value heard.
    QTest::keyClick(&slider, Qt::Key_Up);
    EXPECT_EQ(value->currentValue().toInt(), c.value + 1);

    // Set by a reader: the page hears it as it hears a key.
    QSignalSpy moved(&slider, &CBitmapSlider::Moved);
    value->setCurrentValue(c.setTo);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(1).toInt(), c.setPos);
    EXPECT_EQ(value->currentValue().toInt(), c.setTo);

    slider.Enable(false);
    EXPECT_TRUE(reader->state().disabled);
    value->setCurrentValue(c.value);
    EXPECT_EQ(moved.count(), 1);
  }
}

// ---- lists ---------------------------------------------------------------------------------

TEST(AccessibleList, NamedByItsNameWithTheItemAsValue) {
  CLumoComboBox list;
  list.addItems({QStringLiteral("analog"), QStringLiteral("digitalA")});
  list.setCurrentIndex(1);
  QAccessibleInterface* reader = Reader(&list);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->role(), QAccessible::ComboBox);
  // Without a name of its own the item stands for it, as Qt has it.
  EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("digitalA"));
  list.setAccessibleName(QStringLiteral("Audio input"));
  EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Audio input"));
  EXPECT_EQ(reader->text(QAccessible::Value), QStringLiteral("digitalA"));
  // The items are read from the open list.
  ASSERT_EQ(reader->childCount(), 1);
  EXPECT_EQ(reader->child(0)->object(), list.view());
}

}  // namespace
}  // namespace vemora
