// A change applied straight to the editor, as a remote client would, reaches every open page that
// shows one of its parameters and nothing else; its frames leave once each.
#include <gtest/gtest.h>

#include <QDir>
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
#include "app/out_eq_dlg.h"
#include "controls/bitmap_slider.h"
#include "controls/language.h"
#include "controls/tra_button.h"
#include "controls/value_edit.h"
#include "model/values.h"
#include "recording_messages.h"
#include "simulator/virtual_processor.h"

namespace vemora {
namespace {

class DoorTest : public ::testing::Test {
 protected:
  DoorTest() : m_savedLanguage(InterfaceLanguage()), m_savedDir(QDir::currentPath()) {
    SetInterfaceLanguage(kLcidEnglishUs);
    QDir::setCurrent(m_dir.path());
    child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
    frame = std::make_unique<CMainFrame>(child);
    frame->show();
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    EXPECT_TRUE(child->StartHidService());
    dlg = MainDlgOf(child->View());
  }
  ~DoorTest() override {
    frame.reset();
    QDir::setCurrent(m_savedDir);
    SetInterfaceLanguage(m_savedLanguage);
  }

  void Sync() {
    QSignalSpy synced(child, &CVemoraChildFrame::pagesRefreshed);
    QTest::mouseClick(child->View()->ConnectButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return synced.count() == 1; }, 5000));
  }
  void Drain() {
    for (int i = 0; i < 10; ++i) {
      clock.Advance(200);
      child->Simulator()->PumpPending();
    }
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

TEST_F(DoorTest, ARemoteGroupShowsOnEveryOpenPageAndItsFramesLeaveOnce) {
  ASSERT_NE(dlg, nullptr);
  Sync();
  Drain();
  EditorSession& session = child->Session();
  SetupEditor& editor = session.Editor();
  CVemoraFormView* view = child->View();
  // The main page is always there; CH5's EQ page and the echo page are built and shown once.
  child->Host().ShowSubPage(SubPage::OutEq, 4);
  auto* eq = qobject_cast<CEFOutDlg*>(view->SubPageWidget(SubPage::OutEq, 4));
  child->Host().ShowSubPage(SubPage::Echo);
  auto* echo = qobject_cast<CDlyDlg*>(view->SubPageWidget(SubPage::Echo));
  ASSERT_NE(eq, nullptr);
  ASSERT_NE(echo, nullptr);

  // What is told: one change; what redraws: the pages showing its parameters alone.
  std::vector<SetupChange> changes;
  QObject::connect(&editor, &SetupEditor::setupChanged,
                   [&changes](const SetupChange& c) { changes.push_back(c); });
  QSignalSpy eqTexts(&session.OutEq(4), &OutEqPage::textsChanged);
  QSignalSpy eqCurves(&session.OutEq(4), &OutEqPage::curvesChanged);
  QSignalSpy otherEq(&session.OutEq(3), &OutEqPage::textsChanged);
  QSignalSpy micCurves(&session.Mic(), &MicPage::curvesChanged);
  QSignalSpy echoParams(&session.Echo(), &EchoPage::paramChanged);
  QSignalSpy reverbParams(&session.Reverb(), &ReverbPage::paramChanged);
  QSignalSpy matrix(&session.Matrix(4), &MatrixPage::textsChanged);

  VirtualProcessor& processor = *child->Simulator();
  const int commandsBefore = processor.CommandCount();
  const int volumeCode = OutputVolumeCode(4);
  const int echoCode = CommandCode(Param::EchoParam, kEchoLeftGain);
  const int volumeFrames = processor.CommandCount(volumeCode);
  const int echoFrames = processor.CommandCount(echoCode);
  const uint64_t revision = editor.Revision();
  const int minus12dB = 880;

  EditGroup group;
  group.edits.push_back(editor.ChangeWord({Param::OutputVolume, 4}, minus12dB));
  group.edits.push_back(editor.ChangeWord({Param::EchoParam, kEchoLeftGain}, 30));
  editor.Apply(group, Origin::Remote);

  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].origin, Origin::Remote);
  EXPECT_EQ(changes[0].revision, revision + 1);
  EXPECT_EQ(editor.Revision(), revision + 1);
  // Shown at once, without a page being told by hand.
  EXPECT_EQ(dlg->Output(4).volume->text(), QString::fromStdString(FormatVolume(minus12dB)));
  EXPECT_EQ(dlg->Output(4).fader->GetPos(), kOutputFaderSum - minus12dB);
  EXPECT_EQ(echo->ParamEntry(kEchoLeftGain)->text(), QStringLiteral("30"));
  EXPECT_EQ(echoParams.count(), 1);
  // CH5's EQ page shows neither value: it does not redraw, nor does any other page.
  EXPECT_EQ(eqTexts.count(), 0);
  EXPECT_EQ(eqCurves.count(), 0);
  EXPECT_EQ(otherEq.count(), 0);
  EXPECT_EQ(micCurves.count(), 0);
  EXPECT_EQ(reverbParams.count(), 0);
  EXPECT_EQ(matrix.count(), 0);

  Drain();
  EXPECT_EQ(processor.CommandCount(volumeCode) - volumeFrames, 1);
  EXPECT_EQ(processor.CommandCount(echoCode) - echoFrames, 1);
  EXPECT_EQ(processor.CommandCount() - commandsBefore, 2) << "nothing else is sent";
  EXPECT_EQ(processor.Store().current.outputs[4].volume, minus12dB);
  EXPECT_EQ(processor.Store().current.echo.leftEchoGain, 30);

  // A remote change of a band of CH5 redraws that page's band and curve alone; undo is the
  // user's, one step.
  PeqBand band = session.State().outputs[4].bands[2];
  band.gain = band.gain == 200 ? 180 : 200;
  editor.Apply(editor.Change({Param::OutputBand, 4, 2}, BandValue(band)), Origin::Remote);
  EXPECT_EQ(eqTexts.count(), 1);
  EXPECT_EQ(eqCurves.count(), 1);
  EXPECT_EQ(eq->Columns()->GainEntry(2)->text(), QString::fromStdString(FormatGain(band.gain)));
  EXPECT_EQ(otherEq.count(), 0);
  ASSERT_TRUE(session.Undo());
  EXPECT_EQ(changes.back().origin, Origin::History);
  EXPECT_NE(eq->Columns()->GainEntry(2)->text(), QString::fromStdString(FormatGain(band.gain)));
}

}  // namespace
}  // namespace vemora
