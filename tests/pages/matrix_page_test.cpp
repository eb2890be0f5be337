/*
 * Tests a matrix page that shows and edits one output channel's mix gains in the shared editor
 * state. The page reads the channel record directly, with no copy to load. Each fader move, typed
 * level or step writes the record, then sends the whole gain group holding that input as one
 * queued long frame. Gains are packed two per word, high byte first, and leftover gains go in the
 * flag and extra fields. Received gains above the range are drawn clamped and limited when their
 * group is next sent.
 */
#include "pages/matrix_page.h"

#include <gtest/gtest.h>

#include "link/clock.h"
#include "pages/page_host.h"
#include "pages/recording_sink.h"

namespace vemora {
namespace {

using test::RecordingSink;
using test::SentFrame;

// The fixture binds the page to index 2 of a fresh EditorState through a SetupEditor that sends
// into a RecordingSink. The record reference aliases state.outputs[2], so writing it changes what
// the page reads.
class MatrixPageTest : public ::testing::Test {
 protected:
  // Input i starts at 41 + 3*i, so input 0 holds 41 and input 2 holds 47. Pushes counts every
  // textsChanged the page emits.
  MatrixPageTest() {
    // Distinct gains so that a field in the wrong place shows.
    for (int i = 0; i < kMixGainCount; ++i) record.mix[i] = 41 + 3 * i;
    QObject::connect(&page, &MatrixPage::textsChanged, [this] { ++pushes; });
  }

  // Copies a built MixGroupFrame into a long SentFrame so it can be compared field by field with
  // what the sink recorded. Fields the group frame lacks keep SentFrame's defaults.
  static SentFrame Frame(const MixGroupFrame& f) {
    SentFrame s;
    s.isLong = true;
    s.code = f.code;
    s.flag = f.flag;
    s.word1 = f.word1;
    s.word2 = f.word2;
    s.word3 = f.word3;
    s.word4 = f.word4;
    s.extra = f.extra;
    return s;
  }

  // Every mix frame is expected to be long and queued, not sent now.
  static void ExpectFrame(const SentFrame& f, int code, int flag, int w1, int w2, int w3, int w4,
                          int extra) {
    EXPECT_TRUE(f.isLong);
    EXPECT_FALSE(f.now);
    EXPECT_EQ(f.code, code);
    EXPECT_EQ(f.flag, flag);
    EXPECT_EQ(f.word1, w1);
    EXPECT_EQ(f.word2, w2);
    EXPECT_EQ(f.word3, w3);
    EXPECT_EQ(f.word4, w4);
    EXPECT_EQ(f.extra, extra);
  }

  // Reads the record at call time, so expectations built after a change see the new value.
  int G(MixInput input) const { return record.mix[input]; }

  EditorState state;
  // Declared after state, so the reference is bound only once state exists.
  OutChannelRecord& record = state.outputs[2];
  RecordingSink sink;
  SetupEditor editor{state, sink};
  MatrixPage page{2, editor};  // output 3
  int pushes = 0;
};

// Reading and refreshing send nothing. A gain of 61 shows as "-39", since the text is whole dB
// from 100. The fader sits at 146 minus the gain.
TEST_F(MatrixPageTest, ShowsTheChannelsOwnGains) {
  for (int i = 0; i < kMixGainCount; ++i) EXPECT_EQ(page.Gain(i), 41 + 3 * i);
  record.mix[kMixAux3] = 61;  // no copy to load: the page reads the setup
  EXPECT_EQ(page.Gain(kMixAux3), 61);
  page.RefreshControls();
  EXPECT_EQ(page.View(kMixAux3).text, "-39");
  EXPECT_EQ(page.Gains(), record.mix);
  EXPECT_EQ(page.View(kMixAux7).text, FormatMixGain(G(kMixAux7)));
  EXPECT_EQ(page.View(kMixAux7).faderPos, 146 - G(kMixAux7));
  EXPECT_TRUE(sink.frames.empty());
}

// Fader position 46 gives gain 146 - 46 = 100, shown as "0". The frame carries every second-group
// gain: Aux1 to Aux6 and BtL/BtR packed in pairs, Aux7 in extra and Aux8 in flag. BtR is the low
// byte of word4.
TEST_F(MatrixPageTest, SecondGroupFaderSendsTheWholeGroupWithAux8InTheFlag) {
  page.OnFaderMoved(kMixBtR, 46);  // 0 dB
  ASSERT_EQ(sink.frames.size(), 1u);
  ExpectFrame(sink.frames[0], 1219, G(kMixAux8), G(kMixAux1) * 256 + G(kMixAux2),
              G(kMixAux3) * 256 + G(kMixAux4), G(kMixAux5) * 256 + G(kMixAux6),
              G(kMixBtL) * 256 + 100, G(kMixAux7));
  EXPECT_EQ(page.Gain(kMixBtR), 100);
  EXPECT_EQ(page.View(kMixBtR).text, "0");
  // What was sent is in the channel record too.
  EXPECT_EQ(record.mix[kMixBtR], 100);
  EXPECT_GT(pushes, 0);
}

// Position 146 - 77 = 69 sets CEN to 77, the low byte of word2 after SUB. The first group always
// has flag 0, and MicDL rides in extra.
TEST_F(MatrixPageTest, FirstGroupFaderSendsNineGainsWithFlagZeroAndMicDLInExtra) {
  page.OnFaderMoved(kMixCEN, 146 - 77);
  ASSERT_EQ(sink.frames.size(), 1u);
  ExpectFrame(sink.frames[0], 1203, 0, G(kMixFL) * 256 + G(kMixFR), G(kMixSUB) * 256 + 77,
              G(kMixRL) * 256 + G(kMixRR), G(kMixEffL) * 256 + G(kMixEffR), G(kMixMicDL));
  // The frame the page builds is the frame it sent.
  EXPECT_EQ(sink.frames[0].word2, Frame(page.FirstGroupFrame()).word2);
}

// One move in each group gives two frames. Rebuilding both groups from the record afterwards
// yields the same fields, because the page stores each gain before sending.
TEST_F(MatrixPageTest, FramesMatchTheOutputPagesSendAllLayout) {
  page.OnFaderMoved(kMixFL, 100);
  page.OnFaderMoved(kMixAux8, 100);
  ASSERT_EQ(sink.frames.size(), 2u);
  // After the change the record holds the page's gains, so a send-all of the channel sends
  // exactly what the page sent.
  MixGroupFrame first = page.FirstGroupFrame();
  MixGroupFrame second = page.SecondGroupFrame();
  EXPECT_EQ(sink.frames[0].word1, first.word1);
  EXPECT_EQ(sink.frames[1].flag, second.flag);
  EXPECT_EQ(record.mix, page.Gains());
}

// Entering the stored 100 sends nothing. -1 becomes 40 (-60 dB): RL lands in word3's high byte
// beside RR's 100, and the fader moves to 146 - 40 = 106. Stepping up at 106 or down at 40 keeps
// the gain but still resends its group. Index -1 and kMixGainCount are out of range and send
// nothing.
TEST_F(MatrixPageTest, LevelEntryAndStepping) {
  record.mix.fill(100);
  page.OnLevelEntered(kMixRL, 100);  // unchanged
  EXPECT_TRUE(sink.frames.empty());
  page.OnLevelEntered(kMixRL, -1);  // no number: -60 dB
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].word3, 40 * 256 + 100);
  EXPECT_EQ(page.View(kMixRL).text, "-60");
  EXPECT_EQ(page.View(kMixRL).faderPos, 106);
  sink.Clear();

