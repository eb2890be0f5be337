/*
 * Tests the simulated processor used in place of the device. It parses command frames written as
 * reports, updates a stored setup and acknowledges each command with code 8440. It answers a sync
 * request (8438 with value 3) with every parameter reply followed by 8435, and delivers replies
 * later through PumpPending, the Qt event loop or a supplied scheduler. ShortCmd and LongCmd build
 * the 10- and 18-byte command frames, DecodeStream reads replies back out of the captured bytes,
 * and the fixture keeps both the individual reports and their concatenation. Further tests cover
 * ganging, range counting, malformed frames, report shapes, unplugging, locking, presets and the
 * ranges of the built-in setups.
 */
#include "simulator/virtual_processor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/setup.h"
#include "model/state_fields.h"

namespace vemora {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds a 10-byte frame: two start marks, a length byte equal to the whole frame size, frame type
// 1, the code and one value as big-endian 16-bit words, then two end marks. A value of -1 masks to
// bytes FF FF, which is how the noise gate case sends 65535.
Bytes ShortCmd(int code, int value) {
  return {0xFC,
          0xFD,
          0x0A,
          0x01,
          static_cast<uint8_t>((code >> 8) & 0xFF),
          static_cast<uint8_t>(code & 0xFF),
          static_cast<uint8_t>((value >> 8) & 0xFF),
          static_cast<uint8_t>(value & 0xFF),
          0xFE,
          0xFF};
}

// Builds an 18-byte frame (length byte 0x12). After the code come a flag byte and an extra byte,
// then four big-endian words and the end marks; only the low byte of flag and extra is kept.
Bytes LongCmd(int code, int flag, int w1, int w2, int w3, int w4, int extra) {
  Bytes f = {0xFC,
             0xFD,
             0x12,
             0x01,
             static_cast<uint8_t>((code >> 8) & 0xFF),
             static_cast<uint8_t>(code & 0xFF),
             static_cast<uint8_t>(flag & 0xFF),
             static_cast<uint8_t>(extra & 0xFF)};
  for (int w : {w1, w2, w3, w4}) {
    f.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
    f.push_back(static_cast<uint8_t>(w & 0xFF));
  }
  f.push_back(0xFE);
  f.push_back(0xFF);
  return f;
}

// The long form with flag 1 and no extra byte, for commands that only use the words.
Bytes Long4(int code, int w1, int w2 = 0, int w3 = 0, int w4 = 0) {
  return LongCmd(code, 1, w1, w2, w3, w4, 0);
}

// A reply as this test reads it off the byte stream.
struct Reply {
  int code = 0;
  int length = 0;
  int flag = 0;
  int extra = 0;
  std::array<int, 4> words{};
};

// Finds whole frames by their marks and length; counts bytes outside frames.
std::vector<Reply> DecodeStream(const Bytes& s, std::size_t* outside = nullptr) {
  std::vector<Reply> replies;
  std::size_t skipped = 0;
  std::size_t i = 0;
  auto word = [&s](std::size_t at) { return (s[at] << 8) | s[at + 1]; };
  while (i < s.size()) {
    // A start needs both marks and at least four bytes remaining, so the length byte can be read.
    const bool start = i + 3 < s.size() && s[i] == 0xFC && s[i + 1] == 0xFD;
    const std::size_t len = start ? s[i + 2] : 0;
    // Only lengths 10, 16 and 18 are accepted, and the whole frame must be present and end with FE
    // FF. Anything else advances a single byte and counts it as outside, so bytes before a frame
    // are skipped one at a time until its marks line up.
    if (start && (len == 10 || len == 16 || len == 18) && i + len <= s.size() &&
        s[i + len - 2] == 0xFE && s[i + len - 1] == 0xFF) {
      Reply r;
      r.code = word(i + 4);
      r.length = static_cast<int>(len);
      // In a 10-byte reply one word sits at offset 6. A 16-byte reply has four words from offset
      // 6. An 18-byte reply puts flag and extra at offsets 6 and 7 and the four words from offset
      // 8.
      if (len == 10) {
        r.words[0] = word(i + 6);
      } else if (len == 16) {
        for (int w = 0; w < 4; ++w) r.words[w] = word(i + 6 + 2 * w);
      } else {
        r.flag = s[i + 6];
        r.extra = s[i + 7];
        for (int w = 0; w < 4; ++w) r.words[w] = word(i + 8 + 2 * w);
      }
      replies.push_back(r);
      // Jumps over the whole frame, so none of its bytes is rescanned as a possible start.
      i += len;
    } else {
      ++skipped;
      ++i;
    }
  }
  if (outside) *outside = skipped;
  return replies;
}

// Codes in arrival order, for checks where order matters.
std::vector<int> Codes(const std::vector<Reply>& replies) {
  std::vector<int> codes;
  for (const Reply& r : replies) codes.push_back(r.code);
  return codes;
}

const Reply* Find(const std::vector<Reply>& replies, int code) {
  for (const Reply& r : replies) {
    if (r.code == code) return &r;
  }
  return nullptr;
}

class VirtualProcessorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Manual delivery holds replies until PumpPending, so each test decides when they arrive.
    vp.SetDelivery(VirtualProcessor::Delivery::kManual);
    // Every delivered report is kept both on its own and appended to one stream. The shape tests
    // compare the two views.
    vp.SetBytesHandler([this](const uint8_t* data, std::size_t size) {
      reports.emplace_back(data, data + size);
      stream.insert(stream.end(), data, data + size);
    });
    vp.SetGoneHandler([this] { ++goneCalls; });
    ASSERT_EQ(vp.Open(), kOpenOk);
  }

  // Writes the frame as given, without padding, and returns the write status.
  int Send(const Bytes& frame) { return vp.WriteReport(frame.data(), frame.size()); }

  // Delivers what is pending and decodes it; clears the capture.
  std::vector<Reply> Replies(std::size_t* outside = nullptr) {
    // Pumps first, so replies queued by earlier sends are included. Clearing afterwards limits
    // each call's result to what arrived since the previous call.
    vp.PumpPending();
    std::vector<Reply> replies = DecodeStream(stream, outside);
    stream.clear();
    reports.clear();
    return replies;
  }

  // A sync request is code 8438 with value 3. Value 2 is ignored, as the malformed-frame test
  // shows.
  std::vector<Reply> Sync() {
    EXPECT_EQ(Send(ShortCmd(8438, 3)), kWriteOk);
    return Replies();
  }

  VirtualProcessor vp;
  Bytes stream;
  std::vector<Bytes> reports;
  int goneCalls = 0;
};

// Every code the editor's dispatcher handles, except the acknowledgement 8440.
std::multiset<int> SyncCodes() {
  // Single codes come first, then runs of twelve, one per output: 513 to 524, and for each band b
  // the codes 545 + 16b to 556 + 16b. The preset names add 1890, 1891 and 1893 to 1906.
  std::multiset<int> codes = {257,  260,  261,  273,  276,  277,  289,  292,  293,  305,  321,
                              337,  353,  369,  373,  385,  386,  438,  441,  1121, 1122, 1123,
                              1125, 1285, 1286, 1543, 1890, 1891, 4102, 4113, 4119, 8435, 8438};
  auto range = [&codes](int first, int last) {
    for (int c = first; c <= last; ++c) codes.insert(c);
  };
  range(513, 524);
  for (int b = 0; b < 12; ++b) range(545 + 16 * b, 556 + 16 * b);
  range(1105, 1116);
  range(1137, 1148);
  range(1153, 1164);
  range(1169, 1180);
  range(1201, 1212);
  range(1217, 1228);
  range(1345, 1348);
  range(1361, 1366);
  range(1809, 1820);
  range(1893, 1906);
  range(4097, 4101);
  return codes;
}

