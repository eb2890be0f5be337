/*
 * Checks FrameParser, which takes raw bytes into a fixed ring (Feed, Buffered) and decodes frames
 * between the marks 0xFC 0xFD and 0xFE 0xFF into a DeviceMessage, either one per ParseOne or all
 * of them through FeedAndParseAll's callback. Byte 2 gives the frame length and byte 3 its type;
 * the cases cover 10-byte plain frames, 16- and 18-byte word frames, and byte frames of 16 to 32
 * bytes. The parser keeps one message across frames, so a field that a frame doesn't carry keeps
 * the previous frame's value. The tests also require that noise and malformed frames are dropped
 * without losing the next frame, that frames split at any point are reassembled, that batches
 * larger than the ring lose nothing, and that ring counters may wrap.
 */
#include "link/frame_parser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>
#include <vector>

#include "link/frames.h"

namespace vemora {

// Field-by-field equality, bytes included, so EXPECT_EQ can compare whole messages and vectors of
// them.
bool operator==(const DeviceMessage& a, const DeviceMessage& b) {
  return std::tie(a.code, a.flag, a.word1, a.word2, a.word3, a.word4, a.extra, a.bytes) ==
         std::tie(b.code, b.flag, b.word1, b.word2, b.word3, b.word4, b.extra, b.bytes);
}

// Lets gtest print a failing message as its fields.
void PrintTo(const DeviceMessage& m, std::ostream* os) {
  *os << "{code " << m.code << " flag " << m.flag << " words " << m.word1 << "," << m.word2 << ","
      << m.word3 << "," << m.word4 << " extra " << m.extra << " bytes";
  for (uint8_t b : m.bytes) *os << " " << int(b);
  *os << "}";
}

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

DeviceMessage Msg(int code, int flag, int w1, int w2, int w3, int w4, int extra,
                  std::vector<uint8_t> bytes = {}) {
  DeviceMessage m;
  m.code = code;
  m.flag = flag;
  m.word1 = w1;
  m.word2 = w2;
  m.word3 = w3;
  m.word4 = w4;
  m.extra = extra;
  // Copies at most as many bytes as the message's array holds; the rest keep what default
  // construction gave them.
  for (std::size_t i = 0; i < bytes.size() && i < m.bytes.size(); ++i) m.bytes[i] = bytes[i];
  return m;
}

// Takes the parser by reference, so a test can feed several batches into one parser and see the
// state carried between them.
std::vector<DeviceMessage> ParseAll(FrameParser& parser, const Bytes& bytes) {
  std::vector<DeviceMessage> out;
  parser.FeedAndParseAll(bytes.data(), bytes.size(),
                         [&](const DeviceMessage& m) { out.push_back(m); });
  return out;
}

// Uses a fresh parser on each call, for cases that must decode from a clean start.
std::vector<DeviceMessage> ParseAll(const Bytes& bytes) {
  FrameParser parser;
  return ParseAll(parser, bytes);
}

Bytes Counting(uint8_t first, std::size_t n) {
  Bytes b;
  for (std::size_t i = 0; i < n; ++i) b.push_back(uint8_t(first + i));
  return b;
}

// The expected messages show the layouts. A plain frame has its code in bytes 4-5 and word1 in
// 6-7. kFull has code in 4-5, flag in 6, extra in 7 and word1 to word4 big-endian in 8-15. kWords
// has code in 4-5 and the four words in 6-13.
const Bytes kPlain = {0xFC, 0xFD, 0x0A, 0x01, 0x12, 0x34, 0x56, 0x78, 0xFE, 0xFF};
const Bytes kFull = {0xFC, 0xFD, 0x12, 0xEE, 0x02, 0x21, 0x01, 0x00, 0x00,
                     0x03, 0x00, 0x26, 0x00, 0x78, 0x00, 0x5C, 0xFE, 0xFF};
const Bytes kWords = {0xFC, 0xFD, 0x10, 0xEE, 0x07, 0x62, 0x41, 0x42,
                      0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0xFE, 0xFF};

TEST(FrameParserTest, EachReplyKindDecodes) {
  struct Case {
    const char* name;
    Bytes bytes;
    DeviceMessage expected;
  };
  // The unsigned case shows that 0xFFFF stays 65535 and 0x8000 stays 32768 instead of turning
  // negative. The byte cases show the payload is the length minus 8; for example, 0x18 = 24 gives
  // 16 bytes.
  const Case cases[] = {
      {"plain", kPlain, Msg(0x1234, 0, 0x5678, 0, 0, 0, 0)},
      {"plain of any type",
       {0xFC, 0xFD, 0x0A, 0x33, 0x20, 0xF6, 0x00, 0x01, 0xFE, 0xFF},
       Msg(8438, 0, 1, 0, 0, 0, 0)},
      {"full: output 1 band 1", kFull, Msg(545, 1, 3, 38, 120, 92, 0)},
      {"words: preset name", kWords, Msg(1890, 0, 0x4142, 0x4344, 0x4546, 0x4748, 0)},
      {"words are unsigned",
       {0xFC, 0xFD, 0x12, 0xEE, 0x02, 0x01, 0xFF, 0x80, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00, 0x7F,
        0xFF, 0xFE, 0xFF},
       Msg(513, 255, 65535, 32768, 0, 32767, 128)},
      {"bytes 16", Cat({{0xFC, 0xFD, 0x10, 0xFA, 0x11, 0x22}, Counting(1, 8), {0xFE, 0xFF}}),
       Msg(0x1122, 0, 0, 0, 0, 0, 0, Counting(1, 8))},
      {"bytes 24", Cat({{0xFC, 0xFD, 0x18, 0xFA, 0x11, 0x23}, Counting(1, 16), {0xFE, 0xFF}}),
       Msg(0x1123, 0, 0, 0, 0, 0, 0, Counting(1, 16))},
      {"bytes 28", Cat({{0xFC, 0xFD, 0x1C, 0xFA, 0x11, 0x24}, Counting(1, 20), {0xFE, 0xFF}}),
       Msg(0x1124, 0, 0, 0, 0, 0, 0, Counting(1, 20))},
      {"bytes 32", Cat({{0xFC, 0xFD, 0x20, 0xFB, 0xFF, 0xFF}, Counting(1, 24), {0xFE, 0xFF}}),
       Msg(0xFFFF, 0, 0, 0, 0, 0, 0, Counting(1, 24))},
      {"garbage before the start mark", Cat({{0x00, 0xFE, 0x13, 0xFC, 0x99, 0xFD}, kPlain}),
       Msg(0x1234, 0, 0x5678, 0, 0, 0, 0)},
      {"second start mark restarts the frame",
       Cat({{0xFC, 0xFD, 0x12, 0xEE, 0x05, 0x05, 0x01}, kPlain}),
       Msg(0x1234, 0, 0x5678, 0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseAll(c.bytes), std::vector<DeviceMessage>{c.expected}) << c.name;
  }
}

TEST(FrameParserTest, MalformedRepliesAreDroppedAndTheNextOneStillParses) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Each case is one reason to reject a frame: a length over 32, a length or type that doesn't
  // match where the end mark falls, an unknown type byte, a start that runs past 32 bytes, or an
  // end mark with no start.
  const Case cases[] = {
      // The end mark is not escaped: word2 = 0xFEFF ends the frame at byte 9.
      {"word2 is 0xFEFF",
       {0xFC, 0xFD, 0x10, 0xEE, 0x02, 0x01, 0x00, 0x05, 0xFE, 0xFF, 0x00, 0x07, 0x00, 0x08, 0xFE,
        0xFF}},
      {"length 40", Cat({{0xFC, 0xFD, 0x28, 0xFB, 0x01, 0x01}, Bytes(32, 0x00), {0xFE, 0xFF}})},
      {"length 40 at a plain end", {0xFC, 0xFD, 0x28, 0x01, 0x01, 0x01, 0x00, 0x01, 0xFE, 0xFF}},
      {"type and length disagree",
       Cat({{0xFC, 0xFD, 0x12, 0xFA, 0x02, 0x21}, Bytes(10, 0x01), {0xFE, 0xFF}})},
      {"length byte disagrees with end mark",
       {0xFC, 0xFD, 0x12, 0x01, 0x12, 0x34, 0x56, 0x78, 0xFE, 0xFF}},
      {"unknown type", Cat({{0xFC, 0xFD, 0x10, 0x55, 0x02, 0x21}, Bytes(8, 0x01), {0xFE, 0xFF}})},
      {"end mark past 32 bytes",
       Cat({{0xFC, 0xFD, 0x20, 0xFB, 0x01, 0x01}, Bytes(26, 0x01), {0xFE, 0xFF}})},
      {"end mark without start", {0x0A, 0x01, 0x12, 0x34, 0x56, 0x78, 0xFE, 0xFF}},
      {"32 bytes without end mark", Cat({{0xFC, 0xFD, 0x0A, 0x01}, Bytes(40, 0x00)})},
  };
  // A plain frame with code 0x002A = 42 and word1 7, used to show that the parser has recovered.
  const Bytes next = {0xFC, 0xFD, 0x0A, 0x01, 0x00, 0x2A, 0x00, 0x07, 0xFE, 0xFF};
  for (const Case& c : cases) {
    FrameParser parser;
    // The same parser then receives the good frame, so any state the bad bytes left behind must
    // not swallow it.
    EXPECT_TRUE(ParseAll(parser, c.bytes).empty()) << c.name;
    EXPECT_EQ(ParseAll(parser, next), std::vector<DeviceMessage>{Msg(42, 0, 7, 0, 0, 0, 0)})
        << c.name;
    // Also when both arrive in one batch.
    EXPECT_EQ(ParseAll(Cat({c.bytes, next})), std::vector<DeviceMessage>{Msg(42, 0, 7, 0, 0, 0, 0)})
        << c.name;
  }
}

TEST(FrameParserTest, CutShortReplyIsNotCompletedWithBytesOfAnEarlierFrame) {
  // The buffer still holds the earlier reply's end mark at bytes 8, 9 (plain) or 14, 15 (words).
  struct Case {
    const char* name;
    Bytes earlier;
    Bytes cut;
  };
  // In both cut frames the end mark comes before the length byte says it should: at 8 bytes of 10,
  // and at 11 of 16. Reading the ring at the full length would find the earlier reply's mark.
  const Case cases[] = {
      {"plain", kPlain, {0xFC, 0xFD, 0x0A, 0x01, 0x02, 0x01, 0xFE, 0xFF}},
      {"words", kWords, {0xFC, 0xFD, 0x10, 0xEE, 0x02, 0x01, 0x00, 0x05, 0x00, 0xFE, 0xFF}},
  };
  for (const Case& c : cases) {
    FrameParser parser;
    EXPECT_EQ(ParseAll(parser, c.earlier).size(), 1u) << c.name;
    EXPECT_TRUE(ParseAll(parser, c.cut).empty()) << c.name;
  }
}

TEST(FrameParserTest, FieldsNotCarriedKeepThePreviousReplysValues) {
  const Bytes plain = {0xFC, 0xFD, 0x0A, 0x01, 0x02, 0x01, 0x03, 0xE8, 0xFE, 0xFF};
  const Bytes bytes16 =
      Cat({{0xFC, 0xFD, 0x10, 0xFA, 0x00, 0x09}, Counting(0xA0, 8), {0xFE, 0xFF}});
  // Plain sets code 513 and word1 1000 (0x03E8) but keeps flag 1 and words 2-4 from kFull. The
  // byte frame sets code 9 and the bytes and keeps the rest. kWords sets the code and four words
  // and keeps flag 1 and the bytes.
  const std::vector<DeviceMessage> expected = {
      Msg(545, 1, 3, 38, 120, 92, 0),
      Msg(513, 1, 1000, 38, 120, 92, 0),
      Msg(9, 1, 1000, 38, 120, 92, 0, Counting(0xA0, 8)),
      Msg(1890, 1, 0x4142, 0x4344, 0x4546, 0x4748, 0, Counting(0xA0, 8)),
  };
  EXPECT_EQ(ParseAll(Cat({kFull, plain, bytes16, kWords})), expected);
}

TEST(FrameParserTest, EveryFrameOfAPackedBatchIsDeliveredInOrder) {
  Bytes batch;
  std::vector<DeviceMessage> expected;
  for (int i = 0; i < 12; ++i) {
    const LongFrame f = BuildLongFrame(545 + i, i & 1, i, 2 * i, 3 * i, 4 * i, i);
    Bytes reply(f.begin(), f.end());
    // Byte 3 is forced to 0xEE so each long frame decodes as a reply carrying a flag, extra and
    // four words.
    reply[3] = 0xEE;
    batch.insert(batch.end(), reply.begin(), reply.end());
    expected.push_back(Msg(545 + i, i & 1, i, 2 * i, 3 * i, 4 * i, i));
    const ShortFrame s = BuildShortFrame(1105 + i, i);
    batch.insert(batch.end(), s.begin(), s.end());
    // The short frame carries only code and word1 (i here), so its expected message keeps flag,
    // words 2-4 and extra from the long frame before it.
    expected.push_back(Msg(1105 + i, i & 1, i, 2 * i, 3 * i, 4 * i, i));
  }
  // All 24 frames must fit in one batch of at most 512 bytes.
  ASSERT_LE(batch.size(), 512u);
  EXPECT_EQ(ParseAll(batch), expected);
}

TEST(FrameParserTest, ParseOneStopsAfterOneFrameAndLeavesTheRest) {
  FrameParser parser;
  const Bytes batch = Cat({kPlain, kFull});
  // Feed returns how many bytes it took, all of them here. ParseOne then consumes only kPlain's
  // bytes and leaves kFull's 18 buffered.
  ASSERT_EQ(parser.Feed(batch.data(), batch.size()), batch.size());
  EXPECT_TRUE(parser.ParseOne());
  EXPECT_EQ(parser.Message().code, 0x1234);
  EXPECT_EQ(parser.Buffered(), kFull.size());
  EXPECT_TRUE(parser.ParseOne());
  EXPECT_EQ(parser.Message().code, 545);
  EXPECT_FALSE(parser.ParseOne());
}

TEST(FrameParserTest, FrameSplitAtAnyPointIsAssembled) {
  // Two noise bytes lead the stream; the expected list comes from an uncut parse, which must
  // itself give three messages.
  const Bytes stream = Cat({{0x00, 0x11}, kFull, kPlain, kWords});
  const std::vector<DeviceMessage> expected = ParseAll(stream);
  ASSERT_EQ(expected.size(), 3u);
  for (std::size_t cut1 = 0; cut1 <= stream.size(); ++cut1) {
    // cut1 takes every position and cut2 every fifth one from cut1. This covers frames split once
    // or twice, and includes an empty middle batch when cut2 equals cut1.
    for (std::size_t cut2 = cut1; cut2 <= stream.size(); cut2 += 5) {
      FrameParser parser;
      std::vector<DeviceMessage> got =
          ParseAll(parser, Bytes(stream.begin(), stream.begin() + cut1));
      for (const auto& m : ParseAll(parser, Bytes(stream.begin() + cut1, stream.begin() + cut2))) {
        got.push_back(m);
      }
      for (const auto& m : ParseAll(parser, Bytes(stream.begin() + cut2, stream.end()))) {
        got.push_back(m);
      }
      EXPECT_EQ(got, expected) << "cuts " << cut1 << ", " << cut2;
    }
  }
}

TEST(FrameParserTest, BatchLargerThanTheRingLosesNothing) {
  Bytes batch;
  constexpr int kFrames = 2000;  // 20000 bytes, well past 8192
  for (int i = 0; i < kFrames; ++i) {
    const ShortFrame f = BuildShortFrame(i, 3 * i);
    batch.insert(batch.end(), f.begin(), f.end());
  }
  // All 20000 bytes are offered at once, so FeedAndParseAll must alternate feeding and parsing for
  // every frame to come out.
  const std::vector<DeviceMessage> got = ParseAll(batch);
  ASSERT_EQ(got.size(), std::size_t(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    EXPECT_EQ(got[i].code, i);
    EXPECT_EQ(got[i].word1, (3 * i) & 0xFFFF);
  }
}

TEST(FrameParserTest, FeedNeverOverwritesUnreadBytes) {
  FrameParser parser;
  const Bytes plain = kPlain;
  std::size_t taken = 0;
  // 900 frames offer 9000 bytes, more than the ring holds; Feed takes only what fits, and after
  // that nothing.
  for (int i = 0; i < 900; ++i) taken += parser.Feed(plain.data(), plain.size());
  EXPECT_EQ(taken, ReceiveRing::kCapacity);
  EXPECT_EQ(parser.Feed(plain.data(), plain.size()), 0u);
  // The 819 whole frames that fit come out intact; the cut last one waits for its rest.
  int frames = 0;
  // 819 × 10 + 2 bytes fill the ring, so the frame that didn't fit has only its FC FD buffered;
  // the loop runs until nothing is left buffered.
  while (parser.Buffered() > 0) {
    if (parser.ParseOne()) {
      ++frames;
      EXPECT_EQ(parser.Message(), Msg(0x1234, 0, 0x5678, 0, 0, 0, 0));
    }
  }
  EXPECT_EQ(frames, 819);
  // Bytes 2 onward complete that cut frame, which then decodes as one message.
  const Bytes rest(plain.begin() + 2, plain.end());
  EXPECT_EQ(ParseAll(parser, rest).size(), 1u);
}

TEST(FrameParserTest, RingCountersMayWrap) {
  // Starts the ring counters 26 below the 32-bit limit, so ten 18-byte frames pass the wrap inside
  // the second frame (bytes 18 to 35).
  FrameParser parser(0xFFFFFFFFu - 25);
  std::vector<DeviceMessage> got;
  for (int i = 0; i < 10; ++i) {
    for (const auto& m : ParseAll(parser, kFull)) got.push_back(m);
  }
  EXPECT_EQ(got, std::vector<DeviceMessage>(10, Msg(545, 1, 3, 38, 120, 92, 0)));
}

TEST(FrameParserTest, ResetDropsAPartialFrame) {
  FrameParser parser;
  // The first 9 bytes of kFull leave a frame open.
  EXPECT_TRUE(ParseAll(parser, Bytes(kFull.begin(), kFull.begin() + 9)).empty());
  parser.Reset();
  // After Reset, the tail has no start mark of its own and yields nothing, while kPlain right
  // after still decodes.
  EXPECT_TRUE(ParseAll(parser, Bytes(kFull.begin() + 9, kFull.end())).empty());
  EXPECT_EQ(ParseAll(parser, kPlain).size(), 1u);
}

}  // namespace
}  // namespace vemora
