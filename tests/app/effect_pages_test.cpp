// The microphone, echo and reverb pages in the document window as `vemora --simulate` builds
// it: the mic strip's buttons show them with the processor's values, their controls reach the
// processor, titles follow the language; and the band on/off boxes of every EQ page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/child_frame.h"
#include "app/effect_dlg.h"
#include "app/form_view.h"
#include "app/main_dlg.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "app/mic_dlg.h"
#include "app/out_eq_dlg.h"
#include "controls/bitmap_slider.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/plot_win.h"
#include "controls/tra_button.h"
#include "controls/value_edit.h"
#include "model/values.h"
#include "recording_messages.h"
#include "simulator/virtual_processor.h"

namespace vemora {
namespace {

using test::RecordingMessages;

// Builds the simulated document window for each test. A child frame and its transport share one
// VirtualClock, and a main frame owns the child, is shown and made active, and the HID service is
// started. The interface language is set to English and the working folder moved into a temporary
// folder; the destructor puts both back.
class EffectPagesTest : public ::testing::Test {
 protected:
  EffectPagesTest() : m_savedLanguage(InterfaceLanguage()), m_savedDir(QDir::currentPath()) {
    SetInterfaceLanguage(kLcidEnglishUs);
    // With the working folder moved, any file written by relative path during a test lands in
    // m_dir rather than where the test binary was started.
    QDir::setCurrent(m_dir.path());
    // The child frame and its transport get the same clock, so tests move time only through
    // clock.Advance.
    child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
    frame = std::make_unique<CMainFrame>(child);
    frame->show();
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    EXPECT_TRUE(child->StartHidService());
    dlg = MainDlgOf(child->View());
  }
  ~EffectPagesTest() override {
    // The frame, and with it the child frame it owns, is destroyed first. The temporary folder is
    // still current and still exists at that point, since m_dir is destroyed only after this body.
    frame.reset();
    QDir::setCurrent(m_savedDir);
    SetInterfaceLanguage(m_savedLanguage);
  }

  // Clicks Connect and waits up to five seconds for exactly one pagesRefreshed. A fatal assertion
  // in a void helper ends only the helper, so on a timeout the test goes on and fails later on
  // stale values.
  void Sync() {
    QSignalSpy synced(child, &CVemoraChildFrame::pagesRefreshed);
    QTest::mouseClick(child->View()->ConnectButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return synced.count() == 1; }, 5000));
  }
  // Each character goes in as a key press carrying that text, so the entry handles it as typed
  // input. The closing Tab moves focus away, which is when the entry takes the value, as the 700
  // typed and 600 shown in the second test show.
  static void Type(QLineEdit* entry, const QString& text) {
    entry->setFocus();
    entry->clear();
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(entry, &press);
    }
    QTest::keyClick(entry, Qt::Key_Tab);
  }
  VirtualProcessor& Processor() { return *child->Simulator(); }
  // A reference to the processor's current store, so each read sees what has arrived by then, such
  // as after clock.Advance.
  const vemora::Setup& Running() { return Processor().Store().current; }
  template <typename T>
  T* Page(SubPage kind) {
    // Null when that page has not been built or is of another type, since qobject_cast returns
    // null in both cases.
    return qobject_cast<T*>(child->View()->SubPageWidget(kind));
  }

  VirtualClock clock;
  RecordingMessages messages;
  ScopedMessageService scopedMessages{messages};
  CVemoraChildFrame* child = nullptr;  // owned by the frame
  std::unique_ptr<CMainFrame> frame;
  CMainDlg* dlg = nullptr;

 private:
  QTemporaryDir m_dir;
  int m_savedLanguage;
  QString m_savedDir;
};

