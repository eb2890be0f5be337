/*
 * Checks each record type's default contents and that EditorState equality sees every field. Also
 * covers how reported values are stored into the input-gain record, the ganging table's gang
 * lookup and row-bit packing, and preset-name text handling. Records with an Init function are
 * dirtied first, so the test shows Init overwrites them. The other records are checked straight
 * after construction.
 */
#include "model/records.h"
#include "model/state_fields.h"

#include <gtest/gtest.h>

namespace vemora {
namespace {

// Arguments follow PeqBand's field order: enable, type, Q, freq, gain.
void ExpectBand(const PeqBand& b, int enable, int type, int q, int freq, int gain) {
  EXPECT_EQ(b.enable, enable);
  EXPECT_EQ(b.type, type);
  EXPECT_EQ(b.q, q);
  EXPECT_EQ(b.freq, freq);
  EXPECT_EQ(b.gain, gain);
}

TEST(RecordsInit, MainPageRecord) {
  MainPageRecord r;
  // This is set before the call so the test shows InitMainPageRecord overwrites an existing value.
  r.selectedHpfFreq = 55;
  InitMainPageRecord(r);
  EXPECT_EQ(r.selectedHpfType, 0);
  EXPECT_EQ(r.selectedLpfType, 0);
  EXPECT_EQ(r.selectedHpfFreq, 10);
  EXPECT_EQ(r.selectedLpfFreq, 760);
}

TEST(RecordsInit, InputGainRecord) {
  // Default-constructed with no Init call, so the member defaults alone must give these values.
  const InputGainRecord r;
  for (int i = 0; i < kSourceCount; ++i) {
    EXPECT_EQ(r.level[i], 880);
    EXPECT_EQ(r.mute[i], 0);
    EXPECT_EQ(r.phase[i], 0);
  }
  EXPECT_EQ(r.sourceChoice, 0);
  EXPECT_EQ(r.digitalInput, 0);
}

TEST(RecordsInit, OutChannelRecord) {
  OutChannelRecord r;
  // Dirties one band and one mix gain to show that the Init call rewrites them.
  r.bands[4].gain = 7;
  r.mix[18] = 3;
  InitOutChannelRecord(r);
  // Band frequency indices step by 60 from 92, so band b sits at 92 + 60 * b and band 11 is 752.
  const int freqs[kOutputBandCount] = {92, 152, 212, 272, 332, 392, 452, 512, 572, 632, 692, 752};
  for (int b = 0; b < kOutputBandCount; ++b) {
    SCOPED_TRACE(b);
    ExpectBand(r.bands[b], 1, kPeak, 38, freqs[b], 120);
  }
  EXPECT_EQ(r.hpf, (PassFilter{0, 10}));
  EXPECT_EQ(r.lpf, (PassFilter{0, 760}));
  EXPECT_EQ(r.volume, 1000);
  EXPECT_EQ(r.delay, 1);
  EXPECT_EQ(r.phase, 0);
  EXPECT_EQ(r.mute, 0);
  // Every mix gain and the first group's spare slot start at 100.
  for (int32_t g : r.mix) EXPECT_EQ(g, 100);
  EXPECT_EQ(r.mixFirstGroupSpare, 100);
  for (int32_t f : r.inputFlags) EXPECT_EQ(f, 0);
  for (int32_t f : r.inputFlags2) EXPECT_EQ(f, 0);
}

TEST(RecordsInit, MicRecord) {
  const MicRecord r;
  // Mic bands step by 65 from 80; for example, band 10 sits at 80 + 650 = 730.
  const int freqs[kMicBandCount] = {80, 145, 210, 275, 340, 405, 470, 535, 600, 665, 730};
  for (int b = 0; b < kMicBandCount; ++b) {
    SCOPED_TRACE(b);
    ExpectBand(r.bands[b], 1, kPeak, 22, freqs[b], 120);
  }
  EXPECT_EQ(r.hpf, (PassFilter{0, 100}));
  EXPECT_EQ(r.lpf, (PassFilter{0, 700}));
  EXPECT_EQ(r.feedback, 0);
  EXPECT_EQ(r.noiseGate, 40);
  EXPECT_EQ(r.effectVolume, 800);
  EXPECT_EQ(r.phase, 0);
}

TEST(RecordsInit, EchoRecord) {
  const EchoRecord r;
  // Effect bands start at index 200 and step by 200, so band 1 sits at 400.
  for (int b = 0; b < kEffectBandCount; ++b)
    ExpectBand(r.bands[b], 1, kPeak, 22, 200 + 200 * b, 120);
  EXPECT_EQ(r.hpf, (PassFilter{0, 100}));
  EXPECT_EQ(r.lpf, (PassFilter{0, 710}));
  EXPECT_EQ(r.leftPredelayGain, 120);
  EXPECT_EQ(r.leftPredelayTime, 375);
  EXPECT_EQ(r.leftEchoGain, 90);
  EXPECT_EQ(r.leftEchoTime, 375);
  EXPECT_EQ(r.leftEchoRepeat, 100);
  EXPECT_EQ(r.rightPredelayGain, 120);
  EXPECT_EQ(r.rightPredelayTime, 360);
  EXPECT_EQ(r.rightEchoGain, 90);
  EXPECT_EQ(r.rightEchoTime, 360);
  EXPECT_EQ(r.rightEchoRepeat, 100);
}

TEST(RecordsInit, ReverbRecord) {
  const ReverbRecord r;
  for (int b = 0; b < kEffectBandCount; ++b)
    ExpectBand(r.bands[b], 1, kPeak, 22, 200 + 200 * b, 120);
  EXPECT_EQ(r.hpf, (PassFilter{0, 100}));
  EXPECT_EQ(r.lpf, (PassFilter{0, 710}));
  EXPECT_EQ(r.leftPredelayTime, 20);
  EXPECT_EQ(r.rightPredelayTime, 25);
  EXPECT_EQ(r.leftPredelayGain, 100);
  EXPECT_EQ(r.rightPredelayGain, 100);
  EXPECT_EQ(r.decay, 120);
  EXPECT_EQ(r.colour, 106);
  EXPECT_EQ(r.damping, 20);
  EXPECT_EQ(r.earlyDiffuser, 120);
  EXPECT_EQ(r.decayDiffuser, 117);
  EXPECT_EQ(r.earlyDiffuser2, 110);
  EXPECT_EQ(r.decayDiffuser2, 105);
  EXPECT_EQ(r.directLevel, 200);
  EXPECT_EQ(r.wetLevel, 200);
}

TEST(RecordsInit, EditorStateHostAndLinkParts) {
  const EditorState s;
  EXPECT_EQ(s.selectedChannel, 0);
  EXPECT_EQ(s.autoModeSwitching, 0);
  // The processor part must equal a default Setup while nothing has been reported.
  EXPECT_EQ(s.processor, vemora::Setup()) << "nothing reported yet";
  EXPECT_EQ(s.lock, (DeviceLock{0, 0}));
  EXPECT_EQ(s.ganging.enabled, 0);
  // Ganging starts as the identity, with each output alone in its own row.
  for (int r = 0; r < kGangSize; ++r) {
    for (int c = 0; c < kGangSize; ++c) EXPECT_EQ(s.ganging.cells[r][c], r == c ? 1 : 0);
  }
  for (const PresetName& n : s.presetNames) {
    for (uint8_t byte : n) EXPECT_EQ(byte, 0);
  }
}

// Equality must see every field, or state comparisons after a sync miss changes.
TEST(EditorStateEquality, EveryFieldCounts) {
  using Mutation = void (*)(EditorState&);
  // One mutation per field group, each to a value that differs from the default. Both == and !=
  // are checked, so neither operator may ignore a field.
  const Mutation mutations[] = {
      [](EditorState& s) { s.inputGain.phase[4] = 1; },
      [](EditorState& s) { s.autoModeSwitching = 1; },
      [](EditorState& s) { s.processor.outputs[3].volume = 1; },
      [](EditorState& s) { s.mainPage.selectedLpfFreq = 700; },
      [](EditorState& s) { s.inputGain.digitalInput = 1; },
      [](EditorState& s) { s.inputGain.mute[3] = 1; },
      [](EditorState& s) { s.outputs[11].bands[11].q = 1; },
      [](EditorState& s) { s.outputs[0].hpf.freq = 11; },
      [](EditorState& s) { s.outputs[5].mix[kMixAux8] = 99; },
      [](EditorState& s) { s.outputs[5].mixFirstGroupSpare = 99; },
      [](EditorState& s) { s.outputs[2].inputFlags[9] = 1; },
      [](EditorState& s) { s.outputs[2].inputFlags2[0] = 1; },
      [](EditorState& s) { s.mic.bands[10].enable = 0; },
      [](EditorState& s) { s.mic.phase = 1; },
      [](EditorState& s) { s.echo.rightEchoRepeat = 1; },
      [](EditorState& s) { s.echo.hpf.type = 2; },
      [](EditorState& s) { s.reverb.decayDiffuser2 = 1; },
      [](EditorState& s) { s.reverb.wetLevel = 1; },
      [](EditorState& s) { s.ganging.cells[3][4] = 1; },
      [](EditorState& s) { s.ganging.enabled = 1; },
      [](EditorState& s) { s.lock.word = 1; },
      [](EditorState& s) { s.presetNames[7][17] = 'x'; },
      [](EditorState& s) { s.selectedChannel = kMicSelected; },
  };
  int i = 0;
  for (Mutation mutate : mutations) {
    SCOPED_TRACE(i++);
    // A fresh state per mutation means each comparison sees exactly one change.
    EditorState s;
    mutate(s);
    EXPECT_NE(s, EditorState());
    EXPECT_FALSE(s == EditorState());
  }
}

TEST(InputGainRecord, StoresReportsBySourceLevelCode) {
  struct Case {
    int code;
    int source;
  };
  // For a level code, the first word goes to the level and the second to the mute of one source.
  // The expected record differs from the default in those two slots only.
  const Case cases[] = {{4099, kSourceDigital},
                        {4100, kSourceAnalog},
                        {4098, kSourceBluetooth},
                        {4097, kSourceMic},
                        {4101, kSourceMusic}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    InputGainRecord r;
    ASSERT_TRUE(StoreReportedValue(r, c.code, 950, 1));
    InputGainRecord expected;
    expected.level[c.source] = 950;
    expected.mute[c.source] = 1;
    EXPECT_EQ(r, expected);
  }
}

TEST(InputGainRecord, StoresChoicesAndRejectsOtherCodes) {
  InputGainRecord r;
  ASSERT_TRUE(StoreReportedValue(r, 438, 3, 0));
  EXPECT_EQ(r.sourceChoice, 3);
  ASSERT_TRUE(StoreReportedValue(r, 441, 0x100, 0));
  EXPECT_EQ(r.digitalInput, 1);  // any non-zero word is B
  ASSERT_TRUE(StoreReportedValue(r, 441, 0, 0));
  EXPECT_EQ(r.digitalInput, 0);

  // Codes on either side of the handled ones are refused: the call returns false and the record
  // stays equal to a default one.
  for (int code : {4096, 4102, 419, 437, 439}) {
    InputGainRecord untouched;
    EXPECT_FALSE(StoreReportedValue(untouched, code, 1, 1));
    EXPECT_EQ(untouched, InputGainRecord());
  }
}

TEST(GangingTable, GangLookup) {
  GangingTable t;
  // In the identity table, each column's gang is its own index.
  for (int c = 0; c < kGangSize; ++c) EXPECT_EQ(t.GangOf(c), c);

  // Outputs 1, 3 and 6 in gang 0.
  t.cells[2][2] = 0;
  t.cells[5][5] = 0;
  t.cells[0][2] = 1;
  t.cells[0][5] = 1;
  // Clearing a column's diagonal and setting its cell in row 0 moves that output into gang 0, so
  // the lookup works by column.
  EXPECT_EQ(t.GangOf(5), 0);
  EXPECT_EQ(t.GangOf(2), 0);

  t.cells[0][5] = 0;
  EXPECT_EQ(t.GangOf(5), std::nullopt);  // column empty
  // Indices outside the table, -1 and 12, also give no gang.
  EXPECT_EQ(t.GangOf(-1), std::nullopt);
  EXPECT_EQ(t.GangOf(12), std::nullopt);
}

TEST(GangingTable, RowBitsRoundTripAndIgnoreHighBits) {
  GangingTable t;
  // Bit c of the mask sets column c, and 0x0805 has bits 0, 2 and 11 set.
  t.SetRowBits(3, 0x0805);
  for (int c = 0; c < kGangSize; ++c)
    EXPECT_EQ(t.cells[3][c], (c == 0 || c == 2 || c == 11) ? 1 : 0);
  EXPECT_EQ(t.RowBits(3), 0x0805);
  t.SetRowBits(4, 0xF000 | 0x0001);  // bits above the twelve columns are not cells
  EXPECT_EQ(t.RowBits(4), 0x0001);

  const GangingTable before = t;
  // SetRowBits ignores row indices outside the table, and RowBits reports 0 for them.
  t.SetRowBits(12, 0xFFF);
  t.SetRowBits(-1, 0xFFF);
  EXPECT_EQ(t, before);
  EXPECT_EQ(t.RowBits(12), 0);

  t.enabled = 1;
  // ResetToIdentity rewrites only the cells. The enabled flag keeps its value, and each row r
  // reads back as 1 << r.
  t.ResetToIdentity();
  EXPECT_EQ(t.enabled, 1);
  for (int r = 0; r < kGangSize; ++r) EXPECT_EQ(t.RowBits(r), 1 << r);
}

TEST(PresetName, TextStopsAtZeroAndSettingCutsToSixteen) {
  PresetName n{};
  // PresetNameBytes yields the text up to the first zero byte.
  SetPresetName(n, "ROOM A");
  EXPECT_EQ(PresetNameBytes(n), "ROOM A");

  // Twenty characters are cut to the first sixteen, and bytes 16 and 17 stay zero.
  SetPresetName(n, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(PresetNameBytes(n), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(n[16], 0);
  EXPECT_EQ(n[17], 0);

  SetPresetName(n, "x");  // a shorter name leaves nothing of the longer one behind
  EXPECT_EQ(PresetNameBytes(n), "x");
  for (int i = 1; i < kPresetNameBytes; ++i) EXPECT_EQ(n[i], 0);

  n.fill(0xE9);  // no terminator at all: at most sixteen bytes
  EXPECT_EQ(PresetNameBytes(n), std::string(16, '\xE9'));
}

}  // namespace
}  // namespace vemora
