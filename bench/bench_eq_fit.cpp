// Fitting a channel's bands to a target, and reading a dense measurement export.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "dsp/eq_fit.h"
#include "dsp/measured_curve.h"
#include "model/records.h"
#include "model/scales.h"
#include "presets/measurement_file.h"

namespace vemora {
namespace {

// A speaker in a room: a bass bump, a dip, ripple and a falling top, 85 dB.
double SpeakerDb(double hz) {
  const double octave = std::log2(hz / 1000.0);
  double db = 85.0 + 6.0 * std::exp(-std::pow(std::log2(hz / 70.0) / 0.8, 2.0));
  db -= 4.0 * std::exp(-std::pow(std::log2(hz / 300.0) / 0.3, 2.0));
  db += 1.5 * std::sin(octave * 5.0);
  if (hz > 6000.0) db -= 6.0 * std::log2(hz / 6000.0);
  return db;
}

std::string SpeakerExport(int points) {
  std::string text =
      "* Measurement data measured by a room-measurement program\n"
      "* Freq(Hz) SPL(dB) Phase(degrees)\n";
  char line[80];
  for (int i = 0; i < points; ++i) {
    const double hz = 2.0 + i * (24000.0 - 2.0) / (points - 1);
    std::snprintf(line, sizeof line, "%.6f %.3f %.4f\n", hz, SpeakerDb(hz), -10.0 * i / points);
    text += line;
  }
  return text;
}

MeasuredCurve Lined(const ResponseFile& file, const MeasuredCurve& target, double lowHz,
                    double highHz) {
  std::vector<LevelPoint> points;
  for (const ResponsePoint& p : file.points) points.push_back({p.hz, p.db});
  MeasuredCurve m = CurveOnGrid(points);
  ShiftCurve(m, *AlignmentOffset(m, target, AlignMode::BestFit, 0, lowHz, highHz));
  return m;
}

// Every band of an output channel, over the range a full-range speaker is tuned over, and over
// 100 Hz..16 kHz above an LR 24 dB high-pass at 80 Hz.
void BM_FitTwelveBands(benchmark::State& state, double lowHz, int highPassType) {
  const MeasuredCurve target = CurveOnGrid({{20.0, 0.0}, {20000.0, 0.0}});
  const MeasuredCurve speaker = Lined(ParseResponseFile(SpeakerExport(2000)), target, lowHz, 16000);
  Setup setup;
  setup.outputs[1].hpf = PassFilter{highPassType, 211};
  ChannelFitOptions options;
  options.lowHz = lowHz;
  options.highHz = 16000.0;
  ChannelFit fit;
  for (auto _ : state) {
    fit = FitChannel(setup, 1, speaker, target, options);
    benchmark::DoNotOptimize(fit.values.data());
  }
  state.counters["rms_before_db"] = fit.errorBefore.rmsDb;
  state.counters["rms_after_db"] = fit.errorAfter.rmsDb;
}
BENCHMARK_CAPTURE(BM_FitTwelveBands, full_range, 20.0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FitTwelveBands, above_high_pass, 100.0, 6)->Unit(benchmark::kMillisecond);

// A 65536-point export with phase (about 2 MiB) read and put on the grid.
void BM_ReadDenseExport(benchmark::State& state) {
  const std::string text = SpeakerExport(65536);
  for (auto _ : state) {
    const ResponseFile file = ParseResponseFile(text);
    std::vector<LevelPoint> points;
    points.reserve(file.points.size());
    for (const ResponsePoint& p : file.points) points.push_back({p.hz, p.db});
    const MeasuredCurve curve = CurveOnGrid(points);
    benchmark::DoNotOptimize(curve.db.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadDenseExport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemora
