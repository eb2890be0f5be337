#pragma once
// Band and pass-filter records shared by every equaliser page, their type
// tables, and the normalisation rules the pages apply to band fields.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vemora {

enum BandType : int { kPeak = 0, kLosh = 1, kHish = 2, kPass = 3, kNoch = 4 };

struct PeqBand {
  int32_t enable = 1;
  int32_t type = kPeak;
  int32_t q = 0;       // index into QScale
  int32_t freq = 0;    // index into FreqScale
  int32_t gain = 120;  // (code - 120) / 10 dB
  bool operator==(const PeqBand& o) const {
    return enable == o.enable && type == o.type && q == o.q && freq == o.freq && gain == o.gain;
  }
  bool operator!=(const PeqBand& o) const { return !(*this == o); }
};

struct PassFilter {
  int32_t type = 0;  // pass-filter type code 0..12
  int32_t freq = 0;  // index into FreqScale
  bool operator==(const PassFilter& o) const { return type == o.type && freq == o.freq; }
  bool operator!=(const PassFilter& o) const { return !(*this == o); }
};

// Limits the pages apply to band and filter fields; received values are kept as they come.
constexpr int kBandFreqMin = 70;   // 19.93 Hz
constexpr int kBandFreqMax = 772;  // 20137 Hz
constexpr int kQMax = 105;         // the last usable Q index (102.0)
constexpr int kShelfQMax = 30;
constexpr int kGainMin = 0;
constexpr int kGainMax = 240;
constexpr int kShelfGainMin = 60;
constexpr int kShelfGainMax = 300;
constexpr int kFlatGain = 120;                // 0 dB
constexpr int kInvalidGainReplacement = 100;  // -2.0 dB, what an entry without a number yields
constexpr int kLowPassMin = 118;              // 31.99 Hz
constexpr int kLowPassMax = 771;              // 19940 Hz
constexpr int kHighPassMax = 761;             // the high-pass frequency's upper limit

// How the processor shapes its bells: a Peak is broader than the textbook bell of the same Q
// (alpha = sin w0 / (kPeakAlphaDivisor Q) instead of / 2Q), and a Noch is a fixed -36 dB bell
// (A = 10^kNotchAExponent) six times narrower than its Q says.
constexpr double kPeakAlphaDivisor = 1.338;
constexpr double kNotchAExponent = -0.9;
constexpr double kNotchNarrowing = 6.0;

constexpr int kBandTypeCount = 5;
constexpr int kPassTypeCount = 13;

// Labels in list order; a code outside the table has no label (nullptr).
const char* BandTypeLabel(int code);
std::optional<int> BandTypeFromLabel(std::string_view label);
bool IsShelf(int type);

enum class PassFamily { None, LinkwitzRiley, Butterworth, Bessel };
struct PassTypeInfo {
  int code;
  const char* label;
  PassFamily family;
  int order;
};
const std::array<PassTypeInfo, kPassTypeCount>& PassTypes();
const PassTypeInfo* FindPassType(int code);  // nullptr outside the table
std::optional<int> PassTypeFromLabel(std::string_view label);

// Band normalisation (the rules every equaliser page applies).
void ApplyBandTypeChange(PeqBand& band, int newType);  // shelves clamp q/gain; Pass/Noch gain 120
int NormaliseEnteredQ(int q, int type);                // invalid -> 0; shelves 0..30
int NormaliseEnteredGain(int gain, int type);          // no number (-1) -> 100; shelves 60..300
int NormaliseEnteredFreq(int freq);                    // below 70 (or invalid) -> 70
// Stepping by wheel and arrow keys (dir +1 or -1), limited, never wrapping.
int StepBandFreq(int freq, int dir);            // 70..772
int StepBandQ(int q, int type, int dir);        // 0..105, shelves 0..30
int StepBandGain(int gain, int type, int dir);  // 0..240, shelves 60..300
int StepLowPassFreq(int freq, int dir);         // 118..771

}  // namespace vemora
