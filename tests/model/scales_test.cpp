/*
 * Checks the frequency and Q lookup tables. Covered are fixed landmark values, the device's own
 * entries that depart from the formula, and the rounding rule every other frequency entry follows.
 * The tests also check ordering and how FreqAt and QAt clamp out-of-range indices.
 */
#include "model/scales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace vemora {
namespace {

struct Entry {
  int index;
  double value;
};

// Landmark indices with their expected values, from 10 Hz at index 0 to 32318 at the last index,
// 820.
constexpr Entry kFreqLandmarks[] = {
    {0, 10.00},  {3, 10.30},  {70, 19.93},  {118, 31.99}, {233, 99.36}, {234, 100.3}, {467, 996.9},
    {468, 1007}, {700, 9905}, {701, 10003}, {771, 19940}, {772, 20137}, {819, 32000}, {820, 32318},
};

// Entries that differ from the rounded rule; they are checked as listed and skipped by the rule
// test.
constexpr Entry kFreqExceptions[] = {
    {127, 34.81}, {138, 38.81}, {296, 184.9}, {317, 227.4}, {608, 4001},
    {690, 8976},  {697, 9617},  {708, 10718}, {717, 11712}, {718, 11828},
    {744, 15282}, {761, 18069}, {762, 18248}, {775, 20742}, {779, 21576},
    {788, 23577}, {794, 25013}, {814, 30462}, {817, 31376}, {820, 32318},
};

TEST(FreqScale, LandmarksAndDeviceExceptions) {
  for (const Entry& e : kFreqLandmarks) EXPECT_EQ(FreqScale()[e.index], e.value) << e.index;
  for (const Entry& e : kFreqExceptions) EXPECT_EQ(FreqScale()[e.index], e.value) << e.index;
}

// Every other entry is the rule rounded to its decimal step, held as the nearest double of that
// decimal (so formatting and typed comparisons see the same number).
TEST(FreqScale, OtherEntriesFollowRoundedRule) {
  std::set<int> exceptions;
  for (const Entry& e : kFreqExceptions) exceptions.insert(e.index);
  for (int i = 0; i < kFreqCount; ++i) {
    if (exceptions.count(i)) continue;
    // Index 0 gives 10 Hz, and index 819 gives 10 * 3200 = 32000 Hz. The number of decimals drops
    // from two to one to none at 100 Hz and at 1000 Hz.
    const double hz = 10.0 * std::pow(3200.0, i / 819.0);
    const int decimals = hz < 100.0 ? 2 : (hz < 1000.0 ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, hz);
    // Printing the decimal and reading it back gives the nearest double, so an exact EXPECT_EQ can
    // be used.
    EXPECT_EQ(FreqScale()[i], std::strtod(text, nullptr)) << "index " << i << " rule " << hz;
  }
}

TEST(FreqScale, StrictlyIncreasing) {
  for (int i = 1; i < kFreqCount; ++i) EXPECT_LT(FreqScale()[i - 1], FreqScale()[i]) << i;
}

TEST(QScale, ValuesAndTheOddEntry104) {
  ASSERT_EQ(QScale().size(), 110u);
  constexpr Entry kSamples[] = {{0, 0.25},   {4, 0.3},     {25, 1.0},   {30, 1.3},   {55, 5.7},
                                {56, 6.0},   {65, 10.1},   {79, 23.0},  {101, 81.0}, {103, 91.0},
                                {104, 81.0}, {105, 102.0}, {109, 128.0}};
  for (const Entry& e : kSamples) EXPECT_EQ(QScale()[e.index], e.value) << e.index;
  // Apart from entry 104 the table rises strictly.
  for (int i = 1; i < kQCount; ++i) {
    if (i == 104 || i == 105) continue;
    EXPECT_LT(QScale()[i - 1], QScale()[i]) << i;
  }
  EXPECT_LT(QScale()[103], QScale()[105]);
}

TEST(Scales, LookupsClampOutOfRangeIndices) {
  // Indices below 0 give the first entry and indices past the end give the last, even at the int32
  // extremes.
  EXPECT_EQ(FreqAt(-1), 10.0);
  EXPECT_EQ(FreqAt(821), 32318.0);
  EXPECT_EQ(FreqAt(INT32_MIN), 10.0);
  EXPECT_EQ(FreqAt(INT32_MAX), 32318.0);
  EXPECT_EQ(FreqAt(468), 1007.0);
  EXPECT_EQ(QAt(-7), 0.25);
  EXPECT_EQ(QAt(110), 128.0);
  EXPECT_EQ(QAt(104), 81.0);
}

}  // namespace
}  // namespace vemora
