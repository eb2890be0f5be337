#pragma once
// The processor through hidapi (hidraw on Linux). One I/O thread per open device
// reads and writes it, so a stalled device never blocks the UI. The library itself
// stays inside the link: nothing here needs <hidapi.h>.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/hid_transport.h"

class QObject;
class QByteArray;

namespace vemora {

// The library's calls (link/hid_api.h); callers above the link only pass the real table on.
struct HidApi;
const HidApi& RealHidApi();

// Vendor, product and release must all match.
bool IsProcessorIdentity(uint16_t vendorId, uint16_t productId, uint16_t release);

// One interface with the processor's vendor and product, as `vemora-cli devices` lists it.
struct HidDeviceListing {
  std::string path;
  uint16_t release = 0;
  bool isProcessor = false;        // the release matches too
  int openResult = kOpenNoDevice;  // probed only for the processor
  std::string error;               // the library's text when the probe failed
};

// Lists the interfaces and, for each processor, tries to open and close it again.
std::vector<HidDeviceListing> ListHidDevices(const HidApi& api = RealHidApi());

class HidapiTransport : public HidTransport {
 public:
  // Handlers are called on the thread that constructs the transport.
  explicit HidapiTransport(const HidApi& api = RealHidApi());
  ~HidapiTransport() override;
  HidapiTransport(const HidapiTransport&) = delete;
  HidapiTransport& operator=(const HidapiTransport&) = delete;

  int Open() override;
  void Close() override;
  bool IsOpen() const override;
  std::string DevicePath() const override;
  // Hands the report to the I/O thread and returns kWritePending; kWriteFailed once the
  // device is known to be gone (until Close) or for a frame that does not fit a report.
  int WriteReport(const uint8_t* frame, std::size_t size) override;
  bool WriteInFlight() const override;
  void SetBytesHandler(BytesHandler handler) override;
  void SetGoneHandler(GoneHandler handler) override;

  // The library's text for the last failed Open, for diagnostics.
  std::string LastError() const;

  // The I/O thread's read timeout: how long a queued write may wait for the device and how
  // long Close waits for the thread (hidapi cannot cancel a read). Well inside the 40 ms
  // send pacing.
  static constexpr int kReadWakeMs = 20;

 private:
  struct Io;  // what the owner and the I/O thread share

  void IoLoop(uint64_t session);
  void LoseDevice(uint64_t session);
  void DeliverBytes(uint64_t session, const QByteArray& bytes);
  void DeliverGone(uint64_t session);

  std::unique_ptr<Io> m_io;
  std::unique_ptr<QObject> m_context;  // lives on the owner's thread; receives posted batches
  BytesHandler m_bytesHandler;
  GoneHandler m_goneHandler;

  // Owner's thread only.
  std::string m_path;
  std::string m_lastError;
  uint64_t m_session = 0;  // bumped on every open and close so stale posts are dropped
  std::atomic<bool> m_open{false};
};

}  // namespace vemora
