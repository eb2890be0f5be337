/*
 * Checks ApplyDeviceMessage and the Dispatcher class. Together they turn decoded processor replies
 * into writes on the processor's side of an EditorState, plus a DispatchResult naming the event
 * and, where one applies, the row or name index. A table pairs each message with the result it
 * must return and a function that sets the expected fields. Comparing whole states makes any stray
 * write show up. Further tests sweep every output channel and band, both halves of each preset
 * name, out-of-range gang rows and every 16-bit code. The last tests follow one Dispatcher through
 * several syncs to check when SyncStarted holds and how changed parameters are grouped into
 * reports.
 */
#include "link/dispatcher.h"

#include <gtest/gtest.h>

#include <set>

namespace vemora {
namespace {

// Builds a DeviceMessage from its fields; unused words and extra default to 0.
DeviceMessage Msg(int code, int flag, int w1, int w2 = 0, int w3 = 0, int w4 = 0, int extra = 0) {
  DeviceMessage m;
  m.code = code;
  m.flag = flag;
  m.word1 = w1;
  m.word2 = w2;
  m.word3 = w3;
  m.word4 = w4;
  m.extra = extra;
  return m;
}

// The result of a plain parameter write: ParameterStored, with index -1.
constexpr DispatchResult kStored{DispatchEvent::ParameterStored, -1};

// One table row: a label for SCOPED_TRACE, the message, the result ApplyDeviceMessage must return,
// and a function that writes the expected fields.
struct Case {
  const char* what;
  DeviceMessage message;
  DispatchResult result;
  void (*expect)(EditorState&);  // applies the expected change to a fresh state
};

// Each reply must change exactly the fields named here and nothing else.
const Case kCases[] =
    {
        // Full reply FC FD 12 EE 02 21 01 00 00 03 00 26 00 78 00 5C FE FF, decoded.
        {"545 channel 1 band 1", Msg(0x0221, 1, 3, 38, 120, 92), kStored,
         [](EditorState& s) {
           // PeqBand takes flag, word1 and word2, then word4 before word3: message words 3, 38,
           // 120, 92 become PeqBand{1, 3, 38, 92, 120}.
           s.outputs[0].bands[0] = PeqBand{1, 3, 38, 92, 120};
         }},
        {"565 channel 5 band 2", Msg(565, 0, 2, 30, 60, 400), kStored,
         [](EditorState& s) {
           // 565 = 544 + 16*1 + 5, which is band 2 of channel 5 under the formula swept below.
           s.outputs[4].bands[1] = PeqBand{0, 2, 30, 400, 60};
         }},
        {"732 channel 12 band 12", Msg(732, 1, 4, 105, 120, 772), kStored,
         [](EditorState& s) {
           // 732 = 544 + 16*11 + 12, the last band of the last channel.
           s.outputs[11].bands[11] = PeqBand{1, 4, 105, 772, 120};
         }},
        {"513 volume and phase", Msg(513, 0, 950, 1), kStored,
         [](EditorState& s) {
           s.outputs[0].volume = 950;
           s.outputs[0].phase = 1;
         }},
        {"524 volume as received", Msg(524, 0, 65535, 0), kStored,
         [](EditorState& s) {
           // 65535 is stored exactly as received.
           s.outputs[11].volume = 65535;
           s.outputs[11].phase = 0;
         }},
        {"1105 mute", Msg(1105, 0, 1), kStored, [](EditorState& s) { s.outputs[0].mute = 1; }},
        {"1116 mute", Msg(1116, 0, 1), kStored, [](EditorState& s) { s.outputs[11].mute = 1; }},
        {"1137 LPF", Msg(1137, 1, 6, 500), kStored,
         [](EditorState& s) {
           // A filter reply stores word1 and word2 as a PassFilter; the flag goes into no field.
           s.outputs[0].lpf = PassFilter{6, 500};
         }},
        {"1148 LPF", Msg(1148, 1, 12, 771), kStored,
         [](EditorState& s) {
           s.outputs[11].lpf = PassFilter{12, 771};
         }},
        {"1153 HPF", Msg(1153, 1, 2, 200), kStored,
         [](EditorState& s) {
           s.outputs[0].hpf = PassFilter{2, 200};
         }},
        {"1164 HPF", Msg(1164, 1, 13, 900), kStored,
         [](EditorState& s) {
           s.outputs[11].hpf = PassFilter{13, 900};
         }},
        {"1169 delay", Msg(1169, 1, 4800), kStored,
         [](EditorState& s) { s.outputs[0].delay = 4800; }},
        {"1180 delay", Msg(1180, 1, 0), kStored, [](EditorState& s) { s.outputs[11].delay = 0; }},
        {"1201 first mix group", Msg(1201, 0, 0x6465, 0x6667, 0x6869, 0x6A28, 0x2B), kStored,
         [](EditorState& s) {
           // Each word packs two levels, high byte first. 0x6465 gives FL 100 and FR 101, word4
           // 0x6A28 gives EffL 106 and EffR 40, and extra 0x2B gives MicDL 43.
           auto& m = s.outputs[0].mix;
           m[kMixFL] = 100;
           m[kMixFR] = 101;
           m[kMixSUB] = 102;
           m[kMixCEN] = 103;
           m[kMixRL] = 104;
           m[kMixRR] = 105;
           m[kMixEffL] = 106;
           m[kMixEffR] = 40;
           m[kMixMicDL] = 43;
         }},
        {"1228 second mix group", Msg(1228, 0x50, 0x2829, 0x2A2B, 0x2C2D, 0x2E2F, 0x30), kStored,
         [](EditorState& s) {
           // In the second group the flag carries a level too: 0x50 becomes Aux8 80, and extra
           // 0x30 becomes Aux7 48. Code 1228 is channel 12's group.
           auto& m = s.outputs[11].mix;
           m[kMixAux1] = 40;
           m[kMixAux2] = 41;
           m[kMixAux3] = 42;
           m[kMixAux4] = 43;
           m[kMixAux5] = 44;
           m[kMixAux6] = 45;
           m[kMixBtL] = 46;
           m[kMixBtR] = 47;
           m[kMixAux7] = 48;
           m[kMixAux8] = 80;
         }},
        {"257 mic band 1", Msg(257, 0, 1, 10, 130, 90), kStored,
         [](EditorState& s) {
           // Mic band codes are not evenly spaced: 257, 369, 373, 385 and 386 map to bands 1, 8,
           // 9, 10 and 11.
           s.mic.bands[0] = PeqBand{0, 1, 10, 90, 130};
         }},
        {"369 mic band 8", Msg(369, 1, 0, 11, 131, 91), kStored,
         [](EditorState& s) {
           s.mic.bands[7] = PeqBand{1, 0, 11, 91, 131};
         }},
        {"373 mic band 9", Msg(373, 1, 2, 12, 132, 92), kStored,
         [](EditorState& s) {
           s.mic.bands[8] = PeqBand{1, 2, 12, 92, 132};
         }},
        {"385 mic band 10", Msg(385, 1, 3, 13, 133, 93), kStored,
         [](EditorState& s) {
           s.mic.bands[9] = PeqBand{1, 3, 13, 93, 133};
         }},
        {"386 mic band 11", Msg(386, 255, 4, 14, 134, 94), kStored,
         [](EditorState& s) {
           // A flag of 255 is kept as received.
           s.mic.bands[10] = PeqBand{255, 4, 14, 94, 134};
         }},
        {"1121 mic LPF", Msg(1121, 1, 7, 650), kStored,
         [](EditorState& s) {
           s.mic.lpf = PassFilter{7, 650};
         }},
        {"1122 mic HPF", Msg(1122, 1, 3, 150), kStored,
         [](EditorState& s) {
           s.mic.hpf = PassFilter{3, 150};
         }},
        {"4102 mic effect volume", Msg(4102, 0, 1150), kStored,
         [](EditorState& s) { s.mic.effectVolume = 1150; }},
        {"4113 feedback", Msg(4113, 1, 5), kStored, [](EditorState& s) { s.mic.feedback = 5; }},
        {"4119 noise gate", Msg(4119, 0, 68), kStored,
         [](EditorState& s) { s.mic.noiseGate = 68; }},
        {"276 echo band 2", Msg(276, 0, 2, 30, 60, 300), kStored,
         [](EditorState& s) {
           s.echo.bands[1] = PeqBand{0, 2, 30, 300, 60};
         }},
        {"292 echo band 3", Msg(292, 1, 1, 5, 70, 301), kStored,
         [](EditorState& s) {
           s.echo.bands[2] = PeqBand{1, 1, 5, 301, 70};
         }},
        {"1123 echo LPF", Msg(1123, 1, 9, 720), kStored,
         [](EditorState& s) {
           s.echo.lpf = PassFilter{9, 720};
         }},
        {"1345 left echo", Msg(1345, 0, 11, 12, 13), kStored,
         [](EditorState& s) {
           // Word1 to word3 map to gain, time and repeat, in that order.
           s.echo.leftEchoGain = 11;
           s.echo.leftEchoTime = 12;
           s.echo.leftEchoRepeat = 13;
         }},
        {"1346 right echo", Msg(1346, 0, 21, 22, 23), kStored,
         [](EditorState& s) {
           s.echo.rightEchoGain = 21;
           s.echo.rightEchoTime = 22;
           s.echo.rightEchoRepeat = 23;
         }},
        {"1347 left predelay", Msg(1347, 0, 31, 32), kStored,
         [](EditorState& s) {
           s.echo.leftPredelayGain = 31;
           s.echo.leftPredelayTime = 32;
         }},
        {"1348 right predelay", Msg(1348, 0, 41, 42), kStored,
         [](EditorState& s) {
           s.echo.rightPredelayGain = 41;
           s.echo.rightPredelayTime = 42;
         }},
        {"261 reverb band 1", Msg(261, 1, 4, 40, 120, 201), kStored,
         [](EditorState& s) {
           s.reverb.bands[0] = PeqBand{1, 4, 40, 201, 120};
         }},
        {"293 reverb band 3", Msg(293, 0, 0, 41, 121, 601), kStored,
         [](EditorState& s) {
           s.reverb.bands[2] = PeqBand{0, 0, 41, 601, 121};
         }},
        {"1125 reverb LPF", Msg(1125, 1, 11, 711), kStored,
         [](EditorState& s) {
           s.reverb.lpf = PassFilter{11, 711};
         }},
        {"1361 direct and wet", Msg(1361, 0, 51, 52), kStored,
         [](EditorState& s) {
           s.reverb.directLevel = 51;
           s.reverb.wetLevel = 52;
         }},
        {"1362 left predelay", Msg(1362, 0, 61, 62), kStored,
         [](EditorState& s) {
           // For reverb predelay the time comes first and the gain second, the reverse of echo's
           // 1347 and 1348.
           s.reverb.leftPredelayTime = 61;
           s.reverb.leftPredelayGain = 62;
         }},
        {"1363 right predelay", Msg(1363, 0, 71, 72), kStored,
         [](EditorState& s) {
           s.reverb.rightPredelayTime = 71;
           s.reverb.rightPredelayGain = 72;
         }},
        {"1364 decay colour damping", Msg(1364, 0, 81, 82, 83), kStored,
         [](EditorState& s) {
           s.reverb.decay = 81;
           s.reverb.colour = 82;
           s.reverb.damping = 83;
         }},
        {"1365 early diffusers", Msg(1365, 0, 91, 92), kStored,
         [](EditorState& s) {
           s.reverb.earlyDiffuser = 91;
           s.reverb.earlyDiffuser2 = 92;
         }},
        {"1366 decay diffusers", Msg(1366, 0, 93, 94), kStored,
         [](EditorState& s) {
           s.reverb.decayDiffuser = 93;
           s.reverb.decayDiffuser2 = 94;
         }},
        {"438 source choice", Msg(438, 0, 2), kStored,
         [](EditorState& s) { s.inputGain.sourceChoice = 2; }},
        {"441 digital input as 0 or 1", Msg(441, 0, 7), kStored,
         [](EditorState& s) { s.inputGain.digitalInput = 1; }},
        {"4100 analog level and mute", Msg(4100, 0, 950, 1), kStored,
         [](EditorState& s) {
           // Word1 is the source's level and word2 its mute.
           s.inputGain.level[kSourceAnalog] = 950;
           s.inputGain.mute[kSourceAnalog] = 1;
         }},
        {"4097 mic level", Msg(4097, 0, 400, 0), kStored,
         [](EditorState& s) { s.inputGain.level[kSourceMic] = 400; }},
        {"4101 music level", Msg(4101, 0, 1060, 1), kStored,
         [](EditorState& s) {
           s.inputGain.level[kSourceMusic] = 1060;
           s.inputGain.mute[kSourceMusic] = 1;
         }},
        {"1286 auto mode switching as 0 or 1", Msg(1286, 1, 0x0100), kStored,
         [](EditorState& s) { s.autoModeSwitching = 1; }},
        {"1285 ganging enabled as 0 or 1", Msg(1285, 1, 9), kStored,
         [](EditorState& s) { s.ganging.enabled = 1; }},
        {"1809 row 3 from word1",
         Msg(1809, 1, 3, 0x0805),
         {DispatchEvent::GangRowChanged, 3},
         [](EditorState& s) { s.ganging.cells[3] = {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}; }},
        {"1820 row 11, high bits dropped",
         Msg(1820, 1, 11, 0xF001),
         {DispatchEvent::GangRowChanged, 11},
         [](EditorState& s) { s.ganging.cells[11] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }},
        {"1543 lock",
         Msg(1543, 0, 1, 0xBEEF),
         {DispatchEvent::LockChanged, -1},
         [](EditorState& s) {
           // Word1 and word2 are stored as DeviceLock{word1, word2}, and the result is LockChanged
           // with index -1.
           s.lock = DeviceLock{1, 0xBEEF};
         }},
        {"1890 name 0 first half",
         Msg(1890, 0, 0x4142, 0x4344, 0x4546, 0x4748),
         {DispatchEvent::PresetNameChanged, 0},
         [](EditorState& s) { SetPresetName(s.presetNames[0], "ABCDEFGH"); }},
        {"1893 name 1 first half",
         Msg(1893, 0, 0x5A00),
         {DispatchEvent::PresetNameChanged, 1},
         [](EditorState& s) { SetPresetName(s.presetNames[1], "Z"); }},
        {"1906 name 7 second half",
         Msg(1906, 0, 0x494A, 0x4B4C, 0x4D4E, 0x4F50),
         {DispatchEvent::PresetNameChanged, 7},
         [](EditorState& s) {
           // The second half fills bytes 8 to 15 only, so the first eight bytes of name 7 stay as
           // in a fresh state.
           const char tail[] = "IJKLMNOP";
           for (int i = 0; i < 8; ++i) s.presetNames[7][8 + i] = static_cast<uint8_t>(tail[i]);
         }},
        {"8438 sync started",
         Msg(8438, 0, 3),
         {DispatchEvent::SyncStarted, -1},
         [](EditorState&) {}},
        {"8435 sync finished",
         Msg(8435, 0, 0),
         {DispatchEvent::SyncFinished, -1},
         [](EditorState&) {}},
        {"8440 command completed",
         Msg(8440, 0, 0),
         {DispatchEvent::CommandCompleted, -1},
         [](EditorState&) {}},
};

TEST(Dispatcher, EachReplyWritesExactlyItsFields) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EditorState actual;
    EditorState written;
    // The case writes its expected fields into the working setup of written.
    c.expect(written);
    // The processor's side takes the reply's fields, the lock and names sit beside the setups;
    // the working setup is the editor's and stays.
    EditorState expected;
    // EditorState is a Setup, so casting to the base picks out just the working fields; the
    // dispatcher must have written those values into processor instead.
    expected.processor = static_cast<const vemora::Setup&>(written);
    expected.lock = written.lock;
    expected.presetNames = written.presetNames;
    EXPECT_EQ(ApplyDeviceMessage(actual, c.message), c.result);
    // Comparing whole states catches a write to any field the case does not name.
    EXPECT_EQ(actual, expected);
  }
}

