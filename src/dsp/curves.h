#pragma once
// Magnitude responses of bands and pass filters on the FreqScale grid.
#include <array>

#include "model/peq.h"
#include "model/scales.h"

namespace vemora {

constexpr double kDisplayRate = 96000.0;

// Angle in radians per sample of a frequency at the display rate, where curves are evaluated.
constexpr double AngleOfHz(double hz) {
  return 2.0 * 3.14159265358979323846 * hz / kDisplayRate;
}

// dB at each FreqScale point; point 0 stands for 10 Hz and is always 0 dB.
using Curve = std::array<double, kFreqCount>;

void ComputeBandCurve(const PeqBand& band, Curve& out);
void ComputePassCurve(const PassFilter& filter, bool highPass, Curve& out);
void AddCurve(Curve& total, const Curve& part);
void ClearCurve(Curve& curve);

}  // namespace vemora
