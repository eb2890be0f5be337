/*
 * Turns a measurement file's level points into a curve on the plot grid, reads a grid curve at any
 * frequency, and lines a measurement up with a target. CurveOnGrid records in first..last which
 * grid points lie within the file's own frequencies; CommonSpan and AlignmentOffset use that span
 * so the held flat ends never count. LevelAtHz interpolates the same way CurveOnGrid does,
 * linearly in dB over log frequency.
 */
#include "dsp/measured_curve.h"

#include <algorithm>
#include <cmath>

#include "model/scales.h"

namespace vemora {

MeasuredCurve CurveOnGrid(const std::vector<LevelPoint>& points) {
  MeasuredCurve out;
  if (points.empty()) return out;
  const auto& hz = FreqScale();
  if (points.size() == 1) {
    out.db.fill(points[0].db);
    out.first = 0;
    out.last = kFreqCount - 1;
    return out;
  }
  const std::size_t n = points.size();
  // The grid ascends, so j only ever moves forward and the whole walk is linear in the grid size
  // plus the point count.
  std::size_t j = 0;  // points[j].hz <= hz[i] < points[j + 1].hz while inside
  // Starts past the end so the min below takes the first inside point; when no grid point lies
  // inside, last stays -1 and the curve reads Empty.
  out.first = kFreqCount;
  for (int i = 0; i < kFreqCount; ++i) {
    const double f = hz[static_cast<std::size_t>(i)];
    if (f < points.front().hz) {
      out.db[static_cast<std::size_t>(i)] = points.front().db;
      continue;
    }
    if (f > points.back().hz) {
      out.db[static_cast<std::size_t>(i)] = points.back().db;
      continue;
    }
    out.first = std::min(out.first, i);
    out.last = i;
    while (j + 2 < n && points[j + 1].hz <= f) ++j;
    const LevelPoint& a = points[j];
    const LevelPoint& b = points[j + 1];
    // t is the fraction of the way in log frequency: with a at 100 Hz, b at 400 Hz and f at 200
    // Hz, t is 0.5 and the level lies midway in dB. f can reach b.hz only on the last segment,
    // where j cannot advance.
    const double t = f >= b.hz ? 1.0 : std::log(f / a.hz) / std::log(b.hz / a.hz);
    out.db[static_cast<std::size_t>(i)] = a.db + t * (b.db - a.db);
  }
  // Puts an empty result back into the default first 0, last -1 form.
  if (out.last < 0) out.first = 0;
  return out;
}

double LevelAtHz(const Curve& curve, double hz) {
  const auto& scale = FreqScale();
  // The negated test also sends NaN to the first grid value.
  if (!(hz > scale.front())) return curve.front();
  if (hz >= scale.back()) return curve.back();
  // Since hz lies strictly inside the grid here, i is at least 1 and below the grid size, so i - 1
  // and i both index the scale.
  const auto above = std::upper_bound(scale.begin(), scale.end(), hz);
  const auto i = static_cast<std::size_t>(above - scale.begin());
  const double t = std::log(hz / scale[i - 1]) / std::log(scale[i] / scale[i - 1]);
  return curve[i - 1] + t * (curve[i] - curve[i - 1]);
}

std::optional<GridSpan> CommonSpan(const MeasuredCurve& a, const MeasuredCurve& b, double lowHz,
                                   double highHz) {
  const auto& hz = FreqScale();
  GridSpan span{kFreqCount, -1};
  // Grid point 0 is never part of a span, whatever the curves cover.
  for (int i = std::max({1, a.first, b.first}); i <= std::min(a.last, b.last); ++i) {
    const double f = hz[static_cast<std::size_t>(i)];
    if (f < lowHz || f > highHz) continue;
    span.first = std::min(span.first, i);
    span.last = i;
  }
  if (span.last < 0) return std::nullopt;
  return span;
}

std::optional<double> AlignmentOffset(const MeasuredCurve& measurement, const MeasuredCurve& target,
                                      AlignMode mode, double hz, double lowHz, double highHz) {
  switch (mode) {
    case AlignMode::None:
      return 0.0;
    case AlignMode::AtFrequency: {
      const auto& scale = FreqScale();
      const auto inside = [hz, &scale](const MeasuredCurve& c) {
        return !c.Empty() && hz >= scale[static_cast<std::size_t>(c.first)] &&
               hz <= scale[static_cast<std::size_t>(c.last)];
      };
      if (!inside(measurement) || !inside(target)) return std::nullopt;
      // Target minus measurement, so adding it to the measurement makes the two equal at hz.
      return LevelAtHz(target.db, hz) - LevelAtHz(measurement.db, hz);
    }
    case AlignMode::BestFit: {
      const std::optional<GridSpan> span = CommonSpan(measurement, target, lowHz, highHz);
      if (!span) return std::nullopt;
      double sum = 0.0;
      for (int i = span->first; i <= span->last; ++i) {
        const auto k = static_cast<std::size_t>(i);
        sum += target.db[k] - measurement.db[k];
      }
      // The mean difference is the constant offset with the least mean square error: differences
      // of 1, 2 and 3 dB give 2.
      return sum / (span->last - span->first + 1);
    }
  }
  // Reached only for a mode value outside the enum.
  return std::nullopt;
}

void ShiftCurve(MeasuredCurve& curve, double db) {
  for (double& v : curve.db) v += db;
}

}  // namespace vemora
