// Every control the user can reach has a tip in both languages, the tips follow the language
// switch, and the channel copy dialog speaks the interface language.
#include "controls/tool_tips.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/child_frame.h"
#include "app/compare_dlg.h"
#include "app/copy_dlg.h"
#include "app/form_view.h"
#include "app/gang_dlg.h"
#include "app/login_dlg.h"
#include "app/main_dlg.h"
#include "app/main_frame.h"
#include "app/preset_dlgs.h"
#include "controls/bitmap_slider.h"
#include "controls/caption_controls.h"
#include "controls/language.h"
#include "controls/plot_win.h"
#include "controls/tra_button.h"
#include "controls/value_edit.h"
#include "pages/recording_sink.h"
#include "presets/name_codec.h"
#include "simulator/virtual_processor.h"

namespace vemora {
namespace {

// What the user operates: buttons, boxes, entries, lists and faders; not the parts Qt builds
// inside a list, and not the plots, which tip each band handle under the pointer.
bool IsControl(const QWidget* w) {
  // Returns false at the first ancestor that is a combo box or item view, so only the outer box or
  // view is checked, once.
  for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
    if (qobject_cast<const QComboBox*>(p) != nullptr) return false;
    if (qobject_cast<const QAbstractItemView*>(p) != nullptr) return false;
  }
  // Plots are ruled out before the type list below, so a plot is never counted whatever Qt class
  // it derives from.
  if (dynamic_cast<const CResponsePlotWin*>(w) != nullptr) return false;
  // A painted button counts unless its face is a separator, and this returns before the generic
  // button test so that test cannot let a separator through.
  if (auto* b = dynamic_cast<const CCVTraButton*>(w)) return b->Face() != ButtonFace::Separator;
  return qobject_cast<const QAbstractButton*>(w) != nullptr ||
         qobject_cast<const QLineEdit*>(w) != nullptr ||
         qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractItemView*>(w) != nullptr ||
         dynamic_cast<const CBitmapSlider*>(w) != nullptr;
}

// Builds the failure label: the class name, a button's text in quotes, then each ancestor's class
// after " in ", e.g. "QPushButton 'OK' in QWidget in CStoreDlg".
std::string Describe(const QWidget* w) {
  std::string text = w->metaObject()->className();
  if (auto* b = qobject_cast<const QAbstractButton*>(w))
    text += " '" + b->text().toStdString() + "'";
  for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
    text += std::string(" in ") + p->metaObject()->className();
    // Stops at the first top-level window, so the label ends at the dialog or frame that holds the
    // control.
    if (p->isWindow()) break;
  }
  return text;
}

// Tips of every control under root, in the English and then the Chinese interface.
void ExpectTipsInBothLanguages(QWidget* root) {
  // Keeps each control's English tip so the Chinese pass and the return to English can compare
  // widget by widget.
  std::map<const QWidget*, QString> english;
  SetInterfaceLanguage(kLcidEnglishUs);
  // The list is taken once and findChildren searches recursively, so all three passes walk the
  // same widgets, hidden pages included.
  const QList<QWidget*> widgets = root->findChildren<QWidget*>();
  int controls = 0;
  for (QWidget* w : widgets) {
    if (!IsControl(w)) continue;
    ++controls;
    const QString tip = w->toolTip();
    EXPECT_FALSE(tip.trimmed().isEmpty()) << "no tip: " << Describe(w);
    // A "%1" left in the text means a number was never put into the tip.
    EXPECT_FALSE(tip.contains(QStringLiteral("%1"))) << Describe(w);
    english[w] = tip;
  }
  // Without this, a root whose widgets all fail IsControl would pass while checking nothing.
  EXPECT_GT(controls, 0);
  // The tips are read again from widgets that already exist, so this shows the switch updates live
  // controls rather than only ones built afterwards.
  SetInterfaceLanguage(kLcidChinese);
  for (QWidget* w : widgets) {
    if (!IsControl(w)) continue;
    const QString tip = w->toolTip();
    EXPECT_FALSE(tip.trimmed().isEmpty()) << "no Chinese tip: " << Describe(w);
    // A Chinese tip is Chinese; the connect button's says what a click does in either.
    EXPECT_NE(tip, english[w]) << "same tip in both languages: " << Describe(w) << " "
                               << tip.toStdString();
  }
  // Switching back must give exactly the first English texts: a round trip loses or alters no tip.
  SetInterfaceLanguage(kLcidEnglishUs);
  for (QWidget* w : widgets) {
    if (IsControl(w)) {
      EXPECT_EQ(w->toolTip(), english[w]) << Describe(w);
    }
  }
}

// The constructor saves the current language and starts in English; the destructor puts the saved
// one back even if the test switched and failed midway.
class ToolTipsTest : public ::testing::Test {
 protected:
  ToolTipsTest() : m_savedLanguage(InterfaceLanguage()) { SetInterfaceLanguage(kLcidEnglishUs); }
  ~ToolTipsTest() override { SetInterfaceLanguage(m_savedLanguage); }

  // One GBK codec is opened on the first call and kept for the process; the preset dialog models
  // take it by reference.
  static const PresetNameCodec& Gbk() {
    static const std::unique_ptr<CodePageNameCodec> codec = CodePageNameCodec::Open("GBK");
    return *codec;
  }

  // As fixture members these outlive every local in a test body, including the dialogs built from
  // them.
  VirtualClock clock;
  test::RecordingSink sink;
  EditorState state;

