#pragma once
// The processor's own parameter store, as the in-process processor keeps it:
// keyed by the processor's command codes, holding every value as the wire
// carried it (16-bit words, 8-bit flag and extra), and the replies that report
// it back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/param_map.h"
#include "model/records.h"

namespace vemora {

// One decoded command frame as the processor receives it. A short frame
// carries its value in word1.
struct ProcessorCommand {
  LongCommand frame;
  bool isLong = false;
};

// One reply frame: plain (10 bytes), word (16) or full (18).
struct ProcessorReply {
  std::array<uint8_t, 18> bytes{};
  std::size_t size = 0;

  static ProcessorReply Plain(int code, int word1);
  static ProcessorReply Words(int code, int word1, int word2, int word3, int word4);
  static ProcessorReply Full(int code, int flag, int extra, int word1, int word2, int word3,
                             int word4);
  int Code() const { return (bytes[4] << 8) | bytes[5]; }
};

struct ProcessorBand {
  int enable = 1;  // flag of the band frame
  int type = 0;
  int q = 38;
  int gain = 120;
  int freq = 333;
};

struct ProcessorFilter {
  int type = 0;
  int freq = 0;
};

struct ProcessorOutput {
  std::array<ProcessorBand, 12> bands{};
  int volume = 1000;
  int phase = 0;
  int mute = 0;
  int delay = 1;
  ProcessorFilter hpf;
  ProcessorFilter lpf;
  // FL, FR, SUB, CEN, RL, RR, EffL, EffR, MicDL
  std::array<int, 9> mixFirst{};
  // aux1..aux6, bt_l, bt_r, aux7, aux8
  std::array<int, 10> mixSecond{};
};

struct ProcessorMic {
  std::array<ProcessorBand, 11> bands{};
  ProcessorFilter hpf;
  ProcessorFilter lpf;
  int effectLevel = 800;
  int feedback = 0;
  int noiseGate = 40;
  int phase = 0;
};

struct ProcessorEcho {
  std::array<ProcessorBand, 3> bands{};
  ProcessorFilter lpf;
  std::array<int, kEchoParamCount> params{};
};

struct ProcessorReverb {
  std::array<ProcessorBand, 3> bands{};
  ProcessorFilter lpf;
  std::array<int, kReverbCommandedParamCount> params{};
  // Reported with the diffusers; no command sets them.
  int earlyDiffuser2 = 110;
  int decayDiffuser2 = 105;
};

// Source index: 0 digital, 1 analog, 2 bluetooth, 3 microphone, 4 music.
struct ProcessorSource {
  int level = 880;
  int mute = 0;
  int phase = 0;
};

constexpr int kProcessorOutputs = 12;
constexpr int kProcessorSources = 5;
static_assert(kSourceCount == kProcessorSources, "source table");

// One complete parameter set: what the processor runs and what a memory holds.
struct ProcessorParameters {
  std::array<ProcessorOutput, kProcessorOutputs> outputs{};
  ProcessorMic mic;
  ProcessorEcho echo;
  ProcessorReverb reverb;
  std::array<ProcessorSource, kProcessorSources> sources{};
  int inputSource = 0;
  int digitalInput = 0;
  int autoMode = 0;
  int gangingEnabled = 0;
  // Row r: bit c set = output c belongs to gang r.
  std::array<int, kProcessorOutputs> gangRows{};
};

bool operator==(const ProcessorBand& a, const ProcessorBand& b);
bool operator==(const ProcessorFilter& a, const ProcessorFilter& b);
bool operator==(const ProcessorOutput& a, const ProcessorOutput& b);
bool operator==(const ProcessorMic& a, const ProcessorMic& b);
bool operator==(const ProcessorEcho& a, const ProcessorEcho& b);
bool operator==(const ProcessorReverb& a, const ProcessorReverb& b);
bool operator==(const ProcessorSource& a, const ProcessorSource& b);
bool operator==(const ProcessorParameters& a, const ProcessorParameters& b);
inline bool operator!=(const ProcessorParameters& a, const ProcessorParameters& b) {
  return !(a == b);
}

// Sixteen characters, no terminator (the editor's PresetName adds two zero bytes).
using ProcessorPresetName = std::array<uint8_t, 16>;
constexpr int kUserMemories = 7;  // memories 1..7; memory 8 is the factory setup
constexpr int kPresetNames = 8;   // entry n names memory n + 1

enum LoginRole : int { kLoginNone = 0, kLoginUser = 1, kLoginSupervisor = 2 };
using Password = std::array<int, 4>;  // one hex digit value (0..15) per word

struct ProcessorStore {
  ProcessorParameters current;
  std::array<ProcessorParameters, kUserMemories> memories{};
  std::array<ProcessorPresetName, kPresetNames> names{};
  // The name sent with 1888 and 1889, applied by 1921.
  ProcessorPresetName pendingName{};
  bool lockEnabled = false;
  LoginRole loggedIn = kLoginNone;
  Password userPassword = {0xE, 0x9, 0xF, 0x6};
  Password supervisorPassword = {0xE, 0x9, 0xF, 0x6};

  // What 1543 reports: locked until someone logs in.
  bool Locked() const { return lockEnabled && loggedIn == kLoginNone; }
};

// The processor's built-in defaults (recalled as memory 8).
ProcessorParameters FactoryParameters();
// A karaoke room as a processor in use would hold it.
ProcessorParameters DemoRoomParameters();
// Demo room running, seven named memories, factory name, unlocked.
ProcessorStore DemoProcessorStore();

ProcessorPresetName PresetNameFrom(const char* text);

// Stores a parameter command. Returns false when the code sets no parameter,
// or when a command needing a long frame came as a short one.
bool ApplyParameterCommand(ProcessorParameters& params, const ProcessorCommand& command);
// The same, then, with ganging on, the change copied to the other channels of the output's
// gang, as the processor does for the changes the editor sends for one channel only.
bool ApplyGangedCommand(ProcessorParameters& params, const ProcessorCommand& command);

// One reply per parameter, in the order of a sync.
void AppendParameterReplies(const ProcessorParameters& params, std::vector<ProcessorReply>& out);
// The two replies carrying name entry n (0..7).
void AppendNameReplies(const ProcessorPresetName& name, int entry,
                       std::vector<ProcessorReply>& out);
// First reply code of name entry n: 1890 for entry 0, then 1893, 1895, ...
int NameReplyCode(int entry);

}  // namespace vemora
