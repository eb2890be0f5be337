/*
 * Pins the conversions between processor codes and the numbers a user types or sees. Typed
 * frequency and Q pick the nearest table index, and a value exactly on a midpoint stays at the
 * lower index. Gain, volume, line level and delay become codes clamped to their limits, and each
 * Format function turns a received code back into display text. Entry cases go through Typed so
 * they carry the double a parsed entry yields. NaN, infinite, INT_MIN and INT_MAX inputs are
 * checked to land on a defined value.
 */
#include "model/values.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "model/scales.h"

namespace vemora {
namespace {

// Reads a decimal the way an entry control does, so cases see the same double a user types.
double Typed(const char* text) {
  return std::strtod(text, nullptr);
}

struct FreqCase {
  double hz;
  int minIndex;
  int maxIndex;
  int expected;
};

TEST(FreqIndexFromHz, TypedFrequencies) {
  // 1000 Hz lies between entry 467 (996.9) and entry 468 (1007). Their midpoint 1001.95 is not
  // above it, so 1000 stays at 467, while 1002 gives 468. Frequencies past either limit, and
  // infinity, land on that limit, and NaN lands on the lower one. Limits past 0..820 are cut to
  // the table.
  const FreqCase cases[] = {
      {1000, 70, 772, 467},  // midpoint 1001.95 with 1007: not above, stays low
      {1002, 70, 772, 468},
      {996.9, 70, 772, 467},  // exact entry
      {5, 70, 772, 70},       // below the lower limit
      {0, 70, 772, 70},       // empty entry reads as 0
      {-5, 70, 772, 70},      // pasted minus sign
      {25000, 70, 772, 772},  // above the upper limit
      {20137, 70, 772, 772},
      {20040, 70, 772, 772},  // between 19940 and 20137, above their midpoint 20038.5
      {20038.5, 70, 772, 771},
      {19990, 70, 772, 771},
      {10, 118, 771, 118},  // low-pass limits
      {25000, 118, 771, 771},
      {5, 0, 761, 0},  // main page high-pass limits
      {19000, 0, 761, 761},
      {40000, -5, 2000, 820},  // limits outside the table are pulled in
      {1, -5, 2000, 0},
      {std::nan(""), 70, 772, 70},
      {std::numeric_limits<double>::infinity(), 70, 772, 772},
  };
  for (const FreqCase& c : cases) {
    EXPECT_EQ(FreqIndexFromHz(c.hz, c.minIndex, c.maxIndex), c.expected)
        << c.hz << " in " << c.minIndex << ".." << c.maxIndex;
  }
  // The typed midpoint still stays low and the next hundredth above it moves up, so the rule holds
  // for parsed text and not only for exact literals.
  EXPECT_EQ(FreqIndexFromHz(Typed("1001.95")), 467);
  EXPECT_EQ(FreqIndexFromHz(Typed("1001.96")), 468);
}

// For every neighbouring pair: the entry itself, the midpoint (goes down) and the next double
// above the midpoint (goes up).
TEST(FreqIndexFromHz, MidpointRuleAcrossWholeRange) {
  const auto& t = FreqScale();
  for (int i = 70; i < 772; ++i) {
    const double mid = (t[i] + t[i + 1]) / 2.0;
    ASSERT_EQ(FreqIndexFromHz(t[i]), i);
    ASSERT_EQ(FreqIndexFromHz(mid), i) << "midpoint after " << i;
    // nextafter toward 1e9 is the very next double, so the step to i + 1 happens exactly past the
    // computed midpoint.
    ASSERT_EQ(FreqIndexFromHz(std::nextafter(mid, 1e9)), i + 1) << "just above midpoint " << i;
  }
}

TEST(QIndexFromValue, TypedQ) {
  struct Case {
    const char* text;
    std::optional<int> expected;
  };
  // Q outside 0.25..102, and NaN, give no index instead of a limit. Inside, the same midpoint rule
  // holds: 1.35 stays at 30 and 1.36 goes to 31. 83, the midpoint of 81 and 85, stays at 101.
  const Case cases[] = {
      {"200", std::nullopt},
      {"0.1", std::nullopt},
      {"0.2499", std::nullopt},
      {"102.01", std::nullopt},
      {"0.25", 0},
      {"0", std::nullopt},
      {"1.3", 30},
      {"1.35", 30},
      {"1.36", 31},
      {"6", 56},
      {"81", 101},  // exact 81 is found first at 101
      {"83", 101},
      {"83.1", 102},
      {"88", 102},  // midpoint of 85 and 91
      {"88.1", 103},
      {"91", 103},
      {"91.2", 104},  // next larger is 102 at 105
      {"91.5", 104},
      {"91.6", 105},
      {"95", 105},
      {"102", 105},
  };
  for (const Case& c : cases) EXPECT_EQ(QIndexFromValue(Typed(c.text)), c.expected) << c.text;
  EXPECT_EQ(QIndexFromValue(std::nan("")), std::nullopt);
}

TEST(QIndexFromValue, EveryUsableEntryMapsToItself) {
  for (int i = 0; i <= 105; ++i) {
    // Entry 104 repeats 81.0, which the upward scan meets first at 101.
    EXPECT_EQ(QIndexFromValue(QScale()[i]), i == 104 ? 101 : i) << i;
  }
}

TEST(GainCodeFromDb, LimitsAndTruncation) {
  struct Case {
    const char* text;
    int expected;
  };
  // Below -12 dB the code stays at 0, never negative: a negative code means no number.
  const Case cases[] = {
      {"0", 120},    {"12", 240},    {"12.5", 240},  {"-12", 0},    {"-12.1", 0},
      {"-12.5", 0},  {"-13", 0},     {"-15", 0},     {"-20", 0},    {"-50", 0},
      {"5.55", 175}, {"2.3", 143},   {"-2.3", 97},   {"0.1", 121},  {"-0.55", 115},
      {"0.09", 120}, {"-0.09", 120}, {"11.99", 239}, {"-1e300", 0},  // truncation goes toward 0 dB
  };
  // The code is dB × 10 truncated toward zero, plus 120, clamped to 0..240. So 5.55 gives 55.5,
  // then 55 and code 175; -0.55 gives -5.5, then -5 and code 115; ±0.09 both give 0 and code 120.
  for (const Case& c : cases) EXPECT_EQ(GainCodeFromDb(Typed(c.text)), c.expected) << c.text;
  EXPECT_EQ(GainCodeFromDb(std::nan("")), 0);
}

// Every one-decimal value a user can type must land on its own code, whatever the binary
// representation of the decimal.
TEST(GainAndVolumeCodes, EveryTenthOfADecibelIsExact) {
  char text[32];
  for (int tenths = -120; tenths <= 120; ++tenths) {
    // Printed with one decimal, the text is what a user types. Parsed back, it may sit a hair
    // below the tenth, and that must not truncate to the tenth below.
    std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    ASSERT_EQ(GainCodeFromDb(Typed(text)), tenths + 120) << text;
  }
  // Volume spans -60.0..6.0 dB around code 1000, so tenths -600..60 map to codes 400..1060.
  for (int tenths = -600; tenths <= 60; ++tenths) {
    std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    ASSERT_EQ(VolumeCodeFromDb(Typed(text)), tenths + 1000) << text;
  }
}

TEST(VolumeCodeFromDb, LimitsAndTruncation) {
  // 3.333 dB is 33.33 tenths, truncated to 33, giving code 1033.
  EXPECT_EQ(VolumeCodeFromDb(Typed("3.333")), 1033);
  EXPECT_EQ(VolumeCodeFromDb(0), 1000);
  EXPECT_EQ(VolumeCodeFromDb(-60), 400);
  EXPECT_EQ(VolumeCodeFromDb(-75), 400);
  EXPECT_EQ(VolumeCodeFromDb(6), 1060);
  EXPECT_EQ(VolumeCodeFromDb(9), 1060);
  EXPECT_EQ(VolumeCodeFromDb(Typed("-0.05")), 1000);
  // The extra arguments replace the default -60..6 dB limits. With -80..10, -75 dB gives 1000 −
  // 750 = 250, and 15 dB clamps to 10 dB, giving 1100.
  EXPECT_EQ(VolumeCodeFromDb(-75, -80, 10), 250);
  EXPECT_EQ(VolumeCodeFromDb(15, -80, 10), 1100);
}

TEST(LineLevelCodeFromDb, Limits) {
  // Line level works in whole decibels: the code is dB + 100, limited to -60..6 dB by default, so
  // -7 gives 93. INT_MAX and INT_MIN clamp to the limits.
  EXPECT_EQ(LineLevelCodeFromDb(-7), 93);
  EXPECT_EQ(LineLevelCodeFromDb(0), 100);
  EXPECT_EQ(LineLevelCodeFromDb(-60), 40);
  EXPECT_EQ(LineLevelCodeFromDb(-61), 40);
  EXPECT_EQ(LineLevelCodeFromDb(6), 106);
  EXPECT_EQ(LineLevelCodeFromDb(INT_MAX), 106);
  EXPECT_EQ(LineLevelCodeFromDb(INT_MIN), 40);
  EXPECT_EQ(LineLevelCodeFromDb(-90, -80, 12), 20);
  EXPECT_EQ(LineLevelCodeFromDb(20, -80, 12), 112);
}

TEST(DelayCodeFromMs, RoundingAndLimits) {
  struct Case {
    const char* text;
    int maxCode;
    int expected;
  };
  // The code is ms × 48 + 1, rounded to the nearest with an exact half going down. ms is first
  // limited to 1000 and the code to 1..maxCode. So 10.01 ms gives 481.48, then 481; 0.02 gives
  // 1.96, then 2; 0.03125 gives 2.5, then 2; 0.0313 gives 2.5024, then 3; 2500 ms gives 48001 even
  // with maxCode 100000.
  const Case cases[] = {
      {"0", 4800, 1},         {"100", 4800, 4800},   // 4801 limited
      {"99.98", 4800, 4800},  {"10.01", 4800, 481},  // fraction 0.48 dropped
      {"10", 4800, 481},      {"0.02", 4800, 2},     // 1.96 rounds up
      {"0.01", 4800, 1},      {"0.03125", 4800, 2},  // exactly .5 is not above it
      {"0.0313", 4800, 3},    {"-5", 4800, 1},
      {"1000", 48001, 48001}, {"2500", 100000, 48001},  // ms limited to 1000
      {"50", 1000, 1000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DelayCodeFromMs(Typed(c.text), c.maxCode), c.expected) << c.text;
  }
  EXPECT_EQ(DelayCodeFromMs(std::nan("")), 1);
}

// Code 1 (no delay, 0.00 ms) is the lowest the processor takes; nothing typed goes below it.
TEST(DelayCodeFromMs, NothingTypedGoesBelowNoDelay) {
  // -0.02 ms gives 0.04, which rounds to 0 and is lifted to code 1.
  const std::pair<const char*, int> cases[] = {
      {"-0.02", 1}, {"-5", 1}, {"-0.01", 1}, {"0", 1}, {"0.02", 2}, {"99.98", 4800},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(DelayCodeFromMs(Typed(text)), expected) << text;
}

TEST(CodeToValue, ArithmeticSurvivesAnyReceivedCode) {
  // These cases fix the formulas: gain is (code − 120)/10, volume is (code − 1000)/10, line level
  // is code − 100, delay is (code − 1)/48 ms, and 100 ms is 34 m. Gain, volume and delay match
  // double arithmetic at INT_MIN. Line level stays int, and INT_MIN stays INT_MIN rather than
  // wrapping.
  EXPECT_DOUBLE_EQ(GainDb(100), -2.0);
  EXPECT_DOUBLE_EQ(VolumeDb(400), -60.0);
  EXPECT_EQ(LineLevelDb(93), -7);
  EXPECT_DOUBLE_EQ(DelayMs(4801), 100.0);
  EXPECT_DOUBLE_EQ(DelayMetres(4801), 34.0);
  EXPECT_DOUBLE_EQ(GainDb(INT_MIN), (static_cast<double>(INT_MIN) - 120.0) / 10.0);
  EXPECT_DOUBLE_EQ(VolumeDb(INT_MIN), (static_cast<double>(INT_MIN) - 1000.0) / 10.0);
  EXPECT_DOUBLE_EQ(DelayMs(INT_MIN), (static_cast<double>(INT_MIN) - 1.0) / 48.0);
  EXPECT_EQ(LineLevelDb(INT_MIN), INT_MIN);
  EXPECT_EQ(LineLevelDb(INT_MAX), INT_MAX - 100);
}

struct FormatCase {
  std::function<std::string(int)> format;
  const char* name;
  int arg;
  const char* expected;
};

TEST(DisplayFormats, ShownTexts) {
  // FormatFreq shows four significant digits up to 9905 and whole hertz from 10003 on, and codes
  // outside 0..820 show as the table ends. FormatQ shows two decimals up to index 55 and one
  // decimal from 6.0 on. FormatGain does not clamp, so 300 shows 18.0. Delays are right-aligned in
  // six characters before the unit.
  const FormatCase cases[] = {
      {FormatFreq, "freq", 0, "10.00"},
      {FormatFreq, "freq", 3, "10.30"},
      {FormatFreq, "freq", 70, "19.93"},
      {FormatFreq, "freq", 233, "99.36"},
      {FormatFreq, "freq", 234, "100.3"},
      {FormatFreq, "freq", 467, "996.9"},
      {FormatFreq, "freq", 468, "1007"},
      {FormatFreq, "freq", 700, "9905"},
      {FormatFreq, "freq", 701, "10003"},
      {FormatFreq, "freq", 772, "20137"},
      {FormatFreq, "freq", 820, "32318"},
      {FormatFreq, "freq", -3, "10.00"},
      {FormatFreq, "freq", 5000, "32318"},
      {FormatQ, "q", 0, "0.25"},
      {FormatQ, "q", 30, "1.30"},
      {FormatQ, "q", 55, "5.70"},
      {FormatQ, "q", 56, "6.0"},
      {FormatQ, "q", 104, "81.0"},
      {FormatQ, "q", 105, "102.0"},
      {FormatQ, "q", -1, "0.25"},
      {FormatQ, "q", 999, "128.0"},
      {FormatGain, "gain", 120, "0.0"},
      {FormatGain, "gain", 175, "5.5"},
      {FormatGain, "gain", 100, "-2.0"},
      {FormatGain, "gain", 119, "-0.1"},
      {FormatGain, "gain", 0, "-12.0"},
      {FormatGain, "gain", 300, "18.0"},
      {FormatGainEntry, "gain entry", 175, "5.5"},
      {FormatGainEntry, "gain entry", 60, "-6.0"},
      {FormatVolume, "volume", 1000, "0.0"},
      {FormatVolume, "volume", 1033, "3.3"},
      {FormatVolume, "volume", 999, "-0.1"},
      {FormatVolume, "volume", 400, "-60.0"},
      {FormatVolume, "volume", 1060, "6.0"},
      {FormatLineLevel, "line", 93, "-7"},
      {FormatLineLevel, "line", 99, "-1"},
      {FormatLineLevel, "line", 100, "0"},
      {FormatLineLevel, "line", 106, "6"},
      {FormatLineLevel, "line", 40, "-60"},
      {FormatDelayMs, "delay ms", 1, "  0.00ms"},
      {FormatDelayMs, "delay ms", 481, " 10.00ms"},
      {FormatDelayMs, "delay ms", 4800, " 99.98ms"},
      {FormatDelayMs, "delay ms", 48001, "1000.00ms"},
      {FormatDelayMetres, "delay m", 1, "  0.00mt"},
      {FormatDelayMetres, "delay m", 4800, " 33.99mt"},
      {FormatDelayMetres, "delay m", 141, "  0.99mt"},
      {FormatRaw, "raw", -5, "-5"},
      {FormatRaw, "raw", 250, "250"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(c.format(c.arg), c.expected) << c.name << " " << c.arg;
}

// (INT_MIN − 120)/10 is -214748376.8 and (INT_MAX − 1000)/10 is 214748264.7. (INT_MIN − 1)/48 is
// -44739242.6875, shown to two decimals.
TEST(DisplayFormats, ExtremeReceivedCodesStillFormat) {
  EXPECT_EQ(FormatGain(INT_MIN), "-214748376.8");
  EXPECT_EQ(FormatVolume(INT_MAX), "214748264.7");
  EXPECT_EQ(FormatLineLevel(INT_MAX), "2147483547");
  EXPECT_EQ(FormatDelayMs(INT_MIN), "-44739242.69ms");
  EXPECT_EQ(FormatRaw(INT_MIN), "-2147483648");
}

}  // namespace
}  // namespace vemora
