/*
 * Gives per-band and per-pass-filter dB curves on the grid by designing their sections and
 * evaluating them, and sums curves point by point.
 */
#include "dsp/curves.h"

#include <algorithm>

#include "dsp/band_section.h"
#include "dsp/pass_filter.h"

namespace vemora {

void ComputeBandCurve(const PeqBand& band, Curve& out) {
  Cascade sections;
  DesignBandSection(band, sections);
  sections.Evaluate(out);
}

void ComputePassCurve(const PassFilter& filter, bool highPass, Curve& out) {
  PassDesign design;
  DesignPass(filter, highPass, design);
  design.Evaluate(out);
}

// Adding levels in dB matches cascaded stages multiplying their gains.
void AddCurve(Curve& total, const Curve& part) {
  for (int i = 0; i < kFreqCount; ++i) total[i] += part[i];
}

void ClearCurve(Curve& curve) {
  curve.fill(0.0);
}

}  // namespace vemora
