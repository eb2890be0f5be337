// The editor without a mouse: Tab walks the main window in reading order and reaches every
// button, Space and Enter work a focused button as a click does (against the virtual
// processor), and Escape closes every dialog but the comparison, which waits for a choice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/about_dlg.h"
#include "app/child_frame.h"
#include "app/compare_dlg.h"
#include "app/copy_dlg.h"
#include "app/eq_page_dlg.h"
#include "app/filter_dlg.h"
#include "app/form_view.h"
#include "app/gang_dlg.h"
#include "app/login_dlg.h"
#include "app/main_dlg.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "app/out_eq_dlg.h"
#include "app/preset_dlgs.h"
#include "controls/bitmap_slider.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/title_strip.h"
#include "controls/tra_button.h"
#include "controls/value_edit.h"
#include "pages/recording_sink.h"
#include "presets/filter_file.h"
#include "presets/name_codec.h"
#include "recording_messages.h"
#include "simulator/virtual_processor.h"

namespace vemora {
namespace {

std::string Describe(const QWidget* w) {
  std::string text = w->metaObject()->className();
  if (!w->accessibleName().isEmpty()) text += " '" + w->accessibleName().toStdString() + "'";
  return text;
}

class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() : m_savedLanguage(InterfaceLanguage()), m_savedDir(QDir::currentPath()) {
    SetInterfaceLanguage(kLcidEnglishUs);
    QDir::setCurrent(m_dir.path());
  }
  ~KeyboardTest() override {
    frame.reset();
    QDir::setCurrent(m_savedDir);
    SetInterfaceLanguage(m_savedLanguage);
  }

  void MakeSimulated() {
    child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
    frame = std::make_unique<CMainFrame>(child);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    ASSERT_TRUE(child->StartHidService());
    dlg = MainDlgOf(child->View());
    ASSERT_NE(dlg, nullptr);
  }
  void Sync() {
    VirtualProcessor& processor = *child->Simulator();
    // The demo room gangs channels 1 and 2; here each edit stays on its channel.
    processor.MutableStore().current.ganging.enabled = 0;
    QSignalSpy synced(child, &CVemoraChildFrame::pagesRefreshed);
    QTest::mouseClick(child->View()->ConnectButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return synced.count() == 1; }, 5000));
  }
  // Presses Tab from `start` until the focus comes back to it; every stop once.
  static std::vector<QWidget*> TabStops(QWidget* start) {
    start->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> stops;
    for (QWidget* at = QApplication::focusWidget(); at != nullptr && stops.size() < 2000;) {
      stops.push_back(at);
      QTest::keyClick(at, Qt::Key_Tab);
      at = QApplication::focusWidget();
      if (at == start) break;
    }
    return stops;
  }

  VirtualClock clock;
  test::RecordingMessages messages;
  ScopedMessageService scopedMessages{messages};
  CVemoraChildFrame* child = nullptr;  // owned by the frame
  std::unique_ptr<CMainFrame> frame;
  CMainDlg* dlg = nullptr;

 private:
  QTemporaryDir m_dir;
  int m_savedLanguage;
  QString m_savedDir;
};

TEST_F(KeyboardTest, TabWalksTheMainWindowInReadingOrderAndReachesEveryButton) {
  MakeSimulated();
  CVemoraFormView* view = child->View();
  const std::vector<QWidget*> stops = TabStops(dlg->SystemList());
  const auto index = [&stops](const QWidget* w) {
    return static_cast<int>(std::find(stops.begin(), stops.end(), w) - stops.begin());
  };

  // The main page's own controls, as a user reads them.
  std::vector<QWidget*> expected = {dlg->SystemList(),
                                    dlg->PresetList(),
                                    dlg->LinkButton(),
                                    dlg->CopyButton(),
                                    dlg->AutoModeBox(),
                                    dlg->UndoButton(),
                                    dlg->RedoButton(),
                                    view->ConnectButton(),
                                    view->TitleStrip()->MinimiseButton(),
                                    view->TitleStrip()->QuitButton()};
  for (SourceIndex source : kSourceScreenOrder) {
    const CMainDlg::SourceStrip& s = dlg->Source(source);
    expected.insert(expected.end(), {s.level, s.fader, s.mute, s.phase});
  }
  expected.insert(expected.end(), {dlg->InputList(), dlg->HpfTypeList(), dlg->HpfFreqEntry(),
                                   dlg->LpfTypeList(), dlg->LpfFreqEntry()});
  const CMainDlg::MicStrip& mic = dlg->Mic();
  expected.insert(expected.end(), {mic.select, mic.level, mic.noiseGate, mic.feedback, mic.fader,
                                   mic.phase, mic.echo, mic.reverb});
  for (int c = 0; c < kOutputCount; ++c) {
    const CMainDlg::OutputStrip& o = dlg->Output(c);
    expected.insert(expected.end(), {o.select, o.name, o.delayMs, o.delayMetres, o.volume, o.fader,
                                     o.matrix, o.mute, o.phase});
  }
  // With nothing to undo or redo, their buttons are greyed and skipped.
  expected.erase(std::remove_if(expected.begin(), expected.end(),
                                [](const QWidget* w) { return !w->isEnabled(); }),
                 expected.end());
  ASSERT_GE(stops.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(stops[i], expected[i])
        << "stop " << i << ": " << Describe(stops[i]) << ", expected " << Describe(expected[i]);
  }

  // Then the sub-page shown: each band's column from its box down to its fader, band by band.
  auto* eq = qobject_cast<CEFOutDlg*>(view->VisibleSubPageWidget());
  ASSERT_NE(eq, nullptr);
  CEqBandColumns* columns = eq->Columns();
  int previous = static_cast<int>(expected.size()) - 1;
  for (int b = 0; b < columns->Count(); ++b) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             columns->EnableBox(b), columns->TypeList(b), columns->FreqEntry(b), columns->QEntry(b),
             columns->GainEntry(b), columns->GainSlider(b)}) {
      const int at = index(w);
      EXPECT_GT(at, previous) << "band " << b + 1 << " " << Describe(w);
      previous = at;
    }
  }

  // Every button that can be used is a stop, the status bar's included.
  for (CCVTraButton* button : frame->findChildren<CCVTraButton*>()) {
    if (!button->isVisible() || !button->isEnabled()) continue;
    EXPECT_LT(index(button), static_cast<int>(stops.size())) << Describe(button);
  }
  EXPECT_LT(index(eq->ResetButton()), static_cast<int>(stops.size()));
  // Nothing hidden is a stop: the other sub-pages are skipped.
  for (const QWidget* w : stops) EXPECT_TRUE(w->isVisible()) << Describe(w);
}

