/*
 * Tests the output EQ page for one channel. Typed entries, type changes, slider moves, steps and
 * plot drags each clamp the value, store it in the channel record and send one queued band frame.
 * The page then selects the band, refreshes its texts and emits gangSourceEdited naming the band.
 * Band, high-pass, low-pass and total curves are recomputed from the record, and edits applied
 * through the editor from elsewhere redraw only the bands they name. Reset, the paced send-all and
 * mix-frame packing are also checked.
 */
#include "pages/out_eq_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "link/clock.h"
#include "model/values.h"
#include "pages/recording_sink.h"

namespace vemora {
namespace {

using test::RecordingSink;
using test::SentFrame;

// One page on a fresh channel record, with every callback logged in call order.
class OutEqPageTest : public ::testing::Test {
 protected:
  // Channel defaults to 0, and the channel-5 fixture passes 4. Each signal appends to log in
  // emission order. A notify entry records how many frames the sink held at that moment, which
  // shows whether the frame went out before the notification.
  explicit OutEqPageTest(int channel = 0) : record(state.outputs[channel]), page(channel, editor) {
    QObject::connect(&page, &OutEqPage::textsChanged,
                     [this](int band) { log.push_back("texts " + std::to_string(band)); });
    QObject::connect(&page, &OutEqPage::bandSelected,
                     [this](int band) { log.push_back("select " + std::to_string(band)); });
    QObject::connect(&page, &OutEqPage::gangSourceEdited, [this](const ParamRef& ref) {
      notes.push_back(ref);
      log.push_back("notify " + ParamName(ref) + " after " + std::to_string(sink.frames.size()) +
                    " frames");
    });
  }

  // A band frame carries enable in flag, then type, Q, gain and frequency in words 1 to 4, with
  // extra 0.
  void ExpectBandFrame(const SentFrame& f, int code, const PeqBand& b) {
    EXPECT_TRUE(f.isLong);
    EXPECT_FALSE(f.now) << "band edits are queued";
    EXPECT_EQ(f.code, code);
    EXPECT_EQ(f.flag, b.enable);
    EXPECT_EQ(f.word1, b.type);
    EXPECT_EQ(f.word2, b.q);
    EXPECT_EQ(f.word3, b.gain);
    EXPECT_EQ(f.word4, b.freq);
    EXPECT_EQ(f.extra, 0);
  }

