#include "link/hidapi_transport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/hid_api.h"

namespace vemora {
namespace {

using Bytes = std::vector<uint8_t>;

// One scripted interface. The defaults make it the processor, so a row lists only the fields that
// differ.
struct FakeDevice {
  std::string path;
  uint16_t vendor = kVendorId;
  uint16_t product = kProductId;
  uint16_t release = kReleaseNumber;
  bool denied = false;   // present, but this user may not open the node
  int openErrno = 0;     // present, but opening fails with this errno
  std::wstring error{};  // what the library says then (empty: "fake failure")
};

struct FakeHandle {
  std::string path;
};

// The hid_* functions over a scripted device. One instance is current per test.
class FakeHid {
 public:
  // Registers itself as the instance the static hid_* functions use, so only one may exist at a
  // time, and the transport must not make device calls after it is destroyed.
  FakeHid() { s_current = this; }
  ~FakeHid() { s_current = nullptr; }

  // Each entry is a static member, so it fits a plain function pointer while still reaching the
  // current instance through s_current.
  static HidApi Api() {
    return HidApi{Init, Enumerate, FreeEnumeration, OpenPath, Close, Write, ReadTimeout, Error};
  }

  std::vector<FakeDevice> devices;

  // Wait on the fake's own state, bounded so that a fault fails rather than hangs.
  template <class Pred>
  bool WaitFor(Pred pred) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Re-checks pred whenever a fake function or a test helper notifies m_changed, and returns
    // false after five seconds instead of waiting forever.
    return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return pred(*this); });
  }
  template <class Fn>
  auto Locked(Fn fn) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Runs fn under the same non-recursive mutex that the fake's device calls take, so fn must not
    // call Locked or a locking helper again.
    return fn(*this);
  }
  // Each helper changes state under the lock and then wakes every waiter, so a held ReadTimeout or
  // Write re-checks its condition.
  void PushRead(Bytes batch) {
    Locked([&](FakeHid& f) { f.reads.push_back(std::move(batch)); });
    m_changed.notify_all();
  }
  void FailReads() {
    Locked([](FakeHid& f) { f.readError = true; });
    m_changed.notify_all();
  }
  void HoldWrites(bool hold) {
    Locked([&](FakeHid& f) { f.holdWrites = hold; });
    m_changed.notify_all();
  }
  // Held reads return only when data arrives, reads fail, or the test lets a timeout elapse.
  void HoldReads(bool hold) {
    Locked([&](FakeHid& f) { f.holdReads = hold; });
    m_changed.notify_all();
  }
  void ElapseReadTimeout() {
    // Lets one held read return 0 as a timeout; each held read that wakes this way uses up one
    // count.
    Locked([](FakeHid& f) { return ++f.elapsedTimeouts; });
    m_changed.notify_all();
  }

  // Guarded by m_mutex while the transport runs.
  std::vector<std::string> opened;
  std::vector<std::string> closed;
  // Raised by Enumerate and lowered by FreeEnumeration; a nonzero value at the end means a list
  // was never freed.
  int liveEnumerations = 0;
  std::deque<Bytes> reads;
  bool readError = false;
  // Number of ReadTimeout calls in progress; Close and Write test it against zero to detect
  // overlapping calls.
  int readsInside = 0;
  bool closedDuringRead = false;
  bool closedDuringWrite = false;
  bool unboundedRead = false;  // a read Close would have to wait out
  bool holdReads = false;
  int elapsedTimeouts = 0;
  std::vector<std::string> calls;  // "read", "write", "close" on the device, in order
  std::vector<Bytes> written;
  int writesInside = 0;
  bool readWriteOverlap = false;  // hidapi's per-device state is not safe for both at once
  bool holdWrites = false;
  // When nonzero, each completed write still records its bytes, then sets errno to this value and
  // returns -1.
  int writeErrno = 0;

 private:
  static int Init() { return 0; }

  static hid_device_info* Enumerate(unsigned short vendor, unsigned short product) {
    hid_device_info* head = nullptr;
    // Builds the list in device order by keeping a pointer to the last next field; a vendor or
    // product argument of 0 matches any device.
    hid_device_info** tail = &head;
    for (const FakeDevice& d : s_current->devices) {
      if ((vendor != 0 && d.vendor != vendor) || (product != 0 && d.product != product)) continue;
      // Each node comes from new and its path from strdup, and FreeEnumeration releases them with
      // delete and free to match.
      auto* info = new hid_device_info{};
      info->path = strdup(d.path.c_str());
      info->vendor_id = d.vendor;
      info->product_id = d.product;
      info->release_number = d.release;
      *tail = info;
      tail = &info->next;
    }
    s_current->Locked([](FakeHid& f) { return ++f.liveEnumerations; });
    return head;
  }

  static void FreeEnumeration(hid_device_info* list) {
    while (list != nullptr) {
      hid_device_info* next = list->next;
      free(list->path);
      delete list;
      list = next;
    }
    s_current->Locked([](FakeHid& f) { return --f.liveEnumerations; });
  }

  static hid_device* OpenPath(const char* path) {
    for (const FakeDevice& d : s_current->devices) {
      if (d.path != path) continue;
      // A listed device scripted to fail stores the library text for Error and sets errno. denied
      // takes EACCES ahead of openErrno, and a row with only error text leaves errno at 0,
      // modelling a backend that sets none.
      if (d.denied || d.openErrno != 0 || !d.error.empty()) {
        s_current->m_error = d.error.empty() ? L"fake failure" : d.error;
        errno = d.denied ? EACCES : d.openErrno;
        return nullptr;
      }
      s_current->Locked([&](FakeHid& f) {
        f.opened.push_back(path);
        return 0;
      });
      // The handle is a heap FakeHandle passed off as hid_device*. Close casts it back and deletes
      // it, so each successful open needs exactly one Close.
      return reinterpret_cast<hid_device*>(new FakeHandle{path});
    }
    // A path not in the script fails as if the node had vanished.
    errno = ENOENT;
    return nullptr;
  }

  static void Close(hid_device* device) {
    auto* handle = reinterpret_cast<FakeHandle*>(device);
    s_current->Locked([&](FakeHid& f) {
      f.calls.push_back("close");
      f.closed.push_back(handle->path);
      // These flags stay set once raised, so a single Close under a read or write fails the
      // fixture's checks even if later closes are clean.
      f.closedDuringRead = f.closedDuringRead || f.readsInside > 0;
      f.closedDuringWrite = f.closedDuringWrite || f.writesInside > 0;
      return 0;
    });
    delete handle;
  }

  static int Write(hid_device*, const unsigned char* data, std::size_t length) {
    FakeHid& f = *s_current;
    std::unique_lock<std::mutex> lock(f.m_mutex);
    // Counting the write as inside and notifying before any hold lets a test wait for writesInside
    // == 1, knowing the I/O thread is stuck here.
    ++f.writesInside;
    f.calls.push_back("write");
    f.readWriteOverlap = f.readWriteOverlap || f.readsInside > 0;
    f.m_changed.notify_all();
    // Blocks while holdWrites is set. The bytes are recorded only after release, so written.size()
    // counts the writes the device has taken.
    f.m_changed.wait(lock, [&] { return !f.holdWrites; });
    f.written.emplace_back(data, data + length);
    --f.writesInside;
    f.m_changed.notify_all();
    if (f.writeErrno != 0) {
      errno = f.writeErrno;
      return -1;
    }
    return static_cast<int>(length);
  }

  static int ReadTimeout(hid_device*, unsigned char* data, std::size_t length, int ms) {
    FakeHid& f = *s_current;
    std::unique_lock<std::mutex> lock(f.m_mutex);
    ++f.readsInside;
    f.calls.push_back("read");
    f.readWriteOverlap = f.readWriteOverlap || f.writesInside > 0;
    f.m_changed.notify_all();
    // A negative ms (no timeout) or one longer than kReadWakeMs is flagged, since Close and queued
    // writes would have to wait that read out.
    if (ms < 0 || ms > HidapiTransport::kReadWakeMs) f.unboundedRead = true;
    // held is captured at entry, so a later HoldReads(false) ends this read through the predicate,
    // while an unheld read just waits its own ms.
    const bool held = f.holdReads;
    // A held or untimed read waits at most five seconds, so a faulty transport fails the test
    // instead of hanging it.
    const auto wait = std::chrono::milliseconds(held || ms < 0 ? 5000 : ms);
    f.m_changed.wait_for(lock, wait, [&] {
      return f.readError || !f.reads.empty() || (held && (f.elapsedTimeouts > 0 || !f.holdReads));
    });
    // An error wins over queued data and data over a timeout; with nothing ready the read returns
    // 0, as a timeout does.
    int result = 0;
    if (f.readError) {
      result = -1;
    } else if (!f.reads.empty()) {
      const Bytes batch = std::move(f.reads.front());
      f.reads.pop_front();
      // Batches longer than the caller's buffer are cut to the buffer's length.
      const std::size_t n = std::min(batch.size(), length);
      std::memcpy(data, batch.data(), n);
      result = static_cast<int>(n);
    } else if (held && f.elapsedTimeouts > 0) {
      // Only a held read uses up an elapsed timeout; unheld reads time out on their own.
      --f.elapsedTimeouts;
    }
    --f.readsInside;
    f.m_changed.notify_all();
    return result;
  }

  // Returns the text stored by the last failed OpenPath and ignores the device argument.
  static const wchar_t* Error(hid_device*) { return s_current->m_error.c_str(); }

  static FakeHid* s_current;
  std::wstring m_error = L"fake failure";
  std::mutex m_mutex;
  std::condition_variable m_changed;
};

