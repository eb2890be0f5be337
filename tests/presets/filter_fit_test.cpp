#include "presets/filter_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/records.h"
#include "model/scales.h"

namespace vemora {
namespace {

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

FilterFile FileOf(std::vector<FileFilter> filters) {
  FilterFile file;
  for (std::size_t i = 0; i < filters.size(); ++i) filters[i].line = static_cast<int>(i) + 1;
  file.filters = std::move(filters);
  return file;
}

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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vemora::Setup setup;
    const FilterFit fit = FitFilters(FileOf({c.filter}), setup, 2, false);
    ASSERT_TRUE(fit.Ok());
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
      {"shelf gain below -6 dB",
       Filter(T::LowShelf, 80, -8.0),
       {1, kLosh, 23, 211, 60},
       FitNote::Kind::GainLimited,
       -6.0},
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
    EXPECT_NEAR(fit.notes[0].used, c.used, 0.01);
    EXPECT_EQ(fit.notes[0].filter, 0);
    EXPECT_FALSE(FitNoteText(fit.notes[0], FileOf({c.filter}), false).empty());
  }
}

TEST(FilterFit, UnusedBandsAreSwitchedOffAndKeepTheirValues) {
  vemora::Setup setup;
  setup.outputs[4].bands[5] = PeqBand{1, kHish, 20, 600, 200};
  const FilterFit fit = FitFilters(
      FileOf({Filter(T::Peak, 100, -2, 2), Filter(T::Peak, 200, -2, 2)}), setup, 4, false);
  ASSERT_TRUE(fit.Ok());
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
  EXPECT_EQ(ToBand(ValueOf(mic, {Param::MicBand, 10, 0})), (PeqBand{1, kPeak, 38, 467, 90}));

  std::vector<FileFilter> twelve = eleven;
  twelve.push_back(Filter(T::Notch, 50, 0));
  const FilterFit refused = FitFilters(FileOf(twelve), setup, kFilterMicChannel, false);
  EXPECT_EQ(refused.problem, FitProblem::TooManyBands);
  EXPECT_TRUE(refused.values.empty());
  EXPECT_EQ(FitProblemText(refused, false),
            "the file has 12 filters for the channel's 11 bands: nothing changed");
  // An output channel takes twelve.
  EXPECT_TRUE(FitFilters(FileOf(twelve), setup, 0, false).Ok());
}

TEST(FilterFit, RefusesWhatCannotBeFitted) {
  const vemora::Setup setup;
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
    filters.push_back(Filter(T::Peak, 1000, -3.0, 1.41));
    const vemora::Setup setup;
    const FilterFit fit = FitFilters(FileOf(filters), setup, 1, false);
    ASSERT_TRUE(fit.Ok());
    EXPECT_EQ(fit.bandFilters, 1);
    EXPECT_EQ(ToFilter(ValueOf(fit, c.ref)), c.filter);
    EXPECT_EQ(ValueOf(fit, {Param::OutputBand, 1, 0}).f[kBandFreq], 467);  // the band is band 1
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

  EXPECT_EQ(ValueOf(FitFilters(file, setup, 0, true), {Param::OutputVolume, 0}).f[0], 936);
  EXPECT_EQ(
      ValueOf(FitFilters(file, setup, kFilterMicChannel, true), {Param::SourceLevel, kSourceMic})
          .f[0],
      836);

  file.preampDb = 20.0;
  const FilterFit limited = FitFilters(file, setup, 0, true);
  EXPECT_EQ(ValueOf(limited, {Param::OutputVolume, 0}).f[0], 1150);
  ASSERT_EQ(limited.notes.size(), 1u);
  EXPECT_EQ(limited.notes[0].kind, FitNote::Kind::VolumeLimited);
}

// What the export writes, the import reads back to the same bands and filters.
TEST(FilterFit, ExportThenImportGivesTheSameBands) {
  vemora::Setup setup;
  auto& bands = setup.outputs[6].bands;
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
    for (int low : {0, 1, 2, 3, 6, 7, 9, 10, 11, 12}) {
      SCOPED_TRACE(std::string(high.label) + " / " + PassTypes()[low].label);
      setup.outputs[6].hpf = {high.code, 200};
      setup.outputs[6].lpf = {low, 650};
      std::vector<int> approximated;
      const std::string text = WriteFilterFile(FiltersOfChannel(setup, 6, &approximated));
      const FilterFit fit = FitFilters(ParseFilterFile(text), vemora::Setup{}, 6, false);
      ASSERT_TRUE(fit.Ok()) << text;
      for (int b = 0; b < kOutputBandCount; ++b) {
        PeqBand expected = bands[b];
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
