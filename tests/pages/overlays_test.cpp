// The overlay state of an EQ page: lining the measurement up, the prediction, reading files,
// the CSV of the curves read back by the measurement reader, and a fit as a filter list.
#include "pages/overlays.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTemporaryDir>
#include <fstream>

#include "dsp/eq_fit.h"
#include "model/scales.h"
#include "presets/filter_fit.h"
#include "presets/measurement_file.h"

namespace vemora {
namespace {

MeasuredCurve Ramp(int first, int last, double start, double step) {
  MeasuredCurve c;
  c.first = first;
  c.last = last;
  for (int i = 0; i < kFreqCount; ++i) {
    c.db[i] = start + step * std::clamp(i, first, last);
  }
  return c;
}

int Index(double hz) {
  const auto& scale = FreqScale();
  int best = 0;
  for (int i = 0; i < kFreqCount; ++i) {
    if (std::abs(scale[i] - hz) < std::abs(scale[best] - hz)) best = i;
  }
  return best;
}

TEST(Overlays, AlignmentModesAndWhereTheyCannotBeMade) {
  ChannelOverlay o;
  o.measurement = Ramp(50, 700, 60.0, 0.01);
  o.target = Ramp(200, 600, 75.0, 0.0);
  const int i = Index(1000.0);
  struct Case {
    const char* what;
    OverlayAlignment alignment;
    bool failed;
    double offset;
  };
  const double at1k = o.measurement.db[i];
  const Case cases[] = {
      {"none", {AlignMode::None, 0, 0, 0}, false, 0.0},
      {"at 1 kHz", {AlignMode::AtFrequency, 1000.0, 0, 0}, false, 75.0 - at1k},
      {"at 40 Hz, outside the target", {AlignMode::AtFrequency, 40.0, 0, 0}, true, 0.0},
      {"best fit beyond both", {AlignMode::BestFit, 0, 19000.0, 20000.0}, true, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    o.alignment = c.alignment;
    const AlignedMeasurement a = AlignMeasurement(o);
    EXPECT_EQ(a.failed, c.failed);
    EXPECT_NEAR(a.offsetDb, c.offset, 0.02);
    EXPECT_NEAR(a.curve.db[i], o.measurement.db[i] + a.offsetDb, 1e-9);
    EXPECT_EQ(a.curve.first, 50);
    EXPECT_EQ(a.curve.last, 700);
  }
  // Without a target there is nothing to line up with.
  o.target = MeasuredCurve{};
  o.alignment = OverlayAlignment{AlignMode::AtFrequency, 1000.0, 0, 0};
  EXPECT_TRUE(AlignMeasurement(o).failed);
}

TEST(Overlays, PredictionIsTheMeasurementPlusTheChannelOverItsSpan) {
  const MeasuredCurve m = Ramp(100, 600, 70.0, -0.02);
  Curve total{};
  for (int i = 0; i < kFreqCount; ++i) total[i] = i % 7 - 3.0;
  MeasuredCurve out;
  PredictCurve(m, total, out);
  EXPECT_EQ(out.first, 100);
  EXPECT_EQ(out.last, 600);
  for (int i = 0; i < kFreqCount; ++i) ASSERT_DOUBLE_EQ(out.db[i], m.db[i] + total[i]) << i;
}

TEST(Overlays, CsvReadsBackPerColumnWithGapsWhereACurveHasNoData) {
  const std::vector<NamedCurve> curves = {{"eq", Ramp(0, kFreqCount - 1, -3.0, 0.01)},
                                          {"target", Ramp(200, 300, 5.0, -0.125)},
                                          {"measurement", Ramp(1, 820, 80.123456, 0.0)}};
  const std::string text = CurvesCsv(curves);
  EXPECT_EQ(text.substr(0, text.find('\n')), "frequency,eq,target,measurement");
  for (const NamedCurve& c : curves) {
    SCOPED_TRACE(c.name);
    const ResponseFile back = ParseResponseFile(text, c.name);
    EXPECT_EQ(back.levelColumn, c.name);
    const int first = std::max(c.curve.first, 1);
    ASSERT_EQ(back.points.size(), static_cast<std::size_t>(c.curve.last - first + 1));
    for (std::size_t k = 0; k < back.points.size(); ++k) {
      const int i = first + static_cast<int>(k);
      EXPECT_NEAR(back.points[k].hz, FreqScale()[i], FreqScale()[i] * 1e-5);
      ASSERT_NEAR(back.points[k].db, c.curve.db[i], 5e-5) << i;
    }
  }
  // The reader's own default (no column named "raw"): the first curve.
  EXPECT_EQ(ParseResponseFile(text).levelColumn, "eq");
}

TEST(Overlays, LoadingTellsWhyAFileGivesNoCurve) {
  QTemporaryDir dir;
  const std::string good = dir.filePath("m.frd").toStdString();
  const std::string words = dir.filePath("w.txt").toStdString();
  std::ofstream(good) << "20 70\n1000 75\n20000 68\n";
  std::ofstream(words) << "hello\nworld\n";
  MeasuredCurve curve;
  std::string problem;
  ASSERT_TRUE(LoadOverlayCurve(good, false, curve, &problem));
  EXPECT_NEAR(curve.db[Index(1000.0)], 75.0, 0.1);
  int skipped = 0;
  EXPECT_FALSE(LoadOverlayCurve(words, false, curve, &problem, &skipped));
  EXPECT_EQ(problem, "no frequency and level in it");
  EXPECT_EQ(skipped, 2);
  EXPECT_FALSE(LoadOverlayCurve(dir.filePath("none.txt").toStdString(), false, curve, &problem));
  EXPECT_FALSE(problem.empty());
}

// The fit as a filter list: imported, it gives the channel exactly the fitted bands.
TEST(Overlays, AFitAsFiltersImportsToTheFittedValues) {
  vemora::Setup setup;
  for (auto& out : setup.outputs) {
    for (PeqBand& b : out.bands) b = PeqBand{0, kPeak, 20, 400, 120};
    out.hpf = PassFilter{6, 211};
    out.volume = 1000;
  }
  MeasuredCurve room = Ramp(1, 820, 0.0, 0.0);
  for (int i = 300; i <= 500; ++i) room.db[i] = 6.0 - std::abs(i - 400) * 0.06;
  const ChannelFit fit = FitChannel(setup, 2, room, Ramp(1, 820, 0.0, 0.0), ChannelFitOptions{});
  ASSERT_TRUE(fit.Ok());
  const FilterFile file = FitResultAsFilters(setup, fit);
  const FilterFit imported = FitFilters(file, setup, 2, file.preampDb.has_value());
  ASSERT_TRUE(imported.Ok());
  int bands = 0;
  for (const auto& [ref, value] : imported.values) {
    if (ref.param != Param::OutputBand) continue;
    ++bands;
    const PeqBand want = fit.after[static_cast<std::size_t>(ref.b)];
    const PeqBand got = ToBand(value);
    if (want.enable == 0) {
      EXPECT_EQ(got.enable, 0) << "band " << ref.b;
    } else {
      EXPECT_EQ(got, want) << "band " << ref.b;
    }
  }
  EXPECT_EQ(bands, kOutputBandCount);
}

TEST(Overlays, EachPageKeepsItsOwnStateAndTellsOfChanges) {
  QObject pageA, pageB;
  ChannelOverlays& a = ChannelOverlays::Of(pageA);
  EXPECT_EQ(&ChannelOverlays::Of(pageA), &a);
  EXPECT_NE(&ChannelOverlays::Of(pageB), &a);
  int changed = 0;
  QObject::connect(&a, &ChannelOverlays::changed, [&] { ++changed; });
  a.SetMeasurement(Ramp(1, 820, 1.0, 0.0), "m.txt");
  a.SetTarget(Ramp(1, 820, 2.0, 0.0), "t.txt");
  a.SetAlignment(OverlayAlignment{AlignMode::BestFit, 0, 100.0, 1000.0});
  EXPECT_EQ(changed, 3);
  EXPECT_TRUE(ChannelOverlays::Of(pageB).State().measurement.Empty());
  a.ClearMeasurement();
  EXPECT_TRUE(a.State().measurement.Empty());
  EXPECT_EQ(a.State().targetName, "t.txt");
}

}  // namespace
}  // namespace vemora
