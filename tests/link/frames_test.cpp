/*
 * Checks the byte layout of the two frame builders and of BuildOutputReport, which puts a frame
 * after a zero report ID in a kOutputReportSize buffer and fills the rest with a counting pattern.
 * Each table row is worked by hand: integer arguments are cut to their low 16 or 8 bits and
 * written most significant byte first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "link/frames.h"
#include "link/hid_transport.h"

namespace vemora {
namespace {

using Bytes = std::vector<uint8_t>;

// Turns a fixed-size frame into a vector so gtest can compare it with the expected bytes and print
// both on a mismatch.
template <std::size_t N>
Bytes ToBytes(const std::array<uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

TEST(FramesTest, ShortFrameCarriesLow16BitsBigEndian) {
  struct Case {
    int code;
    int value;
    Bytes expected;
  };
  // Worked rows: 8438 is 0x20F6, giving 20 F6; -1 keeps its low 16 bits as FF FF; 70000 is
  // 0x11170, so only 11 70 remain; 0x12345 keeps 23 45 and 0x1ABCD keeps AB CD.
  const Case cases[] = {
      {8438, 3, {0xFC, 0xFD, 0x0A, 0x01, 0x20, 0xF6, 0x00, 0x03, 0xFE, 0xFF}},
      {513, -1, {0xFC, 0xFD, 0x0A, 0x01, 0x02, 0x01, 0xFF, 0xFF, 0xFE, 0xFF}},
      {1285, 70000, {0xFC, 0xFD, 0x0A, 0x01, 0x05, 0x05, 0x11, 0x70, 0xFE, 0xFF}},
      {0, 65535, {0xFC, 0xFD, 0x0A, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFE, 0xFF}},
      {-2, -32768, {0xFC, 0xFD, 0x0A, 0x01, 0xFF, 0xFE, 0x80, 0x00, 0xFE, 0xFF}},
      {0x12345, 0x1ABCD, {0xFC, 0xFD, 0x0A, 0x01, 0x23, 0x45, 0xAB, 0xCD, 0xFE, 0xFF}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToBytes(BuildShortFrame(c.code, c.value)), c.expected)
        << "code " << c.code << " value " << c.value;
  }
}

TEST(FramesTest, LongFramePutsFlagAndExtraBeforeTheWords) {
  struct Case {
    int code, flag, word1, word2, word3, word4, extra;
    Bytes expected;
  };
  const Case cases[] = {
      // Output 1, band 1: on, type 3, Q 38, gain 120, frequency 92.
      {545,
       1,
       3,
       38,
       120,
       92,
       0,
       {0xFC, 0xFD, 0x12, 0x01, 0x02, 0x21, 0x01, 0x00, 0x00, 0x03, 0x00, 0x26, 0x00, 0x78, 0x00,
        0x5C, 0xFE, 0xFF}},
      // Flag and extra keep only their low byte; words their low 16 bits.
      {1201,
       0x1A5,
       -1,
       70000,
       0x8000,
       0,
       0x2FE,
       {0xFC, 0xFD, 0x12, 0x01, 0x04, 0xB1, 0xA5, 0xFE, 0xFF, 0xFF, 0x11, 0x70, 0x80, 0x00, 0x00,
        0x00, 0xFE, 0xFF}},
      {-1,
       -1,
       1,
       2,
       3,
       4,
       -1,
       {0xFC, 0xFD, 0x12, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00,
        0x04, 0xFE, 0xFF}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToBytes(BuildLongFrame(c.code, c.flag, c.word1, c.word2, c.word3, c.word4, c.extra)),
              c.expected)
        << "code " << c.code;
  }
}

TEST(OutputReportTest, FrameFollowsReportIdAndCountingFillerFollowsFrame) {
  const ShortFrame frame = BuildShortFrame(8438, 3);
  uint8_t report[kOutputReportSize];
  // Pre-filling with 0xAA shows that every byte is rewritten, the filler included, and none is
  // left from before.
  std::fill(std::begin(report), std::end(report), 0xAA);
  BuildOutputReport(frame.data(), frame.size(), report);

  Bytes expected = {0x00, 0xFC, 0xFD, 0x0A, 0x01, 0x20, 0xF6, 0x00, 0x03, 0xFE, 0xFF};
  // From the byte after the frame on, byte k holds k + 1, so position 11 holds 0x0C and the last
  // one, position 64, holds 0x41 (65).
  for (std::size_t k = 11; k < kOutputReportSize; ++k) expected.push_back(uint8_t(k + 1));
  ASSERT_EQ(expected.size(), 65u);
  EXPECT_EQ(Bytes(report, report + kOutputReportSize), expected);
  EXPECT_EQ(report[11], 0x0C);
  EXPECT_EQ(report[12], 0x0D);
  EXPECT_EQ(report[64], 0x41);
}

TEST(OutputReportTest, LongFrameLeavesFillerFromByte19) {
  const LongFrame frame = BuildLongFrame(581, 1, 3, 38, 120, 92, 0);
  uint8_t report[kOutputReportSize];
  BuildOutputReport(frame.data(), frame.size(), report);
  EXPECT_EQ(report[0], 0x00);
  EXPECT_EQ(Bytes(report + 1, report + 19), ToBytes(frame));
  // The 18-byte frame fills positions 1 to 18, so the counting filler starts at position 19 with
  // 0x14 (20).
  EXPECT_EQ(report[19], 0x14);
  EXPECT_EQ(report[64], 0x41);
}

TEST(OutputReportTest, OversizedInputIsCutAtTheReportEnd) {
  uint8_t big[100];
  // The input is longer than the 64 bytes after the report ID, so the report keeps only the first
  // 64 and position 64 holds big[63].
  for (std::size_t i = 0; i < sizeof big; ++i) big[i] = uint8_t(0x80 + i);
  uint8_t report[kOutputReportSize];
  BuildOutputReport(big, sizeof big, report);
  EXPECT_EQ(report[0], 0x00);
  EXPECT_EQ(report[1], 0x80);
  EXPECT_EQ(report[64], uint8_t(0x80 + 63));
}

}  // namespace
}  // namespace vemora
