#pragma once
// Report tracing and hex text: every frame the editor writes and every batch it reads, as hex
// with a millisecond timestamp; and the way back, hex text into bytes and decoded replies.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/clock.h"
#include "link/device_message.h"
#include "link/hid_transport.h"

namespace vemora {

enum class TraceDirection { kSent, kReceived };

// Called with the frame bytes of every write (and the write's result) and every received batch
// (result kWriteOk).
using TraceHook = std::function<void(TraceDirection direction, const uint8_t* data,
                                     std::size_t size, int result)>;

// "FC FD 0A 01": upper-case pairs separated by single spaces.
std::string HexBytes(const uint8_t* data, std::size_t size);

// "[     1234 ms] > FC FD ..." for a write, "<" for a received batch; a write the transport
// refused ends with its result, e.g. "  (not sent: -1)". The password words of a login frame
// show as "**".
std::string FormatTraceLine(int64_t ms, TraceDirection direction, const uint8_t* data,
                            std::size_t size, int result = kWriteOk);

// Hex text into bytes. Whitespace is ignored anywhere, also between the two digits of a byte.
// On failure `error` says what was wrong: a character that is not a hex digit (with its
// position) or an odd number of digits.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text,
                                                  std::string* error = nullptr);

// Every reply the receive path assembles from `bytes`, as the dispatcher would get them (fields
// a reply does not carry keep the previous reply's values).
std::vector<DeviceMessage> DecodeReplies(const std::vector<uint8_t>& bytes);

// "code=N flag=N w1=N w2=N w3=N w4=N extra=N", decimal.
std::string FormatReplyLine(const DeviceMessage& message);

// Writes trace lines to a FILE* (flushed line by line, so a crash loses nothing) or hands them
// to a callback. Times are milliseconds since the tracer was made, on the given clock.
class ReportTracer {
 public:
  using LineSink = std::function<void(const std::string& line)>;

  ReportTracer(Clock& clock, std::FILE* out);
  ReportTracer(Clock& clock, LineSink sink);

  void Record(TraceDirection direction, const uint8_t* data, std::size_t size,
              int result = kWriteOk);
  // A hook bound to this tracer, for DeviceLink::SetTraceHook; the tracer must outlive its use.
  TraceHook Hook();

 private:
  Clock& m_clock;
  int64_t m_startMs;
  std::FILE* m_out = nullptr;
  LineSink m_sink;
};

// Forwards everything to another transport and reports writes and received batches to a hook.
// The link writes through it, so queued and immediate frames are traced alike.
class TracingTransport : public HidTransport {
 public:
  explicit TracingTransport(HidTransport& inner) : m_inner(inner) {}

  void SetHook(TraceHook hook) { m_hook = std::move(hook); }
  bool HasHook() const { return static_cast<bool>(m_hook); }

  int Open() override { return m_inner.Open(); }
  void Close() override { m_inner.Close(); }
  bool IsOpen() const override { return m_inner.IsOpen(); }
  std::string DevicePath() const override { return m_inner.DevicePath(); }
  int WriteReport(const uint8_t* frame, std::size_t size) override;
  bool WriteInFlight() const override { return m_inner.WriteInFlight(); }
  void SetBytesHandler(BytesHandler handler) override;
  void SetGoneHandler(GoneHandler handler) override { m_inner.SetGoneHandler(std::move(handler)); }

 private:
  HidTransport& m_inner;
  TraceHook m_hook;
};

}  // namespace vemora
