/*
 * Builds and serves the two lookup tables that stored frequency and Q indices point into. The
 * frequency table is computed once from a geometric rule, rounded per decade to 0.01, 0.1 or 1 Hz,
 * and then overwritten at the listed indices by fixed values. The Q table is a literal list.
 * FreqAt and QAt clamp any index into range, so callers can pass codes exactly as received.
 */
#include "model/scales.h"

#include <algorithm>
#include <cmath>

namespace vemora {
namespace {

// Entries where the processor's table differs from the rounded rule.
struct Exception {
  int index;
  double hz;
};
// Applied after the rounded rule has filled every entry, so these values replace the computed ones
// at their indices.
constexpr Exception kFreqExceptions[] = {
    {127, 34.81}, {138, 38.81}, {296, 184.9}, {317, 227.4}, {608, 4001},
    {690, 8976},  {697, 9617},  {708, 10718}, {717, 11712}, {718, 11828},
    {744, 15282}, {761, 18069}, {762, 18248}, {775, 20742}, {779, 21576},
    {788, 23577}, {794, 25013}, {814, 30462}, {817, 31376}, {820, 32318},
};

std::array<double, kFreqCount> MakeFreqScale() {
  std::array<double, kFreqCount> t{};
  for (int i = 0; i < kFreqCount; ++i) {
    // Entry 0 is 10 Hz and entry 819 is 10 * 3200 = 32000 Hz, so each index step multiplies the
    // frequency by the same factor.
    const double hz = 10.0 * std::pow(3200.0, i / 819.0);
    // Below 100 Hz entries keep two decimals and below 1000 Hz one decimal; from 1000 Hz up they
    // are whole hertz. For example, i = 0 gives hz = 10.0 and step 0.01.
    const double step = hz < 100.0 ? 0.01 : (hz < 1000.0 ? 0.1 : 1.0);
    t[i] = std::round(hz / step) * step;
    // Keep the decimal value exact in the stored double (0.01 steps drift otherwise).
    if (step < 1.0) t[i] = std::round(t[i] * 100.0) / 100.0;
  }
  for (const Exception& e : kFreqExceptions) t[e.index] = e.hz;
  return t;
}

constexpr std::array<double, kQCount> kQScale = {
    0.25, 0.26, 0.27, 0.28, 0.3,  0.32, 0.34, 0.36,  0.38,  0.4,   0.42,  0.44,  0.47, 0.5,
    0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79,  0.84,  0.89,  0.94,  1.0,   1.06, 1.12,
    1.19, 1.26, 1.3,  1.4,  1.5,  1.6,  1.7,  1.8,   1.9,   2.0,   2.1,   2.2,   2.3,  2.5,
    2.7,  2.8,  3.0,  3.2,  3.4,  3.6,  3.8,  4.0,   4.2,   4.5,   4.8,   5.0,   5.3,  5.7,
    6.0,  6.3,  6.7,  7.1,  7.5,  8.0,  8.5,  9.0,   9.5,   10.1,  10.7,  11.3,  12.0, 12.7,
    13.5, 14.0, 15.0, 16.0, 17.0, 18.0, 19.0, 20.0,  21.0,  23.0,  24.0,  25.0,  27.0, 29.0,
    30.0, 32.0, 34.0, 36.0, 38.0, 40.0, 43.0, 45.0,  48.0,  51.0,  54.0,  57.0,  60.0, 64.0,
    68.0, 72.0, 76.0, 81.0, 85.0, 91.0, 81.0, 102.0, 108.0, 114.0, 121.0, 128.0,
};

}  // namespace

const std::array<double, kFreqCount>& FreqScale() {
  // Built on the first call and shared by every later call; function-local static initialization
  // is thread-safe in C++11.
  static const std::array<double, kFreqCount> table = MakeFreqScale();
  return table;
}

const std::array<double, kQCount>& QScale() {
  return kQScale;
}

double FreqAt(int index) {
  // Out-of-range indices are clamped, not rejected: -5 reads entry 0 and 900 reads entry 820.
  return FreqScale()[std::clamp(index, 0, kFreqCount - 1)];
}
double QAt(int index) {
  return kQScale[std::clamp(index, 0, kQCount - 1)];
}

}  // namespace vemora