TEST_F(VirtualProcessorTest, SyncAnswersEveryHandledCodeOnceBetweenAckAndEnd) {
  std::size_t outside = 0;
  // The first reply is the sync's acknowledgement under its own code 8438 and the last is 8435.
  // outside stays 0, so the stream holds nothing but whole frames.
  ASSERT_EQ(Send(ShortCmd(8438, 3)), kWriteOk);
  const std::vector<Reply> replies = Replies(&outside);
  ASSERT_FALSE(replies.empty());
  EXPECT_EQ(replies.front().code, 8438);
  EXPECT_EQ(replies.back().code, 8435);
  EXPECT_EQ(outside, 0u);

  const std::vector<int> codes = Codes(replies);
  // Compared as multisets, so a missing, extra or repeated code fails whatever the order.
  EXPECT_EQ(std::multiset<int>(codes.begin(), codes.end()), SyncCodes());

  // Lock and names come after the parameters, the names in entry order.
  const auto at = [&codes](int code) {
    return std::find(codes.begin(), codes.end(), code) - codes.begin();
  };
  EXPECT_GT(at(1543), at(1820));
  EXPECT_GT(at(1890), at(1543));
  EXPECT_LT(at(1891), at(1893));
  EXPECT_LT(at(1905), at(1906));
  EXPECT_EQ(at(1906) + 1, static_cast<long>(codes.size()) - 1);

  // Layout per family: bands and mix gains need flag or extra.
  const std::map<int, int> lengths = {{257, 18},  {545, 18},  {732, 18},  {1201, 18}, {1228, 18},
                                      {513, 16},  {1137, 16}, {1164, 16}, {1345, 16}, {1366, 16},
                                      {4097, 16}, {1809, 16}, {1543, 16}, {1906, 16}, {438, 10},
                                      {1105, 10}, {1169, 10}, {4102, 10}, {1285, 10}, {8435, 10}};
  // Bands and mix gains use the 18-byte layout with flag and extra. Volumes, filters, effect
  // values, source levels, gang rows, lock and names use 16 bytes. Source choice, mutes, delay,
  // mic effect level, the ganging switch and 8435 use 10.
  for (const auto& [code, length] : lengths) {
    const Reply* r = Find(replies, code);
    ASSERT_NE(r, nullptr) << code;
    EXPECT_EQ(r->length, length) << code;
  }
  // A second request repeats the whole sequence.
  EXPECT_EQ(Codes(Sync()), codes);
}

TEST_F(VirtualProcessorTest, SyncReportsTheStoredValues) {
  const vemora::Setup& p = vp.Store().current;
  const std::vector<Reply> replies = Sync();
  for (int k = 0; k < 12; ++k) {
    for (int b = 0; b < 12; ++b) {
      // Band b of output k replies under 545 + 16b + k. The flag holds enable, and the words hold
      // type, Q, gain and frequency in that order.
      const Reply* r = Find(replies, 545 + 16 * b + k);
      ASSERT_NE(r, nullptr);
      const PeqBand& band = p.outputs[k].bands[b];
      EXPECT_EQ(r->flag, band.enable);
      EXPECT_EQ(r->words, (std::array<int, 4>{band.type, band.q, band.gain, band.freq}));
    }
    const Reply* volume = Find(replies, 513 + k);
    EXPECT_EQ(volume->words[0], p.outputs[k].volume);
    // The volume reply also carries the phase in its second word.
    EXPECT_EQ(volume->words[1], p.outputs[k].phase);
    EXPECT_EQ(Find(replies, 1169 + k)->words[0], p.outputs[k].delay);
    const std::array<int32_t, kMixGainCount>& m = p.outputs[k].mix;
    const Reply* mix = Find(replies, 1201 + k);
    // Mix gains are packed two to a word with the earlier gain in the high byte; the ninth gain of
    // the first group rides in the extra byte.
    EXPECT_EQ(mix->words[0], m[0] * 256 + m[1]);
    EXPECT_EQ(mix->words[3], m[6] * 256 + m[7]);
    EXPECT_EQ(mix->extra, m[8]);
    // Gang row replies give the row index and then the row's member bits.
    EXPECT_EQ(Find(replies, 1809 + k)->words[0], k);
    EXPECT_EQ(Find(replies, 1809 + k)->words[1], p.ganging.RowBits(k));
  }
  // Name entries: first character of a pair in the high byte.
  const Reply* name0 = Find(replies, 1890);
  const ProcessorPresetName& n0 = vp.Store().names[0];
  EXPECT_EQ(name0->words[0], n0[0] * 256 + n0[1]);
  const Reply* name7 = Find(replies, 1906);
  const ProcessorPresetName& n7 = vp.Store().names[7];
  // Entry 7's last word holds characters 14 and 15, so each name spans sixteen characters over two
  // replies.
  EXPECT_EQ(name7->words[3], n7[14] * 256 + n7[15]);
}

struct CommandCase {
  const char* name;
  Bytes frame;
  int replyCode;
  int length;
  std::array<int, 4> words;
  int flag;
  int extra;
  std::function<bool(const Setup&)> stored;
};

