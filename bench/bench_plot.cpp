#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <array>
#include <cmath>

#include "controls/plot_win.h"

namespace vemora {
namespace {

// The benchmark main has no application object; widgets need one.
void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "vemora-bench";
  static char* argv[] = {name, nullptr};
  // Left alive to the end of the process: no Qt object may outlive it.
  new QApplication(argc, argv);
}

void SendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &e);
}

void DragSteps(benchmark::State& state, bool overlays);

// One drag step on the output plot: the mouse moves a band's handle, the plot
// writes the record, recomputes that band and the total, and renders the frame.
void BM_PlotDragStep(benchmark::State& state) {
  DragSteps(state, false);
}
BENCHMARK(BM_PlotDragStep)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same with a measurement, a target and the prediction drawn over the bands, as an output
// page shows them once both are loaded: the prediction adds the total at every frame.
void BM_PlotDragStepWithOverlays(benchmark::State& state) {
  DragSteps(state, true);
}
BENCHMARK(BM_PlotDragStepWithOverlays)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void DragSteps(benchmark::State& state, bool overlays) {
  EnsureApplication();
  std::array<PeqBand, 12> bands{};
  for (int b = 0; b < 12; ++b) bands[b] = PeqBand{1, kPeak, 38, 92 + 60 * b, 120};
  PassFilter highPass{8, 150};  // BS 24dB: the Bessel design is the dearest
  PassFilter lowPass{12, 700};  // BW 48dB
  CEFOutPlotWin plot;
  plot.resize(935, 190);
  plot.SetGridColor(QColor(0x15, 0x64, 0x15));
  plot.SetAxisTitles(QString(), QString());
  plot.SetBands(bands.data(), 12);
  plot.SetPassFilters(&highPass, &lowPass);
  if (overlays) {
    // A room's ragged response over the whole grid, and a falling house curve over part of it.
    MeasuredCurve measurement, target;
    measurement.first = 1;
    measurement.last = kFreqCount - 1;
    target.first = 60;
    target.last = 780;
    for (int i = 0; i < kFreqCount; ++i) {
      measurement.db[i] = 4.0 * std::sin(i * 0.09) + 2.0 * std::sin(i * 0.53) - 3.0;
      target.db[i] = 3.0 - i * 0.008;
    }
    plot.SetOverlays(
        {PlotOverlay{target, false, 0xFFFFFF, Qt::DashLine, "Target: house.txt"},
         PlotOverlay{measurement, false, 0xC8C8C8, Qt::SolidLine,
                     "Measurement: room.txt (+1.5 dB)"},
         PlotOverlay{measurement, true, 0xFFD21E, Qt::SolidLine, "Predicted with this EQ"}});
  }
  plot.Frame();

  const QPoint handle = plot.CentreHandle(5);
  SendMouse(plot, QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
  int step = 0;
  for (auto _ : state) {
    const QPoint to = handle + QPoint(step % 41 - 20, step % 31 - 15);
    ++step;
    SendMouse(plot, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    benchmark::DoNotOptimize(plot.Frame().constBits());
  }
  SendMouse(plot, QEvent::MouseButtonRelease, handle, Qt::LeftButton, Qt::NoButton);
  state.counters["backgroundBuilds"] = plot.BackgroundBuilds();
}

}  // namespace
}  // namespace vemora
