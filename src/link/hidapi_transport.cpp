#include "link/hidapi_transport.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "link/hid_api.h"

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

bool ContainsAny(const std::string& text, std::initializer_list<const char*> words) {
  const QString t = QString::fromStdString(text);
  for (const char* w : words) {
    if (t.contains(QLatin1String(w), Qt::CaseInsensitive)) return true;
  }
  return false;
}

// Why hid_open_path failed for a device that was just listed. errno first; backends that
// do not set it (libusb, macOS, Windows) still say why in their error text.
int ClassifyOpenFailure(const std::string& path, int err, const std::string& error) {
  if (err == EACCES || err == EPERM) return kOpenNoAccess;
  if (err == EBUSY) return kOpenBusy;
  if (ContainsAny(error, {"busy", "exclusive access", "used by another"})) return kOpenBusy;
  if (ContainsAny(error,
                  {"permission denied", "access denied", "access is denied", "error_access"}))
    return kOpenNoAccess;
#if defined(__unix__) || defined(__APPLE__)
  // errno may not survive the library's own bookkeeping; the node tells the same story.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), R_OK | W_OK) != 0) {
    return kOpenNoAccess;
  }
#endif
  // Gone between listing and opening.
  if (err == ENOENT || err == ENODEV || err == ENXIO) return kOpenNoDevice;
  return kOpenFailed;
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
      entry.error = ErrorText(api, nullptr);
      entry.openResult = ClassifyOpenFailure(entry.path, err, entry.error);
    }
  }
  return list;
}

struct HidapiTransport::Io {
  explicit Io(const HidApi& table) : api(table) {}

  const HidApi api;
  // Set by the owner before the thread starts and cleared after it is joined, so the
  // thread reads it unguarded.
  hid_device* device = nullptr;
  std::thread thread;

  std::mutex mutex;
  // Guarded by mutex.
  bool stop = false;
  bool gone = false;  // the thread has left for good
  bool writeQueued = false;
  uint8_t pending[kOutputReportSize] = {};
  // Set with the queued report, cleared once the device has taken it (or cannot).
  std::atomic<bool> writeInFlight{false};
};

HidapiTransport::HidapiTransport(const HidApi& api)
    : m_io(std::make_unique<Io>(api)), m_context(std::make_unique<QObject>()) {}

HidapiTransport::~HidapiTransport() {
  Close();
}

int HidapiTransport::Open() {
  Close();
  m_lastError.clear();
  const HidApi& api = m_io->api;
  api.init();  // a library that cannot start lists nothing below

  hid_device_info* devices = api.enumerate(kVendorId, kProductId);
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
    api.freeEnumeration(devices);
    return kOpenOutOfMemory;
  }
  api.freeEnumeration(devices);
  if (!found) return kOpenNoDevice;

  errno = 0;
  hid_device* device = api.openPath(m_path.c_str());
  const int err = errno;
  if (device == nullptr) {
    m_lastError = ErrorText(api, nullptr);
    return ClassifyOpenFailure(m_path, err, m_lastError);
  }

  {
    std::lock_guard<std::mutex> lock(m_io->mutex);
    m_io->stop = false;
    m_io->gone = false;
    m_io->writeQueued = false;
  }
  m_io->writeInFlight = false;
  m_io->device = device;
  const uint64_t session = ++m_session;
  try {
    m_io->thread = std::thread(&HidapiTransport::IoLoop, this, session);
  } catch (const std::system_error&) {
    api.close(device);
    m_io->device = nullptr;
    return kOpenOutOfMemory;
  }
  m_open = true;
  return kOpenOk;
}

void HidapiTransport::Close() {
  Io& io = *m_io;
  if (io.device != nullptr) {
    // A report not yet taken is dropped; the thread takes nothing once stop is set.
    std::lock_guard<std::mutex> lock(io.mutex);
    io.stop = true;
    io.writeQueued = false;
  }
  // After stop, so that whoever sees IsOpen() false knows the thread starts no further call.
  m_open = false;
  if (io.device == nullptr) return;
  // The thread is in one read of at most kReadWakeMs or in one write; the handle may go
  // only once it is out of the library.
  if (io.thread.joinable()) io.thread.join();
  io.api.close(io.device);
  io.device = nullptr;
  io.writeInFlight = false;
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
  if (m_io->device == nullptr) return kWriteNoHandle;
  if (frame == nullptr || size == 0 || size > kOutputReportSize - 1) return kWriteFailed;
  uint8_t report[kOutputReportSize];
  BuildOutputReport(frame, size, report);
  std::lock_guard<std::mutex> lock(m_io->mutex);
  if (m_io->gone) return kWriteFailed;
  if (m_io->writeInFlight) return kWriteBusy;
  std::memcpy(m_io->pending, report, sizeof report);
  m_io->writeQueued = true;
  m_io->writeInFlight = true;
  return kWritePending;
}

bool HidapiTransport::WriteInFlight() const {
  return m_io->writeInFlight;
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

// hidapi keeps per-device error state that its read and write both rewrite unguarded, so
// this one thread makes every call on the handle. A queued report goes out before the next
// read; the kernel keeps input reports that arrive meanwhile.
void HidapiTransport::IoLoop(uint64_t session) {
  Io& io = *m_io;
  hid_device* const device = io.device;
  unsigned char buffer[kInputBufferSize];
  uint8_t report[kOutputReportSize];
  for (;;) {
    bool haveWrite = false;
    {
      std::lock_guard<std::mutex> lock(io.mutex);
      if (io.stop) return;
      if (io.writeQueued) {
        std::memcpy(report, io.pending, sizeof report);
        io.writeQueued = false;
        haveWrite = true;
      }
    }
    if (haveWrite) {
      errno = 0;
      const int n = io.api.write(device, report, sizeof report);
      const int err = errno;
      if (n < 0 && IsGoneError(err)) {
        LoseDevice(session);
        return;
      }
      // Any other failure loses this one report, as a failed write always has.
      io.writeInFlight = false;
      continue;
    }
    const int n = io.api.readTimeout(device, buffer, sizeof buffer, kReadWakeMs);
    if (n < 0) {
      // hidapi reports a vanished device as a read error; there is nothing more to read.
      LoseDevice(session);
      return;
    }
    if (n == 0 || n > kMaxBatch) continue;
    QByteArray bytes(reinterpret_cast<const char*>(buffer), n);
    QMetaObject::invokeMethod(
        m_context.get(), [this, session, bytes] { DeliverBytes(session, bytes); },
        Qt::QueuedConnection);
  }
}

void HidapiTransport::LoseDevice(uint64_t session) {
  {
    // A report queued behind the failed call will never leave; the link must not wait on it.
    std::lock_guard<std::mutex> lock(m_io->mutex);
    m_io->gone = true;
    m_io->writeQueued = false;
    m_io->writeInFlight = false;
  }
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
