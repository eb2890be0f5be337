/*
 * Checks the parameter map against the processor's codes. Each parameter instance maps to one
 * command code, and FindCommand maps that code back to the same reference. The reply codes the map
 * handles must equal the expected list exactly, and grouped replies must store their words in the
 * right EditorState fields. The band, filter, mix and gang-row frames must pack their fields in a
 * fixed word order. The Encode and Decode pairs must round-trip.
 */
#include "model/param_map.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "model/state_fields.h"

namespace vemora {
namespace {

// Literal codes as the processor knows them: the map must agree with every one.
TEST(ParamMap, CommandCodesOfTheProcessor) {
  struct Case {
    ParamRef ref;
    int code;
  };
  // Codes follow per-instance strides. For example, OutputBand with a=4 and b=2 gives 545 + 16*2 +
  // 4 = 581, and OutputVolume with a=11 gives 513 + 11 = 524. Each entry is checked in both
  // directions.
  const Case cases[] = {
      {{Param::OutputBand, 0, 0}, 545},
      {{Param::OutputBand, 4, 2}, 581},
      {{Param::OutputBand, 11, 11}, 732},
      {{Param::OutputVolume, 0}, 513},
      {{Param::OutputVolume, 11}, 524},
      {{Param::OutputPhase, 2}, 531},
      {{Param::OutputMute, 0}, 1105},
      {{Param::OutputLpf, 1}, 1138},
      {{Param::OutputHpf, 11}, 1164},
      {{Param::OutputDelay, 5}, 1174},
      {{Param::OutputMixFirst, 0}, 1201},
      {{Param::OutputMixSecond, 11}, 1228},
      {{Param::MicBand, 0}, 257},
      {{Param::MicBand, 7}, 369},
      {{Param::MicBand, 8}, 373},
      {{Param::MicBand, 10}, 386},
      {{Param::MicHpf}, 1122},
      {{Param::MicLpf}, 1121},
      {{Param::MicEffectLevel}, 4102},
      {{Param::Feedback}, 4113},
      {{Param::NoiseGate}, 4119},
      {{Param::MicPhase}, 4114},
      {{Param::EchoBand, 2}, 292},
      {{Param::EchoLpf}, 1123},
      {{Param::EchoParam, kEchoLeftGain}, 1313},
      {{Param::EchoParam, kEchoLeftPreGain}, 1319},
      {{Param::EchoParam, kEchoRightPreTime}, 1322},
      {{Param::ReverbBand, 1}, 277},
      {{Param::ReverbLpf}, 1125},
      {{Param::ReverbParam, kReverbDirect}, 1329},
      {{Param::ReverbParam, kReverbDecay}, 1335},
      {{Param::ReverbParam, kReverbDecayDiffuser}, 1339},
      {{Param::SourceLevel, kSourceDigital}, 4099},
      {{Param::SourceLevel, kSourceMic}, 4097},
      {{Param::SourceMute, kSourceBluetooth}, 421},
      {{Param::SourcePhase, kSourceMusic}, 1269},
      {{Param::InputSource}, 438},
      {{Param::DigitalInput}, 441},
      {{Param::AutoModeSwitching}, 1286},
      {{Param::GangingEnabled}, 1285},
      {{Param::GangRow, 3}, 1812},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(CommandCode(c.ref), c.code);
    // FindCommand must return the exact reference, indices included, so a wrong stride fails here
    // even when CommandCode agrees.
    const auto found = FindCommand(c.code);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, c.ref);
  }
}

TEST(ParamMap, EveryInstanceHasItsOwnCodeAndOutsideRefsHaveNone) {
  std::set<int> seen;
  // Walks every index pair inside countA by countB for every parameter. A code seen twice would
  // mean two instances share one command.
  for (int p = 0; p < kParamCount; ++p) {
    const ParamInfo& info = Info(static_cast<Param>(p));
    for (int a = 0; a < info.countA; ++a) {
      for (int b = 0; b < info.countB; ++b) {
        const ParamRef ref{info.param, a, b};
        const int code = CommandCode(ref);
        if (code == 0) continue;  // reported only
        EXPECT_TRUE(seen.insert(code).second) << info.name << " " << a << " " << b;
        EXPECT_EQ(FindCommand(code), ref);
      }
    }
    // One past the last a index and a negative a index both give code 0, the same value that
    // reported-only instances get.
    EXPECT_EQ(CommandCode(info.param, info.countA, 0), 0) << info.name;
    EXPECT_EQ(CommandCode(info.param, -1, 0), 0) << info.name;
  }
  // The two diffusers reported beside the commanded ones have no command.
  EXPECT_EQ(CommandCode(Param::ReverbParam, kReverbEarlyDiffuser2), 0);
  // Codes between blocks, negative codes, 0 and far-off values must all miss. For example, 528
  // lies just past the volume codes 513..524, and 733 lies just past the last band code, 732.
  for (int code : {0, 512, 528, 557, 733, 1806, 8435, 8438, 70000, -5}) {
    EXPECT_FALSE(FindCommand(code).has_value()) << code;
  }
}

// The reply codes the receive side handles, as one list: the parameter replies of the map plus
// the connection, lock and name replies.
TEST(ParamMap, ReplyCodesAreExactlyTheHandledOnes) {
  // Single reply codes come first, then the contiguous blocks added by range. The mapped set must
  // equal this one, with no extras and no gaps.
  std::set<int> expected = {257,  260,  261,  273,  276,  277,  289,  292, 293, 305,
                            321,  337,  353,  369,  373,  385,  386,  438, 441, 1121,
                            1122, 1123, 1125, 1285, 1286, 4102, 4113, 4119};
  auto range = [&expected](int first, int last) {
    for (int c = first; c <= last; ++c) expected.insert(c);
  };
  range(513, 524);
  // Adds twelve output-band blocks, one per band b, each 12 codes wide, so b=1 covers 561..572.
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
  range(4097, 4101);

  std::set<int> mapped;
  // Each layout code must be unique, because insert reports false in its second member on a
  // repeat.
  for (int i = 0; i < ReplyLayoutCount(); ++i) {
    EXPECT_TRUE(mapped.insert(ReplyLayoutAt(i).code).second) << ReplyLayoutAt(i).code;
  }
  EXPECT_EQ(mapped, expected);
  for (int code : expected) EXPECT_NE(FindReply(code), nullptr) << code;

  std::vector<int> names;
  // Scans 1880..1909. Only 1890, 1891 and 1893..1906 are preset-name replies, so 1892 is excluded
  // even though it lies between them.
  for (int code = 1880; code < 1910; ++code) {
    int entry = 0;
    int half = 0;
    if (PresetNameOfReply(code, entry, half)) names.push_back(code);
  }
  const std::vector<int> nameCodes = {1890, 1891, 1893, 1894, 1895, 1896, 1897, 1898,
                                      1899, 1900, 1901, 1902, 1903, 1904, 1905, 1906};
  EXPECT_EQ(names, nameCodes);
}

TEST(ParamMap, GroupedRepliesLandInTheirFields) {
  struct Case {
    int code;
    std::array<int, 4> words;
    // Reads back the fields the reply should fill, in the order its words are expected to land.
    std::function<std::array<int, 4>(const EditorState&)> read;
  };
  // Word order differs per code: 1348 stores gain before time and 1362 stores time before gain, so
  // each case pins its own layout.
  const Case cases[] = {
      {1345,
       {11, 12, 13, 0},
       [](const EditorState& s) {
         return std::array<int, 4>{s.echo.leftEchoGain, s.echo.leftEchoTime, s.echo.leftEchoRepeat,
                                   0};
       }},
      {1348,
       {21, 22, 0, 0},
       [](const EditorState& s) {
         return std::array<int, 4>{s.echo.rightPredelayGain, s.echo.rightPredelayTime, 0, 0};
       }},
      {1362,
       {31, 32, 0, 0},
       [](const EditorState& s) {
         return std::array<int, 4>{s.reverb.leftPredelayTime, s.reverb.leftPredelayGain, 0, 0};
       }},
      {1364,
       {41, 42, 43, 0},
       [](const EditorState& s) {
         return std::array<int, 4>{s.reverb.decay, s.reverb.colour, s.reverb.damping, 0};
       }},
      {1366,
       {51, 52, 0, 0},
       [](const EditorState& s) {
         return std::array<int, 4>{s.reverb.decayDiffuser, s.reverb.decayDiffuser2, 0, 0};
       }},
      {518,
       {900, 1, 0, 0},
       [](const EditorState& s) {
         return std::array<int, 4>{s.outputs[5].volume, s.outputs[5].phase, 0, 0};
       }},
      {4098,
       {950, 1, 0, 0},
       [](const EditorState& s) {
         return std::array<int, 4>{s.inputGain.level[kSourceBluetooth],
                                   s.inputGain.mute[kSourceBluetooth], 0, 0};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A fresh state per case keeps one reply's fields from showing up in another case's check.
    EditorState state;
    ASSERT_TRUE(StoreReply(
        state, LongCommand{c.code, 0, c.words[0], c.words[1], c.words[2], c.words[3], 0}));
    EXPECT_EQ(c.read(state), c.words);
  }
}

TEST(ParamMap, MixFramesPackGainPairsAndRoundTrip) {
  std::array<int32_t, kMixGainCount> mix{};
  // Gains of 40, 43, 46 and so on make each position distinct, so a misplaced byte changes the
  // expected words.
  for (int i = 0; i < kMixGainCount; ++i) mix[i] = 40 + 3 * i;
  mix[kMixFR] = 0x1FF;  // only the low byte leaves
  const LongCommand first = EncodeMix(1201, 0, mix);
  // Pairs go high byte first. The first frame's words are gain 0 paired with the 0xFF low byte of
  // the kMixFR gain, then 46/49, 52/55 and 58/61, and finally gain 8 (64) on its own.
  EXPECT_EQ(first, (LongCommand{1201, 0, 40 * 256 + 0xFF, 46 * 256 + 49, 52 * 256 + 55,
                                58 * 256 + 61, 64}));
  const LongCommand second = EncodeMix(1217, 1, mix);
  // The second frame carries gains 9..17 as pairs and puts gain 18 (94) in its second word, the
  // word that is 0 in the first frame.
  EXPECT_EQ(second, (LongCommand{1217, 94, 67 * 256 + 70, 73 * 256 + 76, 79 * 256 + 82,
                                 85 * 256 + 88, 91}));

  std::array<int32_t, kMixGainCount> back{};
  DecodeMix(first, 0, back);
  DecodeMix(second, 1, back);
  // Only 0xFF of the 0x1FF survives the round trip, so the expectation is trimmed before
  // comparing.
  mix[kMixFR] = 0xFF;
  EXPECT_EQ(back, mix);
  for (int i = 0; i < kMixGainCount; ++i) {
    // Indices below kMixFirstGroupCount travel in the first frame and the rest travel in the
    // second.
    EXPECT_EQ(MixGroupOf(i), i < kMixFirstGroupCount ? 0 : 1) << i;
  }
}

TEST(ParamMap, BandAndFilterFrames) {
  const PeqBand band{0, kHish, 30, 700, 150};
  // The frame word order is enable, type, Q, gain, then freq. This puts gain ahead of freq, the
  // reverse of PeqBand's own field order.
  EXPECT_EQ(EncodeBand(581, band), (LongCommand{581, 0, kHish, 30, 150, 700, 0}));
  PeqBand back;
  DecodeBand(EncodeBand(581, band), back);
  EXPECT_EQ(back, band);
  EXPECT_EQ(EncodeFilter(1153, PassFilter{6, 211}), (LongCommand{1153, 1, 6, 211, 0, 0, 0}));
  // Gang row 2 goes out as code 1809 + 2 = 1811, carrying the row index and its column mask.
  EXPECT_EQ(EncodeGangRow(2, 0x0805), (LongCommand{1811, 1, 2, 0x0805, 0, 0, 0}));
}

}  // namespace
}  // namespace vemora