TEST_F(VirtualProcessorTest, EachCommandFamilyReachesTheStoreAndTheSync) {
  // Every case starts from this demo setup, so the reply words a command leaves alone are
  // predicted from it.
  const vemora::Setup demo = vp.Store().current;
  // echo and rev read the demo's echo and reverb parameters by index, for the words a single-value
  // command does not change.
  const auto echo = [&demo](int i) { return ValueOf(demo, {Param::EchoParam, i}); };
  const auto rev = [&demo](int i) { return ValueOf(demo, {Param::ReverbParam, i}); };
  const std::vector<CommandCase> cases = {
      {"output band",
       LongCmd(581, 1, 3, 38, 150, 92, 0),
       581,
       18,
       {3, 38, 150, 92},
       1,
       0,
       [](const vemora::Setup& p) { return p.outputs[4].bands[2].gain == 150; }},
      {"output band bypassed",
       LongCmd(732, 0, 1, 30, 60, 772, 0),
       732,
       18,
       {1, 30, 60, 772},
       0,
       0,
       [](const vemora::Setup& p) { return p.outputs[11].bands[11].enable == 0; }},
      {"volume short",
       ShortCmd(515, 970),
       515,
       16,
       {970, demo.outputs[2].phase, 0, 0},
       0,
       0,
       [](const vemora::Setup& p) { return p.outputs[2].volume == 970; }},
      {"volume long",
       Long4(517, 1100),
       517,
       16,
       {1100, demo.outputs[4].phase, 0, 0},
       0,
       0,
       nullptr},
      {"phase short", ShortCmd(530, 1), 514, 16, {demo.outputs[1].volume, 1, 0, 0}, 0, 0, nullptr},
      {"phase long", Long4(540, 1), 524, 16, {demo.outputs[11].volume, 1, 0, 0}, 0, 0, nullptr},
      {"mute", ShortCmd(1109, 1), 1109, 10, {1, 0, 0, 0}, 0, 0, nullptr},
      {"delay", Long4(1169, 961), 1169, 10, {961, 0, 0, 0}, 0, 0, nullptr},
      {"hpf",
       Long4(1156, 7, 230),
       1156,
       16,
       {7, 230, 0, 0},
       0,
       0,
       [](const vemora::Setup& p) { return p.outputs[3].hpf.freq == 230; }},
      {"lpf", Long4(1148, 2, 600), 1148, 16, {2, 600, 0, 0}, 0, 0, nullptr},
      {"mix first group",
       LongCmd(1203, 0, 0x6450, 0x4142, 0x4344, 0x6A28, 0x5A),
       1203,
       18,
       {0x6450, 0x4142, 0x4344, 0x6A28},
       0,
       0x5A,
       [](const vemora::Setup& p) {
         // Nine gains come out of the first group. The four words split high byte then low, so
         // 0x6450 gives 100 and 80, and the extra byte 0x5A gives the ninth, 90.
         const auto& m = p.outputs[2].mix;
         return std::vector<int>(m.begin(), m.begin() + 9) ==
                std::vector<int>{100, 80, 65, 66, 67, 68, 106, 40, 90};
       }},
      {"mix second group",
       LongCmd(1219, 0x46, 0x2829, 0x2A2B, 0x2C2D, 0x4464, 0x41),
       1219,
       18,
       {0x2829, 0x2A2B, 0x2C2D, 0x4464},
       0x46,
       0x41,
       [](const vemora::Setup& p) {
         // Ten gains come out of the second group: eight from the words, then the extra byte 0x41
         // (65) and the flag 0x46 (70) last.
         const auto& m = p.outputs[2].mix;
         return std::vector<int>(m.begin() + 9, m.end()) ==
                std::vector<int>{40, 41, 42, 43, 44, 45, 68, 100, 65, 70};
       }},
      {"mic band",
       LongCmd(373, 1, 2, 30, 200, 700, 0),
       373,
       18,
       {2, 30, 200, 700},
       1,
       0,
       [](const vemora::Setup& p) { return p.mic.bands[8].type == 2; }},
      {"mic hpf", Long4(1122, 3, 250), 1122, 16, {3, 250, 0, 0}, 0, 0, nullptr},
      {"mic lpf", Long4(1121, 8, 740), 1121, 16, {8, 740, 0, 0}, 0, 0, nullptr},
      {"mic effect level", ShortCmd(4102, 1150), 4102, 10, {1150, 0, 0, 0}, 0, 0, nullptr},
      {"feedback", Long4(4113, 5), 4113, 10, {5, 0, 0, 0}, 0, 0, nullptr},
      {"noise gate unsigned", ShortCmd(4119, -1), 4119, 10, {65535, 0, 0, 0}, 0, 0, nullptr},
      {"mic phase",
       ShortCmd(4114, 1),
       0,
       0,
       {},
       0,
       0,
       [](const vemora::Setup& p) { return p.mic.phase == 1; }},
      {"echo band", LongCmd(276, 0, 4, 50, 120, 300, 0), 276, 18, {4, 50, 120, 300}, 0, 0, nullptr},
      {"echo lpf", Long4(1123, 9, 500), 1123, 16, {9, 500, 0, 0}, 0, 0, nullptr},
      {"echo left gain",
       ShortCmd(1313, 150),
       1345,
       16,
       {150, echo(kEchoLeftTime), echo(kEchoLeftRepeat), 0},
       0,
       0,
       nullptr},
      {"echo right repeat",
       ShortCmd(1318, 7),
       1346,
       16,
       {echo(kEchoRightGain), echo(kEchoRightTime), 7, 0},
       0,
       0,
       nullptr},
      {"echo left predelay time",
       ShortCmd(1320, 30),
       1347,
       16,
       {echo(kEchoLeftPreGain), 30, 0, 0},
       0,
       0,
       nullptr},
      {"echo right predelay time",
       ShortCmd(1322, 590),
       1348,
       16,
       {echo(kEchoRightPreGain), 590, 0, 0},
       0,
       0,
       nullptr},
      {"reverb band", LongCmd(293, 1, 1, 10, 70, 71, 0), 293, 18, {1, 10, 70, 71}, 1, 0, nullptr},
      {"reverb lpf", Long4(1125, 12, 771), 1125, 16, {12, 771, 0, 0}, 0, 0, nullptr},
      {"reverb wet", ShortCmd(1330, 250), 1361, 16, {rev(kReverbDirect), 250, 0, 0}, 0, 0, nullptr},
      {"reverb left predelay gain",
       ShortCmd(1331, 128),
       1362,
       16,
       {rev(kReverbLeftPreTime), 128, 0, 0},
       0,
       0,
       nullptr},
      {"reverb right predelay time",
       ShortCmd(1334, 250),
       1363,
       16,
       {250, rev(kReverbRightPreGain), 0, 0},
       0,
       0,
       nullptr},
      {"reverb damping",
       ShortCmd(1337, 199),
       1364,
       16,
       {rev(kReverbDecay), rev(kReverbColour), 199, 0},
       0,
       0,
       nullptr},
      {"reverb early diffuser",
       ShortCmd(1338, 10),
       1365,
       16,
       {10, demo.reverb.earlyDiffuser2, 0, 0},
       0,
       0,
       nullptr},
      {"reverb decay diffuser",
       ShortCmd(1339, 255),
       1366,
       16,
       {255, demo.reverb.decayDiffuser2, 0, 0},
       0,
       0,
       nullptr},
      {"bluetooth level",
       ShortCmd(4098, 1060),
       4098,
       16,
       {1060, demo.inputGain.mute[2], 0, 0},
       0,
       0,
       nullptr},
      {"bluetooth mute",
       ShortCmd(421, 0),
       4098,
       16,
       {demo.inputGain.level[2], 0, 0, 0},
       0,
       0,
       nullptr},
      {"mic source mute",
       ShortCmd(417, 1),
       4097,
       16,
       {demo.inputGain.level[3], 1, 0, 0},
       0,
       0,
       nullptr},
      {"music level",
       ShortCmd(4101, 400),
       4101,
       16,
       {400, demo.inputGain.mute[4], 0, 0},
       0,
       0,
       nullptr},
      {"source phase",
       ShortCmd(1267, 1),
       0,
       0,
       {},
       0,
       0,
       [](const vemora::Setup& p) { return p.inputGain.phase[2] == 1; }},
      {"input source", LongCmd(438, 0, 3, 0, 0, 0, 0), 438, 10, {3, 0, 0, 0}, 0, 0, nullptr},
      {"digital input", ShortCmd(441, 1), 441, 10, {1, 0, 0, 0}, 0, 0, nullptr},
      {"auto mode", Long4(1286, 0), 1286, 10, {0, 0, 0, 0}, 0, 0, nullptr},
      {"ganging off, immediate form", ShortCmd(1285, 0), 1285, 10, {0, 0, 0, 0}, 0, 0, nullptr},
      {"gang row", Long4(1812, 3, 0x0808), 1812, 16, {3, 0x0808, 0, 0}, 0, 0, nullptr},
  };

  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Restoring the demo before each case keeps the cases independent, so the store differs only
    // by this command.
    vp.MutableStore().current = demo;
    // The code is read back from frame bytes 4 and 5, so a case needs no separate code field.
    const int code = (c.frame[4] << 8) | c.frame[5];
    const int before = vp.CommandCount(code);
    ASSERT_EQ(Send(c.frame), kWriteOk);
    const std::vector<Reply> ack = Replies();
    // Each command yields exactly one reply, the 8440 acknowledgement, with the command's code in
    // its first word.
    ASSERT_EQ(ack.size(), 1u);
    EXPECT_EQ(ack[0].code, 8440);
    EXPECT_EQ(ack[0].words[0], code);
    EXPECT_EQ(vp.CommandCount(code), before + 1);
    // Every case changes the demo, so a command that is silently dropped fails here.
    EXPECT_NE(vp.Store().current, demo);
    if (c.stored) {
      EXPECT_TRUE(c.stored(vp.Store().current));
    }
    // replyCode 0 marks a phase command that no sync reports back, so such a case stops after the
    // store check.
    if (c.replyCode == 0) continue;

    // The sync must show the change under the reply code, which can differ from the command code.
    // Phase command 530 for output 1, for example, shows in volume reply 514.
    const std::vector<Reply> replies = Sync();
    const Reply* r = Find(replies, c.replyCode);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->length, c.length);
    EXPECT_EQ(r->words, c.words);
    EXPECT_EQ(r->flag, c.flag);
    EXPECT_EQ(r->extra, c.extra);
  }
}