FakeHid* FakeHid::s_current = nullptr;

// Runs the event loop until pred holds; a guard timer keeps a fault from hanging the test.
template <class Pred>
bool ProcessEventsUntil(Pred pred) {
  QTimer guard;
  guard.setSingleShot(true);
  // Single-shot guard. Its expiry is itself an event, which wakes processEvents even when nothing
  // else arrives and then ends the loop.
  guard.start(5000);
  while (!pred() && guard.isActive()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // Re-evaluates pred so the caller learns whether the condition or the guard ended the loop.
  return pred();
}

// For state a worker thread changes without posting anything.
template <class Pred>
bool SpinUntil(Pred pred) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Busy-waits with yield to give the I/O thread time. The steady clock keeps the five-second
    // limit apart from wall-clock changes.
    std::this_thread::yield();
  }
  return true;
}

const Bytes kShortFrame = {0xFC, 0xFD, 0x0A, 0x01, 0x20, 0xF6, 0x00, 0x03, 0xFE, 0xFF};

class HidapiTransportTest : public ::testing::Test {
 protected:
  HidapiTransportTest() {
    // By default one processor sits at /dev/hidraw3; tests that need other devices replace the
    // list before Open.
    fake.devices = {{"/dev/hidraw3"}};
    transport.SetBytesHandler([this](const uint8_t* data, std::size_t size) {
      received.emplace_back(data, data + size);
      // onUiThread turns false for good the first time a handler runs on any thread other than the
      // application's main thread.
      onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
    });
    transport.SetGoneHandler([this] {
      ++goneCount;
      onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
    });
  }
  ~HidapiTransportTest() override {
    // Releasing the holds first lets a frozen read or write return so that Close can finish; the
    // checks below then apply to every test using this fixture.
    fake.HoldReads(false);
    fake.HoldWrites(false);
    transport.Close();
    EXPECT_FALSE(fake.closedDuringRead);
    EXPECT_FALSE(fake.closedDuringWrite);
    EXPECT_FALSE(fake.unboundedRead);
    EXPECT_FALSE(fake.readWriteOverlap);
    EXPECT_EQ(fake.liveEnumerations, 0);
  }