  page.OnLevelEntered(kMixAux3, 106);
  page.StepFocusedValue(kMixAux3, true);  // at +6 dB: sent again with 106
  page.StepFocusedValue(kMixRL, false);   // at -60 dB: sent again with 40
  ASSERT_EQ(sink.frames.size(), 3u);
  EXPECT_EQ(sink.frames[0].word2, 106 * 256 + 100);
  EXPECT_EQ(sink.frames[1].code, 1219);
  EXPECT_EQ(sink.frames[1].word2, 106 * 256 + 100);
  EXPECT_EQ(sink.frames[2].code, 1203);
  EXPECT_EQ(sink.frames[2].word3, 40 * 256 + 100);

  sink.Clear();
  page.StepFocusedValue(-1, true);  // no level entry focused
  page.OnFaderMoved(kMixGainCount, 50);
  EXPECT_TRUE(sink.frames.empty());
}

// 0x1FF is drawn at fader 40, the position of 106. The record keeps the raw value until a
// first-group fader moves. The group is then sent whole, with MicDL limited to 106 and written
// back.
TEST_F(MatrixPageTest, ReceivedGainsOutsideTheRangeAreDrawnClampedAndNeverSentAsReceived) {
  record.mix[kMixMicDL] = 0x1FF;
  page.RefreshControls();
  EXPECT_EQ(page.View(kMixMicDL).faderPos, 40);
  EXPECT_EQ(record.mix[kMixMicDL], 0x1FF) << "kept as received until its group is sent";
  page.OnFaderMoved(kMixFL, 46);
  ASSERT_EQ(sink.frames.size(), 1u);
  // The group goes out whole: the received gain is limited to +6 dB, never cut to a byte.
  EXPECT_EQ(sink.frames[0].extra, 106);
  EXPECT_EQ(record.mix[kMixMicDL], 106);
}

// Text is the code minus 100 in whole dB. Negative single digits are padded to three characters,
// e.g. 99 gives " -1", while "0" and positive values are not padded.
TEST(MatrixPageFormat, WholeDbTexts) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{40, "-60"}, {99, " -1"}, {95, " -5"}, {100, "0"}, {106, "6"}};
  for (const auto& c : cases) EXPECT_EQ(FormatMixGain(c.code), c.text) << c.code;
}

// The page is registered with the host for output 4. A processor report naming both mix groups of
// output 4 makes the page show the synced 66 as "-34" without sending anything. A later level
// entry lands in state.outputs[4] itself.
TEST(MatrixPageHost, PagesShowWhatASyncReportedAndAnExportFindsTheirEdits) {
  EditorState state;
  VirtualClock clock;
  RecordingSink sink(&clock);
  SetupEditor editor(state, sink);
  PageHost host(editor);
  MatrixPage page(4, editor);
  ASSERT_TRUE(host.RegisterPage(PageKind::Matrix, 4, &page));

  state.processor.outputs[4].mix[kMixEffR] = 66;  // a sync reported it
  editor.FollowProcessor(
      ProcessorReport{true, false, {{Param::OutputMixFirst, 4}, {Param::OutputMixSecond, 4}}});
  EXPECT_EQ(page.Gain(kMixEffR), 66);
  EXPECT_EQ(page.View(kMixEffR).text, "-34");

  EXPECT_TRUE(sink.frames.empty());
  page.OnLevelEntered(kMixAux2, 45);
  EXPECT_EQ(state.outputs[4].mix[kMixAux2], 45) << "the edit is in the setup an export writes";
}

}  // namespace
}  // namespace vemora