// Every channel and band of the output family lands in its own place.
TEST(Dispatcher, OutputBandCodesCoverEveryChannelAndBand) {
  EditorState s;
  for (int c = 0; c < kOutputCount; ++c) {
    for (int b = 0; b < kOutputBandCount; ++b) {
      // Band codes are 544 + 16*b + channel number: channel 0 band 0 gives 545, and channel 11
      // band 11 gives 732, matching the table. Distinct words for each pair show every message
      // lands in its own slot.
      ApplyDeviceMessage(s, Msg(544 + 16 * b + (c + 1), 0, 1, c, 200 + b, 100 * c + b));
    }
  }
  for (int c = 0; c < kOutputCount; ++c) {
    for (int b = 0; b < kOutputBandCount; ++b) {
      // Word3 and word4 swap places in PeqBand, as in the table.
      EXPECT_EQ(s.processor.outputs[c].bands[b], (PeqBand{0, 1, c, 100 * c + b, 200 + b}))
          << "channel " << c << " band " << b;
    }
  }
}

TEST(Dispatcher, PresetNameHalvesAssembleAndSecondHalfTerminates) {
  EditorState s;
  s.presetNames[0].fill(0x55);  // leftovers of an older, longer name
  ApplyDeviceMessage(s, Msg(1890, 0, 0x4142, 0x4344, 0x4546, 0x4748));
  EXPECT_EQ(s.presetNames[0][16], 0x55);  // the first half writes only its eight bytes
  ApplyDeviceMessage(s, Msg(1891, 0, 0x494A, 0x4B4C, 0x4D4E, 0x4F50));
  // The second half fills bytes 8 to 15 and zeroes bytes 16 and 17, which ends the name even
  // though older bytes were there.
  EXPECT_EQ(PresetNameBytes(s.presetNames[0]), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(s.presetNames[0][16], 0);
  EXPECT_EQ(s.presetNames[0][17], 0);

  // Names 1..7 sit on 1893..1906 in pairs; 1892 belongs to none.
  for (int n = 1; n < kPresetNameCount; ++n) {
    // Name n's halves are codes 1891 + 2n and 1892 + 2n: name 1 uses 1893 and 1894, and name 7
    // uses 1905 and 1906.
    ApplyDeviceMessage(s, Msg(1891 + 2 * n, 0, 0x4100 + n, 0x4242, 0x4343, 0x4444));
    // The low byte of word4 is the digit for n, so each name ends with its own number.
    ApplyDeviceMessage(s, Msg(1892 + 2 * n, 0, 0x3031, 0x3233, 0x3435, 0x3600 | ('0' + n)));
  }
  for (int n = 1; n < kPresetNameCount; ++n) {
    // Word1 0x4100 + n gives A followed by the byte n itself.
    std::string expected = "A";
    expected += static_cast<char>(n);
    expected += "BBCCDD0123456";
    expected += static_cast<char>('0' + n);
    EXPECT_EQ(PresetNameBytes(s.presetNames[n]), expected) << n;
  }
}

TEST(Dispatcher, GangRowOutsideTheTableIsDropped) {
  // Row 11 is accepted in the 1820 case, so 12 is the first row past the table; larger values up
  // to 65535 must be dropped the same way.
  for (int row : {12, 13, 255, 65535}) {
    SCOPED_TRACE(row);
    EditorState s;
    EXPECT_EQ(ApplyDeviceMessage(s, Msg(1810, 1, row, 0xFFF)).event, DispatchEvent::Ignored);
    // Nothing is written, not even part of the row.
    EXPECT_EQ(s, EditorState());
  }
}

// The dispatcher handles exactly the processor's reply codes; everything else
// leaves the state as it was.
TEST(Dispatcher, HandlesExactlyTheReplyCodes) {
  // Single codes: the scattered mic, echo and reverb bands and filters, input settings, ganging
  // flags, the lock, name 0's two halves, mic effects and the sync markers.
  std::set<int> handled = {257,  260,  261,  273,  276,  277,  289,  292,  293,  305,  321,  337,
                           353,  369,  373,  385,  386,  438,  441,  1121, 1122, 1123, 1125, 1285,
                           1286, 1543, 1890, 1891, 4102, 4113, 4119, 8435, 8438, 8440};
  auto addRange = [&handled](int from, int to) {
    for (int code = from; code <= to; ++code) handled.insert(code);
  };
  addRange(513, 524);
  // Each band covers channels 1 to 12 at 545 + 16b through 556 + 16b, leaving four codes unhandled
  // between one band's run and the next.
  for (int b = 0; b < kOutputBandCount; ++b) addRange(545 + 16 * b, 556 + 16 * b);
  addRange(1105, 1116);
  addRange(1137, 1148);
  addRange(1153, 1164);
  addRange(1169, 1180);
  addRange(1201, 1212);
  addRange(1217, 1228);
  addRange(1345, 1348);
  addRange(1361, 1366);
  addRange(1809, 1820);
  addRange(1893, 1906);
  addRange(4097, 4101);

  const EditorState initial;
  EditorState s;
  // All 65536 codes run on one state. Handled codes reset it afterwards, so the state is fresh
  // before every code and a stray write by an unhandled code is caught at that very code.
  for (int code = 0; code <= 0xFFFF; ++code) {
    // Word1 5 keeps gang codes within the table's rows, so they count as handled.
    const DispatchResult r = ApplyDeviceMessage(s, Msg(code, 1, 5, 0x123, 7, 8, 9));
    const bool isHandled = handled.count(code) != 0;
    ASSERT_EQ(r.event != DispatchEvent::Ignored, isHandled) << "code " << code;
    // Every family lives below 8448; above it the event check suffices.
    if (isHandled) {
      s = initial;
    } else if (code < 8448) {
      ASSERT_EQ(s, initial) << "code " << code;
    }
  }
}

TEST(Dispatcher, KeepsSyncStartedAcrossTheSync) {
  EditorState state;
  Dispatcher dispatcher(state);
  EXPECT_FALSE(dispatcher.SyncStarted());
  dispatcher.Dispatch(Msg(8435, 0, 0));
  EXPECT_FALSE(dispatcher.SyncStarted());  // only the acknowledgement starts it
  dispatcher.Dispatch(Msg(8438, 0, 3));
  EXPECT_TRUE(dispatcher.SyncStarted());
  // A lock reply inside the sync is applied and signalled at once.
  EXPECT_EQ(dispatcher.Dispatch(Msg(1543, 0, 1, 2)).event, DispatchEvent::LockChanged);
  EXPECT_EQ(dispatcher.Dispatch(Msg(8435, 0, 0)).event, DispatchEvent::SyncFinished);
  // SyncStarted stays true after the finished marker.
  EXPECT_TRUE(dispatcher.SyncStarted());
  EXPECT_EQ(state.lock, (DeviceLock{1, 2}));
}

// The dispatcher writes the processor's side only and says what it reported: during a sync once,
// when the sync ends (with its marker or stalled), outside a sync once per batch taken. The
// working setup is the editor's: the dispatcher never touches it.
TEST(Dispatcher, ReportsWhatTheProcessorSaidAndLeavesTheWorkingSetup) {
  EditorState state;
  // Channel 3's working volume is set before any reply and must survive every dispatch below.
  state.outputs[2].volume = 640;  // an edit made before connecting
  const EditorState before = state;
  Dispatcher dispatcher(state);
  const int volume3 = OutputVolumeCode(2);
  const int gate = CommandCode(Param::NoiseGate);
  // Returns an empty list for a missing report, so a failed size check does not also index past
  // the end.
  const auto refsOf = [](const std::vector<ProcessorReport>& reports, std::size_t i) {
    return i < reports.size() ? reports[i].refs : std::vector<ParamRef>{};
  };

  dispatcher.Dispatch(Msg(8438, 0, 3));
  // One volume reply writes both volume and phase, giving two refs.
  dispatcher.Dispatch(Msg(volume3, 0, 990, 1));
  dispatcher.Dispatch(Msg(gate, 0, 50));
  EXPECT_TRUE(dispatcher.InSync());
  EXPECT_FALSE(dispatcher.HasReports()) << "not before the sync ends";
  EXPECT_EQ(state.processor.outputs[2].volume, 990);
  EXPECT_EQ(state.processor.outputs[2].phase, 1);
  EXPECT_EQ(state.processor.mic.noiseGate, 50);
  dispatcher.Dispatch(Msg(8435, 0, 0));
  EXPECT_FALSE(dispatcher.InSync());
  std::vector<ProcessorReport> reports = dispatcher.TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].endOfSync);
  // A sync that carried only two replies is not whole.
  EXPECT_FALSE(reports[0].whole);
  // The volume reply carries the phase too; in map order.
  EXPECT_EQ(refsOf(reports, 0),
            (std::vector<ParamRef>{
                {Param::OutputVolume, 2}, {Param::OutputPhase, 2}, {Param::NoiseGate}}));

  // A sync that stalls: what came so far is its report.
  dispatcher.Dispatch(Msg(8438, 0, 3));
  dispatcher.Dispatch(Msg(gate, 0, 60));
  // EndSync closes the sync as a stall does, turning what has arrived into an endOfSync report.
  dispatcher.EndSync();
  reports = dispatcher.TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].endOfSync);
  EXPECT_EQ(refsOf(reports, 0), std::vector<ParamRef>{{Param::NoiseGate}});

  // Outside a sync: one report per batch taken, each parameter once; then a sync's start
  // closes what came before it.
  dispatcher.Dispatch(Msg(gate, 0, 44));
  dispatcher.Dispatch(Msg(gate, 0, 45));
  EXPECT_TRUE(dispatcher.HasReports());
  // The acknowledgement closes the pending outside-sync report before the sync begins.
  dispatcher.Dispatch(Msg(8438, 0, 3));
  dispatcher.Dispatch(Msg(gate, 0, 46));
  dispatcher.Dispatch(Msg(8435, 0, 0));
  reports = dispatcher.TakeReports();
  // Two reports result: the outside-sync one, then the sync's own report at its finished marker.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_FALSE(reports[0].endOfSync);
  EXPECT_EQ(refsOf(reports, 0), std::vector<ParamRef>{{Param::NoiseGate}});
  EXPECT_TRUE(reports[1].endOfSync);
  // The processor's side ends with the value from inside the sync.
  EXPECT_EQ(state.processor.mic.noiseGate, 46);

  EXPECT_TRUE(static_cast<const vemora::Setup&>(state) == static_cast<const vemora::Setup&>(before))
      << "the working setup is the editor's";
}