// The processor copies what the editor sends for one channel of a gang only (bands, filters,
// mute, phase) to the gang's other channels; volume and delay go out for every channel.
TEST_F(VirtualProcessorTest, GangedChangesReachTheOtherChannelsOfTheGang) {
  struct Case {
    std::string what;
    Bytes frame;
    std::function<int(const OutChannelRecord&)> read;
    int sent;
    bool copied;
  };
  // Every frame addresses output index 1. The band case reads gain plus 1000 times enable, so a
  // copied enable counts too, and % 1000 recovers the sent gain.
  const std::vector<Case> cases = {
      {"band", LongCmd(545 + 1 + 16 * 3, 0, kHish, 20, 150, 600, 0),
       [](const OutChannelRecord& o) { return o.bands[3].gain + 1000 * o.bands[3].enable; }, 150,
       true},
      {"hpf", Long4(1153 + 1, 6, 250), [](const OutChannelRecord& o) { return o.hpf.freq; }, 250,
       true},
      {"lpf", Long4(1137 + 1, 2, 700), [](const OutChannelRecord& o) { return o.lpf.freq; }, 700,
       true},
      {"mute", ShortCmd(1105 + 1, 1), [](const OutChannelRecord& o) { return o.mute; }, 1, true},
      {"phase", ShortCmd(529 + 1, 1), [](const OutChannelRecord& o) { return o.phase; }, 1, true},
      {"volume", ShortCmd(513 + 1, 700), [](const OutChannelRecord& o) { return o.volume; }, 700,
       false},
      {"delay", Long4(1169 + 1, 300), [](const OutChannelRecord& o) { return o.delay; }, 300,
       false},
  };
  // The same cases run with ganging on and off. With it off, nothing is copied whatever the table
  // holds.
  for (const bool enabled : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what + (enabled ? " ganged" : " not ganged"));
      ProcessorStore& store = vp.MutableStore();
      store.current = FactoryParameters();
      store.current.ganging.enabled = enabled ? 1 : 0;
      // Outputs 1, 2 and 3 in gang 0; output 4 in no gang at all.
      store.current.ganging.SetRowBits(0, 0b0111);
      for (int row : {1, 2, 3}) store.current.ganging.SetRowBits(row, 0);
      const vemora::Setup before = store.current;
      ASSERT_EQ(Send(c.frame), kWriteOk);
      Replies();
      const auto& outs = vp.Store().current.outputs;
      // The addressed output always takes the sent value. Outputs 0 and 2 equal it only when
      // ganging is on and the case is one the processor copies; otherwise they keep their previous
      // value, and output 3 never changes.
      EXPECT_EQ(c.read(outs[1]) % 1000, c.sent);
      for (int other : {0, 2}) {
        EXPECT_EQ(c.read(outs[other]),
                  enabled && c.copied ? c.read(outs[1]) : c.read(before.outputs[other]))
            << "output " << other;
      }
      EXPECT_EQ(c.read(outs[3]), c.read(before.outputs[3]));
    }
  }
}

// A processor stores what it gets, in range or not; it counts what lies outside the parameter's
// range, so a test of the whole editor can tell that nothing out of range went out.
TEST_F(VirtualProcessorTest, ParameterCommandsOutsideTheirRangeAreCountedAndStoredAsSent) {
  struct Case {
    const char* name;
    Bytes frame;
    std::optional<ParamRef> outside;
    std::function<int(const vemora::Setup&)> read;
    int sent;
  };
  // Each case sends one value. outside names the parameter expected as the last out of range, or
  // is empty for a value at a boundary. Volume 1150 is the top and 1151 is counted; Q 30 is the
  // shelf limit and 31 is counted; low-pass 118 is the floor and 117 is counted.
  const std::vector<Case> cases = {
      {"volume at its top", ShortCmd(513, 1150), std::nullopt,
       [](const vemora::Setup& p) { return p.outputs[0].volume; }, 1150},
      {"volume above", ShortCmd(513, 1151), ParamRef{Param::OutputVolume, 0},
       [](const vemora::Setup& p) { return p.outputs[0].volume; }, 1151},
      {"delay above, long frame", Long4(1170, 4801), ParamRef{Param::OutputDelay, 1},
       [](const vemora::Setup& p) { return p.outputs[1].delay; }, 4801},
      {"band frequency", LongCmd(545, 1, kPeak, 38, 120, 9999, 0),
       ParamRef{Param::OutputBand, 0, 0},
       [](const vemora::Setup& p) { return p.outputs[0].bands[0].freq; }, 9999},
      {"band type", LongCmd(257, 1, 99, 20, 120, 300, 0), ParamRef{Param::MicBand, 0},
       [](const vemora::Setup& p) { return p.mic.bands[0].type; }, 99},
      {"shelf Q at its top", LongCmd(260, 1, kLosh, 30, 120, 300, 0), std::nullopt,
       [](const vemora::Setup& p) { return p.echo.bands[0].q; }, 30},
      // Fine for a peak, too wide for a shelf.
      {"shelf Q above", LongCmd(260, 1, kLosh, 31, 120, 300, 0), ParamRef{Param::EchoBand, 0},
       [](const vemora::Setup& p) { return p.echo.bands[0].q; }, 31},
      {"low-pass at its floor", Long4(1121, 0, 118), std::nullopt,
       [](const vemora::Setup& p) { return p.mic.lpf.freq; }, 118},
      {"low-pass below", Long4(1121, 0, 117), ParamRef{Param::MicLpf},
       [](const vemora::Setup& p) { return p.mic.lpf.freq; }, 117},
      {"filter type", Long4(1153, 13, 200), ParamRef{Param::OutputHpf, 0},
       [](const vemora::Setup& p) { return p.outputs[0].hpf.type; }, 13},
      {"mix gains at their top", LongCmd(1201, 0, 0x6A6A, 0x6A6A, 0x6A6A, 0x6A6A, 0x6A),
       std::nullopt, [](const vemora::Setup& p) { return p.outputs[0].mix[kMixMicDL]; }, 106},
      {"mix gain above, in the extra byte", LongCmd(1201, 0, 0x6A6A, 0x6A6A, 0x6A6A, 0x6A6A, 0x6B),
       ParamRef{Param::OutputMixFirst, 0},
       [](const vemora::Setup& p) { return p.outputs[0].mix[kMixMicDL]; }, 107},
      {"mix gain above, in the flag", LongCmd(1218, 0xFF, 0x6464, 0x6464, 0x6464, 0x6464, 0x64),
       ParamRef{Param::OutputMixSecond, 1},
       [](const vemora::Setup& p) { return p.outputs[1].mix[kMixAux8]; }, 255},
      {"echo repeat", ShortCmd(1315, 129), ParamRef{Param::EchoParam, kEchoLeftRepeat},
       [](const vemora::Setup& p) { return p.echo.leftEchoRepeat; }, 129},
      {"source mute", ShortCmd(419, 7), ParamRef{Param::SourceMute, kSourceDigital},
       [](const vemora::Setup& p) { return p.inputGain.mute[kSourceDigital]; }, 7},
      {"gang row, all twelve", Long4(1809, 0, 0xFFF), std::nullopt,
       [](const vemora::Setup& p) { return p.ganging.RowBits(0); }, 0xFFF},
      // The table has twelve columns: a thirteenth bit is counted, not kept.
      {"gang row, a thirteenth bit", Long4(1809, 0, 0x1001), ParamRef{Param::GangRow, 0},
       [](const vemora::Setup& p) { return p.ganging.RowBits(0); }, 1},
  };
  const vemora::Setup demo = vp.Store().current;
  int outside = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The setup is reset per case but the out-of-range counter is not, so it must grow by exactly
    // one per counted case.
    vp.MutableStore().current = demo;
    ASSERT_EQ(Send(c.frame), kWriteOk);
    // A command out of range is still acknowledged normally.
    EXPECT_EQ(Codes(Replies()), std::vector<int>{8440});
    // The value is stored exactly as sent, except the gang row, which keeps only its twelve
    // columns: 0x1001 is stored as 1.
    EXPECT_EQ(c.read(vp.Store().current), c.sent);
    if (c.outside) {
      ++outside;
      EXPECT_EQ(vp.LastOutOfRange(), c.outside);
    }
    EXPECT_EQ(vp.OutOfRangeCommands(), outside);
  }
  // None of these was ignored, so being out of range is distinct from being refused.
  EXPECT_EQ(vp.IgnoredCommandCount(), 0);

  // Counted as received: a band without its fields carries no value; a locked processor refuses
  // what it is sent, but it was sent.
  Send(ShortCmd(545, 9999));
  // A band sent in the short form carries no fields to check, so the counter stays put.
  EXPECT_EQ(vp.OutOfRangeCommands(), outside);
  vp.SetLocked(true);
  // Noise gate 69 is one past its top of 68. The locked processor refuses it yet counts it,
  // raising the out-of-range count by one and the ignored count to two together with the short
  // band.
  Send(ShortCmd(4119, 69));
  EXPECT_TRUE(Replies().empty());
  EXPECT_EQ(vp.OutOfRangeCommands(), outside + 1);
  EXPECT_EQ(vp.LastOutOfRange(), (ParamRef{Param::NoiseGate}));
  EXPECT_EQ(vp.IgnoredCommandCount(), 2);
}

