// Filter lists into a channel through a whole session against the virtual processor: what the
// processor runs afterwards, the import as one undo step, working offline, a ganged channel, and
// the preview's curves.
#include "pages/filter_import.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/values.h"
#include "pages/editor_session.h"
#include "simulator/virtual_processor.h"
#include "support/session_rig.h"

namespace vemora {
namespace {

// A room-measurement export: header lines, a None slot, a trailing T60 and a comma decimal.
constexpr const char* kRoomExport =
    "Filter Settings file\n"
    "\n"
    "Measurement V5.20\n"
    "Dated: 14-Dec-2026 10:00:00\n"
    "\n"
    "Notes:\n"
    "\n"
    "Equaliser: Generic\n"
    "Left Dec 14\n"
    "Filter  1: ON  PK       Fc   63,0 Hz  Gain  -5.5 dB  Q  4.00\n"
    "Filter  2: ON  None\n"
    "Filter  3: ON  Modal    Fc   45.0 Hz  Gain -10.0 dB  Q  8.00  T60 target  100 ms\n"
    "Filter  4: ON  LS       Fc   80.0 Hz  Gain   3.0 dB\n"
    "Filter  5: ON  PK       Fc  1.250 Hz  Gain   2.5 dB  Q  1.41\n";

class FilterImportTest : public ::testing::Test {
 public:
  FilterImportTest() { processor.SetDelivery(VirtualProcessor::Delivery::kManual); }
  ~FilterImportTest() override { EXPECT_EQ(processor.OutOfRangeCommands(), 0); }

  void Sync() {
    ASSERT_EQ(session.Link().Connect(), kOpenOk);
    processor.PumpPending();
    ASSERT_TRUE(session.Link().MainConnected());
    Settle();
  }
  void Settle() { test::Settle(clock, processor, session); }
  vemora::Setup Running() const { return test::RunningSetup(processor); }

  FilterFit Fit(int channel, bool preamp = false) {
    return FitFilters(ParseFilterFile(kRoomExport), session.State(), channel, preamp);
  }

