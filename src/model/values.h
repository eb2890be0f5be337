#pragma once
// Conversions between the processor's integer codes and typed or shown values.
#include <optional>
#include <string>

#include "model/peq.h"

namespace vemora {

// Typed frequency in Hz to an index within minIndex..maxIndex (nearest entry,
// ties and the midpoint go down).
int FreqIndexFromHz(double hz, int minIndex = kBandFreqMin, int maxIndex = kBandFreqMax);
// Q to the nearest index within minIndex..maxIndex, by the same rule; values outside the two
// entries take the nearer limit.
int QIndexNear(double q, int minIndex, int maxIndex);
// Typed Q to an index 0..105; nullopt outside 0.25..102 (the entry shows it as index 0).
std::optional<int> QIndexFromValue(double q);
// dB to gain code: limited to -12..+12 dB (codes 0..240), truncated.
int GainCodeFromDb(double db);
int VolumeCodeFromDb(double db, double minDb = -60.0, double maxDb = 6.0);
int LineLevelCodeFromDb(int db, int minDb = -60, int maxDb = 6);
// Milliseconds to delay code: limited to 0..1000 ms, rounded as the processor expects, at most
// maxCode; 0 ms is code 1, the lowest delay the processor takes.
int DelayCodeFromMs(double ms, int maxCode = 4800);

double GainDb(int code);       // (code - 120) / 10
double VolumeDb(int code);     // (code - 1000) / 10
int LineLevelDb(int code);     // code - 100
double DelayMs(int code);      // (code - 1) * 1000 / 48000
double DelayMetres(int code);  // (code - 1) * 340 / 48000

// Display texts, exactly as the pages show them.
std::string FormatFreq(int index);
std::string FormatQ(int index);
std::string FormatGain(int code);       // "%1.1f"
std::string FormatGainEntry(int code);  // "%3.1f", as the gain entry rewrites itself
std::string FormatVolume(int code);
std::string FormatLineLevel(int code);
std::string FormatDelayMs(int code);      // "%6.2fms"
std::string FormatDelayMetres(int code);  // "%6.2fmt"
std::string FormatRaw(int value);         // "%d"

}  // namespace vemora
