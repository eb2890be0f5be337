#pragma once
// One parametric EQ band as a digital biquad, with its curve.
#include "dsp/cascade.h"
#include "model/peq.h"

namespace vemora {

// Designs the band's section into `out` (cleared first). A bypassed band, or one whose type
// code is unknown, leaves it empty: a flat response.
void DesignBandSection(const PeqBand& band, Cascade& out);

// The band's level in dB at one point of the frequency scale as it would be with the band on,
// whatever its enable holds: where a bypassed band's handle sits, so a drag starts from the
// band's own gain.
double BandLevelIfOnAt(const PeqBand& band, int freqIndex);

// A band's section and curve, kept together so a drag recomputes without allocating.
class BandSection {
 public:
  BandSection() { ClearCurve(m_level); }
  void Design(const PeqBand& band);  // designs and evaluates
  const Curve& Level() const { return m_level; }
  const Cascade& Sections() const { return m_sections; }

 private:
  Cascade m_sections;
  Curve m_level;
};

}  // namespace vemora
