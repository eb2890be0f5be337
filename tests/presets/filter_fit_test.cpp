/*
 * Tests for FitFilters, which turns a parsed filter file into parameter values for one channel of
 * a Setup: PEQ band words, high- and low-pass filter words and, when asked, a volume, plus notes
 * for anything it limited and a problem when it refuses the file. The helpers build FileFilter
 * records, number them as file lines and look up one ParamRef among the fit's values. Each test
 * builds a fresh Setup, fits a small file and compares decoded band or pass-filter words with
 * hand-worked codes. The last test writes a channel's bands to text with WriteFilterFile and
 * checks that ParseFilterFile plus FitFilters read back the same words.
 */
#include "presets/filter_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "model/records.h"
#include "model/scales.h"
#include "model/values.h"

namespace vemora {
namespace {

// Width is marked as Q only when q > 0, so a q of 0 stands for a line without Q; the "without Q"
// cases below rely on this to reach the fit's default Q or slope.
FileFilter Filter(FileFilterType type, double hz, double gainDb, double q = 0.0, bool on = true) {
  FileFilter f;
  f.type = type;
  f.hz = hz;
  f.gainDb = gainDb;
  f.q = q;
  f.width = q > 0.0 ? WidthForm::Q : WidthForm::None;
  f.on = on;
  return f;
}

// A shelf given by its slope in dB per octave: "LS 6dB" (corner) or "LSC 6dB" (centre).
FileFilter Sloped(FileFilterType type, double slopeDb, double hz, double gainDb, bool corner) {
  FileFilter f = Filter(type, hz, gainDb);
  f.width = WidthForm::Slope;
  // The slope is stored in q as dB per octave over 12, so 6 dB/oct gives 0.5 and 12 dB/oct gives
  // 1, the S values named in the cases' comments.
  f.q = slopeDb / 12.0;
  f.corner = corner;
  return f;
}

FilterFile FileOf(std::vector<FileFilter> filters) {
  FilterFile file;
  for (std::size_t i = 0; i < filters.size(); ++i) filters[i].line = static_cast<int>(i) + 1;
  file.filters = std::move(filters);
  return file;
}

// Returns the first value whose ref matches; a missing ref records a non-fatal failure and returns
// a default ParamValue, so the calling test keeps running.
ParamValue ValueOf(const FilterFit& fit, const ParamRef& ref) {
  for (const auto& [r, v] : fit.values) {
    if (r == ref) return v;
  }
  ADD_FAILURE() << "no value for " << ParamName(ref);
  return {};
}

using T = FileFilterType;

// One filter on band 1 of output 3: the band words the processor gets. Frequencies, Qs and
// gains were worked out by hand from the two tables; Qs are those of the band of the same
// shape (a Peak's Q is 2/1.338 times the textbook one, a notch's about 1.32 times).
TEST(FilterFit, EachFilterBecomesTheBandOfTheSameShape) {
  struct Case {
    const char* name;
    FileFilter filter;
    PeqBand band;
  };
  // A band's words read as {enable, type, Q code, frequency index, gain code}; the gain code is
  // 120 plus ten per dB, so -3 dB gives 90 and 2.46 dB, rounded to 2.5, gives 145. The notch
  // ignores its -20 dB and gets 120.
  const Case cases[] = {
      {"peak", Filter(T::Peak, 1000, -3.0, 1.41), {1, kPeak, 38, 467, 90}},
      {"peak rounds gain to 0.1 dB", Filter(T::Peak, 63, 2.46, 4.0), {1, kPeak, 56, 187, 145}},
      {"switched off keeps its values",
       Filter(T::Peak, 1000, -3.0, 1.41, false),
       {0, kPeak, 38, 467, 90}},
      {"low shelf without Q: slope 0.9", Filter(T::LowShelf, 80, 6.0), {1, kLosh, 23, 211, 180}},
      {"high shelf at the textbook Q 0.707: slope 1",
       Filter(T::HighShelf, 80, 6.0, 0.7071),
       {1, kHish, 25, 211, 180}},
      {"notch without Q: Q 30", Filter(T::Notch, 1000, -20.0), {1, kNoch, 89, 467, 120}},
      // A 6 dB shelf is the cookbook's S = 0.5 (its first-order shelf), a 12 dB one S = 1.
      // The corner of "LS 6dB Fc 100 Hz Gain 5 dB" lies 10^(5/40) below its centre, 133.35 Hz;
      // that of "HS 12dB Fc 8000 Hz Gain -4 dB" 10^(4/80) above it, 7130 Hz.
      {"LS 6dB by its corner", Sloped(T::LowShelf, 6, 100, 5.0, true), {1, kLosh, 13, 263, 170}},
      {"HS 12dB by its corner",
       Sloped(T::HighShelf, 12, 8000, -4.0, true),
       {1, kHish, 25, 667, 80}},
      {"LSC 6dB by its centre", Sloped(T::LowShelf, 6, 100, 5.0, false), {1, kLosh, 13, 234, 170}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vemora::Setup setup;
    // The last argument false leaves the file's preamp out of the fit, so no volume value appears.
    const FilterFit fit = FitFilters(FileOf({c.filter}), setup, 2, false);
    ASSERT_TRUE(fit.Ok());
    // For an output channel the ref holds the channel and then the band, so {OutputBand, 2, 0} is
    // band 1 of output 3.
    EXPECT_EQ(ToBand(ValueOf(fit, {Param::OutputBand, 2, 0})), c.band);
    EXPECT_TRUE(fit.notes.empty());
  }
}

TEST(FilterFit, ValuesBeyondTheLimitsAreLimitedAndListed) {
  struct Case {
    const char* name;
    FileFilter filter;
    PeqBand band;
    FitNote::Kind note;
    double used;
  };
  // Frequencies are held to 19.93–20137 Hz (indexes 70 and 772), peak gain to +12 dB (code 240),
  // and a Q above the table to code 105. That note reports 102 × 1.338 / 2 ≈ 68.2, the top Q given
  // back in textbook terms.
  const Case cases[] = {
      {"frequency above 20137 Hz",
       Filter(T::Peak, 25000, 3.0, 1.41),
       {1, kPeak, 38, 772, 150},
       FitNote::Kind::FreqLimited,
       20137},
      {"frequency below 19.93 Hz",
       Filter(T::Peak, 12, 3.0, 1.41),
       {1, kPeak, 38, 70, 150},
       FitNote::Kind::FreqLimited,
       19.93},
      {"peak gain above +12 dB",
       Filter(T::Peak, 1000, 15.0, 1.41),
       {1, kPeak, 38, 467, 240},
       FitNote::Kind::GainLimited,
       12.0},
      {"shelf slope below the table",
       Sloped(T::HighShelf, 1, 80, 3.0, false),
       {1, kHish, 0, 211, 150},
       FitNote::Kind::QLimited,
       3.0},
      {"Q above the table",
       Filter(T::Peak, 1000, 3.0, 200.0),
       {1, kPeak, 105, 467, 150},
       FitNote::Kind::QLimited,
       102.0 * 1.338 / 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vemora::Setup setup;
    const FilterFit fit = FitFilters(FileOf({c.filter}), setup, 0, false);
    ASSERT_TRUE(fit.Ok());
    EXPECT_EQ(ToBand(ValueOf(fit, {Param::OutputBand, 0, 0})), c.band);
    ASSERT_EQ(fit.notes.size(), 1u);
    EXPECT_EQ(fit.notes[0].kind, c.note);
    // `used` is the value the fit took in place of the file's, in the file's own unit.
    EXPECT_NEAR(fit.notes[0].used, c.used, 0.01);
    EXPECT_EQ(fit.notes[0].filter, 0);
    EXPECT_FALSE(FitNoteText(fit.notes[0], FileOf({c.filter}), false).empty());
  }
  // Values of any size are told whole, never cut short by a buffer.
  const FilterFile huge = FileOf({Filter(T::Peak, 1e308, 1e308, 1e308)});
  // A frequency, gain and Q of 1e308 each give one note. The Q note is exempt from the length
  // check, but every text must end in " used".
  const FilterFit hugeFit = FitFilters(huge, vemora::Setup{}, 0, false);
  ASSERT_EQ(hugeFit.notes.size(), 3u);
  for (const FitNote& note : hugeFit.notes) {
    const std::string text = FitNoteText(note, huge, false);
    if (note.kind != FitNote::Kind::QLimited) {
      EXPECT_GT(text.size(), 300u) << text;
    }
    EXPECT_EQ(text.substr(text.size() - 5), " used") << text;
  }
  // A slope is told as a slope.
  const FilterFile sloped = FileOf({Sloped(T::HighShelf, 1, 80, 3.0, false)});
  EXPECT_EQ(FitNoteText(FitFilters(sloped, vemora::Setup{}, 0, false).notes.at(0), sloped, false),
            "Filter 1 (line 1): slope 1 dB/oct is out of range, 3 dB/oct used");
}

// A low shelf cutting by g is a high shelf boosting by g at the same centre and slope, g lower:
// below the shelves' -6 dB floor the fit plays it that way, the volume (the microphone's level)
// carrying the cut, unless what the volume cannot carry leaves more out than the floor would.
TEST(FilterFit, AShelfCutBelowTheFloorIsTheOppositeShelfAndALowerVolume) {
  struct Case {
    const char* name;
    FileFilter filter;
    int channel;
    // Volume codes step by 0.1 dB, so 920 is -8 dB from 1000; the volumeChangeDb check below uses
    // the same factor of 10.
    int volume;       // the channel's volume code before (1000: 0 dB)
    double preampDb;  // applied when not 0
    PeqBand band;
    std::optional<int32_t> volumeAfter;
    std::vector<FitNote::Kind> notes;
  };
  using K = FitNote::Kind;
  // Worked from the cases: the volume code floors at 400. With volume 470, a -10 dB cut wants 370
  // and is short by 3 dB, under the 4 dB the -6 dB shelf floor would leave out, so the shelf is
  // mirrored. With 450 it is short by 5 dB, so the low shelf is held at -6 dB (code 60) instead.
  const Case cases[] = {
      {"low shelf -8 dB: high shelf +8 dB, volume -8 dB",
       Filter(T::LowShelf, 80, -8.0),
       0,
       1000,
       0.0,
       {1, kHish, 23, 211, 200},
       920,
       {K::ShelfMirrored}},
      {"high shelf -10 dB with Q: a low shelf of the same slope",
       Filter(T::HighShelf, 80, -10.0, 0.7071),
       3,
       1000,
       0.0,
       {1, kLosh, 25, 211, 220},
       900,
       {K::ShelfMirrored}},
      {"LS 6dB by its corner: the same centre",
       Sloped(T::LowShelf, 6, 100, -5.0 - 3.0, true),
       0,
       1000,
       0.0,
       {1, kHish, 13, FreqIndexFromHz(100 * std::pow(10.0, 8.0 / 40.0)), 200},
       920,
       {K::ShelfMirrored}},
      {"beyond the shelves' top the boost is limited: still closer",
       Filter(T::LowShelf, 80, -20.0),
       0,
       1000,
       0.0,
       {1, kHish, 23, 211, 300},
       800,
       {K::ShelfMirrored}},
      {"the preamp first, the cut from what it leaves",
       Filter(T::LowShelf, 80, -8.0),
       0,
       1000,
       3.0,
       {1, kHish, 23, 211, 200},
       950,
       {K::ShelfMirrored}},
      {"a preamp beyond the volume's top: the lower volume takes back what it leaves",
       Filter(T::LowShelf, 80, -10.0),
       0,
       1000,
       20.0,
       {1, kHish, 23, 211, 220},
       1100,
       {K::ShelfMirrored}},
      {"the microphone's level carries it",
       Filter(T::LowShelf, 80, -9.0),
       kFilterMicChannel,
       880,
       0.0,
       {1, kHish, 23, 211, 210},
       790,
       {K::ShelfMirrored}},
      {"a volume 3 dB short leaves less out than the floor's 4 dB",
       Filter(T::LowShelf, 80, -10.0),
       0,
       470,
       0.0,
       {1, kHish, 23, 211, 220},
       400,
       {K::ShelfMirrored, K::VolumeLimited}},
      {"a volume 5 dB short leaves more out than the floor: limited",
       Filter(T::LowShelf, 80, -10.0),
       0,
       450,
       0.0,
       {1, kLosh, 23, 211, 60},
       std::nullopt,
       {K::GainLimited}},
      {"at the floor nothing changes",
       Filter(T::LowShelf, 80, -6.0),
       0,
       1000,
       0.0,
       {1, kLosh, 23, 211, 60},
       std::nullopt,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vemora::Setup setup;
    const ParamRef volume = VolumeRefOf(c.channel);
    SetParam(setup, volume, WordValue(c.volume));
    FilterFile file = FileOf({c.filter});
    if (c.preampDb != 0.0) file.preampDb = c.preampDb;
    // The preamp goes to the volume only in cases that set one; 1000 + 30 - 80 gives the 950
    // expected in the preamp case.
    const FilterFit fit = FitFilters(file, setup, c.channel, c.preampDb != 0.0);
    ASSERT_TRUE(fit.Ok());
    const ParamRef band = c.channel == kFilterMicChannel
                              ? ParamRef{Param::MicBand, 0, 0}
                              : ParamRef{Param::OutputBand, c.channel, 0};
    EXPECT_EQ(ToBand(ValueOf(fit, band)), c.band);
    bool volumeSet = false;
    for (const auto& [ref, value] : fit.values) {
      if (ref == volume) {
        volumeSet = true;
        // value_or(-1) makes a volume value a case did not expect fail here, not only at the
        // volumeSet check.
        EXPECT_EQ(value.f[0], c.volumeAfter.value_or(-1));
        EXPECT_NEAR(fit.volumeChangeDb, (value.f[0] - c.volume) / 10.0, 1e-9);
      }
    }
    EXPECT_EQ(volumeSet, c.volumeAfter.has_value());
    std::vector<FitNote::Kind> kinds;
    for (const FitNote& note : fit.notes) kinds.push_back(note.kind);
    EXPECT_EQ(kinds, c.notes);
    for (const FitNote& note : fit.notes) {
      // A volume the mirrored shelf asked for is told as that filter's.
      if (note.kind == K::VolumeLimited) {
        // A VolumeLimited note is charged to filter 0 when only the mirrored shelf moved the
        // volume, and to -1 when the preamp was applied too.
        EXPECT_EQ(note.filter, c.preampDb != 0.0 ? -1 : 0);
      }
    }
    if (!c.notes.empty() && c.notes[0] == K::ShelfMirrored) {
      // A mirrored shelf records its volume change on its fitted entry, and its note text mentions
      // the volume.
      EXPECT_NE(fit.fitted.at(0).volumeDb, 0.0);
      EXPECT_NE(FitNoteText(fit.notes[0], file, false).find("with the volume"), std::string::npos)
          << FitNoteText(fit.notes[0], file, false);
    }
  }
}

TEST(FilterFit, UnusedBandsAreSwitchedOffAndKeepTheirValues) {
  vemora::Setup setup;
  // A non-default band 6 shows that a switched-off band keeps its type, Q, frequency and gain and
  // only clears its enable word.
  setup.outputs[4].bands[5] = PeqBand{1, kHish, 20, 600, 200};
  const FilterFit fit = FitFilters(
      FileOf({Filter(T::Peak, 100, -2, 2), Filter(T::Peak, 200, -2, 2)}), setup, 4, false);
  ASSERT_TRUE(fit.Ok());
  // With no pass filter and no preamp, the fit holds only the channel's band values, one per band.
  ASSERT_EQ(fit.values.size(), static_cast<std::size_t>(kOutputBandCount));
  EXPECT_EQ(ToBand(ValueOf(fit, {Param::OutputBand, 4, 5})), (PeqBand{0, kHish, 20, 600, 200}));
  for (int b = 2; b < kOutputBandCount; ++b) {
    EXPECT_EQ(ValueOf(fit, {Param::OutputBand, 4, b}).f[kBandEnable], 0) << b;
  }
}

TEST(FilterFit, TheMicrophoneHasElevenBandsAndItsOwnParameters) {
  std::vector<FileFilter> eleven(11, Filter(T::Peak, 1000, -3.0, 1.41));
  const vemora::Setup setup;
  const FilterFit mic = FitFilters(FileOf(eleven), setup, kFilterMicChannel, false);
  ASSERT_TRUE(mic.Ok());
  // For the microphone the band number is the ref's second field, so {MicBand, 10, 0} is its
  // eleventh band.
  EXPECT_EQ(ToBand(ValueOf(mic, {Param::MicBand, 10, 0})), (PeqBand{1, kPeak, 38, 467, 90}));

  std::vector<FileFilter> twelve = eleven;
  twelve.push_back(Filter(T::Notch, 50, 0));
  const FilterFit refused = FitFilters(FileOf(twelve), setup, kFilterMicChannel, false);
  // A refused file yields no values at all, not a partial fit of the first eleven filters.
  EXPECT_EQ(refused.problem, FitProblem::TooManyBands);
  EXPECT_TRUE(refused.values.empty());
  EXPECT_EQ(FitProblemText(refused, false), "the file has 12 filters for the channel's 11 bands");
  // An output channel takes twelve.
  EXPECT_TRUE(FitFilters(FileOf(twelve), setup, 0, false).Ok());
}

TEST(FilterFit, RefusesWhatCannotBeFitted) {
  const vemora::Setup setup;
  // An empty file is refused before the channel is checked; channels 13 and -1 lie outside the
  // accepted range.
  EXPECT_EQ(FitFilters(FilterFile{}, setup, 0, false).problem, FitProblem::NoFilter);
  EXPECT_EQ(FitFilters(FileOf({Filter(T::Peak, 1000, 1, 1)}), setup, 13, false).problem,
            FitProblem::NoChannel);
  EXPECT_EQ(FitFilters(FileOf({Filter(T::Peak, 1000, 1, 1)}), setup, -1, false).problem,
            FitProblem::NoChannel);
}

// High-pass and low-pass lines set the channel's filters and take no band.
TEST(FilterFit, PassFiltersPickTheCrossoverTypeOfTheSameShape) {
  struct Case {
    const char* name;
    std::vector<FileFilter> filters;
    ParamRef ref;
    // A pass filter is {type code, frequency index}. Going by the cases, code 1 is Linkwitz-Riley,
    // 2 Butterworth, 3 Bessel and 6 the 24 dB Linkwitz-Riley; 80 Hz maps to index 211, the same
    // index bands use.
    PassFilter filter;
    bool nearestNote;
  };
  const Case cases[] = {
      {"HP without Q: Butterworth",
       {Filter(T::HighPass, 80, 0)},
       {Param::OutputHpf, 1},
       {2, 211},
       false},
      {"HPQ 0.5: Linkwitz-Riley",
       {Filter(T::HighPass, 80, 0, 0.5)},
       {Param::OutputHpf, 1},
       {1, 211},
       false},
      {"HPQ 0.577: Bessel, its corner above the section's",
       {Filter(T::HighPass, 100, 0, 0.577)},
       {Param::OutputHpf, 1},
       {3, 252},
       false},
      {"HPQ 0.9: the nearest, Butterworth",
       {Filter(T::HighPass, 80, 0, 0.9)},
       {Param::OutputHpf, 1},
       {2, 211},
       true},
      {"two LPQ 0.707 at one corner: LR 24dB",
       {Filter(T::LowPass, 2000, 0, 0.7071), Filter(T::LowPass, 2000, 0, 0.7071)},
       {Param::OutputLpf, 1},
       {6, 538},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FileFilter> filters = c.filters;
    // Each case appends a peak so the checks can see that the pass lines used no band: bandFilters
    // stays 1 and the peak's 1000 Hz (index 467) lands in band 1.
    filters.push_back(Filter(T::Peak, 1000, -3.0, 1.41));
    const vemora::Setup setup;
    const FilterFit fit = FitFilters(FileOf(filters), setup, 1, false);
    ASSERT_TRUE(fit.Ok());
    EXPECT_EQ(fit.bandFilters, 1);
    EXPECT_EQ(ToFilter(ValueOf(fit, c.ref)), c.filter);
    EXPECT_EQ(ValueOf(fit, {Param::OutputBand, 1, 0}).f[kBandFreq], 467);  // the band is band 1
    // Only the first note is examined, so these cases must produce at most that one note.
    const bool nearest = !fit.notes.empty() && fit.notes[0].kind == FitNote::Kind::PassTypeNearest;
    EXPECT_EQ(nearest, c.nearestNote);
  }
}

TEST(FilterFit, ASecondPassFilterThatIsNoSectionIsIgnoredAndListed) {
  const vemora::Setup setup;
  const FilterFit fit = FitFilters(
      FileOf({Filter(T::HighPass, 80, 0), Filter(T::HighPass, 300, 0, 2.0)}), setup, 0, false);
  ASSERT_TRUE(fit.Ok());
  EXPECT_EQ(ToFilter(ValueOf(fit, {Param::OutputHpf, 0})), (PassFilter{2, 211}));
  ASSERT_EQ(fit.notes.size(), 1u);
  EXPECT_EQ(fit.notes[0].kind, FitNote::Kind::ExtraPassFilter);
  EXPECT_EQ(fit.notes[0].filter, 1);
}

TEST(FilterFit, PreampGoesToTheVolumeOnlyWhenAsked) {
  FilterFile file = FileOf({Filter(T::Peak, 1000, -3.0, 1.41)});
  file.preampDb = -6.4;
  vemora::Setup setup;
  setup.outputs[0].volume = 1000;
  setup.inputGain.level[kSourceMic] = 900;

  const FilterFit without = FitFilters(file, setup, 0, false);
  for (const auto& [ref, value] : without.values) EXPECT_NE(ref.param, Param::OutputVolume);

  // -6.4 dB takes 64 codes: output volume 1000 becomes 936, and the microphone's source level 900
  // becomes 836.
  EXPECT_EQ(ValueOf(FitFilters(file, setup, 0, true), {Param::OutputVolume, 0}).f[0], 936);
  EXPECT_EQ(
      ValueOf(FitFilters(file, setup, kFilterMicChannel, true), {Param::SourceLevel, kSourceMic})
          .f[0],
      836);

  file.preampDb = 20.0;
  const FilterFit limited = FitFilters(file, setup, 0, true);
  // +20 dB would reach 1200; the volume stops at 1150 and a VolumeLimited note is added.
  EXPECT_EQ(ValueOf(limited, {Param::OutputVolume, 0}).f[0], 1150);
  ASSERT_EQ(limited.notes.size(), 1u);
  EXPECT_EQ(limited.notes[0].kind, FitNote::Kind::VolumeLimited);
}

// What the export writes, the import reads back to the same bands and filters.
TEST(FilterFit, ExportThenImportGivesTheSameBands) {
  vemora::Setup setup;
  auto& bands = setup.outputs[6].bands;
  // The bands cover edge codes, including Q 0 and 105, frequency 70 and 772, gain 0, 240 and 300,
  // and switched-off bands with their own values, so the round trip is checked at the table ends.
  bands[0] = {1, kPeak, 38, 467, 90};
  bands[1] = {0, kPeak, 70, 300, 200};
  bands[2] = {1, kLosh, 23, 150, 180};
  bands[3] = {1, kHish, 30, 700, 60};
  bands[4] = {1, kNoch, 89, 400, 120};
  bands[5] = {1, kPeak, 0, 70, 0};
  bands[6] = {1, kPeak, 105, 772, 240};
  bands[7] = {1, kLosh, 0, 100, 300};
  bands[8] = {1, kHish, 12, 650, 240};
  bands[9] = {1, kNoch, 0, 200, 120};
  bands[10] = {1, kPeak, 104, 500, 110};  // the table's second 81.0
  bands[11] = {0, kNoch, 50, 250, 120};
  for (const PassTypeInfo& high : PassTypes()) {
    // Every high-pass type is paired with each of these low-pass codes; low is used both as the
    // code and as an index into PassTypes() for the trace label.
    for (int low : {0, 1, 2, 3, 6, 7, 9, 10, 11, 12}) {
      SCOPED_TRACE(std::string(high.label) + " / " + PassTypes()[low].label);
      setup.outputs[6].hpf = {high.code, 200};
      setup.outputs[6].lpf = {low, 650};
      std::vector<int> approximated;
      // FiltersOfChannel lists which filters it could only approximate; a high-pass is compared
      // only when its family is not None and that list is empty.
      const std::string text = WriteFilterFile(FiltersOfChannel(setup, 6, &approximated));
      // The import fits into a fresh Setup, so nothing from the exported setup can leak into the
      // values read back.
      const FilterFit fit = FitFilters(ParseFilterFile(text), vemora::Setup{}, 6, false);
      ASSERT_TRUE(fit.Ok()) << text;
      for (int b = 0; b < kOutputBandCount; ++b) {
        PeqBand expected = bands[b];
        // Band 11 was written with Q code 104, whose table Q is the same as code 101's, so the
        // import reads it back as 101.
        if (b == 10) expected.q = 101;  // 81.0 twice in the table: the first is the same band
        EXPECT_EQ(ToBand(ValueOf(fit, {Param::OutputBand, 6, b})), expected) << b << "\n" << text;
      }
      const bool exact = approximated.empty();
      if (high.family != PassFamily::None && exact) {
        EXPECT_EQ(ToFilter(ValueOf(fit, {Param::OutputHpf, 6})), setup.outputs[6].hpf) << text;
      }
      if (low != 0) {
        EXPECT_EQ(ToFilter(ValueOf(fit, {Param::OutputLpf, 6})), setup.outputs[6].lpf) << text;
      }
    }
  }
}

}  // namespace
}  // namespace vemora
