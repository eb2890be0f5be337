#pragma once
#include <memory>
#include <string>
#include <vector>

namespace vemora {
class PresetNameCodec;
}

namespace vemora::cli {

struct CommandSummary {
  const char* name;
  const char* summary;
};
// The commands in the order the help lists them.
const std::vector<CommandSummary>& Commands();
// A command's --help text (usage, options, examples); empty for an unknown command.
std::string CommandHelp(const std::string& name);
// Tells a bad argument on stderr with a pointer to the command's --help; returns 2.
int BadArguments(const char* command, const std::string& message);

// Each returns the process exit status: 0 done, 1 failed, 2 bad arguments.
int RunCurve(const std::vector<std::string>& args);
int RunDevices(const std::vector<std::string>& args);
int RunSync(const std::vector<std::string>& args);
int RunDecode(const std::vector<std::string>& args);
int RunShow(const std::vector<std::string>& args);
int RunExport(const std::vector<std::string>& args);
int RunPush(const std::vector<std::string>& args);
int RunDiff(const std::vector<std::string>& args);
int RunPresets(const std::vector<std::string>& args);
int RunRecall(const std::vector<std::string>& args);
int RunStore(const std::vector<std::string>& args);
int RunFilters(const std::vector<std::string>& args);
int RunFit(const std::vector<std::string>& args);
int RunServe(const std::vector<std::string>& args);
int RunToken(const std::vector<std::string>& args);

// The code page of preset names from the user's settings; what could not be used is told on
// stderr and the default stands in.
std::shared_ptr<const PresetNameCodec> UserNameCodec(const char* command);
// Control characters (C0, DEL, C1) and bytes that are no UTF-8 escaped ("\x07", "\u009B"), so
// text from a processor or a file cannot disturb the terminal.
std::string PrintableName(const std::string& text);

// Flushes stdout: 0, or 1 with a message when the output could not be written (a full disk,
// a closed pipe), so a script never takes a cut-short result for a whole one.
int FinishOutput(const char* command);

// --trace: every report sent and received, hex with a millisecond timestamp, on stderr.
void EnableTrace();
bool TraceEnabled();

}  // namespace vemora::cli
