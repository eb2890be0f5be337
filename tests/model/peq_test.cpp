/*
 * Checks the band-type and pass-filter label tables in both directions. Also checks the rules that
 * keep a PEQ band's type, Q, frequency and gain inside the limits for its type.
 * ApplyBandTypeChange and the NormaliseEntered functions adjust values on a type change or a typed
 * entry. The Step functions move a value one step while holding it inside its type's range.
 */
#include "model/peq.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace vemora {
namespace {

TEST(BandTypes, LabelsInListOrder) {
  const char* expected[] = {"Peak", "Losh", "Hish", "Pass", "Noch"};
  // Codes 0..kBandTypeCount-1 index the label list, and each label must map back to its own code.
  for (int code = 0; code < kBandTypeCount; ++code) {
    ASSERT_NE(BandTypeLabel(code), nullptr);
    EXPECT_STREQ(BandTypeLabel(code), expected[code]);
    EXPECT_EQ(BandTypeFromLabel(expected[code]), code);
  }
  EXPECT_EQ(BandTypeLabel(-1), nullptr);
  EXPECT_EQ(BandTypeLabel(kBandTypeCount), nullptr);
  // The long form "Notch" is also accepted for kNoch, but matching is case-sensitive, so "peak"
  // fails.
  EXPECT_EQ(BandTypeFromLabel("Notch"), kNoch);
  EXPECT_EQ(BandTypeFromLabel("peak"), std::nullopt);
  EXPECT_EQ(BandTypeFromLabel(""), std::nullopt);
  EXPECT_FALSE(IsShelf(kPeak));
  EXPECT_TRUE(IsShelf(kLosh));
  EXPECT_TRUE(IsShelf(kHish));
  EXPECT_FALSE(IsShelf(kPass));
  EXPECT_FALSE(IsShelf(kNoch));
}

// The label names the family and the slope; the order is the slope over 6 dB per order.
TEST(PassTypes, LabelsAgreeWithFamilyAndOrder) {
  const auto& types = PassTypes();
  const char* expectedLabels[] = {"By pass", "LR 12dB", "BW 12dB", "BS 12dB", "BW 18dB",
                                  "BS 18dB", "LR 24dB", "BW 24dB", "BS 24dB", "LR 36dB",
                                  "BW 36dB", "LR 48dB", "BW 48dB"};
  for (int code = 0; code < kPassTypeCount; ++code) {
    const PassTypeInfo& t = types[code];
    EXPECT_EQ(t.code, code);
    EXPECT_STREQ(t.label, expectedLabels[code]);
    EXPECT_EQ(FindPassType(code), &t);
    EXPECT_EQ(PassTypeFromLabel(t.label), code);
    const std::string label = t.label;
    // Code 0 is the bypass entry, with no family and order 0, so it skips the label parsing below.
    if (code == 0) {
      EXPECT_EQ(t.family, PassFamily::None);
      EXPECT_EQ(t.order, 0);
      continue;
    }
    const std::string prefix = label.substr(0, 2);
    const PassFamily family = prefix == "LR"   ? PassFamily::LinkwitzRiley
                              : prefix == "BW" ? PassFamily::Butterworth
                                               : PassFamily::Bessel;
    EXPECT_EQ(t.family, family) << label;
    // The number after the two-letter prefix is the slope: "BW 18dB" parses as 18, and 18 / 6
    // gives order 3.
    EXPECT_EQ(t.order, std::atoi(label.c_str() + 3) / 6) << label;
  }
  EXPECT_EQ(FindPassType(-1), nullptr);
  EXPECT_EQ(FindPassType(kPassTypeCount), nullptr);
  // A family and slope pair that is not in the table, such as LR 18dB, has no code.
  EXPECT_EQ(PassTypeFromLabel("LR 18dB"), std::nullopt);
}

TEST(BandNormalisation, TypeChange) {
  struct Case {
    PeqBand before;
    int newType;
    PeqBand after;
  };
  // Changing to a shelf caps Q at 30 and raises gain to at least 60. In these cases, pass and
  // notch bring gains of 200 and 280 down to 120, while changing to peak keeps the gain as it was.
  const Case cases[] = {
      // A band at Q 40 switched to a shelf drops to Q 30 (1.30).
      {{1, kPeak, 40, 400, 150}, kHish, {1, kHish, 30, 400, 150}},
      {{1, kPeak, 30, 400, 150}, kLosh, {1, kLosh, 30, 400, 150}},
      {{1, kPeak, 12, 400, 20}, kLosh, {1, kLosh, 12, 400, 60}},
      {{0, kPeak, 105, 400, 59}, kHish, {0, kHish, 30, 400, 60}},
      {{1, kPeak, 50, 400, 200}, kPass, {1, kPass, 50, 400, 120}},
      {{1, kLosh, 20, 400, 280}, kNoch, {1, kNoch, 20, 400, 120}},
      {{1, kLosh, 20, 400, 280}, kPeak, {1, kPeak, 20, 400, 280}},
      // Codes outside the list are kept as they came, untouched otherwise.
      {{1, kPeak, 80, 400, 10}, 9, {1, 9, 80, 400, 10}},
  };
  for (const Case& c : cases) {
    PeqBand band = c.before;
    ApplyBandTypeChange(band, c.newType);
    EXPECT_EQ(band, c.after) << "to type " << c.newType << " from q " << c.before.q << " gain "
                             << c.before.gain;
  }
}

TEST(BandNormalisation, EnteredValues) {
  struct Case {
    int value;
    int type;
    int q;
    int gain;
  };
  // Negative entries give Q 0 and gain 100 for every type. Otherwise peaks keep the value, while
  // shelves clamp Q to 30 and gain into 60..300. For example, 40 on a high shelf gives Q 30 and
  // gain 60.
  const Case cases[] = {
      {-1, kPeak, 0, 100},   // no valid entry
      {-30, kPeak, 0, 100},  // typed -15 dB gives code -30
      {0, kPeak, 0, 0},     {40, kPeak, 40, 40},   {105, kPeak, 105, 105}, {-1, kLosh, 0, 100},
      {40, kHish, 30, 60},  // shelf limits
      {10, kLosh, 10, 60},  {250, kHish, 30, 250}, {320, kLosh, 30, 300},  {-60, kHish, 0, 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormaliseEnteredQ(c.value, c.type), c.q) << c.value << " type " << c.type;
    EXPECT_EQ(NormaliseEnteredGain(c.value, c.type), c.gain) << c.value << " type " << c.type;
  }
  // Frequency entries below 70, including -1 and 0, all come out as 70, while 468 and 772 are kept
  // unchanged.
  EXPECT_EQ(NormaliseEnteredFreq(-1), 70);
  EXPECT_EQ(NormaliseEnteredFreq(0), 70);
  EXPECT_EQ(NormaliseEnteredFreq(69), 70);
  EXPECT_EQ(NormaliseEnteredFreq(70), 70);
  EXPECT_EQ(NormaliseEnteredFreq(468), 468);
  EXPECT_EQ(NormaliseEnteredFreq(772), 772);
}

TEST(BandNormalisation, SteppingStopsAtLimits) {
  struct Case {
    const char* what;
    int result;
    int expected;
  };
  // Limits shown: band freq 70..772, peak Q 0..105, shelf Q up to 30, peak gain up to 240, notch
  // gain down to 0, shelf gain 60..300, and low-pass freq 118..771. A start outside the range ends
  // at the nearest limit rather than one step from it, so 900 stepped down gives 772. A direction
  // of 5 still moves one step.
  const Case cases[] = {
      {"freq up", StepBandFreq(400, 1), 401},
      {"freq down", StepBandFreq(400, -1), 399},
      {"freq at top", StepBandFreq(772, 1), 772},
      {"freq at bottom", StepBandFreq(70, -1), 70},
      {"freq received high", StepBandFreq(900, -1), 772},
      {"freq received huge", StepBandFreq(INT_MAX, 1), 772},
      {"freq received low", StepBandFreq(INT_MIN, -1), 70},
      {"q up", StepBandQ(104, kPeak, 1), 105},
      {"q at top", StepBandQ(105, kPeak, 1), 105},
      {"q at bottom", StepBandQ(0, kPeak, -1), 0},
      {"shelf q at top", StepBandQ(30, kLosh, 1), 30},
      {"shelf q received high", StepBandQ(40, kHish, -1), 30},
      {"shelf q down", StepBandQ(30, kHish, -1), 29},
      {"gain up", StepBandGain(239, kPeak, 1), 240},
      {"gain at top", StepBandGain(240, kPeak, 1), 240},
      {"gain at bottom", StepBandGain(0, kNoch, -1), 0},
      {"shelf gain up", StepBandGain(240, kLosh, 1), 241},
      {"shelf gain at top", StepBandGain(300, kHish, 1), 300},
      {"shelf gain at bottom", StepBandGain(60, kLosh, -1), 60},
      {"low-pass up", StepLowPassFreq(770, 1), 771},
      {"low-pass at top", StepLowPassFreq(771, 1), 771},
      {"low-pass at bottom", StepLowPassFreq(118, -1), 118},
      {"low-pass received low", StepLowPassFreq(70, 1), 118},
      {"large dir is one step", StepBandFreq(400, 5), 401},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

}  // namespace
}  // namespace vemora