 private:
  int m_savedLanguage;
};

// Checks the table itself: every key occurs once and has a non-empty English and Chinese text that
// differ, each built with the number 3.
TEST(ToolTipTable, EveryKeyHasTwoDifferentTexts) {
  std::set<std::string> seen;
  for (const char* key : ToolTipKeys()) {
    EXPECT_TRUE(seen.insert(key).second) << "twice: " << key;
    const QString en = ToolTipText(key, false, 3);
    const QString zh = ToolTipText(key, true, 3);
    EXPECT_FALSE(en.isEmpty()) << key;
    EXPECT_FALSE(zh.isEmpty()) << key;
    EXPECT_NE(en, zh) << key;
  }
  // Worked example: the number 7 is put into the output volume text.
  EXPECT_EQ(ToolTipText("out.volume", false, 7),
            QStringLiteral("Volume of output 7, -60.0 to +15.0 dB"));
  // An unknown key gives an empty text, and a null widget has no tip.
  EXPECT_TRUE(ToolTipText("no.such.key", false).isEmpty());
  EXPECT_FALSE(HasToolTip(nullptr));
}

TEST_F(ToolTipsTest, EveryControlOfTheWindowAndItsPages) {
  auto* child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
  CMainFrame frame(child);
  frame.show();
  // The sub-pages are built at start, shown or not; all of them are walked.
  ExpectTipsInBothLanguages(&frame);
}

TEST_F(ToolTipsTest, EveryControlOfTheDialogs) {
  auto* child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
  CMainFrame frame(child);
  // Each dialog is checked on its own root, without being shown; findChildren finds its controls
  // either way.
  CVL12OutGangDlg gang(child->Session().Editor());
  ExpectTipsInBothLanguages(&gang);
  CQN12ChCopyDlg copy(child->Session(), 0);
  ExpectTipsInBothLanguages(&copy);
  CReCallDlg recall(RecallDialogModel(state, false, Gbk()), sink);
  ExpectTipsInBothLanguages(&recall);
  CStoreDlg store(StoreDialogModel(state, true, Gbk()), sink);
  ExpectTipsInBothLanguages(&store);
  CReNameDlg rename(RenameDialogModel(2, "Room", Gbk()));
  ExpectTipsInBothLanguages(&rename);
  CLoginDlg login(LoginDialogModel(), sink);
  ExpectTipsInBothLanguages(&login);
  CCompareDlg compare(child->Session());
  ExpectTipsInBothLanguages(&compare);
}

// The microphone strip's "DC" entry and the fader beside it set the microphone's effect level
// (not its direct sound): their tips say so in both languages.
TEST_F(ToolTipsTest, MicrophoneEffectLevelIsCalledSo) {
  auto* child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
  CMainFrame frame(child);
  // The main dialog may not be found; ASSERT ends the test here instead of dereferencing null.
  CMainDlg* dlg = MainDlgOf(child->View());
  ASSERT_NE(dlg, nullptr);
  // For each language, a phrase both tips must contain and one they must not.
  struct Case {
    int lcid;
    QString says, never;
  };
  const Case cases[] = {
      {kLcidEnglishUs, QStringLiteral("effect level"), QStringLiteral("own sound")},
      {kLcidChinese, QString::fromUtf8("效果音量"), QString::fromUtf8("原声")},
  };
  for (const Case& c : cases) {
    SetInterfaceLanguage(c.lcid);
    // Both pointers are cast to QWidget* so the braced list has a single element type.
    for (QWidget* w :
         {static_cast<QWidget*>(dlg->Mic().level), static_cast<QWidget*>(dlg->Mic().fader)}) {
      EXPECT_TRUE(w->toolTip().contains(c.says)) << w->toolTip().toStdString();
      EXPECT_FALSE(w->toolTip().contains(c.never)) << w->toolTip().toStdString();
    }
  }
}

// The dialog is built anew after each switch, so this checks the captions it takes when
// constructed in that language.
TEST_F(ToolTipsTest, CopyDialogSpeaksTheInterfaceLanguage) {
  auto* child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
  CMainFrame frame(child);
  const struct {
    int lcid;
    std::array<const char*, 3> rows;
    const char* delay;
    const char* copyButton;
    const char* quitButton;
  } cases[] = {
      {kLcidChinese, {"源通道", "目标通道", "选项"}, "延时", "复制到", "退出"},
      {kLcidEnglishUs, {"Source", "Destination", "Item"}, "Delay", "CopyTo", "Quit"},
  };
  for (const auto& c : cases) {
    SetInterfaceLanguage(c.lcid);
    CQN12ChCopyDlg copy(child->Session(), 0);
    for (int r = 0; r < 3; ++r) {
      // Each of the three row captions is compared in turn, with the language in the failure
      // message.
      EXPECT_EQ(copy.RowCaptions()[r]->text(), QString::fromUtf8(c.rows[r])) << c.lcid;
    }
    EXPECT_EQ(copy.DelayBox()->text(), QString::fromUtf8(c.delay));
    EXPECT_EQ(copy.CopyButton()->Caption(), QString::fromUtf8(c.copyButton));
    EXPECT_EQ(copy.QuitButton()->Caption(), QString::fromUtf8(c.quitButton));
    // Destination 2 reads "CH3" in both languages: the index counts from 0 and the channel name is
    // not translated.
    EXPECT_EQ(copy.Destination(2)->text(), QStringLiteral("CH3"));
  }
}

}  // namespace
}  // namespace vemora