TEST_F(VirtualProcessorTest, AcknowledgementCanBeSwitchedOff) {
  vp.SetAcknowledgeCommands(false);
  // With acknowledgements off nothing is delivered, yet the mute is stored and counted.
  Send(ShortCmd(1109, 1));
  EXPECT_TRUE(Replies().empty());
  EXPECT_EQ(vp.Store().current.outputs[4].mute, 1);
  EXPECT_EQ(vp.CommandCount(1109), 1);
}

TEST_F(VirtualProcessorTest, MalformedFramesAreRejectedWithoutEffect) {
  // Each copy breaks one rule: the second start mark, length byte 11, frame type 0xEE instead of
  // 1, a zeroed last end mark, an 18-byte frame cut to 12 bytes, and three bytes too short to
  // carry a code.
  Bytes badStart = ShortCmd(1109, 1);
  badStart[1] = 0xFC;
  Bytes badLength = ShortCmd(1109, 1);
  badLength[2] = 0x0B;
  Bytes replyType = ShortCmd(1109, 1);
  replyType[3] = 0xEE;
  Bytes noEnd = LongCmd(581, 1, 0, 0, 0, 0, 0);
  noEnd[17] = 0x00;
  Bytes cutShort = LongCmd(581, 1, 0, 0, 0, 0, 0);
  cutShort.resize(12);
  Bytes tooShort = {0xFC, 0xFD, 0x0A};
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"start mark", badStart}, {"length byte", badLength},   {"frame type", replyType},
      {"end mark", noEnd},      {"cut long frame", cutShort}, {"three bytes", tooShort},
  };
  const vemora::Setup before = vp.Store().current;
  int rejected = 0;
  for (const auto& [name, frame] : cases) {
    SCOPED_TRACE(name);
    // A rejected frame still reports kWriteOk. The rejection only shows in RejectedFrameCount,
    // which rises by one per case.
    EXPECT_EQ(Send(frame), kWriteOk);
    EXPECT_EQ(vp.RejectedFrameCount(), ++rejected);
    EXPECT_TRUE(Replies().empty());
  }
  EXPECT_EQ(vp.Store().current, before);
  // None of them was counted as a command.
  EXPECT_EQ(vp.CommandCount(), 0);

  // Well formed, but nothing the processor knows or a band without its fields.
  Send(ShortCmd(999, 1));
  Send(ShortCmd(581, 1));
  Send(ShortCmd(8438, 2));
  EXPECT_TRUE(Replies().empty());
  // Code 999 is unknown, 581 is a band sent in the short form, and 8438 with value 2 is not a sync
  // request. All three are ignored without replies.
  EXPECT_EQ(vp.IgnoredCommandCount(), 3);
  EXPECT_EQ(vp.Store().current, before);

  // A frame with report filler behind it is taken; more than a report is not.
  Bytes withFiller = ShortCmd(1109, 1);
  // Ten frame bytes plus 54 filler bytes make one 64-byte report, which is accepted. A 65th byte
  // makes the write fail.
  for (int k = 10; k < 64; ++k) withFiller.push_back(static_cast<uint8_t>(k + 2));
  EXPECT_EQ(Send(withFiller), kWriteOk);
  EXPECT_EQ(vp.Store().current.outputs[4].mute, 1);
  withFiller.push_back(0x42);
  EXPECT_EQ(Send(withFiller), kWriteFailed);
  // A null buffer fails as a write.
  EXPECT_EQ(vp.WriteReport(nullptr, 10), kWriteFailed);
}

struct ReportShape {
  // framesPerReport whole frames go into one report unless split lets a frame straddle two
  // reports. maxReportSize caps every report.
  const char* name;
  int framesPerReport;
  bool split;
  int maxReportSize;
};

TEST_F(VirtualProcessorTest, ReportShapesCarryTheSameByteStream) {
  // The reference stream comes from the default shape, in which each report holds exactly one
  // frame.
  Send(ShortCmd(8438, 3));
  vp.PumpPending();
  const Bytes reference = stream;
  const std::size_t frames = DecodeStream(reference).size();
  for (const Bytes& r : reports) EXPECT_EQ(DecodeStream(r).size(), 1u);
  stream.clear();
  reports.clear();

  const std::vector<ReportShape> shapes = {
      {"two per report", 2, false, 64},  {"three per report", 3, false, 64},
      {"six per report", 6, false, 256}, {"split", 1, true, 64},
      {"four, split", 4, true, 256},     {"six in 64-byte reports", 6, false, 64},
      {"tiny reports", 1, false, 7},
  };
  for (const ReportShape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    vp.SetFramesPerReport(shape.framesPerReport);
    vp.SetSplitFrames(shape.split);
    vp.SetMaxReportSize(shape.maxReportSize);
    Send(ShortCmd(8438, 3));
    vp.PumpPending();
    // The byte stream must be identical for every shape; only the places where report boundaries
    // fall may change.
    EXPECT_EQ(stream, reference);
    for (const Bytes& r : reports) {
      EXPECT_GE(r.size(), 1u);
      // No report is empty or over the cap, including the 7-byte cap, which cuts frames even
      // without split.
      EXPECT_LE(r.size(), static_cast<std::size_t>(shape.maxReportSize));
    }
    // When N full 18-byte frames fit under the cap, every report but the last carries exactly N
    // frames, giving (frames + N − 1) / N reports. Three per report needs 54 of 64 bytes and is
    // checked; six per report needs 108 and is skipped at a 64-byte cap.
    if (!shape.split && shape.framesPerReport * 18 <= shape.maxReportSize) {
      // Whole frames only, N to a report.
      EXPECT_EQ(reports.size(), (frames + shape.framesPerReport - 1) / shape.framesPerReport);
      for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
        EXPECT_EQ(DecodeStream(reports[i]).size(), static_cast<std::size_t>(shape.framesPerReport));
      }
    }
    if (shape.split) {
      // Every report after the first opens with the tail of a frame.
      for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_NE(reports[i][0], 0xFC) << i;
    }
    stream.clear();
    reports.clear();
  }
}

