#pragma once
#include <string>
#include <vector>

namespace vemora::cli {

// Each returns the process exit status: 0 done, 1 failed, 2 bad arguments.
int RunCurve(const std::vector<std::string>& args);
int RunDevices(const std::vector<std::string>& args);
int RunSync(const std::vector<std::string>& args);
int RunDecode(const std::vector<std::string>& args);

// --trace: every report sent and received, hex with a millisecond timestamp, on stderr.
void EnableTrace();
bool TraceEnabled();

}  // namespace vemora::cli
