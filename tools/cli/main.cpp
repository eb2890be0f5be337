// vemora-cli: the editor's engine from the command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "model/version.h"

namespace {

using Runner = int (*)(const std::vector<std::string>& args);

// One row of the dispatch table: the command word compared against argv[1] and the function that
// runs it.
struct Entry {
  const char* name;
  Runner run;
};

// Each subcommand lives in its own file and is declared in cli_commands.h; its summary and
// help are in help.cpp.
const Entry kRunners[] = {
    {"curve", vemora::cli::RunCurve},     {"devices", vemora::cli::RunDevices},
    {"sync", vemora::cli::RunSync},       {"decode", vemora::cli::RunDecode},
    {"export", vemora::cli::RunExport},   {"push", vemora::cli::RunPush},
    {"show", vemora::cli::RunShow},       {"diff", vemora::cli::RunDiff},
    {"presets", vemora::cli::RunPresets}, {"recall", vemora::cli::RunRecall},
    {"store", vemora::cli::RunStore},     {"filters", vemora::cli::RunFilters},
    {"fit", vemora::cli::RunFit},         {"serve", vemora::cli::RunServe},
    {"token", vemora::cli::RunToken},
};

// The caller chooses the stream: stdout with exit status 0 for --help, stderr with exit status 2
// when no command is given.
void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: vemora-cli COMMAND [options] [--trace]\n"
               "       vemora-cli --help | --version\n\n"
               "commands:\n");
  for (const vemora::cli::CommandSummary& c : vemora::cli::Commands())
    std::fprintf(out, "  %-8s %s\n", c.name, c.summary);
  std::fprintf(out,
               "\n'vemora-cli COMMAND --help' tells more: a command's options and examples.\n"
               "--trace, with any command that talks to a processor, prints every report sent\n"
               "and received on stderr.\n");
}

// Both the long and short forms count as help, both before and after a command.
bool IsHelp(const char* arg) {
  return !std::strcmp(arg, "--help") || !std::strcmp(arg, "-h");
}

}  // namespace

int main(int argc, char** argv) {
  // No arguments at all is treated as a usage error, not as a request for help.
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  const char* first = argv[1];
  if (IsHelp(first)) {
    PrintUsage(stdout);
    return 0;
  }
  if (!std::strcmp(first, "--version")) {
    std::printf("vemora-cli %s\n", VEMORA_VERSION);
    return vemora::cli::FinishOutput("--version");
  }
  const Entry* entry = nullptr;
  // The loop does not stop at a match, so with duplicate names the later entry would win. The
  // names in kRunners are all distinct.
  for (const Entry& e : kRunners)
    if (!std::strcmp(first, e.name)) entry = &e;
  if (entry == nullptr) {
    std::fprintf(stderr, "vemora-cli: unknown %s '%s' (see vemora-cli --help)\n",
                 first[0] == '-' ? "option" : "command", first);
    return 2;
  }
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) {
    // A help flag anywhere after the command prints that command's help and ends the run before
    // the runner is called. Arguments after it are not examined.
    if (IsHelp(argv[i])) {
      std::fputs(vemora::cli::CommandHelp(entry->name).c_str(), stdout);
      return vemora::cli::FinishOutput(entry->name);
    }
    // --trace is switched on globally here and removed from args, so no runner has to accept it.
    if (!std::strcmp(argv[i], "--trace")) {
      vemora::cli::EnableTrace();
      continue;
    }
    args.emplace_back(argv[i]);
  }
  // The runner's result becomes the process exit status.
  return entry->run(args);
}
