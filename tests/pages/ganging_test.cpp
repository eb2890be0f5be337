/*
 * Tests how channels are ganged, covering two parts. ResolveGang looks up a channel's gang in a
 * GangingTable. GangDialogModel edits a copy of the host's table through clicks, writes it back on
 * Accept and queues frames through the SetupEditor into a RecordingSink. The helpers compare whole
 * tables by their row words. After every edit they check that each column sits in exactly one row
 * and that a non-empty row holds its own diagonal cell. Each dialog test builds a fresh
 * EditorState, so the host table starts equal to a default GangingTable.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pages/gang_dialog.h"
#include "pages/ganging.h"
#include "pages/recording_sink.h"

namespace vemora {
namespace {

using test::RecordingSink;

// Single-bit mask for channel c, counted from zero, so Bit(5) is 32.
int Bit(int c) {
  return 1 << c;
}

// Row words of the whole table, as the gang-row frames carry them.
std::vector<int> Rows(const GangingTable& t) {
  std::vector<int> rows;
  for (int r = 0; r < kGangSize; ++r) rows.push_back(t.RowBits(r));
  return rows;
}

// Expected rows of the identity table, where row r holds only its own channel; tests copy this and
// overwrite only the rows their clicks change.
std::vector<int> IdentityRows() {
  std::vector<int> rows;
  for (int r = 0; r < kGangSize; ++r) rows.push_back(Bit(r));
  return rows;
}

// Every column holds exactly one 1, and a gang with members holds its leader.
void ExpectInvariants(const GangingTable& t) {
  for (int c = 0; c < kGangSize; ++c) {
    int ones = 0;
    // Summing a column counts how many rows claim that channel; none or more than one fails the
    // check.
    for (int r = 0; r < kGangSize; ++r) ones += t.cells[r][c];
    EXPECT_EQ(ones, 1) << "column " << c;
  }
  for (int r = 0; r < kGangSize; ++r) {
    if (t.RowBits(r) != 0) {
      EXPECT_EQ(t.cells[r][r], 1) << "gang " << r << " lost its leader";
    }
  }
}

TEST(GangResolution, FollowsTheCommonRules) {
  GangingTable t;
  // A default table is disabled, and the lookup reports that status rather than any membership.
  EXPECT_EQ(ResolveGang(t, 3).status, GangResolution::Status::Disabled);

  t.enabled = 1;
  const GangResolution alone = ResolveGang(t, 3);
  EXPECT_EQ(alone.status, GangResolution::Status::Ganged);
  EXPECT_EQ(alone.members, Bit(3)) << "the identity gangs nobody with anybody";

  // Outputs 1, 3 and 6 in gang 0.
  t.SetRowBits(0, Bit(0) | Bit(2) | Bit(5));
  // Rows 2 and 5 are emptied so their channels are claimed only by row 0, keeping one 1 per
  // column.
  t.SetRowBits(2, 0);
  t.SetRowBits(5, 0);
  // Channel 5 resolves to row 0, not its own row, because row 0's word now holds Bit(5).
  const GangResolution six = ResolveGang(t, 5);
  EXPECT_EQ(six.row, 0);
  EXPECT_TRUE(six.Contains(0));
  EXPECT_TRUE(six.Contains(2));
  EXPECT_FALSE(six.Contains(1));

  // A table from the processor may leave a channel in no gang.
  t.cells[7][7] = 0;
  // Clearing row 7's diagonal leaves column 7 empty, so channel 7 has no gang; channel 12 lies
  // past the table and gets the same status.
  EXPECT_EQ(ResolveGang(t, 7).status, GangResolution::Status::NoGang);
  EXPECT_EQ(ResolveGang(t, 12).status, GangResolution::Status::NoGang);
  EXPECT_EQ(GangLookupErrorText(), "out -1.........");
}

class GangDialogTest : public ::testing::Test {
 protected:
  EditorState state;
  // Bound to state.ganging, so Accept's write-back is visible here without any copy.
  GangingTable& host = state.ganging;  // the page host's table and enabled state
  RecordingSink sink;
  // Declared after state and sink, which it is built from; member order makes them exist first.
  SetupEditor editor{state, sink};
};

TEST_F(GangDialogTest, ClicksBuildAndDissolveGangs) {
  GangDialogModel dialog(host);
  // A click (gang, member) puts the member into that gang's row: row 0 ends as 1 + 4 + 32 = 0x25,
  // and rows 2 and 5 become empty.
  dialog.Click(0, 2);
  dialog.Click(0, 5);
  std::vector<int> rows = IdentityRows();
  rows[0] = 0x25;
  rows[2] = 0;
  rows[5] = 0;
  EXPECT_EQ(Rows(dialog.Copy()), rows);
  ExpectInvariants(dialog.Copy());

  // Taking the leader of gang 0 away: outputs 3 and 6 are alone again, 1 and 5 form gang 4.
  dialog.Click(4, 0);
  rows = IdentityRows();
  rows[0] = 0;
  rows[4] = Bit(0) | Bit(4);
  EXPECT_EQ(Rows(dialog.Copy()), rows);
  ExpectInvariants(dialog.Copy());
  EXPECT_EQ(host, GangingTable()) << "clicks work on a copy";
}

TEST_F(GangDialogTest, ClickRuleEdgeCases) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> clicks;
    std::vector<std::pair<int, int>> rowsChanged;  // row, bits; other rows keep the identity
  };
  // In the fourth case, 3 gains 7 and then 8; clicking (7, 9) makes 7 a leader, so it leaves row
  // 3, which keeps Bit(3) | Bit(8).
  const Case cases[] = {
      {"diagonal keeps the gang's members", {{3, 7}, {3, 3}}, {{3, Bit(3) | Bit(7)}, {7, 0}}},
      {"a leader taken into another gang dissolves its own",
       {{3, 7}, {1, 3}},
       {{1, Bit(1) | Bit(3)}, {3, 0}}},  // 7 is alone again in gang 7
      {"a member moves to another gang", {{3, 7}, {5, 7}}, {{5, Bit(5) | Bit(7)}, {7, 0}}},
      {"a member leading its own gang leaves its old one",
       {{3, 7}, {3, 8}, {7, 9}},
       {{3, Bit(3) | Bit(8)}, {7, Bit(7) | Bit(9)}, {8, 0}, {9, 0}}},
      {"clicking an existing membership changes nothing",
       {{3, 7}, {3, 7}},
       {{3, Bit(3) | Bit(7)}, {7, 0}}},
      {"cells outside the grid are ignored", {{12, 0}, {0, -1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GangDialogModel dialog(host);
    // Clicks run in the listed order, and each sees the table the earlier ones built.
    for (auto [a, b] : c.clicks) dialog.Click(a, b);
    std::vector<int> rows = IdentityRows();
    for (auto [r, bits] : c.rowsChanged) rows[r] = bits;
    EXPECT_EQ(Rows(dialog.Copy()), rows);
    ExpectInvariants(dialog.Copy());
  }
}

TEST_F(GangDialogTest, OkWritesBackAndQueuesRowsThenEnabledThenClose) {
  GangDialogModel dialog(host);
  dialog.Click(0, 2);
  dialog.Click(0, 5);
  dialog.ToggleEnabled();
  EXPECT_TRUE(dialog.Enabled());
  // Accept copies cells and the enabled flag into host, then queues one frame per row, an enabled
  // frame and a close frame.
  dialog.Accept(editor);

  EXPECT_EQ(host.enabled, 1);
  EXPECT_EQ(host.cells, dialog.Copy().cells);
  // The kGangSize row frames plus the enabled and close frames make 14, so kGangSize is 12 here.
  ASSERT_EQ(sink.frames.size(), 14u);
  for (int r = 0; r < kGangSize; ++r) {
    SCOPED_TRACE(r);
    const auto& f = sink.frames[r];
    // Row frames go out in row order with consecutive codes, and word1 repeats the row index.
    EXPECT_EQ(f.code, 1809 + r);
    EXPECT_FALSE(f.now);
    EXPECT_EQ(f.flag, 1);
    EXPECT_EQ(f.word1, r);
    // Row 0 sends 0x25 from the two clicks, emptied rows 2 and 5 send 0, and every other row sends
    // its identity bit.
    EXPECT_EQ(f.word2, r == 0 ? 0x25 : (r == 2 || r == 5) ? 0 : Bit(r));
    EXPECT_EQ(f.word3, 0);
    EXPECT_EQ(f.word4, 0);
    EXPECT_EQ(f.extra, 0);
  }
  // Frame 12 carries the enabled flag in word1; frame 13, with word1 0, follows it.
  EXPECT_EQ(sink.frames[12].code, 1285);
  EXPECT_EQ(sink.frames[12].word1, 1);
  EXPECT_EQ(sink.frames[13].code, 1806);
  EXPECT_EQ(sink.frames[13].word1, 0);
}

TEST_F(GangDialogTest, ResetThenOkSendsTheIdentityAndKeepsTheEnabledState) {
  host.enabled = 1;
  // Row 0 claims all 12 channels (0xFFF) and the other rows are empty: a valid table far from the
  // identity.
  host.SetRowBits(0, 0xFFF);
  for (int r = 1; r < kGangSize; ++r) host.SetRowBits(r, 0);
  GangDialogModel dialog(host);
  // Reset restores the identity rows but leaves the enabled flag alone, which frame 12's word1
  // confirms after Accept.
  dialog.Reset();
  EXPECT_TRUE(dialog.Enabled());
  dialog.Accept(editor);
  EXPECT_EQ(Rows(host), IdentityRows());
  ASSERT_EQ(sink.frames.size(), 14u);
  for (int r = 0; r < kGangSize; ++r) EXPECT_EQ(sink.frames[r].word2, Bit(r));
  EXPECT_EQ(sink.frames[12].word1, 1);
}

TEST_F(GangDialogTest, QuitLeavesEverythingAsItWas) {
  // Held by value, so the comparison after the dialog is dropped sees the table as it was.
  const GangingTable before = host;
  {
    GangDialogModel dialog(host);
    dialog.Click(2, 9);
    dialog.ToggleEnabled();
    dialog.Reset();
  }  // "退出": the dialog is dropped
  // Dropping the dialog without Accept discards its clicks, toggle and reset and queues no frame.
  EXPECT_EQ(host, before);
  EXPECT_TRUE(sink.frames.empty());
}

TEST_F(GangDialogTest, OddEnabledWordFromTheProcessorIsSentAsZeroOrOne) {
  // A nonzero word other than 1 still counts as enabled; Accept stores it and sends it as 1.
  host.enabled = 5;
  GangDialogModel dialog(host);
  EXPECT_TRUE(dialog.Enabled());
  dialog.Accept(editor);
  EXPECT_EQ(host.enabled, 1);
  EXPECT_EQ(sink.frames[12].word1, 1);
}

}  // namespace
}  // namespace vemora
