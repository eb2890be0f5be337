#pragma once
// Butterworth, Bessel and Linkwitz-Riley high- and low-pass filters as digital cascades.
#include <array>
#include <complex>

#include "dsp/cascade.h"
#include "model/peq.h"

namespace vemora {

constexpr int kMaxPassOrder = 8;
using PoleList = std::array<std::complex<double>, kMaxPassOrder>;

// Analog prototype poles (cutoff near 1 rad/s, all zeros at infinity). Each returns the number
// of poles written: order for 1..8, otherwise 0.
int ButterworthPoles(int order, PoleList& poles);
// Roots of the reverse Bessel polynomial scaled by 1 / sqrt((2n - 1) ln 2).
int BesselPoles(int order, PoleList& poles);

// Bilinear transform with prewarping at fcHz, grouped into sections and normalised to 0 dB at
// DC (low-pass) or at half the display rate (high-pass).
void DesignDigitalPass(const PoleList& poles, int count, double fcHz, bool highPass, Cascade& out);

// A designed filter: Linkwitz-Riley keeps the Butterworth of half its order and doubles its dB.
struct PassDesign {
  Cascade sections;
  double dbScale = 1.0;
  double LevelDb(double w) const { return dbScale * sections.LevelDb(w); }
  void Evaluate(Curve& out) const { sections.Evaluate(out, dbScale); }
};

// Frequency indices below 3 design at 3; an unknown family or unsupported order is flat.
void DesignPass(PassFamily family, int order, int freqIndex, bool highPass, PassDesign& out);
// By the record's type code; a code outside the type table is flat.
void DesignPass(const PassFilter& filter, bool highPass, PassDesign& out);

// One high-pass or low-pass filter of a page with its curve; redesigning allocates nothing.
class PassFilterDesigner {
 public:
  explicit PassFilterDesigner(bool highPass) : m_highPass(highPass) { ClearCurve(m_level); }
  void Design(const PassFilter& filter);
  void Design(PassFamily family, int order, int freqIndex);
  bool HighPass() const { return m_highPass; }
  const PassDesign& Current() const { return m_design; }
  const Curve& Level() const { return m_level; }

 private:
  bool m_highPass;
  PassDesign m_design;
  Curve m_level;
};

}  // namespace vemora
