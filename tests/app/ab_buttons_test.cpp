// The A/B buttons in the status bar as a user reaches them, against the virtual processor: they
// work only while a synced processor is idle, a click switches and the bar says how many
// settings went out, the copy button's caption and tip follow the active slot and the language,
// and a disconnect asks before it clears what B holds.
#include "app/ab_buttons.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <memory>

#include "app/child_frame.h"
#include "app/form_view.h"
#include "app/main_dlg.h"
#include "app/main_frame.h"
#include "app/status_bar.h"
#include "controls/language.h"
#include "controls/tra_button.h"
#include "controls/value_edit.h"
#include "model/values.h"
#include "pages/ab_slots.h"
#include "recording_messages.h"
#include "simulator/virtual_processor.h"
#include "window_rig.h"

namespace vemora {
namespace {

class AbButtonsTest : public test::SimulatedWindowTest {
 protected:
  AbButtonsTest() {
    buttons = frame->Bar()->findChild<CAbButtons*>();
    dlg->SetConfirmFunction([this](const QString& text) {
      questions.push_back(text);
      return answer;
    });
  }
  void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  CCVTraButton* A() const { return buttons->SlotButton(kSlotA); }
  CCVTraButton* B() const { return buttons->SlotButton(kSlotB); }
  bool AllEnabled() const {
    return A()->isEnabled() && B()->isEnabled() && buttons->CopyButton()->isEnabled();
  }
  bool NoneEnabled() const {
    return !A()->isEnabled() && !B()->isEnabled() && !buttons->CopyButton()->isEnabled();
  }
  std::string Note() const { return frame->Bar()->PaneText(kStatusPaneActivity).toStdString(); }

