#include "model/values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "model/scales.h"

namespace vemora {
namespace {

// A typed decimal such as 2.3 is held as 2.2999...; its product with 10 must not fall a hair
// below 23 and truncate to 22 (single-precision or reordered arithmetic does that). Values are at
// most a few thousand, so this margin is far above any rounding error and far below a typed step.
constexpr double kTypedEpsilon = 1e-7;

int TruncTyped(double x) {
  return static_cast<int>(std::trunc(x + std::copysign(kTypedEpsilon, x)));
}

// NaN never comes from a checked entry text; treat it as the lower limit so nothing undefined
// reaches an integer conversion.
double LimitValue(double v, double lo, double hi) {
  if (std::isnan(v)) return lo;
  return std::clamp(v, lo, hi);
}

template <typename... Args>
std::string Format(const char* fmt, Args... args) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, fmt, args...);
  if (n < 0) return std::string();
  return std::string(buf, static_cast<size_t>(std::min<int>(n, sizeof buf - 1)));
}

// Nearest-entry rule shared by frequency and Q entry: the first entry above the value (scanning
// upward from lo) and its predecessor; above their midpoint takes the upper index, otherwise the
// lower one.
template <typename Table>
int NearestIndex(const Table& table, double value, int lo, int hi) {
  for (int i = lo; i <= hi; ++i) {
    if (table[i] == value) return i;
  }
  for (int i = lo + 1; i <= hi; ++i) {
    if (table[i] > value) {
      const double mid = (table[i - 1] + table[i]) / 2.0;
      return value > mid ? i : i - 1;
    }
  }
  return hi;
}

}  // namespace

int FreqIndexFromHz(double hz, int minIndex, int maxIndex) {
  const auto& table = FreqScale();
  const int lo = std::clamp(minIndex, 0, kFreqCount - 1);
  const int hi = std::clamp(maxIndex, lo, kFreqCount - 1);
  if (std::isnan(hz) || hz < table[lo]) return lo;
  if (hz > table[hi]) return hi;
  return NearestIndex(table, hz, lo, hi);
}

int QIndexNear(double q, int minIndex, int maxIndex) {
  const auto& table = QScale();
  const int lo = std::clamp(minIndex, 0, kQCount - 1);
  const int hi = std::clamp(maxIndex, lo, kQCount - 1);
  if (std::isnan(q) || q < table[lo]) return lo;
  if (q > table[hi]) return hi;
  return NearestIndex(table, q, lo, hi);
}

std::optional<int> QIndexFromValue(double q) {
  constexpr int kLastUsable = kQMax;
  const auto& table = QScale();
  if (std::isnan(q) || q < table[0] || q > table[kLastUsable]) return std::nullopt;
  return NearestIndex(table, q, 0, kLastUsable);
}

// Truncation applies to dB x 10 before the offset, so it goes toward 0 dB on both sides. The
// floor is the lowest gain of any band type, so a typed value never gives a negative code, which
// the pages keep for an entry without a number.
int GainCodeFromDb(double db) {
  return TruncTyped(LimitValue(db, -12.0, 12.0) * 10.0) + 120;
}

int VolumeCodeFromDb(double db, double minDb, double maxDb) {
  return TruncTyped(LimitValue(db, minDb, std::max(minDb, maxDb)) * 10.0) + 1000;
}

int LineLevelCodeFromDb(int db, int minDb, int maxDb) {
  return std::clamp(db, minDb, std::max(minDb, maxDb)) + 100;
}

int DelayCodeFromMs(double ms, int maxCode) {
  const double x = LimitValue(ms, 0.0, 1000.0) * 48.0 + 1.0;
  int code = static_cast<int>(x);
  if (x - code > 0.5) ++code;
  return std::min(code, maxCode);
}

// Received codes are kept as they came, so the arithmetic must survive any 32-bit value.
double GainDb(int code) {
  return (static_cast<double>(code) - 120.0) / 10.0;
}
double VolumeDb(int code) {
  return (static_cast<double>(code) - 1000.0) / 10.0;
}
int LineLevelDb(int code) {
  const int64_t db = static_cast<int64_t>(code) - 100;
  return static_cast<int>(std::max<int64_t>(db, std::numeric_limits<int>::min()));
}
double DelayMs(int code) {
  return (static_cast<double>(code) - 1.0) * 1000.0 / 48000.0;
}
double DelayMetres(int code) {
  return (static_cast<double>(code) - 1.0) * 340.0 / 48000.0;
}

std::string FormatFreq(int index) {
  const int i = std::clamp(index, 0, kFreqCount - 1);
  const char* fmt = i >= 701 ? "%5.0f" : i >= 468 ? "%4.0f" : i >= 234 ? "%5.1f" : "%5.2f";
  return Format(fmt, FreqAt(i));
}

std::string FormatQ(int index) {
  const int i = std::clamp(index, 0, kQCount - 1);
  return Format(i >= 56 ? "%3.1f" : "%3.2f", QAt(i));
}

std::string FormatGain(int code) {
  return Format("%1.1f", GainDb(code));
}
std::string FormatGainEntry(int code) {
  return Format("%3.1f", GainDb(code));
}
std::string FormatVolume(int code) {
  return Format(code < 1000 ? "%4.1f" : "%2.1f", VolumeDb(code));
}
std::string FormatLineLevel(int code) {
  return Format(code < 100 ? "%2d" : "%1d", LineLevelDb(code));
}
std::string FormatDelayMs(int code) {
  return Format("%6.2fms", DelayMs(code));
}
std::string FormatDelayMetres(int code) {
  return Format("%6.2fmt", DelayMetres(code));
}
std::string FormatRaw(int value) {
  return Format("%d", value);
}

}  // namespace vemora
