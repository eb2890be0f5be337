// vemora-cli decode: reply bytes as hex text in, the replies the editor would see out.
#include <QJsonDocument>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "link/dispatcher.h"
#include "link/frame_parser.h"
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
               "sees them. Lines are printed as the input is read, so those before a bad\n"
               "character stay printed. With --json the replies are applied to a fresh editor\n"
               "state and that state is printed instead, only when all of the input was read.\n");
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string NotHexMessage(char c, uint64_t offset) {
  const auto u = static_cast<unsigned char>(c);
  char what[16];
  if (u >= 0x20 && u < 0x7F) {
    std::snprintf(what, sizeof what, "'%c'", c);
  } else {
    std::snprintf(what, sizeof what, "byte 0x%02X", u);
  }
  return "not a hex digit: " + std::string(what) + " at offset " + std::to_string(offset);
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

  // Streamed: a capture of any size is decoded in a fixed amount of memory.
  EditorState state;
  FrameParser parser;
  const auto onReply = [&](const DeviceMessage& m) {
    if (json) {
      ApplyDeviceMessage(state, m);
    } else {
      std::printf("%s\n", FormatReplyLine(m).c_str());
    }
  };
  std::vector<char> text(64 * 1024);
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  uint64_t offset = 0;
  int high = -1;
  for (;;) {
    const std::size_t got = std::fread(text.data(), 1, text.size(), stdin);
    if (got < text.size() && std::ferror(stdin)) {
      std::fprintf(stderr, "vemora-cli decode: cannot read stdin: %s\n", std::strerror(errno));
      return 1;
    }
    bytes.clear();
    for (std::size_t i = 0; i < got; ++i, ++offset) {
      const char c = text[i];
      if (IsSpace(c)) continue;
      const int digit = HexDigitValue(c);
      if (digit < 0) {
        std::fprintf(stderr, "vemora-cli decode: %s\n", NotHexMessage(c, offset).c_str());
        return 2;
      }
      if (high < 0) {
        high = digit;
      } else {
        bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
        high = -1;
      }
    }
    parser.FeedAndParseAll(bytes.data(), bytes.size(), onReply);
    if (got < text.size()) break;
  }
  if (high >= 0) {
    std::fprintf(stderr,
                 "vemora-cli decode: odd number of hex digits: the last byte has only one\n");
    return 2;
  }

  if (json) {
    const std::shared_ptr<const PresetNameCodec> codec = UserNameCodec("decode");
    std::fputs(
        QJsonDocument(StateToJson(state, *codec)).toJson(QJsonDocument::Indented).constData(),
        stdout);
  }
  return FinishOutput("decode");
}

}  // namespace vemora::cli
