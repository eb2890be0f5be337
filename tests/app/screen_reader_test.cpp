// The window and its dialogs as a screen reader reads them: every control has a name in the
// interface language, the names say which channel, band or input, and a fader's value follows
// what it sets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/child_frame.h"
#include "app/compare_dlg.h"
#include "app/copy_dlg.h"
#include "app/form_view.h"
#include "app/gang_dlg.h"
#include "app/login_dlg.h"
#include "app/main_dlg.h"
#include "app/main_frame.h"
#include "app/matrix_dlg.h"
#include "app/out_eq_dlg.h"
#include "app/preset_dlgs.h"
#include "controls/bitmap_slider.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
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
// inside a list, and not the plots.
bool IsControl(const QWidget* w) {
  // Any widget inside a combo box or item view is one of the parts Qt builds inside it and is
  // skipped, however deep it sits.
  for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
    if (qobject_cast<const QComboBox*>(p) != nullptr) return false;
    if (qobject_cast<const QAbstractItemView*>(p) != nullptr) return false;
  }
  // Plots are excluded even though they may derive from other widget kinds.
  if (dynamic_cast<const CResponsePlotWin*>(w) != nullptr) return false;
  // A button drawn as a separator is not operated, so it needs no name.
  if (auto* b = dynamic_cast<const CCVTraButton*>(w)) return b->Face() != ButtonFace::Separator;
  return qobject_cast<const QAbstractButton*>(w) != nullptr ||
         qobject_cast<const QLineEdit*>(w) != nullptr ||
         qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractItemView*>(w) != nullptr ||
         dynamic_cast<const CBitmapSlider*>(w) != nullptr;
}

// Builds a failure label from the class name, a button's text if there is one, and the chain of
// parent classes up to the first window.
std::string Describe(const QWidget* w) {
  std::string text = w->metaObject()->className();
  if (auto* b = qobject_cast<const QAbstractButton*>(w))
    text += " '" + b->text().toStdString() + "'";
  for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
    text += std::string(" in ") + p->metaObject()->className();
    if (p->isWindow()) break;
  }
  return text;
}

// Reads the name the accessibility layer gives a reader; a widget with no interface reads as
// empty, which the callers count as missing.
QString NameRead(QWidget* w) {
  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(w);
  return reader != nullptr ? reader->text(QAccessible::Name) : QString();
}

// Every control under root is read with a name in English and in Chinese, and the Chinese
// name is another one (the switch reached it).
void ExpectNamesInBothLanguages(QWidget* root) {
  // Keyed by widget pointer, so the Chinese pass revisits exactly the controls found in English.
  std::map<const QWidget*, QString> english;
  SetInterfaceLanguage(kLcidEnglishUs);
  // Searches recursively, so hidden sub-pages and nested dialogs' children are included.
  const QList<QWidget*> widgets = root->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!IsControl(w)) continue;
    english[w] = NameRead(w);
    EXPECT_FALSE(english[w].trimmed().isEmpty()) << "no name: " << Describe(w);
  }
  // Without this check, a root with no controls at all would pass.
  EXPECT_FALSE(english.empty());
  SetInterfaceLanguage(kLcidChinese);
  // A name equal to its English one means the widget did not follow the language switch.
  for (const auto& [w, name] : english) {
    const QString chinese = NameRead(const_cast<QWidget*>(w));
    EXPECT_FALSE(chinese.trimmed().isEmpty()) << "no Chinese name: " << Describe(w);
    EXPECT_NE(chinese, name) << "same name in both languages: " << Describe(w) << " "
                             << name.toStdString();
  }
  SetInterfaceLanguage(kLcidEnglishUs);
}

class ScreenReaderTest : public ::testing::Test {
 protected:
  // The working directory moves into a temporary directory, so relative paths resolve there; the
  // member initializers run before the body, so the old directory is saved first.
  ScreenReaderTest() : m_savedLanguage(InterfaceLanguage()), m_savedDir(QDir::currentPath()) {
    SetInterfaceLanguage(kLcidEnglishUs);
    QDir::setCurrent(m_dir.path());
    child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
    frame = std::make_unique<CMainFrame>(child);
    // Shown, so the window and its pages exist as a real on-screen window for the tests that need
    // focus.
    frame->show();
    dlg = MainDlgOf(child->View());
  }
  // The window goes first, then the working directory is restored; the temporary directory itself
  // is removed after this body when its member is destroyed.
  ~ScreenReaderTest() override {
    frame.reset();
    QDir::setCurrent(m_savedDir);
    SetInterfaceLanguage(m_savedLanguage);
  }