  int Write(const Bytes& frame) { return transport.WriteReport(frame.data(), frame.size()); }

  // The fake is declared before api and transport, so it outlives both and the transport's last
  // device calls still find s_current set.
  FakeHid fake;
  HidApi api = FakeHid::Api();
  HidapiTransport transport{api};
  std::vector<Bytes> received;
  int goneCount = 0;
  bool onUiThread = true;
};

TEST_F(HidapiTransportTest, OpensOnlyTheFirstInterfaceMatchingVendorProductAndRelease) {
  struct Case {
    const char* name;
    std::vector<FakeDevice> devices;
    int result;
    const char* openedPath;  // nullptr: nothing may be opened
  };
  // In "others first" the first three rows differ in product, release or vendor. /dev/hidraw5 and
  // /dev/hidraw6 both match, and the test expects only the first of them to be opened.
  const std::vector<Case> cases = {
      {"processor", {{"/dev/hidraw1"}}, kOpenOk, "/dev/hidraw1"},
      {"others first",
       {{"/dev/hidraw0", kVendorId, 0xA0C1},
        {"/dev/hidraw1", kVendorId, kProductId, 0x0200},
        {"/dev/hidraw2", 0x1234, kProductId},
        {"/dev/hidraw5"},
        {"/dev/hidraw6"}},
       kOpenOk,
       "/dev/hidraw5"},
      {"other product", {{"/dev/hidraw0", kVendorId, 0xA0C1}}, kOpenNoDevice, nullptr},
      {"other release", {{"/dev/hidraw0", kVendorId, kProductId, 0x0301}}, kOpenNoDevice, nullptr},
      {"other vendor", {{"/dev/hidraw0", 0x0406}}, kOpenNoDevice, nullptr},
      {"nothing attached", {}, kOpenNoDevice, nullptr},
      {"no rights",
       {{"/dev/hidraw4", kVendorId, kProductId, kReleaseNumber, true}},
       kOpenNoAccess,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.devices = c.devices;
    fake.opened.clear();
    EXPECT_EQ(transport.Open(), c.result);
    EXPECT_EQ(transport.IsOpen(), c.result == kOpenOk);
    if (c.openedPath != nullptr) {
      EXPECT_EQ(fake.opened, std::vector<std::string>{c.openedPath});
      EXPECT_EQ(transport.DevicePath(), c.openedPath);
    } else {
      EXPECT_TRUE(fake.opened.empty());
      // With nothing opened, a write must report kWriteNotOpen rather than queue.
      EXPECT_EQ(transport.WriteReport(kShortFrame.data(), kShortFrame.size()), kWriteNotOpen);
    }
    // Closing after every row, failed ones included, leaves the transport ready for the next Open.
    transport.Close();
  }
}

// A processor that is there but cannot be opened says why, from errno or, for backends that
// leave errno alone, from the library's text.
TEST_F(HidapiTransportTest, FailedOpenOfAListedProcessorNamesTheReason) {
  struct Case {
    const char* name;
    int openErrno;
    std::wstring error;
    int result;
  };
  // The expected results take errno first: EACCES and EPERM give kOpenNoAccess, EBUSY gives
  // kOpenBusy and ENOENT gives kOpenNoDevice. With EIO or errno 0 the library text decides, and
  // unknown text gives kOpenFailed.
  const std::vector<Case> cases = {
      {"no rights", EACCES, L"", kOpenNoAccess},
      {"not permitted", EPERM, L"", kOpenNoAccess},
      {"busy", EBUSY, L"", kOpenBusy},
      {"claimed by another program", EIO, L"libusb_claim_interface: LIBUSB_ERROR_BUSY", kOpenBusy},
      {"held exclusively", EIO, L"IOHIDDeviceOpen: exclusive access", kOpenBusy},
      {"access denied text", EIO, L"Access is denied.", kOpenNoAccess},
      {"libusb without rights", 0, L"libusb_open failed: LIBUSB_ERROR_ACCESS", kOpenNoAccess},
      {"gone before the open", ENOENT, L"", kOpenNoDevice},
      {"other failure", EIO, L"Input/output error", kOpenFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDevice device{"/dev/vemora-test-hidraw"};
    device.openErrno = c.openErrno;
    device.error = c.error;
    fake.devices = {device};
    EXPECT_EQ(transport.Open(), c.result);
    EXPECT_FALSE(transport.IsOpen());
    // LastError is expected to hold the library's wide text converted to a narrow string, or the
    // fake's default text when the row gives none.
    EXPECT_EQ(transport.LastError(),
              QString::fromStdWString(c.error.empty() ? L"fake failure" : c.error).toStdString());
    // ListHidDevices probes the same device and must reach the same verdict as Open.
    const std::vector<HidDeviceListing> list = ListHidDevices(api);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].openResult, c.result);
  }
}