// Space and Enter on a focused button do what a click does: here the processor's output 5 is
// muted and sounds again, and CH3 opens its EQ page.
TEST_F(KeyboardTest, SpaceAndEnterOnAFocusedButtonActLikeAClick) {
  MakeSimulated();
  Sync();
  const vemora::Setup& running = child->Simulator()->Store().current;
  ASSERT_EQ(running.outputs[4].mute, 0);
  CCVTraButton* mute = dlg->Output(4).mute;

  dlg->Output(4).matrix->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), mute);
  QTest::keyClick(mute, Qt::Key_Space);
  clock.Advance(400);
  EXPECT_EQ(running.outputs[4].mute, 1);
  EXPECT_TRUE(mute->IsOn());
  EXPECT_TRUE(mute->hasFocus()) << "the focus stays for the next key";

  QTest::keyClick(mute, Qt::Key_Return);
  clock.Advance(400);
  EXPECT_EQ(running.outputs[4].mute, 0);
  EXPECT_FALSE(mute->IsOn());

  CCVTraButton* select = dlg->Output(2).select;
  select->setFocus(Qt::TabFocusReason);
  QTest::keyClick(select, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(child->View()->VisibleSubPageWidget(), child->View()->SubPageWidget(SubPage::OutEq, 2));
  EXPECT_TRUE(select->IsOn());
  EXPECT_TRUE(messages.shown.empty());
}

// Escape closes each dialog as its cancel would, from whatever has the focus when it opens,
// which is never the close button of its title strip. The comparison refuses: a choice is due.
TEST_F(KeyboardTest, EscapeClosesEveryDialogButTheComparison) {
  MakeSimulated();
  test::RecordingSink sink;
  EditorState state;
  static const std::unique_ptr<CodePageNameCodec> gbk = CodePageNameCodec::Open("GBK");
  const struct {
    const char* what;
    std::function<QDialog*()> make;
    bool closes;
  } cases[] = {
      {"gang", [&] { return new CVL12OutGangDlg(child->Session().Editor(), frame.get()); }, true},
      {"copy", [&] { return new CQN12ChCopyDlg(child->Session(), 0, frame.get()); }, true},
      {"login", [&] { return new CLoginDlg(LoginDialogModel(), sink, frame.get()); }, true},
      {"about", [&] { return new CAboutDlg(frame.get()); }, true},
      {"recall",
       [&] { return new CReCallDlg(RecallDialogModel(state, false, *gbk), sink, frame.get()); },
       true},
      {"store",
       [&] { return new CStoreDlg(StoreDialogModel(state, true, *gbk), sink, frame.get()); }, true},
      {"rename", [&] { return new CReNameDlg(RenameDialogModel(2, "Room", *gbk), frame.get()); },
       true},
      {"filter import",
       [&] {
         return new CFilterImportDlg(child->Session(), 0,
                                     ParseFilterFile("Filter 1: ON PK Fc 63 Hz Gain -5.5 dB Q 4\n"),
                                     QStringLiteral("list.txt"), frame.get());
       },
       true},
      {"compare", [&] { return new CCompareDlg(child->Session(), frame.get()); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<QDialog> dialog(c.make());
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // The focus follows the activation.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      const QWidget* f = QApplication::focusWidget();
      return f != nullptr && dialog->isAncestorOf(f);
    }));
    QWidget* focus = QApplication::focusWidget();
    if (auto* strip = dialog->findChild<CDialogTitleStrip*>()) {
      EXPECT_NE(focus, strip->CloseButton());
    }
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_EQ(dialog->isVisible(), !c.closes);
    if (c.closes) {
      EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
  }
  EXPECT_TRUE(sink.frames.empty());
}

}  // namespace
}  // namespace vemora
