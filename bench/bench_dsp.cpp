// Curve work done on the UI thread on every mouse move of a drag.
#include <benchmark/benchmark.h>

#include <array>

#include "dsp/band_section.h"
#include "dsp/curves.h"
#include "dsp/pass_filter.h"

namespace vemora {
namespace {

// One band design plus 820 evaluations, the cost of one drag step.
void BM_BandCurve(benchmark::State& state) {
  BandSection section;
  PeqBand band;
  band.type = kPeak;
  band.q = 25;
  band.gain = 200;
  int freq = 70;
  for (auto _ : state) {
    band.freq = freq;
    freq = freq == 772 ? 70 : freq + 1;
    section.Design(band);
    benchmark::DoNotOptimize(section.Level().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BandCurve);

// Bessel of order 8: root finding, bilinear transform, grouping and the curve.
void BM_BesselCurve8(benchmark::State& state) {
  PassFilterDesigner designer(false);
  int freq = 118;
  for (auto _ : state) {
    designer.Design(PassFamily::Bessel, 8, freq);
    freq = freq == 771 ? 118 : freq + 1;
    benchmark::DoNotOptimize(designer.Level().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BesselCurve8);

// A whole output channel: twelve bands, both crossover filters and the total.
void BM_ChannelRecompute(benchmark::State& state) {
  std::array<BandSection, 12> sections;
  std::array<PeqBand, 12> bands;
  for (int b = 0; b < 12; ++b) {
    bands[b].type = b % 3 == 0 ? kLosh : (b % 3 == 1 ? kPeak : kHish);
    bands[b].q = b % 3 == 1 ? 40 : 20;
    bands[b].freq = 100 + 50 * b;
    bands[b].gain = 60 + 15 * b;
  }
  PassFilterDesigner hpf(true), lpf(false);
  Curve total;
  int step = 0;
  for (auto _ : state) {
    bands[step % 12].gain = 60 + (step % 180);
    ++step;
    ClearCurve(total);
    for (int b = 0; b < 12; ++b) {
      sections[b].Design(bands[b]);
      AddCurve(total, sections[b].Level());
    }
    hpf.Design(PassFilter{8, 150});   // BS 24dB
    lpf.Design(PassFilter{11, 700});  // LR 48dB
    AddCurve(total, hpf.Level());
    AddCurve(total, lpf.Level());
    benchmark::DoNotOptimize(total.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ChannelRecompute);

}  // namespace
}  // namespace vemora
