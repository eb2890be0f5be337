// vemora-cli: the editor's engine from the command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const std::vector<std::string>& args);
  const char* summary;
};

// Each subcommand lives in its own file and is declared in cli_commands.h.
const Command kCommands[] = {
    {"curve", vemora::cli::RunCurve, "response of one band or crossover filter as CSV"},
    {"devices", vemora::cli::RunDevices, "list matching USB processors"},
    {"sync", vemora::cli::RunSync, "read every setting of a processor (or --simulate)"},
    {"decode", vemora::cli::RunDecode, "hex reply bytes on stdin to decoded replies"},
    {"export", vemora::cli::RunExport, "save the processor's settings as an effect file"},
    {"push", vemora::cli::RunPush, "load an effect file into the processor"},
    {"show", vemora::cli::RunShow, "the settings of an effect file, readable"},
    {"diff", vemora::cli::RunDiff, "the settings two effect files differ in"},
    {"presets", vemora::cli::RunPresets, "names of the processor's preset memories"},
    {"recall", vemora::cli::RunRecall, "make the processor load memory N (8: factory setup)"},
    {"store", vemora::cli::RunStore, "save the processor's setup into memory N [--name NAME]"},
};

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: vemora-cli <command> [options] [--trace]\n\ncommands:\n");
  for (const Command& c : kCommands) std::fprintf(out, "  %-8s %s\n", c.name, c.summary);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--trace")) {
      vemora::cli::EnableTrace();
      continue;
    }
    args.emplace_back(argv[i]);
  }
  for (const Command& c : kCommands)
    if (!std::strcmp(argv[1], c.name)) return c.run(args);
  std::fprintf(stderr, "vemora-cli: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
