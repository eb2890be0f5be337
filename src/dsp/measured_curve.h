#pragma once
// Measured responses and target curves on the plot's grid, and lining a measurement up with a
// target. The points come from a file (presets/measurement_file.h) in the file's own Hz and dB.
#include <optional>
#include <vector>

#include "dsp/curves.h"

namespace vemora {

struct LevelPoint {
  double hz = 0.0;
  double db = 0.0;
};

// A response on the FreqScale grid. Points first..last lie within the file's frequencies;
// below and above them the curve holds the level of the file's first and last point.
struct MeasuredCurve {
  Curve db{};
  int first = 0;
  int last = -1;
  bool Empty() const { return last < first; }
  bool Covers(int point) const { return point >= first && point <= last; }
};

// Interpolated linearly in dB over the logarithm of the frequency, ends held flat. `points`
// must ascend in frequency, each above 0 Hz. One point is a flat line over the whole grid; none
// gives an empty curve.
MeasuredCurve CurveOnGrid(const std::vector<LevelPoint>& points);

// The level of a grid curve at any frequency, interpolated the same way between grid points.
double LevelAtHz(const Curve& curve, double hz);

// The grid points from lowHz to highHz that both curves cover, as [first, last]; nullopt when
// none.
struct GridSpan {
  int first = 0;
  int last = -1;
};
std::optional<GridSpan> CommonSpan(const MeasuredCurve& a, const MeasuredCurve& b, double lowHz,
                                   double highHz);

enum class AlignMode {
  None,         // the measurement as it is
  AtFrequency,  // equal to the target at one frequency
  BestFit,      // the least mean square difference over a range
};

// The dB to add to the measurement so it lines up with the target. Only where both have data
// counts, so a target given over a band is not met by the measurement's held ends. nullopt when
// the frequency (AtFrequency) or the range (BestFit) lies outside what both cover.
std::optional<double> AlignmentOffset(const MeasuredCurve& measurement, const MeasuredCurve& target,
                                      AlignMode mode, double hz, double lowHz, double highHz);

void ShiftCurve(MeasuredCurve& curve, double db);

}  // namespace vemora
