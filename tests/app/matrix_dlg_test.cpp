// The matrix mixer page widget: faders, entries and the wheel reach the page logic, which sends
// the whole frame of the moved input's group; the titles follow the interface language.
#include "app/matrix_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "controls/bitmap_slider.h"
#include "controls/caption_controls.h"
#include "controls/language.h"
#include "controls/value_edit.h"
#include "pages/recording_sink.h"

namespace vemora {
namespace {

using test::RecordingSink;
using test::SentFrame;

// Each test gets a fresh fixture. The constructor pins the interface language to US English and
// the destructor restores the language it found, so no test's captions depend on another test's
// language.
class MatrixDlgTest : public ::testing::Test {
 protected:
  MatrixDlgTest() : m_savedLanguage(InterfaceLanguage()) {
    SetInterfaceLanguage(kLcidEnglishUs);
    // Distinct gains, so a frame built from the wrong fields shows.
    for (OutChannelRecord& out : state.outputs) {
      for (int i = 0; i < kMixGainCount; ++i) out.mix[i] = 60 + i;
    }
  }
  // The dialog is built over a reference to *page, so it is destroyed first; otherwise it would
  // outlive the page logic it refers to.
  ~MatrixDlgTest() override {
    dlg.reset();
    page.reset();
    SetInterfaceLanguage(m_savedLanguage);
  }

  // Waiting until the window is active lets setFocus and the simulated keys move focus as they do
  // for the user, so focus-out commits happen.
  void Open(int channel) {
    page = std::make_unique<MatrixPage>(channel, editor);
    dlg = std::make_unique<CMaxtrixGainDlg>(*page);
    dlg->show();
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
  }

  // The frame the page logic would build for the group now, as the sink records it.
  static void ExpectGroupFrame(const SentFrame& sent, const MixGroupFrame& expected) {
    EXPECT_TRUE(sent.isLong);
    EXPECT_FALSE(sent.now);
    EXPECT_EQ(sent.code, expected.code);
    EXPECT_EQ(sent.flag, expected.flag);
    EXPECT_EQ(sent.word1, expected.word1);
    EXPECT_EQ(sent.word2, expected.word2);
    EXPECT_EQ(sent.word3, expected.word3);
    EXPECT_EQ(sent.word4, expected.word4);
    EXPECT_EQ(sent.extra, expected.extra);
  }