TEST_F(HidapiTransportTest, WritesEachFrameAsOne65ByteReportWithFiller) {
  Bytes longFrame(18);
  for (std::size_t i = 0; i < longFrame.size(); ++i) longFrame[i] = static_cast<uint8_t>(0xA0 + i);
  ASSERT_EQ(transport.Open(), kOpenOk);
  for (const Bytes& frame : {kShortFrame, longFrame}) {
    // Each frame waits until the one before has left, since a write while another is in flight
    // gets kWriteBusy.
    ASSERT_TRUE(SpinUntil([&] { return !transport.WriteInFlight(); }));
    EXPECT_EQ(Write(frame), kWritePending);
  }
  ASSERT_TRUE(fake.WaitFor([](FakeHid& f) { return f.written.size() == 2; }));

  // 00 FC FD 0A 01 20 F6 00 03 FE FF 0C 0D ... 41
  Bytes expected(kOutputReportSize);
  // Expected report: a zero report ID, the short frame in bytes 1 to 10, and k + 1 in every later
  // byte k.
  for (std::size_t k = 0; k < expected.size(); ++k) expected[k] = static_cast<uint8_t>(k + 1);
  expected[0] = 0;
  std::copy(kShortFrame.begin(), kShortFrame.end(), expected.begin() + 1);
  EXPECT_EQ(fake.Locked([](FakeHid& f) { return f.written[0]; }), expected);
  EXPECT_EQ(expected[11], 0x0C);
  EXPECT_EQ(expected[64], 0x41);

  const Bytes second = fake.Locked([](FakeHid& f) { return f.written[1]; });
  ASSERT_EQ(second.size(), kOutputReportSize);
  EXPECT_EQ(Bytes(second.begin() + 1, second.begin() + 19), longFrame);
  // The long frame ends at byte 18, so the filler resumes at byte 19 with 0x14.
  EXPECT_EQ(second[19], 0x14);
  EXPECT_EQ(second[64], 0x41);
}

