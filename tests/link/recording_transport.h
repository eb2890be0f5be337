#pragma once
// A transport for tests: records every report written, lets a test hold a write in flight,
// close the device, and push received bytes or a device-gone notice to the owner.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/frames.h"
#include "link/hid_transport.h"

namespace vemora::test {

// Command frames as the bytes a transport receives.
inline std::vector<uint8_t> Short(int code, int value) {
  const ShortFrame f = BuildShortFrame(code, value);
  return std::vector<uint8_t>(f.begin(), f.end());
}
inline std::vector<uint8_t> Long(int code, int flag, int w1, int w2, int w3, int w4, int extra) {
  const LongFrame f = BuildLongFrame(code, flag, w1, w2, w3, w4, extra);
  return std::vector<uint8_t>(f.begin(), f.end());
}

class RecordingTransport : public HidTransport {
 public:
  using Bytes = std::vector<uint8_t>;

  int Open() override {
    ++openCalls;
    if (openResult == kOpenOk) m_open = true;
    return openResult;
  }
  void Close() override { m_open = false; }
  bool IsOpen() const override { return m_open; }
  std::string DevicePath() const override { return devicePath; }

  int WriteReport(const uint8_t* frame, std::size_t size) override {
    ++writeCalls;
    if (!m_open) return kWriteNotOpen;
    if (m_inFlight) return kWriteBusy;
    uint8_t report[kOutputReportSize];
    BuildOutputReport(frame, size, report);
    reports.emplace_back(report, report + kOutputReportSize);
    frames.emplace_back(frame, frame + size);
    if (completeWritesLater) {
      m_inFlight = true;
      return kWritePending;
    }
    return kWriteOk;
  }
  bool WriteInFlight() const override { return m_inFlight; }
  void SetBytesHandler(BytesHandler handler) override { m_bytes = std::move(handler); }
  void SetGoneHandler(GoneHandler handler) override { m_gone = std::move(handler); }

  // Test controls.
  void SetOpen(bool open) { m_open = open; }
  void SetWriteInFlight(bool inFlight) { m_inFlight = inFlight; }
  void CompleteWrite() { m_inFlight = false; }
  void Receive(const Bytes& bytes) {
    if (m_bytes) m_bytes(bytes.data(), bytes.size());
  }
  void Gone() {
    m_open = false;
    if (m_gone) m_gone();
  }
  void ClearRecord() {
    reports.clear();
    frames.clear();
    writeCalls = 0;
  }

  // Every report accepted, as 65 bytes, and the frame bytes it carried.
  std::vector<Bytes> reports;
  std::vector<Bytes> frames;
  int writeCalls = 0;  // including refused writes
  int openCalls = 0;
  int openResult = kOpenOk;
  std::string devicePath = "/dev/hidraw-test";
  // When set, each accepted write stays in flight until CompleteWrite().
  bool completeWritesLater = false;

 private:
  bool m_open = true;
  bool m_inFlight = false;
  BytesHandler m_bytes;
  GoneHandler m_gone;
};

}  // namespace vemora::test