TEST_F(EffectPagesTest, MicStripButtonsShowTheirPagesWithTheProcessorsValues) {
  ASSERT_NE(dlg, nullptr);
  Sync();
  CVemoraFormView* view = child->View();
  struct Case {
    CCVTraButton* button;
    SubPage page;
  };
  const Case cases[] = {{dlg->Mic().echo, SubPage::Echo},
                        {dlg->Mic().reverb, SubPage::Reverb},
                        {dlg->Mic().select, SubPage::Mic}};
  // Each click must show the matching page as the one visible page and light only its own button.
  // CH1's select button stays off throughout.
  for (const Case& c : cases) {
    QTest::mouseClick(c.button, Qt::LeftButton);
    QWidget* shown = view->SubPageWidget(c.page);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(view->VisibleSubPageWidget(), shown);
    EXPECT_TRUE(shown->isVisible());
    // Its button alone is lit.
    for (CCVTraButton* b : {dlg->Mic().select, dlg->Mic().echo, dlg->Mic().reverb}) {
      EXPECT_EQ(b->IsOn(), b == c.button);
    }
    EXPECT_FALSE(dlg->Output(0).select->IsOn());
  }

  const vemora::Setup& running = Running();
  auto* echo = Page<CDlyDlg>(SubPage::Echo);
  auto* reverb = Page<CRevDlg>(SubPage::Reverb);
  auto* mic = Page<CMicDlg>(SubPage::Mic);
  // After a sync, the pages hold the processor's values, entry and slider alike.
  EXPECT_EQ(echo->ParamEntry(kEchoLeftTime)->text(), QString::number(running.echo.leftEchoTime));
  EXPECT_EQ(echo->ParamSlider(kEchoLeftTime)->GetPos(), running.echo.leftEchoTime);
  EXPECT_EQ(reverb->ParamEntry(kReverbWet)->text(), QString::number(running.reverb.wetLevel));
  EXPECT_EQ(mic->Columns()->FreqEntry(3)->text(),
            QString::fromStdString(FormatFreq(running.mic.bands[3].freq)));
  EXPECT_EQ(echo->LpfFreqEntry()->text(),
            QString::fromStdString(FormatFreq(running.echo.lpf.freq)));
}

TEST_F(EffectPagesTest, EntriesSlidersAndBoxesReachTheProcessor) {
  ASSERT_NE(dlg, nullptr);
  Sync();
  QTest::mouseClick(dlg->Mic().echo, Qt::LeftButton);
  auto* echo = Page<CDlyDlg>(SubPage::Echo);
  Type(echo->ParamEntry(kEchoLeftPreTime), QStringLiteral("700"));
  // 700 is above this parameter's range and is limited to 600, which the entry, the slider and in
  // the end the processor all show.
  EXPECT_EQ(echo->ParamEntry(kEchoLeftPreTime)->text(), QStringLiteral("600"));
  EXPECT_EQ(echo->ParamSlider(kEchoLeftPreTime)->GetPos(), 600);
  // A horizontal slider rises with Right and Up.
  CBitmapSlider* repeat = echo->ParamSlider(kEchoRightRepeat);
  const int repeatBefore = repeat->GetPos();
  repeat->setFocus();
  // Up and Right each add one step, so the entry must read two more than before.
  QTest::keyClick(repeat, Qt::Key_Up);
  QTest::keyClick(repeat, Qt::Key_Right);
  EXPECT_EQ(echo->ParamEntry(kEchoRightRepeat)->text(), QString::number(repeatBefore + 2));
  // The band box switches the band off.
  QTest::mouseClick(echo->Columns()->EnableBox(1), Qt::LeftButton);
  EXPECT_TRUE(echo->Columns()->ColumnDimmed(1));

  QTest::mouseClick(dlg->Mic().reverb, Qt::LeftButton);
  auto* reverb = Page<CRevDlg>(SubPage::Reverb);
  Type(reverb->ParamEntry(kReverbEarlyDiffuser), QStringLiteral("10"));
  // Typing 10 puts the slider at 20 while the processor receives 10, so for this parameter slider
  // positions and values differ.
  EXPECT_EQ(reverb->ParamSlider(kReverbEarlyDiffuser)->GetPos(), 20);

  QTest::mouseClick(dlg->Mic().select, Qt::LeftButton);
  auto* mic = Page<CMicDlg>(SubPage::Mic);
  CBitmapSlider* band11 = mic->Columns()->GainSlider(10);
  band11->setFocus();
  QTest::keyClick(band11, Qt::Key_Home);  // the top of a vertical fader: +12 dB

  // 800 of virtual time passes so the queued changes are sent before the store is read.
  clock.Advance(40 * 20);
  const vemora::Setup& running = Running();
  EXPECT_EQ(running.echo.leftPredelayTime, 600);
  EXPECT_EQ(running.echo.rightEchoRepeat, repeatBefore + 2);
  EXPECT_EQ(running.echo.bands[1].enable, 0);
  EXPECT_EQ(running.reverb.earlyDiffuser, 10);
  EXPECT_EQ(running.mic.bands[10].gain, 240);
  EXPECT_TRUE(messages.shown.empty());
}

