// vemora-cli decode: reply bytes as hex text in, the replies the editor would see out.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "link/dispatcher.h"
#include "link/frame_parser.h"
#include "link/trace.h"
#include "model/param_map.h"
#include "model/records.h"
#include "presets/state_json.h"

namespace vemora::cli {

namespace {

// Mix inputs as the matrix page names them, in frame order.
const char* const kMixInputNames[kMixGainCount] = {
    "FL",   "FR",   "SUB",  "CEN",  "RL",   "RR",   "EffL", "EffR", "MicDL", "aux1",
    "aux2", "aux3", "aux4", "aux5", "aux6", "bt_l", "bt_r", "aux7", "aux8"};

// A parameter instance: its name and its place, counted from 0 (channel, band, source, ...).
QJsonObject ParamJson(const ParamRef& ref) {
  // The index lists a when either count exceeds 1, and b only when countB does: countA 6 and
  // countB 1 gives [a]; countB 4 gives [a, b]; both 1 gives no index key.
  const ParamInfo& info = Info(ref.param);
  QJsonArray index;
  if (info.countA > 1 || info.countB > 1) index.append(ref.a);
  if (info.countB > 1) index.append(ref.b);
  QJsonObject o{{"parameter", QString::fromUtf8(info.name)}};
  if (!index.isEmpty()) o.insert("index", index);
  return o;
}

// One reply: its fields as received, what it reports and, for a parameter, its values as the
// editor stores them.
QJsonObject ReplyJson(const DeviceMessage& m) {
  // The raw fields come first for every reply, known or not.
  QJsonObject o{{"code", m.code}, {"flag", m.flag}, {"w1", m.word1},   {"w2", m.word2},
                {"w3", m.word3},  {"w4", m.word4},  {"extra", m.extra}};
  const LongCommand reply{m.code, m.flag, m.word1, m.word2, m.word3, m.word4, m.extra};
  // These four status replies carry no parameter and return here.
  switch (m.code) {
    case kSyncStartedCode:
      o.insert("reports", "sync started");
      return o;
    case kSyncFinishedCode:
      o.insert("reports", "sync finished");
      return o;
    case kCommandCompletedCode:
      o.insert("reports", "command completed");
      return o;
    case kDeviceLockCode:
      o.insert("reports", "lock");
      o.insert("locked", m.word1 != 0);
      return o;
    default:
      break;
  }
  const ReplyLayout* layout = FindReply(m.code);
  if (layout == nullptr) {
    int entry = 0;
    int half = 0;
    // Memory and half are shown counted from 1, while the lookup gives them from 0.
    if (PresetNameOfReply(m.code, entry, half)) {
      o.insert("reports", "preset name");
      o.insert("memory", entry + 1);
      o.insert("half", half + 1);
    } else {
      o.insert("reports", "nothing the editor knows");
    }
    return o;
  }
  o.insert("reports", "parameter");
  QJsonObject target = ParamJson(layout->target);
  switch (layout->kind) {
    case ParamKind::Band: {
      PeqBand band;
      DecodeBand(reply, band);
      target.insert("enable", band.enable);
      target.insert("type", band.type);
      target.insert("q", band.q);
      target.insert("gain", band.gain);
      target.insert("freq", band.freq);
      break;
    }
    case ParamKind::Filter: {
      PassFilter filter;
      DecodeFilter(reply, filter);
      target.insert("type", filter.type);
      target.insert("freq", filter.freq);
      break;
    }
    case ParamKind::Mix: {
      std::array<int32_t, kMixGainCount> mix{};
      // OutputMixFirst decodes group 0 and any other mix parameter group 1; only the inputs of
      // that group are listed.
      const int group = layout->target.param == Param::OutputMixFirst ? 0 : 1;
      DecodeMix(reply, group, mix);
      QJsonObject gains;
      for (int i = 0; i < kMixGainCount; ++i)
        if (MixGroupOf(i) == group) gains.insert(kMixInputNames[i], mix[i]);
      target.insert("gains", gains);
      break;
    }
    case ParamKind::GangRow:
      // The row is the reply's word1, whatever its code says.
      target.insert("index", QJsonArray{m.word1});
      target.insert("members", m.word2);
      break;
    case ParamKind::Value: {
      // A value reply returns its own values array, one entry per word the layout names; words
      // without a layout entry are skipped, and a boolean parameter shows any nonzero word as 1.
      const int words[4] = {m.word1, m.word2, m.word3, m.word4};
      QJsonArray values;
      for (int w = 0; w < 4; ++w) {
        if (!layout->values[w]) continue;
        QJsonObject v = ParamJson(*layout->values[w]);
        const bool boolean = Info(layout->values[w]->param).boolean;
        v.insert("value", boolean ? (words[w] != 0 ? 1 : 0) : words[w]);
        values.append(v);
      }
      o.insert("values", values);
      return o;
    }
  }
  // Every kind but Value reports its single decoded target as a one-element values array.
  o.insert("values", QJsonArray{target});
  return o;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The same set as isspace in the C locale, without depending on the process's locale.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string NotHexMessage(char c, uint64_t offset) {
  const auto u = static_cast<unsigned char>(c);
  char what[16];
  // A printable ASCII character is quoted; anything else, a control or non-ASCII byte, is shown as
  // hex.
  if (u >= 0x20 && u < 0x7F) {
    std::snprintf(what, sizeof what, "'%c'", c);
  } else {
    std::snprintf(what, sizeof what, "byte 0x%02X", u);
  }
  return "not a hex digit: " + std::string(what) + " at offset " + std::to_string(offset);
}

// Hex text, or the lines --trace prints ("[      12 ms] < FC FD ..."), one character at a time:
// plain hex and received (<) trace lines give bytes, sent (>) trace lines are commands, not
// replies, and are passed over.
class HexInput {
 public:
  // False on a character that is neither; Error() says which and where.
  bool Feed(char c, std::vector<uint8_t>& bytes) {
    // The offset counts every byte read from stdin from 0, newlines included.
    const uint64_t offset = m_offset++;
    if (c == '\n') {
      // The pending high digit is not reset here, so a byte's two digits may sit on either side of
      // a newline.
      const bool ok = m_state != State::kHeader || m_header.empty();
      m_state = State::kLineStart;
      m_header.clear();
      return ok || Fail("an unfinished trace line", offset);
    }
    switch (m_state) {
      case State::kLineStart:
        // Only a '[' at the start of a line opens a trace header; anywhere else it fails as a
        // non-hex digit.
        if (c == '[') {
          m_state = State::kHeader;
          m_header = "[";
          return true;
        }
        m_state = State::kHex;
        [[fallthrough]];
      case State::kHex:
        return Hex(c, offset, bytes);
      case State::kHeader:
        m_header.push_back(c);
        // A header longer than 40 characters is no trace header, so the error reads as plain hex
        // that began with '['.
        if (m_header.size() > 40) return Fail(NotHexMessage('[', offset), offset);
        return Header(offset);
      // A sent (>) line is passed over up to its newline.
      case State::kSkip:
        return true;
    }
    return true;
  }
  bool Finish() {
    // Input that ends inside a header or with a lone high digit fails.
    if (m_state == State::kHeader) return Fail("an unfinished trace line", m_offset);
    if (m_high >= 0) {
      m_error = "odd number of hex digits: the last byte has only one";
      return false;
    }
    return true;
  }
  const std::string& Error() const { return m_error; }