  // Returns null if the sub-page for that channel is not an output EQ page; the test asserts on
  // that.
  CEFOutDlg* EqPage(int channel) const {
    return qobject_cast<CEFOutDlg*>(child->View()->SubPageWidget(SubPage::OutEq, channel));
  }

  VirtualClock clock;
  CVemoraChildFrame* child = nullptr;  // owned by the frame
  std::unique_ptr<CMainFrame> frame;
  CMainDlg* dlg = nullptr;

 private:
  QTemporaryDir m_dir;
  int m_savedLanguage;
  QString m_savedDir;
};

// Each kind of control of the main window and of an EQ page, by the name a reader says.
TEST_F(ScreenReaderTest, TheNamesSayWhichChannelBandOrInput) {
  ASSERT_NE(dlg, nullptr);
  CEFOutDlg* eq = EqPage(1);
  ASSERT_NE(eq, nullptr);
  CEqBandColumns* bands = eq->Columns();
  const struct {
    const char* what;
    std::function<QWidget*()> control;
    const char* english;
    const char* chinese;
  } cases[] = {
      {"system list", [&] { return dlg->SystemList(); }, "System menu", "系统菜单"},
      {"link button", [&] { return dlg->LinkButton(); }, "Link outputs", "输出联调"},
      {"undo", [&] { return dlg->UndoButton(); }, "Undo", "撤销"},
      {"auto mode box", [&] { return dlg->AutoModeBox(); }, "Automatic mode switching",
       "模式自动切换"},
      {"connect", [&] { return child->View()->ConnectButton(); }, "Processor connection",
       "处理器连接"},
      {"source level", [&] { return dlg->Source(kSourceMusic).level; }, "MUSIC level", "音乐音量"},
      {"source fader", [&] { return dlg->Source(kSourceBluetooth).fader; }, "BT fader", "蓝牙推子"},
      {"source mute", [&] { return dlg->Source(kSourceAnalog).mute; }, "ANALOG mute", "模拟静音"},
      {"input list", [&] { return dlg->InputList(); }, "Audio input", "音源输入"},
      {"high-pass type", [&] { return dlg->HpfTypeList(); }, "High-pass type", "高通类型"},
      {"mic feedback", [&] { return dlg->Mic().feedback; }, "MIC feedback suppressor",
       "话筒啸叫抑制"},
      {"echo page", [&] { return dlg->Mic().echo; }, "Echo page", "回声页"},
      {"output select", [&] { return dlg->Output(2).select; }, "CH3 EQ page", "CH3 均衡页"},
      {"output name", [&] { return dlg->Output(2).name; }, "CH3 name", "CH3 名称"},
      {"output delay", [&] { return dlg->Output(2).delayMs; }, "CH3 delay in ms",
       "CH3 延时 (毫秒)"},
      {"output volume", [&] { return dlg->Output(2).volume; }, "CH3 volume", "CH3 音量"},
      {"output fader", [&] { return dlg->Output(11).fader; }, "CH12 fader", "CH12 推子"},
      {"output mute", [&] { return dlg->Output(2).mute; }, "CH3 mute", "CH3 静音"},
      {"output polarity", [&] { return dlg->Output(2).phase; }, "CH3 polarity", "CH3 相位"},
      {"matrix level", [&] { return dlg->MatrixDlg(0)->Entry(kMixMicDL); }, "MicDL mix level",
       "MicDL 混合电平"},
      {"band box", [&] { return bands->EnableBox(1); }, "Band 2 on", "第 2 段开启"},
      {"band type", [&] { return bands->TypeList(1); }, "Band 2 type", "第 2 段类型"},
      {"band frequency", [&] { return bands->FreqEntry(1); }, "Band 2 frequency", "第 2 段频率"},
      {"band gain", [&] { return bands->GainEntry(1); }, "Band 2 gain", "第 2 段增益"},
      {"band fader", [&] { return bands->GainSlider(1); }, "Band 2 gain fader", "第 2 段增益推子"},
      {"EQ reset", [&] { return eq->ResetButton(); }, "Reset all bands", "重置全部频段"},
  };
  // English comes back at the end, so switching back from Chinese is checked as well.
  for (int lcid : {kLcidEnglishUs, kLcidChinese, kLcidEnglishUs}) {
    SetInterfaceLanguage(lcid);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const QString expected = QString::fromUtf8(lcid == kLcidChinese ? c.chinese : c.english);
      QWidget* control = c.control();
      // Both the widget's own accessible name and what the accessibility interface reads must
      // match.
      EXPECT_EQ(control->accessibleName(), expected);
      EXPECT_EQ(NameRead(control), expected);
    }
  }
}

