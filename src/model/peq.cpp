/*
 * Implements the band and pass-filter tables and the field rules declared in peq.h, using only
 * constant tables and keeping nothing between calls. Label lookups convert type codes to list text
 * and back. ApplyBandTypeChange and the Normalise functions pull edited fields into the limits of
 * the band's type. The Step functions move a field by one unit through a shared helper that clamps
 * instead of wrapping.
 */
#include "model/peq.h"

#include <algorithm>

namespace vemora {
namespace {

constexpr const char* kBandTypeLabels[kBandTypeCount] = {"Peak", "Losh", "Hish", "Pass", "Noch"};

// Each entry sits at the index equal to its code, which FindPassType relies on when it indexes the
// array directly; the last field is the filter order, so LR 24dB has order 4.
constexpr std::array<PassTypeInfo, kPassTypeCount> kPassTypes = {{
    {0, "By pass", PassFamily::None, 0},
    {1, "LR 12dB", PassFamily::LinkwitzRiley, 2},
    {2, "BW 12dB", PassFamily::Butterworth, 2},
    {3, "BS 12dB", PassFamily::Bessel, 2},
    {4, "BW 18dB", PassFamily::Butterworth, 3},
    {5, "BS 18dB", PassFamily::Bessel, 3},
    {6, "LR 24dB", PassFamily::LinkwitzRiley, 4},
    {7, "BW 24dB", PassFamily::Butterworth, 4},
    {8, "BS 24dB", PassFamily::Bessel, 4},
    {9, "LR 36dB", PassFamily::LinkwitzRiley, 6},
    {10, "BW 36dB", PassFamily::Butterworth, 6},
    {11, "LR 48dB", PassFamily::LinkwitzRiley, 8},
    {12, "BW 48dB", PassFamily::Butterworth, 8},
}};

// One step towards dir's sign; values received out of range come back inside the limits.
int Step(int value, int dir, int lo, int hi) {
  // Adds +1, -1 or 0 in long long so a value of INT_MAX cannot overflow before the clamp; for
  // example, 800 stepped up within 70..772 gives 772, so a received value outside the range snaps
  // back inside.
  const long long next = static_cast<long long>(value) + (dir > 0) - (dir < 0);
  return static_cast<int>(std::clamp<long long>(next, lo, hi));
}

}  // namespace

const char* BandTypeLabel(int code) {
  if (code < 0 || code >= kBandTypeCount) return nullptr;
  return kBandTypeLabels[code];
}

std::optional<int> BandTypeFromLabel(std::string_view label) {
  for (int i = 0; i < kBandTypeCount; ++i) {
    if (label == kBandTypeLabels[i]) return i;
  }
  // The echo page's list spells the notch out in full.
  if (label == "Notch") return kNoch;
  return std::nullopt;
}

bool IsShelf(int type) {
  return type == kLosh || type == kHish;
}

const std::array<PassTypeInfo, kPassTypeCount>& PassTypes() {
  return kPassTypes;
}

const PassTypeInfo* FindPassType(int code) {
  if (code < 0 || code >= kPassTypeCount) return nullptr;
  return &kPassTypes[code];
}

std::optional<int> PassTypeFromLabel(std::string_view label) {
  for (const PassTypeInfo& t : kPassTypes) {
    if (label == t.label) return t.code;
  }
  return std::nullopt;
}

void ApplyBandTypeChange(PeqBand& band, int newType) {
  band.type = newType;
  // A shelf caps q at 30 and raises gain to at least 60 but keeps a higher gain, so q 38 and gain
  // 40 become q 30 and gain 60; Peak keeps both fields as they are.
  if (IsShelf(newType)) {
    band.q = std::min(band.q, kShelfQMax);
    band.gain = std::max(band.gain, kShelfGainMin);
  } else if (newType == kPass || newType == kNoch) {
    band.gain = kFlatGain;
  }
}

int NormaliseEnteredQ(int q, int type) {
  if (q < 0) q = 0;
  if (IsShelf(type)) q = std::min(q, kShelfQMax);
  return q;
}

int NormaliseEnteredGain(int gain, int type) {
  // Negative gains become 100; a non-shelf gain gets no upper limit here, so 400 stays 400 for a
  // Peak.
  if (gain < 0) gain = kInvalidGainReplacement;
  if (IsShelf(type)) gain = std::clamp(gain, kShelfGainMin, kShelfGainMax);
  return gain;
}

int NormaliseEnteredFreq(int freq) {
  // Only a lower bound is applied; a frequency above 772 passes through unchanged.
  return std::max(freq, kBandFreqMin);
}

int StepBandFreq(int freq, int dir) {
  return Step(freq, dir, kBandFreqMin, kBandFreqMax);
}

int StepBandQ(int q, int type, int dir) {
  // The Q ceiling depends on the type, so a Peak at q 31 steps up to 32, while a shelf at 31
  // clamps to 30.
  return Step(q, dir, 0, IsShelf(type) ? kShelfQMax : kQMax);
}

int StepBandGain(int gain, int type, int dir) {
  return IsShelf(type) ? Step(gain, dir, kShelfGainMin, kShelfGainMax)
                       : Step(gain, dir, 0, kGainMax);
}

int StepLowPassFreq(int freq, int dir) {
  return Step(freq, dir, kLowPassMin, kLowPassMax);
}

}  // namespace vemora