  CAbButtons* buttons = nullptr;
  std::vector<QString> questions;
  bool answer = false;
};

TEST_F(AbButtonsTest, AClickSwitchesAndTheBarSaysWhatWasSent) {
  ASSERT_NE(buttons, nullptr);
  EXPECT_TRUE(NoneEnabled()) << "nothing to switch without a processor";
  EXPECT_TRUE(A()->IsOn());
  Sync();
  EXPECT_TRUE(AllEnabled());
  const int room = child->State().outputs[2].volume;
  child->Session().Main().Strips().OnVolumeEntered(2, 900);
  RunTransfer();

  Click(B());
  EXPECT_TRUE(child->Session().TaskRunning());
  EXPECT_TRUE(NoneEnabled()) << "no second switch while the first sends";
  EXPECT_FALSE(child->View()->isEnabled());
  RunTransfer();
  EXPECT_TRUE(AllEnabled());
  EXPECT_TRUE(B()->IsOn());
  EXPECT_FALSE(A()->IsOn());
  EXPECT_EQ(buttons->CopyButton()->Caption(), QStringLiteral("B→A"));
  EXPECT_EQ(Note(), "B: 1 setting sent");
  EXPECT_EQ(processor->Store().current.outputs[2].volume, room);
  EXPECT_EQ(dlg->Output(2).volume->text().toStdString(), FormatVolume(room));

  // The lit button does nothing; after a copy the switch sends nothing, in Chinese too.
  const int frames = processor->CommandCount();
  Click(B());
  EXPECT_FALSE(child->Session().TaskRunning());
  EXPECT_TRUE(B()->IsOn());
  SetInterfaceLanguage(kLcidChinese);
  Click(buttons->CopyButton());
  Click(A());
  RunTransfer();
  EXPECT_TRUE(A()->IsOn());
  EXPECT_EQ(Note(), "A: 已发送 0 项参数");
  EXPECT_EQ(processor->CommandCount(), frames);
  EXPECT_TRUE(messages.shown.empty());
}

// Each action replaces the bar's last word with its own outcome: a copy, a switch, and the undo
// and redo of a switch, whose pushes would otherwise leave the sync's old word standing.
TEST_F(AbButtonsTest, EveryActionSaysItsOwnOutcome) {
  Sync();
  child->Session().Main().Strips().OnVolumeEntered(2, 900);
  RunTransfer();
  Click(buttons->CopyButton());
  EXPECT_EQ(Note(), "A copied to B");
  child->Session().Main().Strips().OnVolumeEntered(2, 910);
  RunTransfer();
  Click(B());
  RunTransfer();
  EXPECT_EQ(Note(), "B: 1 setting sent");
  ASSERT_TRUE(child->Session().Undo());
  RunTransfer();
  EXPECT_EQ(Note(), "Undo sent to the processor");
  ASSERT_TRUE(child->Session().Redo());
  RunTransfer();
  EXPECT_EQ(Note(), "Redo sent to the processor");
  SetInterfaceLanguage(kLcidChinese);
  Click(buttons->CopyButton());
  EXPECT_EQ(Note(), "B 已复制到 A");
}

// The buttons take no focus, so a value typed without Enter would stay in its entry, and the
// switch's refresh would overwrite it.
TEST_F(AbButtonsTest, AValueBeingTypedGoesIntoTheSlotItWasTypedFor) {
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  Sync();
  const int room = child->State().outputs[2].volume;
  QLineEdit* entry = dlg->Output(2).volume;
  entry->setFocus();
  entry->selectAll();
  QTest::keyClicks(entry, QStringLiteral("-9"));
  Click(B());
  RunTransfer();
  EXPECT_EQ(child->Session().Ab().Stored(kSlotA).outputs[2].volume, 910);
  EXPECT_EQ(entry->text().toStdString(), FormatVolume(room));
  EXPECT_EQ(Note(), "B: 1 setting sent");
}

TEST_F(AbButtonsTest, TheTipsSayWhatEachButtonDoesInTheInterfaceLanguage) {
  Sync();
  const struct {
    int lcid;
    int active;
    const char* a;
    const char* copy;
  } cases[] = {
      {kLcidEnglishUs, kSlotA, "A: switch to setup A", "A→B: copy setup A into B"},
      {kLcidEnglishUs, kSlotB, "A: switch to setup A", "B→A: copy setup B into A"},
      {kLcidChinese, kSlotB, "A: 切换到设置 A", "B→A: 把设置 B 复制到 A"},
      {kLcidChinese, kSlotA, "A: 切换到设置 A", "A→B: 把设置 A 复制到 B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy);
    SetInterfaceLanguage(c.lcid);
    if (child->Session().Ab().Active() != c.active) {
      Click(buttons->SlotButton(c.active));
      RunTransfer();
    }
    EXPECT_TRUE(A()->toolTip().startsWith(QString::fromUtf8(c.a))) << A()->toolTip().toStdString();
    EXPECT_TRUE(buttons->CopyButton()->toolTip().startsWith(QString::fromUtf8(c.copy)))
        << buttons->CopyButton()->toolTip().toStdString();
    EXPECT_EQ(buttons->CopyButton()->Caption(), QString::fromUtf8(c.copy).left(3));
  }
}

// Asked through the window's question only when B holds something the user put there; no keeps
// the slots for after the reconnect, yes clears them.
TEST_F(AbButtonsTest, ADisconnectAsksBeforeItClearsWhatBHolds) {
  Sync();
  child->Session().Main().Strips().OnVolumeEntered(2, 900);
  RunTransfer();
  child->Link().Disconnect();
  QCoreApplication::processEvents();
  EXPECT_TRUE(questions.empty()) << "edits alone put nothing into B";

  for (const bool clear : {false, true}) {
    SCOPED_TRACE(clear ? "yes" : "no");
    Sync();
    child->Session().Main().Strips().OnVolumeEntered(2, clear ? 800 : 850);
    RunTransfer();
    if (child->Session().Ab().Active() == kSlotA) {
      Click(B());
    } else {
      Click(A());
    }
    RunTransfer();
    ASSERT_TRUE(child->Session().Ab().OtherDiffers());
    const int active = child->Session().Ab().Active();
    questions.clear();
    answer = clear;
    SetInterfaceLanguage(clear ? kLcidChinese : kLcidEnglishUs);
    child->Link().Disconnect();
    QCoreApplication::processEvents();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], AbClearQuestion(active, clear));
    EXPECT_TRUE(NoneEnabled());
    EXPECT_EQ(child->Session().Ab().OtherDiffers(), !clear);
    EXPECT_EQ(A()->IsOn(), clear || active == kSlotA);
  }
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace vemora
