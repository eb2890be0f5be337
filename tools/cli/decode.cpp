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
#include "link/state_json.h"
#include "link/trace.h"
#include "model/param_map.h"
#include "model/records.h"

namespace vemora::cli {

namespace {

// Mix inputs as the matrix page names them, in frame order.
const char* const kMixInputNames[kMixGainCount] = {
    "FL",   "FR",   "SUB",  "CEN",  "RL",   "RR",   "EffL", "EffR", "MicDL", "aux1",
    "aux2", "aux3", "aux4", "aux5", "aux6", "bt_l", "bt_r", "aux7", "aux8"};

// A parameter instance: its name and its place, counted from 0 (channel, band, source, ...).
QJsonObject ParamJson(const ParamRef& ref) {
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
  QJsonObject o{{"code", m.code}, {"flag", m.flag}, {"w1", m.word1},   {"w2", m.word2},
                {"w3", m.word3},  {"w4", m.word4},  {"extra", m.extra}};
  const LongCommand reply{m.code, m.flag, m.word1, m.word2, m.word3, m.word4, m.extra};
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
  o.insert("values", QJsonArray{target});
  return o;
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
  enum class Output { kLines, kJson, kState } output = Output::kLines;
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
  const auto onReply = [&](const DeviceMessage& m) {
    switch (output) {
      case Output::kLines:
        std::printf("%s\n", FormatReplyLine(m).c_str());
        break;
      case Output::kJson:
        std::printf("%s  %s", firstReply ? "[\n" : ",\n",
                    QJsonDocument(ReplyJson(m)).toJson(QJsonDocument::Compact).constData());
        firstReply = false;
        break;
      case Output::kState:
        ApplyDeviceMessage(state, m);
        break;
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

  if (output == Output::kJson) std::fputs(firstReply ? "[]\n" : "\n]\n", stdout);
  if (output == Output::kState) {
    const std::shared_ptr<const PresetNameCodec> codec = UserNameCodec("decode");
    std::fputs(
        QJsonDocument(StateToJson(state, *codec)).toJson(QJsonDocument::Indented).constData(),
        stdout);
  }
  return FinishOutput("decode");
}

}  // namespace vemora::cli
