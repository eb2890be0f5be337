#pragma once
#include <string>
#include <vector>

namespace vemora::cli {

// Each returns the process exit status: 0 done, 1 failed, 2 bad arguments.
int RunCurve(const std::vector<std::string>& args);
int RunDevices(const std::vector<std::string>& args);
int RunSync(const std::vector<std::string>& args);
int RunDecode(const std::vector<std::string>& args);

// Flushes stdout: 0, or 1 with a message when the output could not be written (a full disk,
// a closed pipe), so a script never takes a cut-short result for a whole one.
int FinishOutput(const char* command);

// --trace: every report sent and received, hex with a millisecond timestamp, on stderr.
void EnableTrace();
bool TraceEnabled();

}  // namespace vemora::cli
