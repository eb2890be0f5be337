#pragma once
// Cascades of digital second-order sections and their response on the curve grid.
#include <array>

#include "dsp/curves.h"

namespace vemora {

// Normalised section (a0 = 1): (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
// A first-order section has b2 = a2 = 0.
struct Biquad {
  double b0 = 1.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
};

// Order 8 needs at most 8 sections even if every pole ended up in a section of its own.
constexpr int kMaxSections = 8;

class Cascade {
 public:
  void Clear() { m_count = 0; }
  // Appends an identity section and returns it; nullptr when full.
  Biquad* AddSection();
  int Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  const Biquad& operator[](int i) const { return m_sections[i]; }
  Biquad& operator[](int i) { return m_sections[i]; }

  // |H| at angular frequency w (radians per sample, 0..pi).
  double Magnitude(double w) const;
  double LevelDb(double w) const;
  // level[i] = scale * 20 log10|H| at FreqScale point i for i >= 1; point 0 is 0 dB.
  void Evaluate(Curve& out, double scale = 1.0) const;

 private:
  std::array<Biquad, kMaxSections> m_sections{};
  int m_count = 0;
};

}  // namespace vemora