 private:
  enum class State { kLineStart, kHex, kHeader, kSkip };

  bool Fail(std::string message, uint64_t offset) {
    m_error = std::move(message);
    // NotHexMessage already carries the offset, so it is not added twice.
    if (m_error.find(" at offset ") == std::string::npos)
      m_error += " at offset " + std::to_string(offset);
    return false;
  }

  bool Hex(char c, uint64_t offset, std::vector<uint8_t>& bytes) {
    // Whitespace may sit anywhere, even between the two digits of a byte: "F C" gives 0xFC.
    if (IsSpace(c)) return true;
    if (c == '*') return Fail("a byte the trace hid (**) cannot be decoded", offset);
    const int digit = HexDigitValue(c);
    if (digit < 0) return Fail(NotHexMessage(c, offset), offset);
    if (m_high < 0) {
      m_high = digit;
    } else {
      // The first digit is the high nibble: "fc" gives 0xFC.
      bytes.push_back(static_cast<uint8_t>(m_high << 4 | digit));
      m_high = -1;
    }
    return true;
  }

  // "[", spaces, digits, " ms] ", then "<" (bytes follow) or ">" (the rest is passed over).
  bool Header(uint64_t offset) {
    const char last = m_header.back();
    // The header is only checked once its last character is '<' or '>'.
    if (last != '<' && last != '>') return true;
    std::size_t i = 1;
    while (i < m_header.size() && m_header[i] == ' ') ++i;
    const std::size_t digits = i;
    while (i < m_header.size() && m_header[i] >= '0' && m_header[i] <= '9') ++i;
    // "[      12 ms] <" passes: spaces after '[', at least one digit, " ms] ", then only spaces
    // before the final character.
    const bool ok = i > digits && m_header.compare(i, 5, " ms] ") == 0 &&
                    m_header.find_first_not_of(' ', i + 5) == m_header.size() - 1;
    if (!ok) return Fail("not a trace line: '" + m_header + "'", offset);
    if (m_high >= 0) return Fail("odd number of hex digits before a trace line", offset);
    m_state = last == '<' ? State::kHex : State::kSkip;
    m_header.clear();
    return true;
  }

