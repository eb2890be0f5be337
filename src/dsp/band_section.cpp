/*
 * Turns a band's integer codes (type, Q index, frequency index, gain code) into one normalised
 * biquad in a Cascade, using tables built once: gain amplitudes, plus cos and sin at each grid
 * frequency. The bell and shelf formulas are shared with the textbook builders, which take Hz, dB
 * and Q directly and aim at the display rate. BandLevelIfOnAt designs a copy with enable forced
 * on. BandSection redesigns its cascade and then evaluates its curve on the grid.
 */
#include "dsp/band_section.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/scales.h"

namespace vemora {
namespace {

const double kNotchA = std::pow(10.0, kNotchAExponent);

// Widest codes any page produces; received codes outside them would overflow the design.
constexpr int kGainCodeMin = 0;
constexpr int kGainCodeMax = 300;
// Above slope index 30 the shelf's alpha can become the root of a negative number.
constexpr int kShelfQIndexMax = 30;

// What depends only on a code, worked out once: a drag redesigns on every mouse move.
struct CodeTables {
  // Indexed by code - kGainCodeMin, with dB = (code - 120) / 10: code 120 gives A = 1 and code 180
  // gives +6 dB, so A = 10^0.15 ≈ 1.41.
  std::array<double, kGainCodeMax - kGainCodeMin + 1> amplitude;  // 10^(dB / 40)
  std::array<double, kFreqCount> cosw0, sinw0;
};

const CodeTables& Tables() {
  // Built on the first call; C++ runs this initialisation once, even when several threads call it.
  static const CodeTables tables = [] {
    CodeTables t{};
    for (int code = kGainCodeMin; code <= kGainCodeMax; ++code)
      t.amplitude[code - kGainCodeMin] = std::pow(10.0, (code - 120) / 10.0 / 40.0);
    for (int i = 0; i < kFreqCount; ++i) {
      const double w0 = AngleOfHz(FreqAt(i));
      t.cosw0[i] = std::cos(w0);
      t.sinw0[i] = std::sin(w0);
    }
    return t;
  }();
  return tables;
}

// At w0 the response is (1 + alpha A) / (1 + alpha / A) = A^2, so the centre level is 40 log10 A
// dB, the band's full gain.
void SetBell(Biquad& s, double A, double alpha, double c) {
  const double a0 = 1.0 + alpha / A;
  s.b0 = (1.0 + alpha * A) / a0;
  s.b1 = -2.0 * c / a0;
  s.b2 = (1.0 - alpha * A) / a0;
  s.a1 = -2.0 * c / a0;
  s.a2 = (1.0 - alpha / A) / a0;
}

void SetShelf(Biquad& s, bool high, double A, double alpha, double c) {
  const double sq = 2.0 * std::sqrt(A) * alpha;
  // The high shelf is the low shelf with the sign of c and of the odd terms flipped.
  const double cc = high ? -c : c;
  const double odd = high ? -1.0 : 1.0;
  const double b0 = A * ((A + 1.0) - (A - 1.0) * cc + sq);
  const double b1 = odd * 2.0 * A * ((A - 1.0) - (A + 1.0) * cc);
  const double b2 = A * ((A + 1.0) - (A - 1.0) * cc - sq);
  const double a0 = (A + 1.0) + (A - 1.0) * cc + sq;
  const double a1 = odd * -2.0 * ((A - 1.0) + (A + 1.0) * cc);
  const double a2 = (A + 1.0) + (A - 1.0) * cc - sq;
  s.b0 = b0 / a0;
  s.b1 = b1 / a0;
  s.b2 = b2 / a0;
  s.a1 = a1 / a0;
  s.a2 = a2 / a0;
}

}  // namespace

void DesignBandSection(const PeqBand& band, Cascade& out) {
  out.Clear();
  // Codes outside kPeak..kNoch, and bypassed bands, leave the cascade empty, which evaluates as a
  // flat 0 dB curve.
  if (band.enable == 0 || band.type < kPeak || band.type > kNoch) return;

  const int type = band.type;
  const int qIndex = IsShelf(type) ? std::clamp(band.q, 0, kShelfQIndexMax) : band.q;
  const double Q = QAt(qIndex);
  const CodeTables& tables = Tables();
  const double A =
      tables.amplitude[std::clamp(band.gain, kGainCodeMin, kGainCodeMax) - kGainCodeMin];
  const int freq = std::clamp(band.freq, 0, kFreqCount - 1);
  const double c = tables.cosw0[freq];
  const double s = tables.sinw0[freq];

  // Clear has just run, so AddSection cannot be full here and the dereference never meets null.
  Biquad& section = *out.AddSection();
  switch (type) {
    case kPeak:
      SetBell(section, A, s / (kPeakAlphaDivisor * Q), c);
      break;
    case kLosh:
    case kHish: {
      // The QAt value acts as the shelf's slope in this alpha.
      const double alpha = (s / 2.0) * std::sqrt((A + 1.0 / A) * (1.0 / Q - 1.0) + 2.0);
      SetShelf(section, type == kHish, A, alpha, c);
      break;
    }
    case kPass:
      // With A = 1 the numerator equals the denominator, so this section is 0 dB at every
      // frequency.
      SetBell(section, 1.0, s / (2.0 * Q), c);
      break;
    case kNoch:
      SetBell(section, kNotchA, s / (2.0 * Q * kNotchNarrowing), c);
      break;
  }
}

double BandLevelIfOnAt(const PeqBand& band, int freqIndex) {
  // Index 0 and indices past the grid give 0 dB, matching the curve's fixed point 0.
  if (freqIndex <= 0 || freqIndex >= kFreqCount) return 0.0;
  PeqBand on = band;
  on.enable = 1;
  Cascade sections;
  DesignBandSection(on, sections);
  if (sections.Empty()) return 0.0;
  return sections.LevelDb(AngleOfHz(FreqAt(freqIndex)));
}

namespace {

struct Angle {
  double c, s;
};

Angle AngleOf(double hz) {
  // Keeps w0 inside (0, pi): 0.499 × 96000 = 47904 Hz is the highest frequency used.
  const double w0 = AngleOfHz(std::clamp(hz, 1e-3, 0.499 * kDisplayRate));
  return {std::cos(w0), std::sin(w0)};
}

}  // namespace

void AddTextbookPeak(double hz, double gainDb, double q, Cascade& out) {
  Biquad* section = out.AddSection();
  // A cascade already holding kMaxSections sections drops the filter without error.
  if (section == nullptr) return;
  const Angle a = AngleOf(hz);
  SetBell(*section, std::pow(10.0, gainDb / 40.0), a.s / (2.0 * q), a.c);
}

void AddTextbookShelf(bool high, double hz, double gainDb, double q, Cascade& out) {
  Biquad* section = out.AddSection();
  if (section == nullptr) return;
  const Angle a = AngleOf(hz);
  SetShelf(*section, high, std::pow(10.0, gainDb / 40.0), a.s / (2.0 * q), a.c);
}

void AddTextbookNotch(double hz, double q, Cascade& out) {
  Biquad* section = out.AddSection();
  if (section == nullptr) return;
  const Angle a = AngleOf(hz);
  const double alpha = a.s / (2.0 * q);
  // b0 = b2 with b1 = -2 cos w0 puts both zeros on the unit circle at w0, so the level there is
  // zero in exact arithmetic.
  const double a0 = 1.0 + alpha;
  section->b0 = 1.0 / a0;
  section->b1 = -2.0 * a.c / a0;
  section->b2 = 1.0 / a0;
  section->a1 = -2.0 * a.c / a0;
  section->a2 = (1.0 - alpha) / a0;
}

void AddTextbookPass(bool highPass, double hz, double q, Cascade& out) {
  Biquad* section = out.AddSection();
  if (section == nullptr) return;
  const Angle a = AngleOf(hz);
  const double alpha = a.s / (2.0 * q);
  const double a0 = 1.0 + alpha;
  // For the low-pass the coefficient sums at DC are both 2(1 - cos w0) / a0, so the level at 0 Hz
  // is exactly 0 dB.
  const double edge = highPass ? (1.0 + a.c) / 2.0 : (1.0 - a.c) / 2.0;
  section->b0 = edge / a0;
  section->b1 = (highPass ? -2.0 : 2.0) * edge / a0;
  section->b2 = edge / a0;
  section->a1 = -2.0 * a.c / a0;
  section->a2 = (1.0 - alpha) / a0;
}

void BandSection::Design(const PeqBand& band) {
  DesignBandSection(band, m_sections);
  m_sections.Evaluate(m_level);
}

}  // namespace vemora
