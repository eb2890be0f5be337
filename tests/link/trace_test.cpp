/*
 * Tests the trace helpers. ParseHexBytes turns hex text into bytes, or into an error naming the
 * bad character and its offset. DecodeReplies splits received bytes into device messages, which
 * FormatReplyLine prints one per line. ReportTracer stamps each sent or received record with the
 * milliseconds since it was built on a VirtualClock, then passes the line to a callback or writes
 * it to a file. FormatTraceLine masks login password words wherever the login frame sits in the
 * bytes.
 */
#include "link/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/clock.h"

namespace vemora {
namespace {

using Bytes = std::vector<uint8_t>;

// Whitespace may even split the two digits of a byte, as in "F\nC". Upper and lower case digits
// are both accepted.
TEST(HexTextTest, ParsesPairsAcrossAnyWhitespace) {
  const std::pair<const char*, Bytes> cases[] = {
      {"", {}},
      {" \n\t", {}},
      {"fc FD 0a", {0xFC, 0xFD, 0x0A}},
      {"FCFD0A01", {0xFC, 0xFD, 0x0A, 0x01}},
      {"F\nC  F D\r\n", {0xFC, 0xFD}},
      {"00ff", {0x00, 0xFF}},
  };
  for (const auto& [text, bytes] : cases) {
    SCOPED_TRACE(text);
    std::string error;
    const auto got = ParseHexBytes(text, &error);
    ASSERT_TRUE(got.has_value()) << error;
    EXPECT_EQ(*got, bytes);
  }
}

// Offsets count every character from the start, spaces included: the 'G' in "FC FD 0G" is at
// offset 7. A zero byte is reported by its value rather than as a character.
TEST(HexTextTest, RejectsNonHexAndOddDigitCounts) {
  const std::pair<std::string, std::string> cases[] = {
      {"FC FD 0G", "not a hex digit: 'G' at offset 7"},
      {"0xFC", "not a hex digit: 'x' at offset 1"},
      {"FC,FD", "not a hex digit: ',' at offset 2"},
      {std::string("FC\0FD", 5), "not a hex digit: byte 0x00 at offset 2"},
      {"FC F", "odd number of hex digits: the last byte has only one"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(ParseHexBytes(text, &error).has_value());
    EXPECT_EQ(error, message);
  }
}

TEST(DecodeTest, EveryCompleteReplyBecomesOneLine) {
  // The two leading garbage bytes, the frame whose length byte is 0x28 but which ends after eight
  // bytes, and the trailing half frame all give no line. Only the three well-formed replies are
  // printed. For example, code bytes 12 34 read as 0x1234 = 4660 and 07 11 as 0x0711 = 1809.
  const auto bytes = ParseHexBytes(
      // garbage, a plain reply, a full reply (output 1 band 1), a frame with a bad length,
      // a word reply, half a frame
      "00 11 FC FD 0A 01 12 34 56 78 FE FF "
      "FC FD 12 EE 02 21 01 00 00 03 00 26 00 78 00 5C FE FF "
      "FC FD 28 EE 00 01 FE FF "
      "FC FD 10 EE 07 11 00 03 08 05 00 00 00 00 FE FF "
      "FC FD 0A 01 20");
  ASSERT_TRUE(bytes.has_value());
  std::vector<std::string> lines;
  for (const DeviceMessage& m : DecodeReplies(*bytes)) lines.push_back(FormatReplyLine(m));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "code=4660 flag=0 w1=22136 w2=0 w3=0 w4=0 extra=0",
                       "code=545 flag=1 w1=3 w2=38 w3=120 w4=92 extra=0",
                       // fields the word reply does not carry keep the previous values
                       "code=1809 flag=1 w1=3 w2=2053 w3=0 w4=0 extra=0",
                   }));
}