TEST_F(HidapiTransportTest, WriteResultsFollowOpenStateAndTheWriteInFlight) {
  EXPECT_EQ(Write(kShortFrame), kWriteNotOpen);
  ASSERT_EQ(transport.Open(), kOpenOk);
  EXPECT_FALSE(transport.WriteInFlight());

  fake.HoldWrites(true);
  EXPECT_EQ(Write(kShortFrame), kWritePending);
  EXPECT_TRUE(transport.WriteInFlight());
  // Waiting until the fake holds the write means the next call meets a write that is really inside
  // the device, not one still queued.
  ASSERT_TRUE(fake.WaitFor([](FakeHid& f) { return f.writesInside == 1; }));
  // A second frame while the device has not taken the first must wait for a later tick.
  EXPECT_EQ(Write(kShortFrame), kWriteBusy);
  EXPECT_TRUE(transport.WriteInFlight());

  fake.HoldWrites(false);
  ASSERT_TRUE(SpinUntil([&] { return !transport.WriteInFlight(); }));
  EXPECT_EQ(Write(kShortFrame), kWritePending);
  ASSERT_TRUE(fake.WaitFor([](FakeHid& f) { return f.written.size() == 2; }));

  // A frame that cannot fit a report is refused, not cut.
  ASSERT_TRUE(SpinUntil([&] { return !transport.WriteInFlight(); }));
  // A 65-byte frame plus the leading report ID would need 66 bytes, one more than
  // kOutputReportSize.
  EXPECT_EQ(Write(Bytes(kOutputReportSize)), kWriteFailed);

  transport.Close();
  EXPECT_EQ(Write(kShortFrame), kWriteNotOpen);
  // Close also clears the write slot, so nothing stays in flight after it.
  EXPECT_FALSE(transport.WriteInFlight());
}

