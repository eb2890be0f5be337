#pragma once
// The link's view of a processor: the real device through hidapi, or the
// in-process VirtualProcessor.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vemora {

constexpr uint16_t kVendorId = 0x0405;
constexpr uint16_t kProductId = 0xA0C0;
constexpr uint16_t kReleaseNumber = 0x0300;
constexpr std::size_t kOutputReportSize = 65;

// Results of Open.
enum OpenResult : int {
  kOpenOk = 0,
  kOpenOutOfMemory = -1,
  kOpenNoDevice = -2,
  kOpenNoAccess = -6,  // present, but the node cannot be opened (missing udev rule)
  kOpenBusy = -7,      // present, but another program holds it
  kOpenFailed = -8,    // present, but the system refused it for another reason
};

// Results of WriteReport.
enum WriteResult : int {
  kWriteOk = 0,
  kWriteNotOpen = -1,
  kWriteNoHandle = -2,
  kWriteBusy = -3,
  kWritePending = -4,
  kWriteFailed = -5,
};

class HidTransport {
 public:
  using BytesHandler = std::function<void(const uint8_t* data, std::size_t size)>;
  using GoneHandler = std::function<void()>;

  virtual ~HidTransport() = default;
  virtual int Open() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // The kept device path, compared with removal notices.
  virtual std::string DevicePath() const = 0;
  // One frame as one 65-byte output report (report ID 0, frame, filler).
  virtual int WriteReport(const uint8_t* frame, std::size_t size) = 0;
  virtual bool WriteInFlight() const = 0;
  // Each received batch (1..256 bytes), delivered on the owner's (UI) thread in arrival order.
  virtual void SetBytesHandler(BytesHandler handler) = 0;
  // A read or write failed because the device went away; delivered on the UI thread.
  virtual void SetGoneHandler(GoneHandler handler) = 0;
};

// Fills a 65-byte output report: byte 0 = 0, frame from byte 1, byte k = (k + 1) mod 256 after it.
void BuildOutputReport(const uint8_t* frame, std::size_t size,
                       uint8_t (&report)[kOutputReportSize]);

}  // namespace vemora
