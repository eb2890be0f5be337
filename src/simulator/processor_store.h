#pragma once
// The in-process processor's store: its running setup and memories, each a Setup holding every
// value as the wire carried it (16-bit words, 8-bit flag and extra), and the replies that report
// them back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/param_map.h"
#include "model/records.h"
#include "model/setup.h"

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

// Sixteen characters, no terminator (the editor's PresetName adds two zero bytes).
using ProcessorPresetName = std::array<uint8_t, 16>;
constexpr int kUserMemories = 7;  // memories 1..7; memory 8 is the factory setup
constexpr int kPresetNames = 8;   // entry n names memory n + 1

enum LoginRole : int { kLoginNone = 0, kLoginUser = 1, kLoginSupervisor = 2 };
using Password = std::array<int, 4>;  // one hex digit value (0..15) per word

struct ProcessorStore {
  Setup current;
  std::array<Setup, kUserMemories> memories{};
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
Setup FactoryParameters();
// A karaoke room as a processor in use would hold it.
Setup DemoRoomParameters();
// Demo room running, seven named memories, factory name, unlocked.
ProcessorStore DemoProcessorStore();

ProcessorPresetName PresetNameFrom(const char* text);

// A parameter command as the processor reads it: the parameter and the value as received.
struct ParameterCommand {
  ParamRef ref;
  ParamValue value;
};
// None when the code sets no parameter, or when a command needing a long frame came as a short
// one.
std::optional<ParameterCommand> ReadParameterCommand(const ProcessorCommand& command);
// Stores a parameter command's value as received and returns what it stored; none as
// ReadParameterCommand.
std::optional<ParameterCommand> ApplyParameterCommand(Setup& setup,
                                                      const ProcessorCommand& command);
// The same, then, with ganging on, the change copied to the other channels of the output's gang,
// as the processor does for the changes the editor sends for one channel only.
std::optional<ParameterCommand> ApplyGangedCommand(Setup& setup, const ProcessorCommand& command);

// One reply per parameter, in the order of a sync.
void AppendParameterReplies(const Setup& setup, std::vector<ProcessorReply>& out);
// The two replies carrying name entry n (0..7).
void AppendNameReplies(const ProcessorPresetName& name, int entry,
                       std::vector<ProcessorReply>& out);
// First reply code of name entry n: 1890 for entry 0, then 1893, 1895, ...
int NameReplyCode(int entry);

}  // namespace vemora