TEST_F(HidapiTransportTest, CloseWaitsForAStalledWriteBeforeReleasingTheHandle) {
  ASSERT_EQ(transport.Open(), kOpenOk);
  fake.HoldWrites(true);
  EXPECT_EQ(Write(kShortFrame), kWritePending);
  ASSERT_TRUE(fake.WaitFor([](FakeHid& f) { return f.writesInside == 1; }));
  // The device takes the report only once Close has begun.
  std::thread device([&] {
    // Releasing the write only once IsOpen is false proves that Close waits for the write rather
    // than closing the handle first.
    SpinUntil([&] { return !transport.IsOpen(); });
    fake.HoldWrites(false);
  });
  transport.Close();  // the fixture checks the handle was not closed under the writer
  device.join();
  // Read without the lock: after Close and join no other thread touches the fake.
  EXPECT_EQ(fake.written.size(), 1u);
  EXPECT_EQ(fake.closed.size(), 1u);
}

TEST_F(HidapiTransportTest, WriteQueuedDuringABlockedReadLeavesWhenThatReadTimesOut) {
  fake.HoldReads(true);
  ASSERT_EQ(transport.Open(), kOpenOk);
  // The I/O thread is now frozen inside a read, so the write below must queue behind it.
  ASSERT_TRUE(fake.WaitFor([](FakeHid& f) { return f.readsInside == 1; }));
  EXPECT_EQ(Write(kShortFrame), kWritePending);
  EXPECT_TRUE(transport.WriteInFlight());

  // Lets the held read return 0; the I/O thread should then send the queued report before it reads
  // again.
  fake.ElapseReadTimeout();
  ASSERT_TRUE(fake.WaitFor([](FakeHid& f) { return f.written.size() == 1; }));
  ASSERT_TRUE(SpinUntil([&] { return !transport.WriteInFlight(); }));
  // Straight after the read under way (the fixture checks its timeout is short), not
  // behind a further read.
  const std::vector<std::string> calls = fake.Locked([](FakeHid& f) { return f.calls; });
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "read");
  EXPECT_EQ(calls[1], "write");

  // Reading goes on after the write: the reply still arrives.
  fake.PushRead({0x55});
  // The byte reaches the bytes handler only through the event loop, so the test pumps events
  // rather than spinning.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received, std::vector<Bytes>{{0x55}});
}

TEST_F(HidapiTransportTest, CloseWithAWriteQueuedWaitsOnlyForTheReadUnderWay) {
  fake.HoldReads(true);
  ASSERT_EQ(transport.Open(), kOpenOk);
  ASSERT_TRUE(fake.WaitFor([](FakeHid& f) { return f.readsInside == 1; }));
  EXPECT_EQ(Write(kShortFrame), kWritePending);
  // The read times out only once Close has begun.
  std::thread device([&] {
    SpinUntil([&] { return !transport.IsOpen(); });
    fake.ElapseReadTimeout();
  });
  transport.Close();
  device.join();
  // No further read or write after that one read: the queued report is dropped rather than
  // sent to a device being closed, and the thread is gone before the handle is.
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"read", "close"}));
  EXPECT_TRUE(fake.written.empty());
  EXPECT_FALSE(transport.WriteInFlight());
  EXPECT_EQ(Write(kShortFrame), kWriteNotOpen);
}