TEST_F(ScreenReaderTest, EveryControlOfTheWindowAndItsPagesHasAName) {
  // The sub-pages are built at start, shown or not; all of them are walked.
  ExpectNamesInBothLanguages(frame.get());
}

TEST_F(ScreenReaderTest, EveryControlOfTheDialogsHasAName) {
  test::RecordingSink sink;
  EditorState state;
  const std::unique_ptr<CodePageNameCodec> gbk = CodePageNameCodec::Open("GBK");
  // Each dialog is built on its own, outside the window, and walked in both languages.
  CVL12OutGangDlg gang(child->Session().Editor());
  ExpectNamesInBothLanguages(&gang);
  CQN12ChCopyDlg copy(child->Session(), 0);
  ExpectNamesInBothLanguages(&copy);
  CReCallDlg recall(RecallDialogModel(state, false, *gbk), sink);
  ExpectNamesInBothLanguages(&recall);
  CStoreDlg store(StoreDialogModel(state, true, *gbk), sink);
  ExpectNamesInBothLanguages(&store);
  CReNameDlg rename(RenameDialogModel(2, "Room", *gbk));
  ExpectNamesInBothLanguages(&rename);
  CLoginDlg login(LoginDialogModel(), sink);
  ExpectNamesInBothLanguages(&login);
  CCompareDlg compare(child->Session());
  ExpectNamesInBothLanguages(&compare);
  // A gang cell says its row too; it is checked while its channel belongs to the row's gang.
  EXPECT_EQ(NameRead(gang.Cell(3, 6)), QStringLiteral("Output 7 in group 4"));
  // The interface is fetched once before the click; reading checked from it afterwards shows that
  // the state is read live, not cached.
  QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(gang.Cell(3, 6));
  EXPECT_FALSE(cell->state().checked);
  QTest::mouseClick(gang.Cell(3, 6), Qt::LeftButton);
  EXPECT_TRUE(gang.Cell(3, 6)->IsMember());
  EXPECT_TRUE(cell->state().checked);
}

// A fader's value is what it sets: the volume code of its channel, up with the thumb.
TEST_F(ScreenReaderTest, AFadersValueFollowsItsChannel) {
  // Key events below need an active window and focus, so the test waits for activation first.
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  CBitmapSlider* fader = dlg->Output(2).fader;
  QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(fader)->valueInterface();
  ASSERT_NE(value, nullptr);
  CVolEdit* volume = dlg->Output(2).volume;
  volume->setFocus();
  ASSERT_TRUE(volume->hasFocus());
  volume->selectAll();
  // The typed value is committed by moving focus with Tab; here -3.0 becomes code 970, and 960
  // later shows as -4.0.
  QTest::keyClicks(volume, QStringLiteral("-3.0"));
  QTest::keyClick(volume, Qt::Key_Tab);
  ASSERT_EQ(child->State().outputs[2].volume, 970);
  EXPECT_EQ(value->currentValue().toInt(), 970);
  fader->setFocus();
  // One Up key on the focused fader raises the channel by one code, from 970 to 971.
  QTest::keyClick(fader, Qt::Key_Up);
  EXPECT_EQ(child->State().outputs[2].volume, 971);
  EXPECT_EQ(value->currentValue().toInt(), 971);
  // A reader setting it moves the channel as the keys do.
  value->setCurrentValue(960);
  EXPECT_EQ(child->State().outputs[2].volume, 960);
  EXPECT_EQ(volume->text(), QStringLiteral("-4.0"));
}

}  // namespace
}  // namespace vemora
