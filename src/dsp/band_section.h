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

// Textbook sections (alpha = sin w0 / 2Q, at the display rate) for filters designed outside
// the processor, such as a measurement program's filter list. Each appends one section; a
// frequency at or above half the display rate is taken just below it.
void AddTextbookPeak(double hz, double gainDb, double q, Cascade& out);
void AddTextbookShelf(bool high, double hz, double gainDb, double q, Cascade& out);
void AddTextbookNotch(double hz, double q, Cascade& out);
void AddTextbookPass(bool highPass, double hz, double q, Cascade& out);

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
