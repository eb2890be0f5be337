#pragma once
// The processor through hidapi (hidraw on Linux). Reads run on a thread of
// their own and writes on another, so a stalled device never blocks the UI.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/hid_api.h"
#include "link/hid_transport.h"

class QObject;
class QByteArray;

namespace vemora {

// Vendor, product and release must all match.
bool IsProcessorIdentity(uint16_t vendorId, uint16_t productId, uint16_t release);

// What the user is told when Open fails: "error on open", plus a line saying how to
// grant access when the processor is present but may not be opened. Empty for kOpenOk.
std::string OpenFailureMessage(int openResult, bool chinese);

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
  // Hands the report to the writer thread and returns kWritePending; kWriteFailed once the
  // device is known to be gone (until Close) or for a frame that does not fit a report.
  int WriteReport(const uint8_t* frame, std::size_t size) override;
  bool WriteInFlight() const override;
  void SetBytesHandler(BytesHandler handler) override;
  void SetGoneHandler(GoneHandler handler) override;

  // The library's text for the last failed Open, for diagnostics.
  std::string LastError() const;

  // The reader wakes this often to notice Close (hidapi cannot cancel a read) and to give a
  // waiting write its turn on the device; well inside the 40 ms send pacing.
  static constexpr int kReadWakeMs = 20;

 private:
  void ReadLoop(hid_device* device, uint64_t session);
  void WriteLoop(hid_device* device, uint64_t session);
  void PostGone(uint64_t session);
  void DeliverBytes(uint64_t session, const QByteArray& bytes);
  void DeliverGone(uint64_t session);
  void StopThreads();

  const HidApi m_api;
  std::unique_ptr<QObject> m_context;  // lives on the owner's thread; receives posted batches
  BytesHandler m_bytesHandler;
  GoneHandler m_goneHandler;

  // Owner's thread only.
  hid_device* m_device = nullptr;
  std::string m_path;
  std::string m_lastError;
  uint64_t m_session = 0;  // bumped on every open and close so stale posts are dropped
  std::atomic<bool> m_open{false};

  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_writeInFlight{false};
  std::atomic<bool> m_gone{false};
  // hidapi keeps per-device error state that its read and write both rewrite unguarded, so
  // the two threads take turns on the device.
  std::mutex m_deviceMutex;
  std::atomic<bool> m_writerWaiting{false};
  std::mutex m_writeMutex;
  std::condition_variable m_writeWake;
  bool m_writeQueued = false;  // guarded by m_writeMutex
  uint8_t m_report[kOutputReportSize] = {};
  std::thread m_reader;
  std::thread m_writer;
};

}  // namespace vemora
