/*
 * Loads measurement and target curves onto the frequency grid, shifts a measurement by the level
 * offset that lines it up with its target, adds a channel's total response to predict what it
 * plays, writes curves as CSV and turns an EQ fit into a filter list for preview. ChannelOverlays
 * holds one page's overlay state. Of finds the page's own instance among its direct children by
 * object name, or creates one parented to the page, so every caller for a page shares one state.
 * Each setter replaces its part of the state and then emits changed.
 */
#include "pages/overlays.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "dsp/eq_fit.h"
#include "model/scales.h"
#include "model/setup.h"
#include "pages/filter_import.h"
#include "presets/filter_fit.h"
#include "presets/measurement_file.h"
#include "texts/ui_text.h"

namespace vemora {

// The curve is copied first, so every early return still carries the unshifted measurement; mode
// None or an empty measurement leaves failed false and the offset at 0.
AlignedMeasurement AlignMeasurement(const ChannelOverlay& overlay) {
  AlignedMeasurement out;
  out.curve = overlay.measurement;
  const OverlayAlignment& a = overlay.alignment;
  if (a.mode == AlignMode::None || out.curve.Empty()) return out;
  // With no target there is nothing to align to, so the result fails the same way as when
  // AlignmentOffset finds no offset.
  const std::optional<double> offset =
      overlay.target.Empty()
          ? std::nullopt
          : AlignmentOffset(overlay.measurement, overlay.target, a.mode, a.hz, a.lowHz, a.highHz);
  if (!offset) {
    out.failed = true;
    return out;
  }
  out.offsetDb = *offset;
  ShiftCurve(out.curve, *offset);
  return out;
}

// The range is copied from the aligned curve; points outside first..last are summed too, and the
// copied range is what marks which sums count.
void PredictCurve(const MeasuredCurve& aligned, const Curve& channelTotalDb, MeasuredCurve& out) {
  out.first = aligned.first;
  out.last = aligned.last;
  for (int i = 0; i < kFreqCount; ++i) out.db[i] = aligned.db[i] + channelTotalDb[i];
}

bool LoadOverlayCurve(const std::string& path, bool chinese, MeasuredCurve& out,
                      std::string* problem, int* skipped) {
  ResponseFile file;
  const FileResult read = ReadResponseFile(path, file);
  // The count of unusable lines is reported even when the read fails.
  if (skipped != nullptr) *skipped = static_cast<int>(file.skipped.size());
  if (!read.Ok()) {
    if (problem != nullptr) *problem = read.Reason(chinese);
    return false;
  }
  // A file that reads without error but yields no point is still refused, with its own reason.
  if (file.points.empty()) {
    if (problem != nullptr) {
      *problem = Tr("overlays", "no frequency and level in it").In(chinese);
    }
    return false;
  }
  std::vector<LevelPoint> points;
  points.reserve(file.points.size());
  for (const ResponsePoint& p : file.points) points.push_back({p.hz, p.db});
  // Only the frequency and level of each point go to CurveOnGrid.
  out = CurveOnGrid(points);
  return true;
}

std::string CurvesCsv(const std::vector<NamedCurve>& curves) {
  std::string text = "frequency";
  for (const NamedCurve& c : curves) text += "," + c.name;
  text += "\n";
  const auto& hz = FreqScale();
  char buf[40];
  // Point 0 stands for no frequency the plot draws; the file starts where the plot does.
  for (int i = 1; i < kFreqCount; ++i) {
    std::snprintf(buf, sizeof buf, "%.6g", hz[i]);
    text += buf;
    for (const NamedCurve& c : curves) {
      text += ",";
      const double db = c.curve.db[i];
      // A curve that does not cover the point, or holds a non-finite level there, leaves its cell
      // empty but keeps its comma, so the columns stay in place: two curves where the first lacks
      // the point give a line like "1000,,-3.2500".
      if (!c.curve.Covers(i) || !std::isfinite(db)) continue;
      std::snprintf(buf, sizeof buf, "%.4f", db);
      text += buf;
    }
    text += "\n";
  }
  return text;
}

FilterFile FitResultAsFilters(const Setup& setup, const ChannelFit& fit) {
  Setup fitted = setup;
  const ParamRef volume = ChannelVolumeRef(fit.channel);
  for (const auto& [ref, value] : fit.values) {
    // The channel's volume keeps the setup's value here; its change is carried by the preamp below
    // instead.
    if (ref == volume) continue;
    SetParam(fitted, ref, value);
  }
  // Written and read back as an exported list is, so the preview shows each band as a line of a
  // list with its type word.
  FilterFile file = ParseFilterFile(ExportFiltersText(fitted, fit.channel));
  // Volume codes are tenths of a dB: a volume before of 1000 and after of 985 gives a preamp of
  // -1.5 dB. Equal volumes leave preampDb as the parsed list has it.
  if (fit.volumeAfter != fit.volumeBefore) {
    file.preampDb = (fit.volumeAfter - fit.volumeBefore) / 10.0;
  }
  return file;
}

ChannelOverlays::ChannelOverlays(QObject* page) : QObject(page) {
  setObjectName(QStringLiteral("ChannelOverlays"));
}

ChannelOverlays& ChannelOverlays::Of(QObject& page) {
  auto* own = page.findChild<ChannelOverlays*>(QStringLiteral("ChannelOverlays"),
                                               Qt::FindDirectChildrenOnly);
  // A new instance has the page as its Qt parent, which owns it from then on.
  return own != nullptr ? *own : *new ChannelOverlays(&page);
}

void ChannelOverlays::SetMeasurement(MeasuredCurve curve, std::string name) {
  m_state.measurement = std::move(curve);
  m_state.measurementName = std::move(name);
  emit changed();
}

void ChannelOverlays::SetTarget(MeasuredCurve curve, std::string name) {
  m_state.target = std::move(curve);
  m_state.targetName = std::move(name);
  emit changed();
}

void ChannelOverlays::ClearMeasurement() {
  m_state.measurement = MeasuredCurve{};
  m_state.measurementName.clear();
  emit changed();
}

void ChannelOverlays::ClearTarget() {
  m_state.target = MeasuredCurve{};
  m_state.targetName.clear();
  emit changed();
}

void ChannelOverlays::SetAlignment(const OverlayAlignment& alignment) {
  m_state.alignment = alignment;
  emit changed();
}

}  // namespace vemora
