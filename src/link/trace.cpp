/*
 * Turns link traffic into readable trace lines and turns hex text back into bytes.
 * TracingTransport wraps another transport and calls a hook for each write and each delivery of
 * received bytes. ReportTracer's hook turns each call into a line with the milliseconds since the
 * tracer was built, a direction mark, the bytes in hex with login passwords masked, and a note for
 * failed writes. Each line goes to a callback, a file, or both. ParseHexBytes and DecodeReplies
 * work in the other direction, from text to bytes and from bytes to decoded messages.
 */
#include "link/trace.h"

#include <cinttypes>
#include <cstring>
#include <utility>

#include "link/frame_parser.h"
#include "link/frames.h"
#include "model/param_map.h"

namespace vemora {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The password words of a login frame (1544, 1546), wherever one starts in `data`.
std::vector<bool> SecretBytes(const uint8_t* data, std::size_t size) {
  std::vector<bool> secret(size, false);
  constexpr std::size_t kWordsAt = 8;
  constexpr std::size_t kWordsEnd = 16;
  // Every offset is tried, so a login frame is found even in the middle of a buffer; the bound
  // keeps a whole long frame inside the data.
  for (std::size_t i = 0; i + kLongFrameSize <= size; ++i) {
    // A frame is recognised by FC FD and its length byte; its code is the big-endian word at
    // offsets 4 and 5.
    if (data[i] != 0xFC || data[i + 1] != 0xFD || data[i + 2] != kLongFrameSize) continue;
    const int code = data[i + 4] << 8 | data[i + 5];
    if (code != kLoginUserCode && code != kLoginSupervisorCode) continue;
    for (std::size_t b = kWordsAt; b < kWordsEnd; ++b) secret[i + b] = true;
  }
  return secret;
}

}  // namespace

// Each byte becomes two uppercase digits, with single spaces between bytes: {0xFC, 0x0A} gives "FC
// 0A", which fits the size * 3 reserved.
std::string HexBytes(const uint8_t* data, std::size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(size * 3);
  for (std::size_t i = 0; i < size; ++i) {
    if (i > 0) text += ' ';
    text += kDigits[data[i] >> 4];
    text += kDigits[data[i] & 0xF];
  }
  return text;
}

std::string FormatTraceLine(int64_t ms, TraceDirection direction, const uint8_t* data,
                            std::size_t size, int result) {
  char head[48];
  // Pads the elapsed time to nine characters, for example "[     1234 ms] > ".
  std::snprintf(head, sizeof head, "[%9" PRId64 " ms] %c ", ms,
                direction == TraceDirection::kSent ? '>' : '<');
  std::string line = head + HexBytes(data, size);
  // A password never reaches a trace: its bytes show as "**".
  const std::vector<bool> secret = SecretBytes(data, size);
  for (std::size_t i = 0; i < size; ++i) {
    // Byte i starts 3 * i characters after the head, two digits plus a space each; replacing
    // exactly two characters keeps the length, so later offsets stay valid.
    if (secret[i]) line.replace(std::strlen(head) + 3 * i, 2, "**");
  }
  // Pending means handed to the writer thread: that is a send, not a failure.
  if (direction == TraceDirection::kSent && result != kWriteOk && result != kWritePending) {
    line += "  (not sent: " + std::to_string(result) + ")";
  }
  return line;
}

// Whitespace is skipped anywhere, even between the two digits of one byte: "F C0A" gives FC 0A.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text, std::string* error) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  int high = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsSpace(c)) continue;
    const int digit = HexDigitValue(c);
    if (digit < 0) {
      if (error) {
        const unsigned char u = static_cast<unsigned char>(c);
        char what[16];
        // A printable ASCII character is quoted as itself, anything else as its byte value; the
        // offset counts characters of text.
        if (u >= 0x20 && u < 0x7F) {
          std::snprintf(what, sizeof what, "'%c'", c);
        } else {
          std::snprintf(what, sizeof what, "byte 0x%02X", u);
        }
        *error = "not a hex digit: " + std::string(what) + " at offset " + std::to_string(i);
      }
      return std::nullopt;
    }
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
      high = -1;
    }
  }
  if (high >= 0) {
    if (error) *error = "odd number of hex digits: the last byte has only one";
    return std::nullopt;
  }
  return bytes;
}

// A fresh parser is used on each call, so a frame left incomplete at the end yields no message and
// is not kept.
std::vector<DeviceMessage> DecodeReplies(const std::vector<uint8_t>& bytes) {
  std::vector<DeviceMessage> messages;
  FrameParser parser;
  parser.FeedAndParseAll(bytes.data(), bytes.size(),
                         [&](const DeviceMessage& m) { messages.push_back(m); });
  return messages;
}

std::string FormatReplyLine(const DeviceMessage& m) {
  char line[128];
  std::snprintf(line, sizeof line, "code=%d flag=%d w1=%d w2=%d w3=%d w4=%d extra=%d", m.code,
                m.flag, m.word1, m.word2, m.word3, m.word4, m.extra);
  return line;
}

// The start time is taken here; every line's milliseconds are counted from it.
ReportTracer::ReportTracer(Clock& clock, std::FILE* out)
    : m_clock(clock), m_startMs(clock.NowMs()), m_out(out) {}

ReportTracer::ReportTracer(Clock& clock, LineSink sink)
    : m_clock(clock), m_startMs(clock.NowMs()), m_sink(std::move(sink)) {}

void ReportTracer::Record(TraceDirection direction, const uint8_t* data, std::size_t size,
                          int result) {
  const std::string line =
      FormatTraceLine(m_clock.NowMs() - m_startMs, direction, data, size, result);
  // The callback runs first, then the file. Flushing after each line keeps the file complete up to
  // the last recorded frame.
  if (m_sink) m_sink(line);
  if (m_out) {
    std::fprintf(m_out, "%s\n", line.c_str());
    std::fflush(m_out);
  }
}

// The lambda captures this, so the tracer must outlive every transport holding the hook.
TraceHook ReportTracer::Hook() {
  return [this](TraceDirection direction, const uint8_t* data, std::size_t size, int result) {
    Record(direction, data, size, result);
  };
}

// The hook runs after the write so the line can carry its result.
int TracingTransport::WriteReport(const uint8_t* frame, std::size_t size) {
  const int result = m_inner.WriteReport(frame, size);
  if (m_hook) m_hook(TraceDirection::kSent, frame, size, result);
  return result;
}

void TracingTransport::SetBytesHandler(BytesHandler handler) {
  // A null handler is passed straight through, so no wrapper stays installed.
  if (!handler) {
    m_inner.SetBytesHandler(nullptr);
    return;
  }
  // The hook is read at delivery time, so it may be set after the handler.
  m_inner.SetBytesHandler(
      [this, handler = std::move(handler)](const uint8_t* data, std::size_t size) {
        // Received bytes are recorded with kWriteOk, so no "not sent" note is ever added to them.
        if (m_hook) m_hook(TraceDirection::kReceived, data, size, kWriteOk);
        handler(data, size);
      });
}

}  // namespace vemora