TEST(TraceTest, LinesCarryTimeDirectionBytesAndRefusals) {
  VirtualClock clock;
  clock.Advance(5000);  // times count from the tracer's start
  std::vector<std::string> lines;
  ReportTracer tracer(clock, [&](const std::string& line) { lines.push_back(line); });
  const uint8_t frame[] = {0xFC, 0xFD, 0x0A, 0x01, 0x20, 0xF6, 0x00, 0x03, 0xFE, 0xFF};
  // A pending write prints like a sent one. The refused kWriteBusy record below adds its code as
  // "(not sent: -3)".
  tracer.Record(TraceDirection::kSent, frame, sizeof frame, kWritePending);
  clock.Advance(1234567);
  tracer.Record(TraceDirection::kReceived, frame, 2);
  tracer.Record(TraceDirection::kSent, frame, 1, kWriteBusy);
  // Times are right-aligned in a nine-character field. 1234567 ms is counted from the tracer's
  // start, not from the clock's earlier 5000.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[        0 ms] > FC FD 0A 01 20 F6 00 03 FE FF",
                       "[  1234567 ms] < FC FD",
                       "[  1234567 ms] > FC  (not sent: -3)",
                   }));
}

// A login's password words never reach a trace, whichever role and wherever the frame sits
// in a batch; every other frame is shown whole.
TEST(TraceTest, LoginPasswordWordsAreMasked) {
  // A login frame. Bytes 4 and 5 form the code: 06 08 is 1544, and changing byte 5 gives 06 0A
  // (1546) or 06 09 (1545). The eight bytes after "01 00" are masked for 1544 and 1546 only.
  const Bytes user = {0xFC, 0xFD, 0x12, 0x01, 0x06, 0x08, 0x01, 0x00, 0x00,
                      0x0E, 0x00, 0x09, 0x00, 0x0F, 0x00, 0x06, 0xFE, 0xFF};
  Bytes supervisor = user;
  supervisor[5] = 0x0A;
  Bytes other = user;
  other[5] = 0x09;  // 1545 carries no password
  const std::string masked = "01 00 ** ** ** ** ** ** ** ** FE FF";
  EXPECT_EQ(FormatTraceLine(0, TraceDirection::kSent, user.data(), user.size()),
            "[        0 ms] > FC FD 12 01 06 08 " + masked);
  EXPECT_EQ(FormatTraceLine(0, TraceDirection::kSent, supervisor.data(), supervisor.size()),
            "[        0 ms] > FC FD 12 01 06 0A " + masked);
  EXPECT_EQ(FormatTraceLine(0, TraceDirection::kSent, other.data(), other.size()),
            "[        0 ms] > " + HexBytes(other.data(), other.size()));
  // Received bytes are masked too. The login frame is still found after a stray 00 byte and a
  // complete earlier frame.
  Bytes batch = {0x00, 0xFC, 0xFD, 0x0A, 0x01, 0x20, 0xF6, 0x00, 0x03, 0xFE, 0xFF};
  batch.insert(batch.end(), supervisor.begin(), supervisor.end());
  const std::string line =
      FormatTraceLine(0, TraceDirection::kReceived, batch.data(), batch.size());
  EXPECT_EQ(line, "[        0 ms] < 00 FC FD 0A 01 20 F6 00 03 FE FF FC FD 12 01 06 0A " + masked);
}

TEST(TraceTest, FileOutputGetsOneLinePerRecord) {
  VirtualClock clock;
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // Lines go straight to the file. Hook() returns a callable with the same direction, bytes, count
  // and result arguments as Record.
  ReportTracer tracer(clock, file);
  TraceHook hook = tracer.Hook();
  const uint8_t bytes[] = {0x01, 0xAB};
  hook(TraceDirection::kReceived, bytes, 2, kWriteOk);
  clock.Advance(7);
  hook(TraceDirection::kSent, bytes, 1, kWriteOk);
  std::rewind(file);
  char buffer[256] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  // Each record ends with a newline, and the time counts from the tracer's construction at clock
  // zero.
  EXPECT_EQ(std::string(buffer, n), "[        0 ms] < 01 AB\n[        7 ms] > 01\n");
}

}  // namespace
}  // namespace vemora
