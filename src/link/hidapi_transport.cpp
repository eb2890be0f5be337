#include "link/hidapi_transport.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace vemora {

namespace {

// The input buffer holds up to 512 bytes; larger batches are not the processor's.
constexpr std::size_t kInputBufferSize = 512;
constexpr int kMaxBatch = 256;

std::string ErrorText(const HidApi& api, hid_device* device) {
  const wchar_t* text = api.error ? api.error(device) : nullptr;
  return text ? QString::fromWCharArray(text).toStdString() : std::string();
}

// Why hid_open_path failed for a device that was just listed.
int ClassifyOpenFailure(const std::string& path, int err) {
  if (err == EACCES || err == EPERM) return kOpenNoAccess;
#if defined(__unix__) || defined(__APPLE__)
  // errno may not survive the library's own bookkeeping; the node tells the same story.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), R_OK | W_OK) != 0) {
    return kOpenNoAccess;
  }
#endif
  return kOpenNoDevice;
}

// A write error that means the device went away rather than a lost report.
bool IsGoneError(int err) {
  switch (err) {
    case ENODEV:
    case ENXIO:
#ifdef ESHUTDOWN
    case ESHUTDOWN:
#endif
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsProcessorIdentity(uint16_t vendorId, uint16_t productId, uint16_t release) {
  return vendorId == kVendorId && productId == kProductId && release == kReleaseNumber;
}

std::string OpenFailureMessage(int openResult, bool chinese) {
  if (openResult == kOpenOk) return {};
  std::string text = "error on open";
  if (openResult == kOpenNoAccess) {
#if defined(__linux__)
    text += chinese
                ? "\n已找到设备,但当前用户无权访问。请把 packaging/linux/70-vemora.rules 复制到 "
                  "/etc/udev/rules.d/,然后重新插拔设备。"
                : "\nThe processor is present but this user may not open it. Copy "
                  "packaging/linux/70-vemora.rules to /etc/udev/rules.d/ and plug the "
                  "processor in again.";
#else
    text += chinese ? "\n已找到设备,但当前用户无权访问。"
                    : "\nThe processor is present but this user may not open it.";
#endif
  }
  return text;
}

std::vector<HidDeviceListing> ListHidDevices(const HidApi& api) {
  std::vector<HidDeviceListing> list;
  api.init();
  hid_device_info* devices = api.enumerate(kVendorId, kProductId);
  for (const hid_device_info* d = devices; d != nullptr; d = d->next) {
    if (d->path == nullptr || d->vendor_id != kVendorId || d->product_id != kProductId) continue;
    HidDeviceListing entry;
    entry.path = d->path;
    entry.release = d->release_number;
    entry.isProcessor = IsProcessorIdentity(d->vendor_id, d->product_id, d->release_number);
    list.push_back(std::move(entry));
  }
  api.freeEnumeration(devices);

  for (HidDeviceListing& entry : list) {
    if (!entry.isProcessor) continue;
    errno = 0;
    hid_device* device = api.openPath(entry.path.c_str());
    const int err = errno;
    if (device != nullptr) {
      api.close(device);
      entry.openResult = kOpenOk;
    } else {
      entry.openResult = ClassifyOpenFailure(entry.path, err);
      entry.error = ErrorText(api, nullptr);
    }
  }
  return list;
}

HidapiTransport::HidapiTransport(const HidApi& api)
    : m_api(api), m_context(std::make_unique<QObject>()) {}

HidapiTransport::~HidapiTransport() {
  Close();
}

int HidapiTransport::Open() {
  Close();
  m_lastError.clear();
  m_api.init();  // a library that cannot start lists nothing below

  hid_device_info* devices = m_api.enumerate(kVendorId, kProductId);
  bool found = false;
  try {
    for (const hid_device_info* d = devices; d != nullptr; d = d->next) {
      if (d->path != nullptr &&
          IsProcessorIdentity(d->vendor_id, d->product_id, d->release_number)) {
        m_path = d->path;
        found = true;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    m_api.freeEnumeration(devices);
    return kOpenOutOfMemory;
  }
  m_api.freeEnumeration(devices);
  if (!found) return kOpenNoDevice;

  errno = 0;
  hid_device* device = m_api.openPath(m_path.c_str());
  const int err = errno;
  if (device == nullptr) {
    m_lastError = ErrorText(m_api, nullptr);
    return ClassifyOpenFailure(m_path, err);
  }

  m_device = device;
  m_stop = false;
  m_gone = false;
  m_writeInFlight = false;
  m_writeQueued = false;
  const uint64_t session = ++m_session;
  try {
    m_reader = std::thread(&HidapiTransport::ReadLoop, this, device, session);
    m_writer = std::thread(&HidapiTransport::WriteLoop, this, device, session);
  } catch (const std::system_error&) {
    StopThreads();
    m_api.close(m_device);
    m_device = nullptr;
    return kOpenOutOfMemory;
  }
  m_open = true;
  return kOpenOk;
}

void HidapiTransport::StopThreads() {
  {
    std::lock_guard<std::mutex> lock(m_writeMutex);
    m_stop = true;
  }
  m_writeWake.notify_all();
  if (m_reader.joinable()) m_reader.join();
  if (m_writer.joinable()) m_writer.join();
}

void HidapiTransport::Close() {
  m_open = false;
  if (m_device == nullptr) return;
  // Both threads must be out of the library before the handle goes.
  StopThreads();
  m_api.close(m_device);
  m_device = nullptr;
  m_writeInFlight = false;
  ++m_session;
}

bool HidapiTransport::IsOpen() const {
  return m_open;
}

std::string HidapiTransport::DevicePath() const {
  return m_path;
}

int HidapiTransport::WriteReport(const uint8_t* frame, std::size_t size) {
  if (!m_open) return kWriteNotOpen;
  if (m_device == nullptr) return kWriteNoHandle;
  if (m_gone) return kWriteFailed;
  if (frame == nullptr || size == 0 || size > kOutputReportSize - 1) return kWriteFailed;
  bool idle = false;
  if (!m_writeInFlight.compare_exchange_strong(idle, true)) return kWriteBusy;
  // The writer touches the buffer only between the wake below and clearing the flag.
  BuildOutputReport(frame, size, m_report);
  {
    std::lock_guard<std::mutex> lock(m_writeMutex);
    m_writeQueued = true;
  }
  m_writeWake.notify_one();
  return kWritePending;
}

bool HidapiTransport::WriteInFlight() const {
  return m_writeInFlight;
}

void HidapiTransport::SetBytesHandler(BytesHandler handler) {
  m_bytesHandler = std::move(handler);
}

void HidapiTransport::SetGoneHandler(GoneHandler handler) {
  m_goneHandler = std::move(handler);
}

std::string HidapiTransport::LastError() const {
  return m_lastError;
}

void HidapiTransport::ReadLoop(hid_device* device, uint64_t session) {
  unsigned char buffer[kInputBufferSize];
  while (!m_stop) {
    int n;
    {
      std::lock_guard<std::mutex> turn(m_deviceMutex);
      n = m_api.readTimeout(device, buffer, sizeof buffer, kReadWakeMs);
    }
    // Let a waiting write have the device before reading again.
    while (m_writerWaiting && !m_stop) std::this_thread::yield();
    if (n < 0) {
      // hidapi reports a vanished device as a read error; there is nothing more to read.
      if (!m_stop) PostGone(session);
      return;
    }
    if (n == 0 || n > kMaxBatch) continue;
    QByteArray bytes(reinterpret_cast<const char*>(buffer), n);
    QMetaObject::invokeMethod(
        m_context.get(), [this, session, bytes] { DeliverBytes(session, bytes); },
        Qt::QueuedConnection);
  }
}

void HidapiTransport::WriteLoop(hid_device* device, uint64_t session) {
  std::unique_lock<std::mutex> lock(m_writeMutex);
  for (;;) {
    m_writeWake.wait(lock, [this] { return m_writeQueued || m_stop; });
    if (m_stop) return;
    m_writeQueued = false;
    lock.unlock();
    errno = 0;
    int n;
    int err;
    m_writerWaiting = true;
    {
      std::lock_guard<std::mutex> turn(m_deviceMutex);
      m_writerWaiting = false;
      n = m_api.write(device, m_report, kOutputReportSize);
      err = errno;
    }
    // Any other failure loses this one report, as a failed write always has.
    if (n < 0 && IsGoneError(err)) PostGone(session);
    m_writeInFlight = false;
    lock.lock();
  }
}

void HidapiTransport::PostGone(uint64_t session) {
  if (m_gone.exchange(true)) return;
  QMetaObject::invokeMethod(
      m_context.get(), [this, session] { DeliverGone(session); }, Qt::QueuedConnection);
}

void HidapiTransport::DeliverBytes(uint64_t session, const QByteArray& bytes) {
  // Batches read before a close belong to a connection that no longer exists.
  if (session != m_session || !m_open || !m_bytesHandler) return;
  m_bytesHandler(reinterpret_cast<const uint8_t*>(bytes.constData()),
                 static_cast<std::size_t>(bytes.size()));
}

void HidapiTransport::DeliverGone(uint64_t session) {
  if (session != m_session || !m_open || !m_goneHandler) return;
  m_goneHandler();
}

// ---- The real library ----------------------------------------------------------------------

namespace {

int RealInit() {
  return hid_init();
}
hid_device_info* RealEnumerate(unsigned short vendorId, unsigned short productId) {
  return hid_enumerate(vendorId, productId);
}
void RealFreeEnumeration(hid_device_info* devices) {
  hid_free_enumeration(devices);
}
hid_device* RealOpenPath(const char* path) {
  return hid_open_path(path);
}
void RealClose(hid_device* device) {
  hid_close(device);
}
int RealWrite(hid_device* device, const unsigned char* data, std::size_t length) {
  return hid_write(device, data, length);
}
int RealReadTimeout(hid_device* device, unsigned char* data, std::size_t length, int ms) {
  return hid_read_timeout(device, data, length, ms);
}
const wchar_t* RealError(hid_device* device) {
  return hid_error(device);
}

}  // namespace

const HidApi& RealHidApi() {
  static const HidApi api{RealInit,  RealEnumerate, RealFreeEnumeration, RealOpenPath,
                          RealClose, RealWrite,     RealReadTimeout,     RealError};
  return api;
}

}  // namespace vemora
