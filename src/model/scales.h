#pragma once
// The two value tables every stored frequency and Q index points into.
#include <array>

namespace vemora {

constexpr int kFreqCount = 821;  // frequency indices 0..820
constexpr int kQCount = 110;     // Q indices 0..109

// Entry i: 10 * 3200^(i/819) Hz rounded for storage, with the device's exceptions.
const std::array<double, kFreqCount>& FreqScale();
const std::array<double, kQCount>& QScale();

// Lookups clamp the index into the table; records keep out-of-range values as received.
double FreqAt(int index);
double QAt(int index);

}  // namespace vemora
