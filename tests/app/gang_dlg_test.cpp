/*
 * Tests for the output ganging dialog. Each fixture test builds an identity table, a recording
 * sink, the editor over both, and a dialog over the editor. Clicks on grid cells and the allow
 * toggle change only the dialog's view until OK, which queues one long frame per gang row plus two
 * more and writes the table. Reset, keyboard navigation, Quit and the title strip's close button
 * are checked against that path.
 */
#include "app/gang_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>

#include "controls/caption_controls.h"
#include "controls/title_strip.h"
#include "controls/tra_button.h"
#include "pages/recording_sink.h"

namespace vemora {
namespace {

using test::RecordingSink;
using test::SentFrame;

class GangDlgTest : public ::testing::Test {
 protected:
  void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  void ClickCell(int gang, int channel) { Click(dialog.Cell(gang, channel)); }

  EditorState state;
  GangingTable& table = state.ganging;  // identity, ganging off
  RecordingSink sink;
  // Members initialise in declaration order: the editor needs state and sink built first, and the
  // dialog needs the editor, so reordering these fields breaks construction.
  SetupEditor editor{state, sink};
  CVL12OutGangDlg dialog{editor};
};

TEST_F(GangDlgTest, ClickedCellsAndToggleGoOutOnOkAsQueuedRows) {
  ClickCell(0, 2);
  ClickCell(0, 5);
  Click(dialog.AllowToggle());
  EXPECT_TRUE(dialog.Cell(0, 5)->IsMember());
  EXPECT_FALSE(dialog.Cell(5, 5)->IsMember());
  EXPECT_TRUE(dialog.AllowToggle()->isChecked());
  EXPECT_TRUE(sink.frames.empty());  // nothing leaves before OK
  EXPECT_EQ(table, GangingTable());

  Click(dialog.OkButton());

  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The row frames come first (one per gang, code 1809 plus the row), then 1285 carrying the
  // toggle and 1806.
  ASSERT_EQ(sink.frames.size(), 14u);
  for (int r = 0; r < kGangSize; ++r) {
    const SentFrame& f = sink.frames[r];
    SCOPED_TRACE(r);
    EXPECT_EQ(f.code, 1809 + r);
    EXPECT_EQ(f.word1, r);
    // Row 0 gained channels 2 and 5: bits 1|4|32 give 0x25. Rows 2 and 5 lost their only channel
    // and send 0. Every other row keeps its identity bit, e.g. row 3 sends 8.
    const int expected = r == 0 ? 0x25 : (r == 2 || r == 5) ? 0 : 1 << r;
    EXPECT_EQ(f.word2, expected);
  }
  EXPECT_EQ(sink.frames[12].code, 1285);
  EXPECT_EQ(sink.frames[12].word1, 1);
  EXPECT_EQ(sink.frames[13].code, 1806);
  for (const SentFrame& f : sink.frames) {
    EXPECT_TRUE(f.isLong);
    EXPECT_FALSE(f.now);  // all queued
    EXPECT_EQ(f.flag, 1);
  }
  // Once OK is pressed the editor's table follows the dialog, so channel 5 now reports gang 0.
  EXPECT_EQ(table.GangOf(5), 0);
  EXPECT_EQ(table.enabled, 1);
}

TEST_F(GangDlgTest, ResetShowsIdentityAndKeepsTheToggle) {
  ClickCell(0, 2);
  Click(dialog.AllowToggle());
  Click(dialog.ResetButton());
  EXPECT_FALSE(dialog.Cell(0, 2)->IsMember());
  EXPECT_TRUE(dialog.Cell(2, 2)->IsMember());
  EXPECT_TRUE(dialog.AllowToggle()->isChecked());
  Click(dialog.OkButton());
  ASSERT_EQ(sink.frames.size(), 14u);
  // After reset each row holds only its own channel, even though a cell had been clicked earlier.
  for (int r = 0; r < kGangSize; ++r) EXPECT_EQ(sink.frames[r].word2, 1 << r);
}

// The grid without a mouse: Tab opens on its first cell, the arrows move along it and stop at its
// edges, Space and Enter click the cell with the focus.
TEST_F(GangDlgTest, KeysMoveAlongTheGridAndClickCells) {
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // Focus arrives after activation, so the test polls until the first cell has it rather than
  // checking at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == dialog.Cell(0, 0); }));
  const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
  // Left and Up from (0,0) stay put because the grid stops at its edges. Tab from (2,1) reaches
  // the next cell in the row.
  const struct {
    Qt::Key key;
    int gang;
    int channel;
  } steps[] = {
      {Qt::Key_Left, 0, 0}, {Qt::Key_Up, 0, 0},   {Qt::Key_Right, 0, 1}, {Qt::Key_Right, 0, 2},
      {Qt::Key_Down, 1, 2}, {Qt::Key_Down, 2, 2}, {Qt::Key_Left, 2, 1},  {Qt::Key_Tab, 2, 2},
  };
  for (const auto& s : steps) {
    press(s.key);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Cell(s.gang, s.channel))
        << s.key << " to " << s.gang << "," << s.channel;
  }
  press(Qt::Key_Left);
  press(Qt::Key_Space);  // channel 2 joins gang 3
  EXPECT_TRUE(dialog.Cell(2, 1)->IsMember());
  EXPECT_TRUE(dialog.Cell(2, 1)->isChecked()) << "a screen reader reads it checked";
  press(Qt::Key_Up);
  press(Qt::Key_Return);  // and moves on to gang 2
  EXPECT_TRUE(dialog.Cell(1, 1)->IsMember());
  EXPECT_FALSE(dialog.Cell(2, 1)->IsMember());
  EXPECT_FALSE(dialog.Cell(2, 1)->isChecked());
  EXPECT_TRUE(sink.frames.empty());
  dialog.hide();
}

// No fixture here: each way gets fresh objects, so one leaving path cannot affect the next.
TEST(GangDlgLeave, QuitAndCloseSendNothingAndKeepTheTable) {
  const std::function<QAbstractButton*(CVL12OutGangDlg&)> ways[] = {
      [](CVL12OutGangDlg& d) -> QAbstractButton* { return d.QuitButton(); },
      [](CVL12OutGangDlg& d) -> QAbstractButton* { return d.TitleStrip()->CloseButton(); },
  };
  for (const auto& way : ways) {
    EditorState state;
    GangingTable& table = state.ganging;
    // Channel 3 is moved out of its own gang into gang 0, so the dialog opens on a table that is
    // not the identity.
    table.cells[0][3] = 1;
    table.cells[3][3] = 0;
    const GangingTable before = table;
    RecordingSink sink;
    SetupEditor editor(state, sink);
    CVL12OutGangDlg dialog(editor);
    EXPECT_TRUE(dialog.Cell(0, 3)->IsMember());  // shows the table it was opened with
    // A cell click and a toggle click leave pending changes, which leaving must discard.
    QTest::mouseClick(dialog.Cell(4, 0), Qt::LeftButton);
    QTest::mouseClick(dialog.AllowToggle(), Qt::LeftButton);
    QTest::mouseClick(way(dialog), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(sink.frames.empty());
    EXPECT_EQ(table, before);
  }
}

}  // namespace
}  // namespace vemora