  State m_state = State::kLineStart;
  std::string m_header;
  std::string m_error;
  uint64_t m_offset = 0;
  int m_high = -1;
};

}  // namespace

int RunDecode(const std::vector<std::string>& args) {
  enum class Output { kLines, kJson, kState } output = Output::kLines;
  // Each argument must be --json or --state; repeating one is accepted, mixing the two is refused.
  for (const std::string& arg : args) {
    const Output chosen = arg == "--json"    ? Output::kJson
                          : arg == "--state" ? Output::kState
                                             : Output::kLines;
    if (chosen == Output::kLines)
      return BadArguments("decode", "unexpected argument '" + arg + "'");
    if (output != Output::kLines && output != chosen)
      return BadArguments("decode", "--json and --state exclude each other");
    output = chosen;
  }

  // Streamed: a capture of any size is decoded in a fixed amount of memory.
  EditorState state;
  FrameParser parser;
  bool firstReply = true;
  // The parser calls this once for each complete reply it finds.
  const auto onReply = [&](const DeviceMessage& m) {
    switch (output) {
      case Output::kLines:
        std::printf("%s\n", FormatReplyLine(m).c_str());
        break;
      case Output::kJson:
        // Elements are printed as they come, the first after "[\n" and each later one after ",\n";
        // the closing bracket follows after the whole input.
        std::printf("%s  %s", firstReply ? "[\n" : ",\n",
                    QJsonDocument(ReplyJson(m)).toJson(QJsonDocument::Compact).constData());
        firstReply = false;
        break;
      case Output::kState:
        ApplyDeviceMessage(state, m);
        break;
    }
  };
  // Reads 64 KiB of text at a time; the parser and HexInput persist across chunks.
  std::vector<char> text(64 * 1024);
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  HexInput input;
  for (;;) {
    const std::size_t got = std::fread(text.data(), 1, text.size(), stdin);
    // A short read without an error is the end of input: that chunk is still decoded before the
    // loop ends.
    if (got < text.size() && std::ferror(stdin)) {
      std::fprintf(stderr, "vemora-cli decode: cannot read stdin: %s\n", std::strerror(errno));
      return 2;
    }
    bytes.clear();
    for (std::size_t i = 0; i < got; ++i) {
      if (!input.Feed(text[i], bytes)) {
        // The bytes decoded before the bad character are still parsed, so their replies print
        // before the error.
        parser.FeedAndParseAll(bytes.data(), bytes.size(), onReply);
        std::fprintf(stderr, "vemora-cli decode: %s\n", input.Error().c_str());
        return 2;
      }
    }
    parser.FeedAndParseAll(bytes.data(), bytes.size(), onReply);
    if (got < text.size()) break;
  }
  if (!input.Finish()) {
    std::fprintf(stderr, "vemora-cli decode: %s\n", input.Error().c_str());
    return 2;
  }

  // With no reply at all the JSON is an empty array.
  if (output == Output::kJson) std::fputs(firstReply ? "[]\n" : "\n]\n", stdout);
  if (output == Output::kState) {
    // The replies filled the processor's side; the document shows it.
    static_cast<Setup&>(state) = state.processor;
    // The preset names in the document are converted with the user's code page.
    const std::shared_ptr<const PresetNameCodec> codec = UserNameCodec("decode");
    std::fputs(
        QJsonDocument(StateToJson(state, *codec)).toJson(QJsonDocument::Indented).constData(),
        stdout);
  }
  // Output is flushed last, so a write failure turns into exit status 1 even after a good decode.
  return FinishOutput("decode");
}

}  // namespace vemora::cli