TEST_F(HidapiTransportTest, ReadFailureWithAWriteQueuedReportsGoneAndFreesTheWriteSlot) {
  fake.HoldReads(true);
  ASSERT_EQ(transport.Open(), kOpenOk);
  ASSERT_TRUE(fake.WaitFor([](FakeHid& f) { return f.readsInside == 1; }));
  EXPECT_EQ(Write(kShortFrame), kWritePending);
  // Failing the frozen read makes the I/O thread stop while the report is still queued.
  fake.FailReads();
  ASSERT_TRUE(ProcessEventsUntil([&] { return goneCount > 0; }));
  // The report will never leave: the link must not wait on it, and later frames fail at once.
  EXPECT_FALSE(transport.WriteInFlight());
  EXPECT_EQ(Write(kShortFrame), kWriteFailed);
  transport.Close();
  // The queued report never reaches the device: the only device calls are the failed read and the
  // owner's close.
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"read", "close"}));
  QCoreApplication::processEvents();
  // Pumping events again shows that gone was posted once and Close did not post it again.
  EXPECT_EQ(goneCount, 1);
  EXPECT_TRUE(onUiThread);
}

TEST_F(HidapiTransportTest, WriteFailureFromAVanishedDeviceReportsGoneOnce) {
  struct Case {
    int err;
    bool gone;
  };
  // ENODEV is expected to mean the device has vanished. EPIPE is a failed write on a device that
  // stays, so writing goes on.
  for (const Case c : {Case{ENODEV, true}, Case{EPIPE, false}}) {
    SCOPED_TRACE(c.err);
    goneCount = 0;
    fake.writeErrno = c.err;
    fake.calls.clear();
    ASSERT_EQ(transport.Open(), kOpenOk);
    EXPECT_EQ(Write(kShortFrame), kWritePending);
    ASSERT_TRUE(SpinUntil([&] { return !transport.WriteInFlight(); }));
    if (c.gone) {
      ASSERT_TRUE(ProcessEventsUntil([&] { return goneCount > 0; }));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(goneCount, c.gone ? 1 : 0);
    // Once gone, later frames fail at once instead of reaching a dead handle.
    EXPECT_EQ(Write(kShortFrame), c.gone ? kWriteFailed : kWritePending);
    ASSERT_TRUE(SpinUntil([&] { return !transport.WriteInFlight(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(goneCount, c.gone ? 1 : 0);
    transport.Close();
    // With ENODEV the second frame is refused before it reaches the device, so only the first is
    // recorded; with EPIPE both are.
    EXPECT_EQ(fake.written.size(), c.gone ? 1u : 2u);
    if (c.gone) {
      // The I/O thread leaves a removed device alone; only the owner's close follows.
      const std::vector<std::string> tail(fake.calls.end() - 2, fake.calls.end());
      EXPECT_EQ(tail, (std::vector<std::string>{"write", "close"}));
    }
    fake.written.clear();
  }
  // A fresh open after a removal writes again.
  fake.writeErrno = 0;
  ASSERT_EQ(transport.Open(), kOpenOk);
  EXPECT_EQ(Write(kShortFrame), kWritePending);
  EXPECT_TRUE(onUiThread);
}

TEST_F(HidapiTransportTest, DeliversReadBatchesInOrderOnTheUiThread) {
  Bytes big(256);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i);
  const std::vector<Bytes> script = {
      {0x55}, Bytes(64, 0xAB), Bytes(300, 0xEE) /* too long: ignored */, big, {1, 2, 3}};
  ASSERT_EQ(transport.Open(), kOpenOk);
  for (const Bytes& batch : script) fake.PushRead(batch);

  ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() >= 4; }));
  // The 300-byte batch is dropped and the 256-byte one arrives whole; the rest keep their order.
  const std::vector<Bytes> expected = {script[0], script[1], script[3], script[4]};
  EXPECT_EQ(received, expected);
  EXPECT_TRUE(onUiThread);
  EXPECT_EQ(goneCount, 0);
}

TEST_F(HidapiTransportTest, ReadErrorReportsGoneAndTheOwnerCanCloseFromTheHandler) {
  ASSERT_EQ(transport.Open(), kOpenOk);
  // Replaces the fixture's handler with one that closes the transport from inside the callback.
  transport.SetGoneHandler([this] {
    ++goneCount;
    onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
    transport.Close();
  });
  // A batch is queued before the failure, yet gone must still be reported once and the handle
  // closed once.
  fake.PushRead({0x10, 0x20});
  fake.FailReads();
  ASSERT_TRUE(ProcessEventsUntil([&] { return goneCount > 0; }));
  EXPECT_FALSE(transport.IsOpen());
  EXPECT_EQ(fake.closed, std::vector<std::string>{"/dev/hidraw3"});
  EXPECT_EQ(Write(kShortFrame), kWriteNotOpen);
  QCoreApplication::processEvents();
  EXPECT_EQ(goneCount, 1);
  EXPECT_TRUE(onUiThread);
}

TEST_F(HidapiTransportTest, CloseUnblocksTheReaderAndDropsBatchesNotYetDelivered) {
  ASSERT_EQ(transport.Open(), kOpenOk);
  fake.PushRead({0x42});
  // Waits until the worker has taken the batch and gone back into a new read, so that batch is on
  // its way to the event loop when Close runs.
  ASSERT_TRUE(fake.WaitFor([](FakeHid& f) { return f.reads.empty() && f.readsInside == 1; }));
  transport.Close();
  EXPECT_EQ(fake.closed, std::vector<std::string>{"/dev/hidraw3"});
  // Close returned only after the read ended, so no read is left inside the device.
  EXPECT_EQ(fake.readsInside, 0);

  // Re-opened at once: the old connection's batch must not show up in the new one.
  ASSERT_EQ(transport.Open(), kOpenOk);
  fake.PushRead({0x43});
  ASSERT_TRUE(ProcessEventsUntil([&] { return !received.empty(); }));
  QCoreApplication::processEvents();
  // Only 0x43 arrives; the 0x42 batch posted by the old connection is discarded.
  EXPECT_EQ(received, std::vector<Bytes>{{0x43}});
}

TEST_F(HidapiTransportTest, DestroyingAnOpenTransportWithBatchesInTheEventQueueIsSafe) {
  std::vector<Bytes> lateBatches;
  {
    HidapiTransport local(api);
    local.SetBytesHandler([&](const uint8_t* data, std::size_t size) {
      lateBatches.emplace_back(data, data + size);
    });
    ASSERT_EQ(local.Open(), kOpenOk);
    fake.PushRead({0x01});
    // The worker has taken the batch, so a delivery may still be posted when local is destroyed.
    ASSERT_TRUE(fake.WaitFor([](FakeHid& f) { return f.reads.empty(); }));
  }
  // Any posted delivery runs here, and the handler must not be called because its transport is
  // gone.
  QCoreApplication::processEvents();
  EXPECT_TRUE(lateBatches.empty());
}

TEST(HidDeviceListingTest, ProbesEveryProcessorAndNamesOtherReleases) {
  FakeHid fake;
  fake.devices = {{"/dev/hidraw1"},
                  {"/dev/hidraw2", kVendorId, kProductId, 0x0200},
                  {"/dev/hidraw3", kVendorId, kProductId, kReleaseNumber, true},
                  {"/dev/hidraw4", kVendorId, 0xA0C1}};
  // The expected listing holds every interface with the right vendor and product, and only the one
  // with the right release is opened to learn its result.
  const std::vector<HidDeviceListing> list = ListHidDevices(FakeHid::Api());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].path, "/dev/hidraw1");
  EXPECT_TRUE(list[0].isProcessor);
  EXPECT_EQ(list[0].openResult, kOpenOk);
  EXPECT_EQ(list[1].path, "/dev/hidraw2");
  EXPECT_EQ(list[1].release, 0x0200);
  EXPECT_FALSE(list[1].isProcessor);
  // The processor without rights is still listed, with kOpenNoAccess and the library text.
  EXPECT_EQ(list[2].openResult, kOpenNoAccess);
  EXPECT_EQ(list[2].error, "fake failure");
  // The probe closes what it opened and opens nothing that is not the processor.
  EXPECT_EQ(fake.opened, std::vector<std::string>{"/dev/hidraw1"});
  EXPECT_EQ(fake.closed, std::vector<std::string>{"/dev/hidraw1"});
  EXPECT_EQ(fake.liveEnumerations, 0);
}

}  // namespace
}  // namespace vemora