  VirtualClock clock;
  VirtualProcessor processor;
  EditorSession session{processor, clock};
};

TEST_F(FilterImportTest, AnImportReachesTheProcessorAndIsOneUndoStep) {
  Sync();
  const OutChannelRecord before = Running().outputs[2];
  const OutChannelRecord neighbour = Running().outputs[3];
  const FilterFit fit = Fit(2);
  ASSERT_TRUE(fit.Ok());
  ASSERT_EQ(fit.bandFilters, 4);

  bool pushed = false;
  ASSERT_TRUE(ImportFilters(session, fit, &pushed));
  EXPECT_TRUE(pushed);
  Settle();
  const OutChannelRecord after = Running().outputs[2];
  EXPECT_EQ(after.bands[0], (PeqBand{1, kPeak, 56, 187, 65}));  // 63 Hz, Q 4 as a Peak's 6.0
  EXPECT_EQ(after.bands[1].type, kPeak);
  EXPECT_EQ(after.bands[2], (PeqBand{1, kLosh, 23, 211, 150}));
  EXPECT_NEAR(FreqAt(after.bands[3].freq), 1250.0, 10.0);
  for (int b = 4; b < kOutputBandCount; ++b) {
    PeqBand off = before.bands[b];
    off.enable = 0;
    EXPECT_EQ(after.bands[b], off) << "band " << b + 1;
  }
  EXPECT_EQ(after.hpf, before.hpf);
  EXPECT_EQ(Running().outputs[3], neighbour);
  EXPECT_EQ(Running().outputs[2], session.State().outputs[2]);

  // One step takes the whole import back, on the wire too.
  ASSERT_TRUE(session.CanUndo());
  ASSERT_TRUE(session.Undo());
  Settle();
  EXPECT_EQ(Running().outputs[2], before);
  EXPECT_FALSE(session.CanUndo());
  ASSERT_TRUE(session.Redo());
  Settle();
  EXPECT_EQ(Running().outputs[2], after);
}

TEST_F(FilterImportTest, TheMicrophoneAndThePreamp) {
  Sync();
  FilterFile file = ParseFilterFile(kRoomExport);
  file.preampDb = -6.0;
  const int level = session.State().inputGain.level[kSourceMic];
  const FilterFit fit = FitFilters(file, session.State(), kFilterMicChannel, true);
  ASSERT_TRUE(ImportFilters(session, fit));
  Settle();
  EXPECT_EQ(Running().mic.bands[0], (PeqBand{1, kPeak, 56, 187, 65}));
  EXPECT_EQ(Running().mic.bands[10].enable, 0);
  EXPECT_EQ(Running().inputGain.level[kSourceMic], level - 60);
}

TEST_F(FilterImportTest, OfflineTheValuesWaitForTheProcessor) {
  const FilterFit fit = Fit(0);
  bool pushed = true;
  ASSERT_TRUE(ImportFilters(session, fit, &pushed));
  EXPECT_FALSE(pushed);
  EXPECT_FALSE(session.TaskRunning());
  EXPECT_EQ(session.State().outputs[0].bands[0], (PeqBand{1, kPeak, 56, 187, 65}));
  const std::vector<ParamRef>& edited = session.Offline().Edited();
  EXPECT_NE(std::find(edited.begin(), edited.end(), ParamRef{Param::OutputBand, 0, 0}),
            edited.end());
  EXPECT_TRUE(session.CanUndo());
}

TEST_F(FilterImportTest, AGangedChannelTakesItsGangAlong) {
  Sync();
  EditGroup gang;
  gang.edits.push_back(
      session.Editor().Change({Param::GangRow, 2}, WordValue((1 << 2) | (1 << 3))));
  gang.edits.push_back(session.Editor().Change({Param::GangingEnabled}, WordValue(1)));
  session.Editor().Apply(gang);
  Settle();
  ASSERT_EQ(Running().ganging.enabled, 1);

  ASSERT_TRUE(ImportFilters(session, Fit(2)));
  Settle();
  EXPECT_EQ(Running().outputs[3].bands, Running().outputs[2].bands);
  EXPECT_EQ(session.State().outputs[3].bands, session.State().outputs[2].bands);
  EXPECT_EQ(Running().ganging.enabled, 1);
}

TEST_F(FilterImportTest, ARefusedFitChangesNothing) {
  std::string many;
  for (int i = 0; i < 13; ++i) many += "Filter: ON PK Fc 1000 Hz Gain 1 dB Q 1\n";
  const FilterFit fit = FitFilters(ParseFilterFile(many), session.State(), 0, false);
  EXPECT_EQ(fit.problem, FitProblem::TooManyBands);
  const vemora::Setup before = session.State();
  EXPECT_FALSE(ImportFilters(session, fit));
  EXPECT_TRUE(static_cast<const vemora::Setup&>(session.State()) == before);
  EXPECT_FALSE(session.CanUndo());
}

// The file's own design against the bands: the Peak's broader bell and the shelf's slope are
// matched, so what is left is the rounding to the processor's steps.
TEST_F(FilterImportTest, ThePreviewComparesTheFilesDesignWithTheBands) {
  const FilterPreview preview =
      PreviewFilters(ParseFilterFile(kRoomExport), session.State(), 2, false);
  ASSERT_TRUE(preview.fit.Ok());
  EXPECT_LT(preview.largestDifferenceDb, 0.6);
  EXPECT_GT(preview.largestDifferenceDb, 0.0);
  // At 63 Hz the -5.5 dB bell, the -10 dB one at 45 Hz and the +3 dB shelf add up alike.
  const int at63 = 187;
  EXPECT_NEAR(preview.exact[at63], preview.fitted[at63], 0.6);
  EXPECT_LT(preview.exact[at63], -3.0);

  // A Q the bands cannot reach shows as a difference.
  const FilterPreview wide = PreviewFilters(
      ParseFilterFile("Filter: ON PK Fc 1000 Hz Gain 10 dB Q 0.1\n"), session.State(), 2, false);
  ASSERT_TRUE(wide.fit.Ok());
  ASSERT_EQ(wide.fit.notes.size(), 1u);
  EXPECT_EQ(wide.fit.notes[0].kind, FitNote::Kind::QLimited);
  EXPECT_GT(wide.largestDifferenceDb, 2.0);

  const std::string text = PreviewText(preview, "room.txt", false);
  EXPECT_NE(text.find("room.txt: 4 filters for CH3"), std::string::npos) << text;
  EXPECT_NE(text.find("bands 5-12: switched off"), std::string::npos) << text;
  EXPECT_NE(text.find("skipped line 11: empty slot"), std::string::npos) << text;
  EXPECT_NE(text.find("largest difference: "), std::string::npos) << text;
}

// Shelves given by their slope are the processor's shelves of that slope: the preview finds
// the file's design and the bands the same but for rounding Fc to the table; a 6 dB shelf is
// the first-order one, at half its gain at its centre, 10^(5/40) above the corner it names.
TEST_F(FilterImportTest, ShelvesGivenByTheirSlopeArePlayedAsTheyAreDesigned) {
  const FilterPreview preview =
      PreviewFilters(ParseFilterFile("Filter 1: ON LS 6dB Fc 100 Hz Gain 5 dB\n"
                                     "Filter 2: ON HS 12dB Fc 8000 Hz Gain -4 dB\n"
                                     "Filter 3: ON LSC 9dB Fc 300 Hz Gain 2 dB\n"),
                     session.State(), 2, false);
  ASSERT_TRUE(preview.fit.Ok());
  ASSERT_EQ(preview.fit.fitted.size(), 3u);
  EXPECT_TRUE(preview.fit.notes.empty());
  EXPECT_LT(preview.largestDifferenceDb, 0.02);
  // Alone, the low shelf's curve is +5 dB far below, 0 dB far above, +2.5 dB at its centre.
  const FilterPreview alone = PreviewFilters(
      ParseFilterFile("Filter 1: ON LS 6dB Fc 100 Hz Gain 5 dB\n"), session.State(), 2, false);
  const int centre = FreqIndexFromHz(100.0 * std::pow(10.0, 5.0 / 40.0), 1, kFreqCount - 1);
  EXPECT_NEAR(alone.exact[centre], 2.5, 0.03);
  EXPECT_NEAR(alone.exact[FreqIndexFromHz(20.0, 1, kFreqCount - 1)], 5.0, 0.2);
  EXPECT_NEAR(alone.exact[FreqIndexFromHz(20000.0, 1, kFreqCount - 1)], 0.0, 0.01);
  EXPECT_LT(alone.largestDifferenceDb, 0.1);

  const std::string text = PreviewText(preview, "shelves.txt", false);
  EXPECT_NE(text.find("  LS 6dB 100.0 Hz +5.0 dB   ->  band 1: Losh 133.5 Hz 5.0 dB Q 0.50\n"),
            std::string::npos)
      << text;
}

// Below the shelves' floor a cut is the opposite shelf and the volume: the same curve, which
// the preview shows with the volume's change, and says so.
TEST_F(FilterImportTest, AShelfCutBelowTheFloorPlaysTheSameCurve) {
  const FilterPreview preview =
      PreviewFilters(ParseFilterFile("Filter 1: ON LSC Fc 80 Hz Gain -10 dB Q 0.7071\n"
                                     "Filter 2: ON PK Fc 1000 Hz Gain -3 dB Q 1.41\n"),
                     session.State(), 2, false);
  ASSERT_TRUE(preview.fit.Ok());
  EXPECT_LT(preview.largestDifferenceDb, 0.1);
  EXPECT_NEAR(preview.fit.volumeChangeDb, -10.0, 1e-9);
  EXPECT_NEAR(preview.fitted[FreqIndexFromHz(20.0, 1, kFreqCount - 1)], -10.0, 0.3);
  const std::string text = PreviewText(preview, "cut.txt", false);
  EXPECT_NE(text.find("->  band 1: Hish 79.99 Hz 10.0 dB Q 1.00, volume -10.0 dB\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("mirrored: Filter 1 (line 1): low shelf -10.0 dB is below the shelves' "
                      "floor: played as a high shelf +10.0 dB with the volume 10.0 dB lower\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("preamp"), std::string::npos) << text;

  // Imported, the processor gets the high shelf and the lower volume as one step.
  Sync();
  const int volume = Running().outputs[2].volume;
  ASSERT_TRUE(ImportFilters(session, FitFilters(preview.file, session.State(), 2, false)));
  Settle();
  EXPECT_EQ(Running().outputs[2].bands[0], (PeqBand{1, kHish, 25, 211, 220}));
  EXPECT_EQ(Running().outputs[2].volume, volume - 100);
  ASSERT_TRUE(session.Undo());
  Settle();
  EXPECT_EQ(Running().outputs[2].volume, volume);
}

// Numbers no program means: the curves are designed from limited values and stay numbers, and
// the text prints every number whole, each line on its own.
TEST_F(FilterImportTest, HugeValuesGiveACurveAndWholeLines) {
  const FilterPreview preview =
      PreviewFilters(ParseFilterFile("Preamp: 1e308 dB\n"
                                     "Filter 1: ON PK Fc 1e308 Hz Gain 1e308 dB Q 1e308\n"
                                     "Filter 2: ON LS Fc 100 Hz Gain -1e308 dB\n"
                                     "Filter 3: ON PK Fc 1000 Hz Gain 3 dB Q 1e-300\n"),
                     session.State(), 2, true);
  ASSERT_TRUE(preview.fit.Ok());
  for (int i = 0; i < kFreqCount; ++i) {
    ASSERT_TRUE(std::isfinite(preview.exact[i])) << i;
    ASSERT_TRUE(std::isfinite(preview.fitted[i])) << i;
  }
  EXPECT_TRUE(std::isfinite(preview.largestDifferenceDb));
  EXPECT_LE(preview.largestDifferenceDb, 2 * kDesignGainLimitDb);

  const std::string text = PreviewText(preview, "huge.txt", false);
  std::size_t rows = 0;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    ASSERT_NE(end, std::string::npos) << text;
    const std::string line = text.substr(from, end - from);
    from = end + 1;
    if (line.rfind("  ", 0) == 0 && line.find("  ->  ") != std::string::npos) ++rows;
    if (line.rfind("preamp ", 0) == 0) {
      EXPECT_GT(line.size(), 300u);
      EXPECT_EQ(line.substr(line.size() - 21), ": added to the volume") << line;
    }
    for (const char* start : {"huge.txt: ", "  ", "preamp ", "limited: ", "mirrored: ", "skipped ",
                              "included ", "largest difference: "}) {
      if (line.rfind(start, 0) == 0) goto known;
    }
    ADD_FAILURE() << "a line run into another: " << line;
  known:;
  }
  EXPECT_EQ(rows, 3u) << text;
}

TEST(FilterChannelNames, TextToChannel) {
  const struct {
    const char* text;
    int channel;
  } cases[] = {{"1", 0},
               {"12", 11},
               {"CH3", 2},
               {"ch12", 11},
               {"mic", kFilterMicChannel},
               {"MIC", kFilterMicChannel},
               {"0", -1},
               {"13", -1},
               {"", -1},
               {"ch", -1},
               {"3x", -1},
               {"-1", -1},
               {"999999999999", -1}};
  for (const auto& c : cases) EXPECT_EQ(FilterChannelFromText(c.text), c.channel) << c.text;
  EXPECT_EQ(FilterChannelName(2), "CH3");
  EXPECT_EQ(FilterChannelName(kFilterMicChannel), "MIC");
}

}  // namespace
}  // namespace vemora
