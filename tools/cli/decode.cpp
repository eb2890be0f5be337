// vemora-cli decode: reply bytes as hex text in, the replies the editor would see out.
#include <QJsonDocument>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "link/dispatcher.h"
#include "link/state_json.h"
#include "link/trace.h"
#include "model/records.h"

namespace vemora::cli {

namespace {

void PrintDecodeHelp(FILE* out) {
  std::fprintf(out,
               "usage: vemora-cli decode [--json] < hex\n\n"
               "Reads reply bytes as hex from stdin (whitespace is ignored) and prints one line\n"
               "per reply the editor assembles from them:\n"
               "  code=N flag=N w1=N w2=N w3=N w4=N extra=N\n"
               "Fields a reply does not carry keep the previous reply's values, as the editor\n"
               "sees them. With --json the replies are applied to a fresh editor state and that\n"
               "state is printed instead.\n");
}

}  // namespace

int RunDecode(const std::vector<std::string>& args) {
  bool json = false;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      PrintDecodeHelp(stdout);
      return 0;
    }
    if (arg == "--json") {
      json = true;
      continue;
    }
    std::fprintf(stderr, "vemora-cli decode: unexpected argument '%s'\n", arg.c_str());
    PrintDecodeHelp(stderr);
    return 2;
  }

  const std::string text((std::istreambuf_iterator<char>(std::cin)),
                         std::istreambuf_iterator<char>());
  if (std::cin.bad()) {
    std::fprintf(stderr, "vemora-cli decode: cannot read stdin\n");
    return 1;
  }
  std::string error;
  const auto bytes = ParseHexBytes(text, &error);
  if (!bytes) {
    std::fprintf(stderr, "vemora-cli decode: %s\n", error.c_str());
    return 2;
  }
  const std::vector<DeviceMessage> replies = DecodeReplies(*bytes);

  if (json) {
    EditorState state;
    for (const DeviceMessage& m : replies) ApplyDeviceMessage(state, m);
    std::fputs(QJsonDocument(StateToJson(state)).toJson(QJsonDocument::Indented).constData(),
               stdout);
    return FinishOutput("decode");
  }
  for (const DeviceMessage& m : replies) std::printf("%s\n", FormatReplyLine(m).c_str());
  return FinishOutput("decode");
}

}  // namespace vemora::cli