// A press grabs the thumb where it is hit: a click on it without moving keeps the value and
// sends nothing, whichever way the fader runs and however its pixels and positions map.
TEST_F(EffectPagesTest, AClickOnAFadersThumbKeepsItsValueAndSendsNothing) {
  ASSERT_NE(dlg, nullptr);
  Sync();
  QTest::mouseClick(dlg->Mic().echo, Qt::LeftButton);
  auto* echo = Page<CDlyDlg>(SubPage::Echo);
  QTest::mouseClick(dlg->Mic().reverb, Qt::LeftButton);
  auto* reverb = Page<CRevDlg>(SubPage::Reverb);
  QTest::mouseClick(dlg->Mic().select, Qt::LeftButton);
  auto* mic = Page<CMicDlg>(SubPage::Mic);
  QTest::mouseClick(dlg->Output(0).select, Qt::LeftButton);
  auto* out = qobject_cast<CEFOutDlg*>(child->View()->SubPageWidget(SubPage::OutEq, 0));
  ASSERT_TRUE(echo && reverb && mic && out);
  struct Case {
    const char* what;
    SubPage page;  // shown before the click; the main page's faders show beside any
    CBitmapSlider* slider;
  };
  const Case cases[] = {
      {"echo L gain", SubPage::Echo, echo->ParamSlider(kEchoLeftGain)},
      {"echo R time", SubPage::Echo, echo->ParamSlider(kEchoRightTime)},
      {"reverb decay", SubPage::Reverb, reverb->ParamSlider(kReverbDecay)},
      {"reverb early diffuser", SubPage::Reverb, reverb->ParamSlider(kReverbEarlyDiffuser)},
      {"mic band 3 gain", SubPage::Mic, mic->Columns()->GainSlider(2)},
      {"CH1 band 1 gain", SubPage::OutEq, out->GainSlider(0)},
      {"mic effect level", SubPage::OutEq, dlg->Mic().fader},
      {"music level", SubPage::OutEq, dlg->Source(kSourceMusic).fader},
      {"CH1 volume", SubPage::OutEq, dlg->Output(0).fader},
  };
  SetupEditor& editor = child->Session().Editor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.slider, nullptr);
    // The case's page is shown first, with channel 0 for the output EQ page, and the assertion
    // makes sure the slider is visible to click.
    child->Host().ShowSubPage(c.page, 0);
    ASSERT_TRUE(c.slider->isVisible());
    // Every position a user may find the thumb at: the ends, and values between that do not
    // fall on whole pixels.
    const int lo = std::min(c.slider->RangeMin(), c.slider->RangeMax());
    const int hi = std::max(c.slider->RangeMin(), c.slider->RangeMax());
    for (int pos : {lo, lo + 1, (lo + hi) / 3, (lo + hi) / 2 + 1, hi - 1, hi}) {
      c.slider->SetPos(pos);
      // Half the thumb's length along the fader, so offsets up to half - 1 either way stay on the
      // thumb. A thumb 11 pixels long gives 5 and offsets 0, 2, -2, 4 and -4.
      const int half = (c.slider->IsVertical() ? c.slider->ThumbSize().height()
                                               : c.slider->ThumbSize().width()) /
                       2;
      for (int off : {0, 2, -2, half - 1, -(half - 1)}) {
        const int along = c.slider->ThumbCentre(pos) + off;
        // The press lands mid-width on a vertical fader or mid-height on a horizontal one. Along
        // the fader it lands at the thumb centre for the position plus the offset.
        const QPoint at = c.slider->IsVertical() ? QPoint(c.slider->width() / 2, along)
                                                 : QPoint(along, c.slider->height() / 2);
        // New spies for each click, so the counts cover this click only.
        QSignalSpy notified(c.slider, &CBitmapSlider::Notified);
        QSignalSpy edited(&editor, &SetupEditor::setupChanged);
        QTest::mouseClick(c.slider, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(c.slider->GetPos(), pos) << "at " << pos << " off " << off;
        EXPECT_EQ(notified.count(), 0) << "at " << pos << " off " << off;
        EXPECT_EQ(edited.count(), 0) << "at " << pos << " off " << off;
      }
    }
  }
}

