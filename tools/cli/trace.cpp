#include "cli_commands.h"

namespace vemora::cli {
namespace {
bool g_trace = false;
}
void EnableTrace() {
  g_trace = true;
}
bool TraceEnabled() {
  return g_trace;
}
}  // namespace vemora::cli