  VirtualClock clock;
  RecordingSink sink{&clock};
  EditorState state;
  // Bound in the constructor's initialiser list to state.outputs[channel]; state is declared
  // first, so it already exists.
  OutChannelRecord& record;
  SetupEditor editor{state, sink};
  OutEqPage page;
  std::vector<ParamRef> notes;
  std::vector<std::string> log;
};

// Band 4's frame code is 545 + 16*4 = 609. On the first commit the log reads select, texts, then
// notify after 1 frame. A second edit of the same band skips the select, and its notify comes
// after 2 frames.
TEST_F(OutEqPageTest, BandCommitSendsSelectsRecomputesPushesThenNotifies) {
  ASSERT_TRUE(page.OnFreqEntered(4, 300));
  ASSERT_EQ(sink.frames.size(), 1u);
  ExpectBandFrame(sink.frames[0], 545 + 16 * 4, record.bands[4]);
  EXPECT_EQ(record.bands[4].freq, 300);
  EXPECT_EQ(page.CurrentBand(), 4);
  const std::vector<std::string> expected = {
      "select 4", "texts 4",
      "notify " + ParamName(ParamRef{Param::OutputBand, 0, 4}) + " after 1 frames"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(notes, (std::vector<ParamRef>{ParamRef{Param::OutputBand, 0, 4}}));
  EXPECT_EQ(page.BandView(4).freqText, FormatFreq(300));

  // A second edit of the same band does not select it again.
  log.clear();
  ASSERT_TRUE(page.OnQEntered(4, 60));
  EXPECT_EQ(log, (std::vector<std::string>{
                     "texts 4", "notify " + ParamName(ParamRef{Param::OutputBand, 0, 4}) +
                                    " after 2 frames"}));
}

// A null qText leaves the Q text unchecked. gainEnabled is whether the view allows gain editing
// for the new type.
struct TypeCase {
  int fromType, fromQ, fromGain, toType;
  int sentQ, sentGain;
  const char* qText;
  const char* gainText;
  bool gainEnabled;
};

// A shelf raises a gain below 60 to 60 and lowers a Q above 30 to 30, so 50/40 becomes 30/60
// ("-6.0"), while 20/200 passes unchanged. Pass and notch reset the gain to 120 ("0.0") and
// disable it. Notch to peak keeps both values. Band 2's code is 545 + 32 = 577, and the slider
// sits at 240 minus the gain.
TEST_F(OutEqPageTest, TypeChangeNormalisesQAndGain) {
  const TypeCase cases[] = {
      {kPeak, 50, 40, kLosh, 30, 60, "1.30", "-6.0", true},
      {kPeak, 50, 40, kHish, 30, 60, "1.30", "-6.0", true},
      {kPeak, 20, 200, kLosh, 20, 200, nullptr, "8.0", true},  // inside the shelf limits
      {kPeak, 50, 40, kPass, 50, 120, nullptr, "0.0", false},
      {kLosh, 10, 290, kNoch, 10, 120, nullptr, "0.0", false},
      {kNoch, 70, 120, kPeak, 70, 120, nullptr, "0.0", true},
  };
  // Band 2 is rewritten and the sink and notes cleared for each case, so each change is judged
  // alone.
  for (const TypeCase& tc : cases) {
    SCOPED_TRACE(testing::Message() << tc.fromType << "->" << tc.toType);
    record.bands[2] = PeqBand{1, tc.fromType, tc.fromQ, 400, tc.fromGain};
    sink.Clear();
    notes.clear();
    ASSERT_TRUE(page.OnTypeChanged(2, tc.toType));
    ASSERT_EQ(sink.frames.size(), 1u);
    const SentFrame& f = sink.frames[0];
    EXPECT_EQ(f.code, 577);
    EXPECT_EQ(f.word1, tc.toType);
    EXPECT_EQ(f.word2, tc.sentQ);
    EXPECT_EQ(f.word3, tc.sentGain);
    EXPECT_EQ(f.word4, 400);
    const OutEqBandView& v = page.BandView(2);
    EXPECT_EQ(v.typeIndex, tc.toType);
    if (tc.qText != nullptr) {
      EXPECT_EQ(v.qText, tc.qText);
    }
    EXPECT_EQ(v.gainText, tc.gainText);
    EXPECT_EQ(v.sliderPos, 240 - tc.sentGain);
    EXPECT_EQ(v.gainEnabled, tc.gainEnabled);
    EXPECT_EQ(notes, (std::vector<ParamRef>{ParamRef{Param::OutputBand, 0, 2}}));
  }
}

// Every entry equal to the stored value returns false, as does type 9, which is not in the type
// list. Nothing is sent, noted or stored, and CurrentBand stays -1 because no band was selected.
TEST_F(OutEqPageTest, EntriesEqualToTheRecordSendAndNotifyNothing) {
  record.bands[6] = PeqBand{1, kLosh, 20, 500, 150};
  const PeqBand before = record.bands[6];
  EXPECT_FALSE(page.OnTypeChanged(6, kLosh));
  EXPECT_FALSE(page.OnFreqEntered(6, 500));
  EXPECT_FALSE(page.OnQEntered(6, 20));
  EXPECT_FALSE(page.OnGainEntered(6, 150));
  EXPECT_FALSE(page.OnTypeChanged(6, 9)) << "not a list entry";
  EXPECT_TRUE(sink.frames.empty());
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(record.bands[6], before);
  EXPECT_EQ(page.CurrentBand(), -1);
}

TEST_F(OutEqPageTest, EntriesAreClampedBeforeTheyAreStored) {
  struct Case {
    const char* what;
    int band;
    PeqBand start;
    int entered;
    PeqBand stored;
  };
  const Case cases[] = {
      // A frequency below 70 becomes 70 (19.93 Hz).
      {"freq", 0, {1, kPeak, 38, 92, 120}, 12, {1, kPeak, 38, 70, 120}},
      // A negative gain (an unreadable entry) becomes 100, -2.0 dB.
      {"gain", 1, {1, kPeak, 38, 152, 120}, -5, {1, kPeak, 38, 152, 100}},
      // Shelves keep the gain within 60..300 and the Q within 0..30.
      {"gain", 2, {1, kHish, 10, 212, 120}, 20, {1, kHish, 10, 212, 60}},
      {"q", 3, {1, kLosh, 10, 272, 120}, 80, {1, kLosh, 30, 272, 120}},
      {"q", 4, {1, kPeak, 10, 332, 120}, -3, {1, kPeak, 0, 332, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    record.bands[c.band] = c.start;
    sink.Clear();
    bool committed = false;
    // Dispatches by the case's field name. Exactly one of the three calls runs.
    if (std::string(c.what) == "freq") committed = page.OnFreqEntered(c.band, c.entered);
    if (std::string(c.what) == "gain") committed = page.OnGainEntered(c.band, c.entered);
    if (std::string(c.what) == "q") committed = page.OnQEntered(c.band, c.entered);
    ASSERT_TRUE(committed);
    EXPECT_EQ(record.bands[c.band], c.stored);
    ASSERT_EQ(sink.frames.size(), 1u);
    ExpectBandFrame(sink.frames[0], OutputBandCode(0, c.band), c.stored);
  }
  // The texts come from the clamped codes that were stored, not from the entered values.
  EXPECT_EQ(page.BandView(0).freqText, "19.93");
  EXPECT_EQ(page.BandView(1).gainText, "-2.0");
  EXPECT_EQ(page.BandView(3).qText, "1.30");
}

// A pass band has no gain, so the entry is refused and the record's 120 stays.
TEST_F(OutEqPageTest, GainEntryOfAPassBandIsIgnored) {
  record.bands[0].type = kPass;
  EXPECT_FALSE(page.OnGainEntered(0, 200));
  EXPECT_EQ(record.bands[0].gain, 120);
  EXPECT_TRUE(sink.frames.empty());
}

// Slider position 40 gives gain 240 - 40 = 200, shown as "8.0". Unlike typed entries, the slider
// commits even when the value is unchanged, so the repeat adds a second frame and a second note.
TEST_F(OutEqPageTest, SliderSetsGainAndAlwaysCommits) {
  ASSERT_TRUE(page.OnGainSlider(5, 40));
  EXPECT_EQ(record.bands[5].gain, 200);
  EXPECT_EQ(page.BandView(5).gainText, "8.0");
  EXPECT_EQ(page.BandView(5).sliderPos, 40);
  // The same position again still sends: the slider's three notifications all commit.
  ASSERT_TRUE(page.OnGainSlider(5, 40));
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_EQ(sink.frames[1].word3, 200);
  EXPECT_EQ(notes.size(), 2u);
}

// Limits shown by the cases: shelf gain 60..300, peak gain 0..240, frequency 70..772, shelf Q up
// to 30, peak Q up to 105, Q from 0. A step inside the range moves by one (100 to 101). A step at
// a limit stores nothing new but still sends and notifies.
TEST_F(OutEqPageTest, StepsStopAtTheLimitsButStillSend) {
  struct Case {
    OutEqPage::Field field;
    int type;
    int start;
    bool up;
    int expected;
  };
  using F = OutEqPage::Field;
  const Case cases[] = {
      {F::Gain, kLosh, 300, true, 300}, {F::Gain, kHish, 60, false, 60},
      {F::Gain, kPeak, 240, true, 240}, {F::Gain, kPeak, 0, false, 0},
      {F::Gain, kPeak, 100, true, 101}, {F::Freq, kPeak, 772, true, 772},
      {F::Freq, kPeak, 70, false, 70},  {F::Q, kLosh, 30, true, 30},
      {F::Q, kPeak, 105, true, 105},    {F::Q, kPeak, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " start " << c.start);
    // A reference into the record, so reading b after the step sees what the page stored.
    PeqBand& b = record.bands[8];
    b = PeqBand{1, c.type, 10, 500, 150};
    if (c.field == F::Gain) b.gain = c.start;
    if (c.field == F::Freq) b.freq = c.start;
    if (c.field == F::Q) b.q = c.start;
    sink.Clear();
    notes.clear();
    ASSERT_TRUE(page.StepFocusedValue(c.field, 8, c.up));
    const int now = c.field == F::Gain ? b.gain : c.field == F::Freq ? b.freq : b.q;
    EXPECT_EQ(now, c.expected);
    ASSERT_EQ(sink.frames.size(), 1u);
    ExpectBandFrame(sink.frames[0], OutputBandCode(0, 8), b);
    EXPECT_EQ(notes, (std::vector<ParamRef>{ParamRef{Param::OutputBand, 0, 8}}));
    if (c.field == F::Gain) {
      // max(0, ...) because a shelf gain above 240 would otherwise give a negative slider
      // position, e.g. 300 gives -60.
      EXPECT_EQ(page.BandView(8).sliderPos, std::max(0, 240 - b.gain));
    }
  }
}

// Only the bands are reset: every band becomes an enabled peak with Q 38, gain 120 and frequency
// 92 + 60*b, so band 11 sits at 752. Comparing the whole record proves the filters, volume, delay
// and mix are untouched. Twelve frames and twelve notes come in band order, and the last
// textsChanged carries -1.
TEST_F(OutEqPageTest, ResetRestoresBandsOnlyAndSendsEveryBand) {
  for (PeqBand& b : record.bands) b = PeqBand{0, kHish, 5, 600, 250};
  record.hpf = {4, 200};
  record.lpf = {7, 650};
  record.volume = 900;
  record.delay = 481;
  record.mix[kMixCEN] = 80;
  OutChannelRecord expected = record;
  for (int b = 0; b < kOutputBandCount; ++b) {
    expected.bands[b] = PeqBand{1, kPeak, 38, 92 + 60 * b, 120};
  }

  page.ResetEq();

  EXPECT_EQ(record, expected);
  ASSERT_EQ(sink.frames.size(), 12u);
  for (int b = 0; b < kOutputBandCount; ++b) {
    ExpectBandFrame(sink.frames[b], 545 + 16 * b, expected.bands[b]);
    EXPECT_EQ(notes[b], (ParamRef{Param::OutputBand, 0, b}));
  }
  EXPECT_EQ(notes.size(), 12u);
  EXPECT_EQ(log.back(), "texts -1") << "the controls are refreshed last";
  EXPECT_EQ(page.BandView(11).freqText, FormatFreq(752));
  for (int b = 0; b < kOutputBandCount; ++b) {
    for (double v : page.BandCurve(b)) ASSERT_NEAR(v, 0.0, 1e-9);
  }
}

// SetHpf stores the filter and sends one queued long frame: code 1153, flag 1, type in word1 and
// frequency in word2. It redraws the high-pass curve and notes OutputHpf. SetLpf does the same
// with code 1137 and OutputLpf.
TEST_F(OutEqPageTest, HostFilterChangeSendsRecomputesAndNotifies) {
  const Curve flat = page.HpfCurve();
  page.SetHpf(PassFilter{7, 300});
  EXPECT_EQ(record.hpf, (PassFilter{7, 300}));
  ASSERT_EQ(sink.frames.size(), 1u);
  const SentFrame& f = sink.frames[0];
  EXPECT_EQ(f.code, 1153);
  EXPECT_EQ(f.flag, 1);
  EXPECT_EQ(f.word1, 7);
  EXPECT_EQ(f.word2, 300);
  EXPECT_EQ(f.word3, 0);
  EXPECT_FALSE(f.now);
  EXPECT_LT(page.HpfCurve()[100], flat[100] - 10.0)
      << "a 24 dB/oct high-pass near 190 Hz cuts 27 Hz deeply";
  EXPECT_EQ(notes, (std::vector<ParamRef>{ParamRef{Param::OutputHpf, 0}}));

  page.SetLpf(PassFilter{2, 400});
  EXPECT_EQ(sink.frames.back().code, 1137);
  EXPECT_EQ(notes.back(), (ParamRef{Param::OutputLpf, 0}));
}

// A change the page did not make reaches it through the editor's notification: exactly the bands
// it names are redesigned.
TEST_F(OutEqPageTest, AChangeFromElsewhereRedrawsOnlyTheBandsItNames) {
  // The group holds gain 200 (+8 dB) for bands 11 and 9 plus a delay edit, all applied as Remote
  // with no send. Only those two bands' curves then peak near 8 at their own frequency index, and
  // every other band stays at 0.
  EditGroup group;
  for (const int b : {11, 9}) {
    PeqBand band = record.bands[static_cast<std::size_t>(b)];
    band.gain = 200;
    group.edits.push_back(
        editor.Change({Param::OutputBand, 0, b}, BandValue(band), EditSend::None));
  }
  group.edits.push_back(editor.ChangeWord({Param::OutputDelay, 0}, 100, EditSend::None));
  editor.Apply(group, Origin::Remote);
  for (int b = 0; b < kOutputBandCount; ++b) {
    const double peak = page.BandCurve(b)[record.bands[b].freq];
    if (b == 11 || b == 9) {
      EXPECT_NEAR(peak, 8.0, 0.3) << "band " << b;
    } else {
      EXPECT_NEAR(peak, 0.0, 1e-9) << "band " << b;
    }
  }
  // The total follows in plot units.
  const int at = record.bands[11].freq;
  // Sums the high-pass, low-pass and every band curve at band 11's frequency index. The total is
  // that sum scaled by 3.05.
  double sum = page.HpfCurve()[at] + page.LpfCurve()[at];
  for (int b = 0; b < kOutputBandCount; ++b) sum += page.BandCurve(b)[at];
  EXPECT_NEAR(page.TotalCurve()[at], 3.05 * sum, 1e-9);
}

// A drag sends only when the band differs from the last band frame sent: Moved checks frequency
// and gain, QChanged checks Q. A release that repeats QChanged then Moved with no new values sends
// nothing. A drag of another band sends at once, and every call notifies whether or not it sent.
TEST_F(OutEqPageTest, PlotDragsSendOnlyWhatChangedSinceTheLastDragFrame) {
  PeqBand& b = record.bands[3];
  struct Step {
    bool qDrag;
    int band;
    int freq, gain, q;
    bool sends;
  };
  const Step steps[] = {
      {false, 3, 300, 150, 38, true},   // first drag frame
      {false, 3, 300, 150, 38, false},  // nothing new
      {false, 3, 301, 150, 38, true},   // frequency moved
      {false, 3, 301, 151, 38, true},   // gain moved
      {true, 3, 301, 151, 50, true},    // Q differs from any Q sent
      {true, 3, 301, 151, 50, false},   // same Q
      {false, 3, 301, 151, 50, false},  // release: QChanged, then Moved, nothing new
      {false, 5, 0, 0, 0, true},        // another band always sends
  };
  // Running count of frames the sink should hold after each step.
  int expectedFrames = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message()
                 << "band " << s.band << " f " << s.freq << " g " << s.gain << " q " << s.q);
    if (s.band == 3) {
      b.freq = s.freq;
      b.gain = s.gain;
      b.q = s.q;
    }
    notes.clear();
    if (s.qDrag) {
      page.OnPlotBandQChanged(s.band);
    } else {
      page.OnPlotBandMoved(s.band);
    }
    if (s.sends) ++expectedFrames;
    ASSERT_EQ(static_cast<int>(sink.frames.size()), expectedFrames);
    // The expected frame is built from whatever the record holds after the call.
    if (s.sends)
      ExpectBandFrame(sink.frames.back(), OutputBandCode(0, s.band), record.bands[s.band]);
    EXPECT_EQ(notes, (std::vector<ParamRef>{ParamRef{Param::OutputBand, 0, s.band}}))
        << "always notifies";
  }
  // The drag recomputed the page's own band curve.
  EXPECT_NEAR(page.BandCurve(3)[301], 3.1, 0.2);
}

// A drag compares with the last band frame sent, by whatever control; a record rewritten from
// outside (sync, gang copy) makes the next drag send afresh.
TEST_F(OutEqPageTest, DragAfterAnotherChangeSendsWhatTheProcessorDoesNotHave) {
  PeqBand& b = record.bands[3];
  const auto dragTo = [&](int freq, int gain) {
    b.freq = freq;
    b.gain = gain;
    page.OnPlotBandMoved(3);
  };
  // The first drag sends 300/150. The typed entry then sends 200, so the last frame holds 200 and
  // a drag back to 300 differs from it and sends.
  dragTo(300, 150);
  ASSERT_TRUE(page.OnFreqEntered(3, 200));
  sink.Clear();
  dragTo(300, 150);
  ASSERT_EQ(sink.frames.size(), 1u) << "the processor holds 200 since the typed entry";
  EXPECT_EQ(sink.frames[0].word4, 300);

  b.freq = 200;  // the sync wrote the processor's value back
  page.RecomputeCurves();
  sink.Clear();
  dragTo(300, 150);
  EXPECT_EQ(sink.frames.size(), 1u);

  // Writing the band through the editor without a send also makes the next drag send afresh, even
  // to values sent before.
  PeqBand copied = b;  // a ganged channel copied its band 3 here
  copied.freq = 250;
  editor.Apply(editor.Change({Param::OutputBand, 0, 3}, BandValue(copied), EditSend::None));
  sink.Clear();
  dragTo(300, 150);
  EXPECT_EQ(sink.frames.size(), 1u);
}

// RefreshBand copies an editor-applied pass band into the view: the type index, gain disabled, and
// the frequency and Q texts. It emits textsChanged for band 1 alone. A handle's freqIndex is the
// band's frequency code. A pass band has lift 0, and qSpan follows Q (65 at 60, 103 at 22).
TEST_F(OutEqPageTest, BandRefreshAndHandlesFollowTheRecord) {
  editor.Apply(editor.Change({Param::OutputBand, 0, 1}, BandValue(PeqBand{1, kPass, 60, 250, 120}),
                             EditSend::None));
  page.RefreshBand(1);
  const OutEqBandView& v = page.BandView(1);
  EXPECT_EQ(v.typeIndex, kPass);
  EXPECT_FALSE(v.gainEnabled);
  EXPECT_EQ(v.freqText, FormatFreq(250));
  EXPECT_EQ(v.qText, FormatQ(60));
  EXPECT_EQ(log.back(), "texts 1");

  const OutEqHandle pass = page.BandHandle(1);
  EXPECT_EQ(pass.freqIndex, 250);
  EXPECT_EQ(pass.lift, 0);
  EXPECT_EQ(pass.qSpan, 65);

  record.bands[2] = PeqBand{1, kPeak, 22, 400, 180};  // +6 dB
  record.bands[4] = PeqBand{1, kLosh, 22, 400, 180};
  page.RecomputeCurves();
  const OutEqHandle peak = page.BandHandle(2);
  // A peak's lift is its curve at its own frequency times 3.05, truncated: about 18 for +6 dB. A
  // shelf at the same settings gets twice the truncated value.
  EXPECT_EQ(peak.lift, static_cast<int>(page.BandCurve(2)[400] * 3.05));
  EXPECT_NEAR(peak.lift, 18, 1);
  EXPECT_EQ(peak.qSpan, 103);
  const OutEqHandle shelf = page.BandHandle(4);
  EXPECT_EQ(shelf.lift, 2 * static_cast<int>(page.BandCurve(4)[400] * 3.05));

  record.bands[7].type = 9;  // an unknown type from the processor
  page.RefreshControls();
  // A type outside the list shows as index -1 instead of selecting an entry.
  EXPECT_EQ(page.BandView(7).typeIndex, -1);
}

// Runs every OutEqPageTest case setup against channel index 4.
class OutEqChannel5Test : public OutEqPageTest {
 protected:
  OutEqChannel5Test() : OutEqPageTest(4) {}
};

// Send-all paces 19 frames 30 ms apart, the first at 30 ms and the last at 570, and the clock ends
// at 600. It sends twelve band frames marked now with each band's own enable. Five single-value
// frames follow for volume, delay, high-pass, low-pass and phase, then the two queued mix frames.
// A re-send is not an edit, so nothing is noted.
TEST_F(OutEqChannel5Test, SendAllPacedSendsTheWholeRecordThirtyMsApart) {
  for (int b = 0; b < kOutputBandCount; ++b) {
    record.bands[b] = PeqBand{b % 2, b % 5, 10 + b, 100 + 50 * b, 100 + b};
  }
  record.volume = 950;
  record.delay = 97;
  record.hpf = {4, 120};
  record.lpf = {6, 700};
  record.phase = 1;
  // Input i holds 80 + i, so the expected words read off the input order: FL to EffR are 80..87,
  // MicDL 88, Aux1 onward from 89, and Aux8 98.
  for (int i = 0; i < kMixGainCount; ++i) record.mix[i] = 80 + i;

  PacedExecutor executor(clock, sink);
  ASSERT_TRUE(page.SendAllPaced(executor));
  EXPECT_TRUE(executor.IsRunning());
  clock.RunUntilIdle();
  EXPECT_FALSE(executor.IsRunning());
  EXPECT_EQ(clock.NowMs(), 600);

  const auto& f = sink.frames;
  ASSERT_EQ(f.size(), 19u);
  for (int b = 0; b < kOutputBandCount; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(f[b].code, 549 + 16 * b);
    EXPECT_TRUE(f[b].now);
    // A bypassed band stays bypassed in the processor, as the page shows it.
    EXPECT_EQ(f[b].flag, record.bands[b].enable);
    EXPECT_EQ(f[b].word1, record.bands[b].type);
    EXPECT_EQ(f[b].word2, record.bands[b].q);
    EXPECT_EQ(f[b].word3, record.bands[b].gain);
    EXPECT_EQ(f[b].word4, record.bands[b].freq);
    EXPECT_EQ(f[b].extra, 0);
  }
  struct Single {
    int code, word1, word2;
  };
  const Single singles[] = {
      {517, 950, 0}, {1173, 97, 0}, {1157, 4, 120}, {1141, 6, 700}, {533, 1, 0}};
  for (int i = 0; i < 5; ++i) {
    const SentFrame& s = f[12 + i];
    SCOPED_TRACE(s.code);
    EXPECT_EQ(s.code, singles[i].code);
    EXPECT_TRUE(s.now);
    EXPECT_EQ(s.flag, 1);
    EXPECT_EQ(s.word1, singles[i].word1);
    EXPECT_EQ(s.word2, singles[i].word2);
    EXPECT_EQ(s.word3, 0);
    EXPECT_EQ(s.word4, 0);
    EXPECT_EQ(s.extra, 0);
  }
  // Mix gains: FL..EffR in pairs, MicDL in extra; then aux1..bt_r, aux7 in extra, aux8 in flag.
  const SentFrame& m1 = f[17];
  EXPECT_EQ(m1.code, 1205);
  EXPECT_FALSE(m1.now);
  EXPECT_EQ(m1.flag, 0);
  EXPECT_EQ(m1.word1, 80 * 256 + 81);
  EXPECT_EQ(m1.word2, 82 * 256 + 83);
  EXPECT_EQ(m1.word3, 84 * 256 + 85);
  EXPECT_EQ(m1.word4, 86 * 256 + 87);
  EXPECT_EQ(m1.extra, 88);
  const SentFrame& m2 = f[18];
  EXPECT_EQ(m2.code, 1221);
  EXPECT_FALSE(m2.now);
  EXPECT_EQ(m2.flag, 98);
  EXPECT_EQ(m2.word1, 89 * 256 + 90);
  EXPECT_EQ(m2.word2, 91 * 256 + 92);
  EXPECT_EQ(m2.word3, 93 * 256 + 94);
  EXPECT_EQ(m2.word4, 95 * 256 + 96);
  EXPECT_EQ(m2.extra, 97);

  // The executor's pacing: frame i goes out at 30*(i + 1) ms.
  for (size_t i = 0; i < f.size(); ++i) EXPECT_EQ(f[i].atMs, 30 * static_cast<int64_t>(i + 1));
  EXPECT_TRUE(notes.empty()) << "a re-send is no edit";
}

// Each gain is cut to its low byte before packing, so 0x1FF contributes 0xFF to the high byte and
// nothing carries into the word above.
TEST_F(OutEqPageTest, MixGainsOutsideEightBitsDoNotSpillIntoTheirNeighbour) {
  record.mix[kMixFL] = 0x1FF;  // as a corrupt record could hold
  record.mix[kMixFR] = 0x1FE;
  const auto first = page.FirstMixFrame();
  EXPECT_EQ(first.word1, 0xFF * 256 + 0xFE);
}

}  // namespace
}  // namespace vemora