TEST_F(EffectPagesTest, TitlesAndLabelsFollowTheLanguage) {
  ASSERT_NE(dlg, nullptr);
  // No sync is needed: the pages are taken before connecting and kept across both language
  // switches.
  auto* mic = Page<CMicDlg>(SubPage::Mic);
  auto* echo = Page<CDlyDlg>(SubPage::Echo);
  auto* reverb = Page<CRevDlg>(SubPage::Reverb);
  const struct {
    int lcid;
    const char* mic;
    const char* echo;
    const char* reverb;
    const char* reverbLeftTime;
    const char* echoRightTime;
  } steps[] = {
      {kLcidChinese, "话筒音效", "话筒回声", "话筒混响", "左通道预延时时间:", "右预延时时间:"},
      {kLcidEnglishUs, "MIC-EQ", "MIC ECHO", "MIC reverb", "L Predelay time:", "R Predelay time:"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.lcid);
    // The fixture starts in English; the first activation gives Chinese and the second English
    // again. So each activation of the language entry switches the language, and the pages already
    // taken show the new titles.
    emit dlg->SystemList()->activated(kSystemListLanguage);
    ASSERT_EQ(InterfaceLanguage(), s.lcid);
    EXPECT_EQ(mic->TitleText()->text(), QString::fromUtf8(s.mic));
    EXPECT_EQ(echo->TitleText()->text(), QString::fromUtf8(s.echo));
    EXPECT_EQ(reverb->TitleText()->text(), QString::fromUtf8(s.reverb));
    EXPECT_EQ(reverb->ParamLabel(kReverbLeftPreTime)->text(), QString::fromUtf8(s.reverbLeftTime));
    EXPECT_EQ(echo->ParamLabel(kEchoRightPreTime)->text(), QString::fromUtf8(s.echoRightTime));
  }
}

// On output channel 1 of the demo room bands 7 to 12 are bypassed: their columns are dimmed,
// the plot draws their handles hollow, and the box switches a band on with its typed gain.
TEST_F(EffectPagesTest, BypassedOutputBandsAreShownAndSwitchedOn) {
  ASSERT_NE(dlg, nullptr);
  Sync();
  auto* out = qobject_cast<CEFOutDlg*>(child->View()->SubPageWidget(SubPage::OutEq, 0));
  ASSERT_NE(out, nullptr);
  const vemora::Setup& running = Running();
  ASSERT_EQ(running.outputs[0].bands[7].enable, 0);
  EXPECT_TRUE(out->Columns()->ColumnDimmed(7));
  EXPECT_FALSE(out->Columns()->ColumnDimmed(0));
  EXPECT_FALSE(out->EnableBox(7)->isChecked());
  EXPECT_TRUE(out->EnableBox(0)->isChecked());
  EXPECT_FALSE(out->EnableBox(7)->toolTip().isEmpty());

  // Typing a gain into a bypassed band stores it (6 dB as 180) but leaves the band off.
  Type(out->GainEntry(7), QStringLiteral("6"));
  const PeqBand typed = child->State().outputs[0].bands[7];
  EXPECT_EQ(typed.gain, 180);
  EXPECT_EQ(typed.enable, 0);
  // The handle shows the typed gain although the band is silent: +6 dB is 18 plot units.
  EXPECT_EQ(out->Plot()->CentreHandle(7).y(), CResponsePlotWin::kBaseline - 18);
  // While the band is off, its own curve is flat at its centre frequency, whatever the gain.
  EXPECT_EQ(out->Plot()->BandCurve(7)[typed.freq], 0.0);

  QTest::mouseClick(out->EnableBox(7), Qt::LeftButton);
  EXPECT_FALSE(out->Columns()->ColumnDimmed(7));
  // Ticking the box switches the band on with the gain already typed, so its curve now rises about
  // 6 dB at the centre.
  EXPECT_NEAR(out->Plot()->BandCurve(7)[typed.freq], 6.0, 0.2);
  // 400 of virtual time passes so the enable reaches the processor, along with the gain typed
  // earlier.
  clock.Advance(40 * 10);
  EXPECT_EQ(Running().outputs[0].bands[7].enable, 1);
  EXPECT_EQ(Running().outputs[0].bands[7].gain, 180);
}

}  // namespace
}  // namespace vemora
