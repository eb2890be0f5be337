#pragma once
// A measurement and a target per equaliser channel, shown over the channel's plot with what the
// channel's EQ makes of the measurement. Working state of the page only: kept with the page
// logic for as long as the session runs, never in the setup or the processor's files.
#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "dsp/curves.h"
#include "dsp/measured_curve.h"
#include "presets/filter_file.h"

namespace vemora {

struct OverlayAlignment {
  AlignMode mode = AlignMode::None;
  double hz = 1000.0;    // AtFrequency
  double lowHz = 200.0;  // BestFit
  double highHz = 2000.0;
};

struct ChannelOverlay {
  MeasuredCurve measurement;
  std::string measurementName;  // the file's name, for the legend
  MeasuredCurve target;
  std::string targetName;
  OverlayAlignment alignment;
};

// The measurement moved by the alignment. An alignment that cannot be made (no target, or the
// frequency or range outside what both cover) leaves the measurement where it is and says so.
struct AlignedMeasurement {
  MeasuredCurve curve;
  double offsetDb = 0.0;
  bool failed = false;
};
AlignedMeasurement AlignMeasurement(const ChannelOverlay& overlay);

// What the channel plays from the measurement: the aligned measurement plus the channel's total
// (its bands and crossover, in dB), over the points the measurement covers.
void PredictCurve(const MeasuredCurve& aligned, const Curve& channelTotalDb, MeasuredCurve& out);

// Reads a measurement or target file onto the grid. False, with the reason in the interface's
// language, when the file cannot be read or holds no point; `skipped` counts unusable lines.
bool LoadOverlayCurve(const std::string& path, bool chinese, MeasuredCurve& out,
                      std::string* problem, int* skipped = nullptr);

// Curves as CSV in the headphone database's form: "frequency,<name>,..." then one line per grid
// point, empty cells where a curve has no data. The measurement reader reads any column back
// when the last curve has data at every point: it takes the column names only when the first
// line has all its columns, and an empty last cell does not count as one.
struct NamedCurve {
  std::string name;
  MeasuredCurve curve;
};
std::string CurvesCsv(const std::vector<NamedCurve>& curves);

// A fit's bands as a filter list of the channel (its pass filters too), for the filter import's
// preview: importing it gives the fitted values. A change of the channel's volume the fit made
// is the list's preamp.
struct ChannelFit;
struct Setup;
FilterFile FitResultAsFilters(const Setup& setup, const ChannelFit& fit);

// The overlay state of one page, made on first use as a child of the page logic and living as
// long as it does.
class ChannelOverlays : public QObject {
  Q_OBJECT
 public:
  explicit ChannelOverlays(QObject* page);
  static ChannelOverlays& Of(QObject& page);

  const ChannelOverlay& State() const { return m_state; }
  void SetMeasurement(MeasuredCurve curve, std::string name);
  void SetTarget(MeasuredCurve curve, std::string name);
  void ClearMeasurement();
  void ClearTarget();
  void SetAlignment(const OverlayAlignment& alignment);

 signals:
  void changed();

 private:
  ChannelOverlay m_state;
};

}  // namespace vemora
