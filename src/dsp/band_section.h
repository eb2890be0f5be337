#pragma once
// One parametric EQ band as a digital biquad, with its curve.
#include "dsp/cascade.h"
#include "model/peq.h"

namespace vemora {

// Designs the band's section into `out` (cleared first). A bypassed band, or one whose type
// code is unknown, leaves it empty: a flat response.
void DesignBandSection(const PeqBand& band, Cascade& out);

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