  // Only a spontaneous wheel event is passed up to the parents that did not accept it; notify
  // delivers it synchronously, so results can be checked right after the call.
  void Wheel(QWidget* over, int delta) {
    const QPointF pos(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent event(pos, over->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(over, &event);
  }

  EditorState state;
  RecordingSink sink;
  // state and sink are declared before editor, so they exist when editor is constructed over them.
  SetupEditor editor{state, sink};
  std::unique_ptr<MatrixPage> page;
  std::unique_ptr<CMaxtrixGainDlg> dlg;

 private:
  // The language active before the constructor switched it, restored on teardown.
  int m_savedLanguage;
};

TEST_F(MatrixDlgTest, ControlsStandInScreenOrderUnderTheirCaptions) {
  Open(0);
  int lastX = -1;
  // Each fader must start right of the previous one's right edge, so the columns run strictly left
  // to right inside the dialog.
  for (const MixInput input : kMatrixScreenOrder) {
    SCOPED_TRACE(MixInputLabel(input));
    EXPECT_EQ(dlg->InputLabel(input)->text(), QString::fromLatin1(MixInputLabel(input)));
    const QRect fader = dlg->Fader(input)->geometry();
    EXPECT_GT(fader.left(), lastX);
    EXPECT_TRUE(dlg->rect().contains(fader));
    lastX = fader.right();
    EXPECT_EQ(dlg->Entry(input)->text(), QString::fromStdString(FormatMixGain(60 + input)));
    // The fader is inverted: gain 62 sits at position kMixFaderSum - 62.
    EXPECT_EQ(dlg->Fader(input)->GetPos(), kMixFaderSum - (60 + input));
  }
  // Each caption spans its own inputs: digital, analog, bluetooth, microphone.
  const MixInput firstOfGroup[] = {kMixFL, kMixAux1, kMixBtL, kMixEffL};
  const MixInput lastOfGroup[] = {kMixRR, kMixAux8, kMixBtR, kMixMicDL};
  for (int g = 0; g < CMaxtrixGainDlg::kCaptionGroupCount; ++g) {
    const QRect caption = dlg->GroupCaption(g)->geometry();
    EXPECT_LE(caption.left(), dlg->Fader(firstOfGroup[g])->geometry().left());
    EXPECT_GE(caption.right(), dlg->Fader(lastOfGroup[g])->geometry().right());
  }
}

TEST_F(MatrixDlgTest, MovedFaderSendsTheWholeFrameOfItsGroup) {
  // Home drives the gain to kMixGainMax, End to kMixGainMin, and Up raises it by one from the
  // fixture's 60 plus index.
  const struct {
    int channel;
    MixInput input;
    Qt::Key key;
    int gain;  // after the key
    int code;
  } cases[] = {
      {2, kMixBtR, Qt::Key_Home, kMixGainMax, 1219},  // second group: aux8 in the flag byte
      {2, kMixEffL, Qt::Key_End, kMixGainMin, 1203},  // first group: flag 0
      {11, kMixAux8, Qt::Key_Up, 60 + kMixAux8 + 1, 1228},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(MixInputLabel(c.input));
    Open(c.channel);
    sink.Clear();
    CBitmapSlider* fader = dlg->Fader(c.input);
    fader->setFocus();
    QTest::keyClick(fader, c.key);
    EXPECT_EQ(page->Gain(c.input), c.gain);
    ASSERT_EQ(sink.frames.size(), 1u);
    EXPECT_EQ(sink.frames[0].code, c.code);
    // The expected frame comes from the page itself after the move, so the sent frame must match
    // what the page builds for that group.
    const bool first = c.input < kMixFirstGroupCount;
    ExpectGroupFrame(sink.frames[0], first ? page->FirstGroupFrame() : page->SecondGroupFrame());
    EXPECT_EQ(dlg->Entry(c.input)->text(), QString::fromStdString(FormatMixGain(c.gain)));
    // Dropping the widget here keeps the widget-before-page order when the next Open replaces
    // page.
    dlg.reset();
  }
}

TEST_F(MatrixDlgTest, TypedLevelIsSentWhenLeftAndTheFaderFollows) {
  Open(0);
  const struct {
    const char* typed;
    int gain;
    std::size_t frames;
  } cases[] = {
      {"-10", 90, 1},
      {"-10", 90, 0},  // unchanged: nothing is sent
      {"9", 106, 1},   // limited to +6 dB
  };
  CLineVolEdit* entry = dlg->Entry(kMixCEN);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    sink.Clear();
    entry->setFocus();
    entry->clear();
    QTest::keyClicks(entry, QString::fromLatin1(c.typed));
    // Tab moves focus away, and that focus-out commits the typed text.
    QTest::keyClick(entry, Qt::Key_Tab);
    EXPECT_EQ(page->Gain(kMixCEN), c.gain);
    EXPECT_EQ(sink.frames.size(), c.frames);
    EXPECT_EQ(dlg->Fader(kMixCEN)->GetPos(), kMixFaderSum - c.gain);
    EXPECT_EQ(entry->text(), QString::fromStdString(FormatMixGain(c.gain)));
  }
}

// The entry's last focus-out while the page goes reaches neither the half-destroyed page nor
// the processor.
TEST_F(MatrixDlgTest, DestroyedWithAnEditInAnEntrySendsNothing) {
  Open(0);
  CLineVolEdit* entry = dlg->Entry(kMixCEN);
  entry->setFocus();
  entry->clear();
  QTest::keyClicks(entry, QStringLiteral("-10"));
  // This confirms the edit is still pending, so destroying the dialog really triggers the entry's
  // last focus-out.
  ASSERT_TRUE(entry->hasFocus());
  sink.Clear();
  dlg.reset();
  EXPECT_TRUE(sink.frames.empty());
}

TEST_F(MatrixDlgTest, WheelStepsTheFocusedEntryAlsoAtTheLimit) {
  // SUB starts at the maximum, so the first wheel step up runs at the limit.
  state.outputs[4].mix[kMixSUB] = kMixGainMax;
  Open(4);
  // Nothing focused: the wheel is left to the page underneath.
  dlg->setFocus();
  Wheel(dlg->Fader(kMixSUB), 120);
  EXPECT_TRUE(sink.frames.empty());

  dlg->Entry(kMixSUB)->setFocus();
  // The focused entry, not the widget under the pointer, decides which input steps.
  Wheel(dlg->Fader(kMixRL), 120);  // anywhere over the page
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(page->Gain(kMixSUB), kMixGainMax);
  ExpectGroupFrame(sink.frames[0], page->FirstGroupFrame());
  Wheel(dlg.get(), -120);
  EXPECT_EQ(page->Gain(kMixSUB), kMixGainMax - 1);
  EXPECT_EQ(dlg->Fader(kMixSUB)->GetPos(), kMixFaderSum - (kMixGainMax - 1));
  QTest::keyClick(dlg->Entry(kMixSUB), Qt::Key_Down);  // arrows step as the wheel does
  EXPECT_EQ(page->Gain(kMixSUB), kMixGainMax - 2);
  // Three frames are sent: the step at the limit, the wheel step down and the Down key.
  EXPECT_EQ(sink.frames.size(), 3u);
}

TEST_F(MatrixDlgTest, TitleAndCaptionsFollowTheLanguage) {
  Open(2);
  // Channel index 2 is shown as CH3. Switching the language below updates the open dialog without
  // reopening it.
  EXPECT_EQ(dlg->TitleText()->text(), QStringLiteral("Input-CH3"));
  EXPECT_EQ(dlg->GroupCaption(0)->text(), QStringLiteral("SPDIF input"));
  EXPECT_EQ(dlg->GroupCaption(3)->text(), QStringLiteral("MIC input"));
  SetInterfaceLanguage(kLcidChinese);
  EXPECT_EQ(dlg->TitleText()->text(), QString::fromUtf8("输入-通道3"));
  EXPECT_EQ(dlg->GroupCaption(0)->text(), QString::fromUtf8("光纤输入"));
  EXPECT_EQ(dlg->GroupCaption(1)->text(), QString::fromUtf8("模拟输入"));
  EXPECT_EQ(dlg->GroupCaption(2)->text(), QString::fromUtf8("蓝牙输入"));
  EXPECT_EQ(dlg->GroupCaption(3)->text(), QString::fromUtf8("话筒输入"));
  SetInterfaceLanguage(kLcidEnglishUs);
  EXPECT_EQ(dlg->TitleText()->text(), QStringLiteral("Input-CH3"));
  EXPECT_EQ(dlg->GroupCaption(1)->text(), QStringLiteral("ANALOG input"));
}

}  // namespace
}  // namespace vemora