TEST_F(VirtualProcessorTest, GarbageGoesBeforeEveryFrame) {
  const std::vector<Reply> clean = Sync();
  // The garbage ends with FC, but the next byte is the frame's own FC rather than FD, so the
  // decoder takes no false start and counts all five bytes as outside.
  const Bytes garbage = {0x00, 0x55, 0xFE, 0xAA, 0xFC};
  vp.SetGarbage(garbage);
  // Three frames per report shows that garbage is inserted before each frame, not before each
  // report.
  vp.SetFramesPerReport(3);
  std::size_t outside = 0;
  Send(ShortCmd(8438, 3));
  const std::vector<Reply> noisy = Replies(&outside);
  EXPECT_EQ(Codes(noisy), Codes(clean));
  // Five garbage bytes precede each frame, so outside is five times the number of frames, while
  // the frame codes match the clean sync.
  EXPECT_EQ(outside, garbage.size() * clean.size());
}

TEST_F(VirtualProcessorTest, UnplugClosesReportsGoneAndRefusesUntilReplugged) {
  int arrivals = 0;
  vp.SetArrivalHandler([&arrivals] { ++arrivals; });
  Send(ShortCmd(8438, 3));  // replies still pending when the cable goes
  // Removal closes the device and drops queued reports at once, but the gone notice waits for the
  // next pump like any other delivery.
  vp.SetPresent(false);
  EXPECT_FALSE(vp.IsOpen());
  EXPECT_EQ(vp.PendingReports(), 0u);
  EXPECT_EQ(goneCalls, 0);  // delivered later, like the replies
  // Pumping delivers only the notice; the stream stays empty.
  EXPECT_EQ(vp.PumpPending(), 0);
  EXPECT_EQ(goneCalls, 1);
  EXPECT_TRUE(stream.empty());

  EXPECT_EQ(Send(ShortCmd(1109, 1)), kWriteNotOpen);
  // Opening while absent answers kOpenNoDevice, and a second removal of a closed device queues no
  // new notice.
  EXPECT_EQ(vp.Open(), kOpenNoDevice);
  vp.SetPresent(false);
  vp.PumpPending();
  EXPECT_EQ(goneCalls, 1);  // a closed device is not reported twice

  vp.SetPresent(true);
  // Replugging calls the arrival handler once; the device still needs Open.
  EXPECT_EQ(arrivals, 1);
  ASSERT_EQ(vp.Open(), kOpenOk);
  EXPECT_EQ(Sync().back().code, 8435);

  // Closing by the owner is not a removal.
  vp.Close();
  EXPECT_EQ(Send(ShortCmd(8438, 3)), kWriteNotOpen);
  vp.PumpPending();
  // goneCalls stays at 1 after a Close by the owner.
  EXPECT_EQ(goneCalls, 1);
}

TEST_F(VirtualProcessorTest, AReplugOpenedAtOnceIsNotClosedByTheOldGoneNotice) {
  // The arrival handler reopens at once, before the gone notice from the unplug is pumped. That
  // notice must then neither reach the handler nor close the new session.
  vp.SetArrivalHandler([this] { ASSERT_EQ(vp.Open(), kOpenOk); });
  vp.SetPresent(false);
  vp.SetPresent(true);  // the arrival opens before the gone notice is delivered
  const std::vector<Reply> replies = Sync();
  EXPECT_EQ(goneCalls, 0);
  EXPECT_TRUE(vp.IsOpen());
  ASSERT_FALSE(replies.empty());
  EXPECT_EQ(replies.back().code, 8435);
}

TEST_F(VirtualProcessorTest, CloseDropsRepliesNotYetDelivered) {
  Send(ShortCmd(8438, 3));
  EXPECT_GT(vp.PendingReports(), 0u);
  vp.Close();
  // Close discards the queued sync replies, so nothing from the old session arrives after
  // reopening.
  EXPECT_EQ(vp.PumpPending(), 0);
  ASSERT_EQ(vp.Open(), kOpenOk);
  EXPECT_TRUE(stream.empty());
}

// The lock reply's first word is the lock state. -1 marks a reply set that has no 1543.
int LockState(const std::vector<Reply>& replies) {
  const Reply* r = Find(replies, 1543);
  return r ? r->words[0] : -1;
}

TEST_F(VirtualProcessorTest, LockRefusesCommandsUntilThePasswordMatches) {
  vp.SetLocked(true);
  // Sets the supervisor password; the user password keeps its default, which the power-cycle check
  // below uses.
  vp.SetPassword(kLoginSupervisor, {1, 2, 0xA, 0xB});
  const std::vector<Reply> sync = Sync();
  // A sync is answered even while locked and reports lock state 1.
  EXPECT_EQ(LockState(sync), 1);
  EXPECT_EQ(sync.back().code, 8435);

  const int mute = vp.Store().current.outputs[4].mute;
  Send(ShortCmd(1109, 1 - mute));
  // The locked processor drops the mute without an acknowledgement and counts it as ignored.
  EXPECT_TRUE(Replies().empty());
  EXPECT_EQ(vp.Store().current.outputs[4].mute, mute);
  EXPECT_EQ(vp.IgnoredCommandCount(), 1);

  struct Login {
    int code;
    Password password;
    int lockAfter;
    int role;
  };
  // Code 1544 tries the user login and 1546 the supervisor login, and each attempt gets a single
  // 1543 reply with lock state and role. The other login's password, or one wrong digit, leaves
  // the lock at 1 with role 0; the right supervisor password unlocks with role 2.
  const std::vector<Login> attempts = {
      {1544, {1, 2, 0xA, 0xB}, 1, 0},      // supervisor's password as user
      {1546, {0xE, 0x9, 0xF, 0x6}, 1, 0},  // user's password as supervisor
      {1546, {1, 2, 0xA, 0}, 1, 0},
      {1546, {1, 2, 0xA, 0xB}, 0, 2},
  };
  for (const Login& login : attempts) {
    const Password& p = login.password;
    // The four password digits travel as the four words of a long frame.
    Send(LongCmd(login.code, 1, p[0], p[1], p[2], p[3], 0));
    const std::vector<Reply> replies = Replies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].code, 1543);
    EXPECT_EQ(replies[0].words[0], login.lockAfter);
    EXPECT_EQ(replies[0].words[1], login.role);
  }
  Send(ShortCmd(1109, 1 - mute));
  EXPECT_EQ(Codes(Replies()), std::vector<int>{8440});
  EXPECT_EQ(vp.Store().current.outputs[4].mute, 1 - mute);
  EXPECT_EQ(LockState(Sync()), 0);

  // Power cycle: locked again; the default user password opens it.
  vp.SetPresent(false);
  // Removal and return act as a power cycle: the lock comes back, and the user login with the
  // default password opens it.
  vp.SetPresent(true);
  ASSERT_EQ(vp.Open(), kOpenOk);
  EXPECT_EQ(LockState(Sync()), 1);
  Send(LongCmd(1544, 1, 0xE, 0x9, 0xF, 0x6, 0));
  EXPECT_EQ(LockState(Replies()), 0);

  // SetLocked(false) unlocks directly, without a login.
  vp.SetLocked(false);
  EXPECT_EQ(LockState(Sync()), 0);
}

