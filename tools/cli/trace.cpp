/*
 * Holds the process-wide trace switch and turns a failed flush or write error on stdout into exit
 * status 1.
 */
#include <cstdio>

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

int FinishOutput(const char* command) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "vemora-cli %s: could not write the output\n", command);
  return 1;
}
}  // namespace vemora::cli