// Every reply layout and gang row of a sync: the report says the processor's side is whole.
TEST(Dispatcher, AWholeSyncIsReportedWhole) {
  EditorState state;
  Dispatcher dispatcher(state);
  dispatcher.Dispatch(Msg(8438, 0, 3));
  // Each reply layout is sent once with flag 1 and zero words; the gang layout instead sends one
  // message per row, with row r carrying only bit r.
  for (int i = 0; i < ReplyLayoutCount(); ++i) {
    const ReplyLayout& layout = ReplyLayoutAt(i);
    if (layout.kind == ParamKind::GangRow) {
      for (int r = 0; r < kGangSize; ++r) dispatcher.Dispatch(Msg(layout.code, 0, r, 1 << r));
    } else {
      dispatcher.Dispatch(Msg(layout.code, 1, 0, 0, 0, 0));
    }
  }
  dispatcher.Dispatch(Msg(8435, 0, 0));
  const std::vector<ProcessorReport> reports = dispatcher.TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  // whole is true because every layout and every gang row arrived, unlike the two-reply sync in
  // the previous test.
  EXPECT_TRUE(reports[0].whole);
  // The last ref is the last gang row.
  EXPECT_EQ(reports[0].refs.back(), (ParamRef{Param::GangRow, kGangSize - 1}));
}

}  // namespace
}  // namespace vemora