TEST_F(VirtualProcessorTest, PresetStoreRecallAndRenameRoundTrip) {
  const vemora::Setup start = vp.Store().current;
  Send(ShortCmd(513, 777));
  // 8433 stores the running setup into memory n counted from 1, so 3 lands in memories[2].
  Send(Long4(8433, 3));
  Replies();
  const vemora::Setup saved = vp.Store().current;
  EXPECT_EQ(vp.Store().memories[2], saved);

  Send(ShortCmd(513, 1111));
  // 8434 recalls memory 3, replacing the volume of 1111 with the saved 777.
  Send(Long4(8434, 3));
  const std::vector<Reply> recall = Replies();
  EXPECT_EQ(vp.Store().current, saved);
  // The recalled set is reported like a sync without its frame: parameters, 8435, then done.
  ASSERT_GE(recall.size(), 3u);
  EXPECT_EQ(Find(recall, 513)->words[0], 777);
  // The recall ends with 8435 and then the acknowledgement of 8434. Unlike a sync, it carries
  // neither an 8438 reply nor name entries.
  EXPECT_EQ(recall[recall.size() - 2].code, 8435);
  EXPECT_EQ(recall.back().code, 8440);
  EXPECT_EQ(recall.back().words[0], 8434);
  EXPECT_EQ(Find(recall, 8438), nullptr);
  EXPECT_EQ(Find(recall, 1890), nullptr);

  // Memory 8 holds the factory setup, so recalling it replaces the demo.
  Send(Long4(8434, 8));
  Replies();
  EXPECT_EQ(vp.Store().current, FactoryParameters());
  EXPECT_NE(vp.Store().current, start);

  // Memory 8 cannot be overwritten; numbers outside 1..8 are refused.
  for (const Bytes& frame : {Long4(8433, 8), Long4(8433, 0), Long4(8434, 9), Long4(1921, 8)}) {
    // Store into 8, store into 0, recall 9 and rename 8 are each refused without a reply and
    // counted as ignored, four in all.
    Send(frame);
    EXPECT_TRUE(Replies().empty());
  }
  EXPECT_EQ(vp.IgnoredCommandCount(), 4);

  // "ROOM A" into memory 3: pairs travel low byte first in the rename command.
  Send(Long4(1888, 0x4F52, 0x4D4F, 0x4120, 0x0000));
  // 1888 carries the first eight characters and 1889 the last eight; 1921 then writes the name
  // into the memory given in its first word.
  Send(Long4(1889, 0, 0, 0, 0));
  Replies();
  Send(Long4(1921, 3, 0, 0, 0));
  const std::vector<Reply> renamed = Replies();
  // Memory 3's rename is answered with its two name entries, 1895 and 1896, then the
  // acknowledgement. The entries carry each pair high byte first, swapped from how it was sent.
  ASSERT_EQ(Codes(renamed), (std::vector<int>{1895, 1896, 8440}));
  EXPECT_EQ(renamed[0].words, (std::array<int, 4>{0x524F, 0x4F4D, 0x2041, 0}));
  EXPECT_EQ(renamed[1].words, (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(vp.Store().names[2], PresetNameFrom("ROOM A"));
  EXPECT_EQ(Find(Sync(), 1895)->words[0], 0x524F);

  // Sixteen characters fill both halves.
  Send(Long4(1888, 0x3231, 0x3433, 0x3635, 0x3837));
  Send(Long4(1889, 0x3039, 0x4241, 0x4443, 0x4645));
  Send(Long4(1921, 7, 0x4241, 0x4443, 0x4645));
  Replies();
  // Memory 7's name is kept in names[6].
  EXPECT_EQ(vp.Store().names[6], PresetNameFrom("1234567890ABCDEF"));
}

TEST(VirtualProcessorDelivery, QueuedRepliesArriveThroughTheEventLoopInOrder) {
  // Without SetDelivery, replies are posted to the event loop, and only sendPostedEvents hands
  // them to the handler.
  VirtualProcessor vp;
  Bytes stream;
  vp.SetBytesHandler(
      [&stream](const uint8_t* d, std::size_t n) { stream.insert(stream.end(), d, d + n); });
  ASSERT_EQ(vp.Open(), kOpenOk);
  const Bytes sync = ShortCmd(8438, 3);
  vp.WriteReport(sync.data(), sync.size());
  EXPECT_TRUE(stream.empty());  // never inside the write
  QCoreApplication::sendPostedEvents();
  const std::vector<Reply> replies = DecodeStream(stream);
  ASSERT_FALSE(replies.empty());
  EXPECT_EQ(replies.front().code, 8438);
  EXPECT_EQ(replies.back().code, 8435);

  // Replies posted before a close never arrive.
  stream.clear();
  vp.WriteReport(sync.data(), sync.size());
  // Closing before the posted events run cancels them.
  vp.Close();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(stream.empty());
}

TEST(VirtualProcessorDelivery, SchedulerRunsOneJobPerReport) {
  VirtualProcessor vp;
  std::vector<std::function<void()>> jobs;
  // The supplied scheduler receives one job per reply report, and nothing is delivered until a job
  // runs.
  vp.SetScheduler([&jobs](std::function<void()> job) { jobs.push_back(std::move(job)); });
  std::vector<Bytes> reports;
  vp.SetBytesHandler(
      [&reports](const uint8_t* d, std::size_t n) { reports.emplace_back(d, d + n); });
  ASSERT_EQ(vp.Open(), kOpenOk);
  const Bytes mute = ShortCmd(1105, 1);
  vp.WriteReport(mute.data(), mute.size());
  vp.WriteReport(mute.data(), mute.size());
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(reports.empty());
  // Running both jobs delivers the two acknowledgements; the second report decodes to 8440.
  for (auto& job : jobs) job();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(DecodeStream(reports[1]).at(0).code, 8440);
  // Running a finished job again delivers nothing.
  jobs[0]();  // a job runs once
  EXPECT_EQ(reports.size(), 2u);
}

// The built-in sets stay within what the pages allow, so a simulated sync
// shows values the editor could have set itself.
void ExpectBandInRange(const PeqBand& b, const std::string& where) {
  SCOPED_TRACE(where);
  // Enable is 0 or 1, type 0 to 4 and the frequency code 70 to 772. Shelf types 1 and 2 allow Q up
  // to 30 and gain from 60, other types Q up to 105, and types 3 and 4 must hold the gain at 120.
  EXPECT_TRUE(b.enable == 0 || b.enable == 1);
  EXPECT_GE(b.type, 0);
  EXPECT_LE(b.type, 4);
  EXPECT_GE(b.freq, 70);
  EXPECT_LE(b.freq, 772);
  const bool shelf = b.type == 1 || b.type == 2;
  EXPECT_GE(b.q, 0);
  EXPECT_LE(b.q, shelf ? 30 : 105);
  if (b.type >= 3) {
    EXPECT_EQ(b.gain, 120);
  } else {
    EXPECT_GE(b.gain, shelf ? 60 : 0);
    EXPECT_LE(b.gain, 240);
  }
}

void ExpectFilterInRange(const PassFilter& f, bool lowPass, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_GE(f.type, 0);
  EXPECT_LE(f.type, 12);
  // Low-pass frequency codes run from 118 to 771 and high-pass from 0 to 761; both take filter
  // types 0 to 12.
  EXPECT_GE(f.freq, lowPass ? 118 : 0);
  EXPECT_LE(f.freq, lowPass ? 771 : 761);
}

void ExpectInRange(int v, int lo, int hi, const std::string& what) {
  EXPECT_GE(v, lo) << what;
  EXPECT_LE(v, hi) << what;
}

void ExpectParametersInRange(const Setup& p) {
  // Applies fixed limits to every output channel, the mic, the effects and the sources, then
  // cross-checks against the parameter map's own ranges.
  for (int c = 0; c < 12; ++c) {
    const OutChannelRecord& out = p.outputs[c];
    const std::string ch = "output " + std::to_string(c + 1);
    for (int b = 0; b < 12; ++b) ExpectBandInRange(out.bands[b], ch + " band " + std::to_string(b));
    ExpectFilterInRange(out.hpf, false, ch + " hpf");
    ExpectFilterInRange(out.lpf, true, ch + " lpf");
    ExpectInRange(out.volume, 400, 1150, ch + " volume");
    ExpectInRange(out.delay, 0, 4800, ch + " delay");
    ExpectInRange(out.phase, 0, 1, ch + " phase");
    ExpectInRange(out.mute, 0, 1, ch + " mute");
    for (int g : out.mix) ExpectInRange(g, 40, 106, ch + " mix");
  }
  for (const PeqBand& b : p.mic.bands) ExpectBandInRange(b, "mic");
  ExpectFilterInRange(p.mic.hpf, false, "mic hpf");
  ExpectFilterInRange(p.mic.lpf, true, "mic lpf");
  ExpectInRange(p.mic.effectVolume, 400, 1150, "mic effect level");
  ExpectInRange(p.mic.noiseGate, 40, 68, "noise gate");
  ExpectInRange(p.mic.feedback, 0, 5, "feedback");
  for (const PeqBand& b : p.echo.bands) ExpectBandInRange(b, "echo");
  for (const PeqBand& b : p.reverb.bands) ExpectBandInRange(b, "reverb");
  ExpectFilterInRange(p.echo.lpf, true, "echo lpf");
  ExpectFilterInRange(p.reverb.lpf, true, "reverb lpf");
  // Upper limits of the ten echo parameters in index order; all of them start at 0.
  const std::array<int, kEchoParamCount> echoMax = {160, 800, 128, 160, 800,
                                                    128, 160, 600, 160, 600};
  for (int i = 0; i < kEchoParamCount; ++i) {
    ExpectInRange(ValueOf(p, {Param::EchoParam, i}), 0, echoMax[i], "echo");
  }
  const std::array<int, kReverbCommandedParamCount> reverbMax = {250, 250, 128, 250, 128, 250,
                                                                 250, 200, 200, 255, 255};
  for (int i = 0; i < kReverbCommandedParamCount; ++i) {
    ExpectInRange(ValueOf(p, {Param::ReverbParam, i}), 0, reverbMax[i],
                  "reverb " + std::to_string(i));
  }
  for (int s = 0; s < kSourceCount; ++s) {
    ExpectInRange(p.inputGain.level[s], 400, 1060, "source level");
    ExpectInRange(p.inputGain.mute[s], 0, 1, "source mute");
  }
  ExpectInRange(p.inputGain.sourceChoice, 0, 3, "input source");
  // The map's ranges agree: an editor echoing these values sends nothing out of range.
  for (const ParamRef& ref : AllParams()) {
    // InRange uses the map's ranges, so a disagreement between these limits and the map fails one
    // of the two checks.
    EXPECT_TRUE(InRange(ref, GetParam(p, ref)))
        << Info(ref.param).name << " " << ref.a << " " << ref.b;
  }
  // Every output in exactly one gang, and every gang with members led by its own output.
  for (int c = 0; c < 12; ++c) {
    int gangs = 0;
    // Counts the rows with bit c set. Each output must appear in exactly one row, and any
    // non-empty row must contain its own index.
    for (int r = 0; r < 12; ++r) gangs += (p.ganging.RowBits(r) >> c) & 1;
    EXPECT_EQ(gangs, 1) << "output " << c;
    if (p.ganging.RowBits(c) != 0) {
      EXPECT_TRUE(p.ganging.RowBits(c) & (1 << c)) << "gang " << c;
    }
  }
}

TEST(ProcessorStoreSetups, DemoMemoriesAndFactoryStayWithinThePageRanges) {
  // The running setup, each user memory and the factory set are all checked against the page
  // ranges.
  const ProcessorStore store = DemoProcessorStore();
  {
    SCOPED_TRACE("running");
    ExpectParametersInRange(store.current);
  }
  for (int m = 0; m < kUserMemories; ++m) {
    SCOPED_TRACE("memory " + std::to_string(m + 1));
    ExpectParametersInRange(store.memories[m]);
  }
  {
    SCOPED_TRACE("factory");
    ExpectParametersInRange(FactoryParameters());
  }
  // The demo is not the factory set, and the memories differ from each other.
  EXPECT_NE(store.current, FactoryParameters());
  for (int a = 0; a < kUserMemories; ++a) {
    for (int b = a + 1; b < kUserMemories; ++b) EXPECT_NE(store.memories[a], store.memories[b]);
  }
  // Every preset name has a non-zero first character, and the demo store starts unlocked.
  for (const ProcessorPresetName& name : store.names) EXPECT_NE(name[0], 0);
  EXPECT_FALSE(store.Locked());
}

// A reply as the editor's dispatcher gets it.
LongCommand ReplyFrame(const ProcessorReply& r) {
  // Rebuilds the dispatcher's command view from a reply's bytes using the same three layouts as
  // DecodeStream. 18-byte replies fill flag, extra and four words from offset 6; 16-byte ones fill
  // four words from 6; 10-byte ones fill only word1.
  const auto word = [&r](std::size_t at) { return (r.bytes[at] << 8) | r.bytes[at + 1]; };
  LongCommand f;
  f.code = r.Code();
  if (r.size == 18) {
    f.flag = r.bytes[6];
    f.extra = r.bytes[7];
    f.word1 = word(8);
    f.word2 = word(10);
    f.word3 = word(12);
    f.word4 = word(14);
  } else {
    f.word1 = word(6);
    if (r.size == 16) {
      f.word2 = word(8);
      f.word3 = word(10);
      f.word4 = word(12);
    }
  }
  return f;
}

// What a sync reports, stored into an empty setup, is the processor's setup again, parameter by
// parameter; the phases the processor never reports stay as they were.
TEST(ProcessorStoreSetups, ASyncsRepliesStoredIntoAFreshSetupGiveTheSetupBack) {
  const ProcessorStore store = DemoProcessorStore();
  vemora::Setup running = store.current;
  // These phases are set to 1 in the running copy, so a reply that did write them would be caught
  // by the comparison with a default setup.
  running.mic.phase = 1;
  running.inputGain.phase.fill(1);
  std::vector<std::pair<std::string, vemora::Setup>> setups = {{"running", running},
                                                               {"factory", FactoryParameters()}};
  for (int m = 0; m < kUserMemories; ++m) {
    setups.emplace_back("memory " + std::to_string(m + 1), store.memories[m]);
  }
  // No sync reply carries these parameters, so in the fresh setup they must still equal a
  // default-constructed one.
  const std::set<Param> unreported = {Param::MicPhase, Param::SourcePhase, Param::EchoHpf,
                                      Param::ReverbHpf};
  const vemora::Setup untouched;
  for (const auto& [name, setup] : setups) {
    SCOPED_TRACE(name);
    std::vector<ProcessorReply> replies;
    AppendParameterReplies(setup, replies);
    vemora::Setup fresh;
    for (const ProcessorReply& r : replies)
      EXPECT_TRUE(StoreReply(fresh, ReplyFrame(r))) << r.Code();
    for (const ParamRef& ref : AllParams()) {
      const vemora::Setup& expected = unreported.count(ref.param) != 0 ? untouched : setup;
      EXPECT_EQ(GetParam(fresh, ref), GetParam(expected, ref))
          << Info(ref.param).name << " " << ref.a << " " << ref.b;
    }
  }
}

}  // namespace
}  // namespace vemora
