/*
 * Tests the polling hotplug watcher, the ArrivalOpener retry schedule and the notice helpers
 * against a fake device list and a VirtualClock, so time moves only when a test advances it. The
 * watcher uses only the enumeration functions, which read the global g_bus. It takes a snapshot of
 * the processors present on Start and on each poll tick reports removals and then arrivals by
 * path. ArrivalOpener runs an open callback on each notice, retries while it fails, and reports
 * one final result.
 */
#include "link/hotplug.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "link/hid_api.h"
#include "link/hid_transport.h"

namespace vemora {
namespace {

struct Interface {
  std::string path;
  uint16_t vendor = kVendorId;
  uint16_t product = kProductId;
  uint16_t release = kReleaseNumber;
};

// What hid_enumerate lists; only the calls the poll watcher makes.
struct FakeBus {
  std::vector<Interface> present;
  int liveEnumerations = 0;
};
// Set by the fixture for the fake enumeration functions, which are plain functions and cannot
// capture the bus.
FakeBus* g_bus = nullptr;

// Builds the list the same way as the transport tests: order is kept through a tail pointer, 0 in
// vendor or product matches any device, and each list counts as live until it is freed.
hid_device_info* Enumerate(unsigned short vendor, unsigned short product) {
  hid_device_info* head = nullptr;
  hid_device_info** tail = &head;
  for (const Interface& i : g_bus->present) {
    if ((vendor != 0 && i.vendor != vendor) || (product != 0 && i.product != product)) continue;
    auto* info = new hid_device_info{};
    info->path = strdup(i.path.c_str());
    info->vendor_id = i.vendor;
    info->product_id = i.product;
    info->release_number = i.release;
    *tail = info;
    tail = &info->next;
  }
  ++g_bus->liveEnumerations;
  return head;
}

void FreeEnumeration(hid_device_info* list) {
  while (list != nullptr) {
    hid_device_info* next = list->next;
    free(list->path);
    delete list;
    list = next;
  }
  --g_bus->liveEnumerations;
}

class PollWatcherTest : public ::testing::Test {
 protected:
  PollWatcherTest() {
    g_bus = &bus;
    // Only init and the two enumeration entries are filled in; api{} leaves every other entry
    // null.
    api.init = [] { return 0; };
    api.enumerate = Enumerate;
    api.freeEnumeration = FreeEnumeration;
    watcher = CreatePollHotplugWatcher(clock, api);
    watcher->SetArrivalHandler([this](const std::string& p) { events.push_back("+" + p); });
    watcher->SetRemovalHandler([this](const std::string& p) { events.push_back("-" + p); });
  }
  ~PollWatcherTest() override {
    // Destroying the watcher first lets the count check include any list the watcher still held.
    watcher.reset();
    EXPECT_EQ(bus.liveEnumerations, 0);
    g_bus = nullptr;
  }

  FakeBus bus;
  HidApi api{};
  VirtualClock clock;
  std::unique_ptr<HotplugWatcher> watcher;
  std::vector<std::string> events;
};

TEST_F(PollWatcherTest, ReportsArrivalAndRemovalOfTheProcessorOnlyOnTheNextTick) {
  bus.present = {{"/dev/hidraw1"}};
  ASSERT_TRUE(watcher->Start());
  clock.Advance(kHotplugPollMs);
  EXPECT_TRUE(events.empty()) << "a processor present at start is not an arrival";

  bus.present.push_back({"/dev/hidraw2"});
  // One millisecond short of a full interval nothing is reported; the last millisecond brings the
  // tick.
  clock.Advance(kHotplugPollMs - 1);
  EXPECT_TRUE(events.empty());
  clock.Advance(1);
  EXPECT_EQ(events, std::vector<std::string>{"+/dev/hidraw2"});

  events.clear();
  bus.present.erase(bus.present.begin());
  clock.Advance(kHotplugPollMs);
  EXPECT_EQ(events, std::vector<std::string>{"-/dev/hidraw1"});
  clock.Advance(5 * kHotplugPollMs);
  EXPECT_EQ(events.size(), 1u) << "a change is reported once";
}

TEST_F(PollWatcherTest, OtherInterfacesComeAndGoUnreported) {
  ASSERT_TRUE(watcher->Start());
  bus.present = {{"/dev/hidraw3", kVendorId, 0xA0C1},
                 {"/dev/hidraw4", kVendorId, kProductId, 0x0200},
                 {"/dev/hidraw5", 0x046D, 0xC52B}};
  // None of these matches product and release together, so neither their arrival nor their removal
  // is reported.
  clock.Advance(kHotplugPollMs);
  bus.present.clear();
  clock.Advance(kHotplugPollMs);
  EXPECT_TRUE(events.empty());
}

TEST_F(PollWatcherTest, ReplugWithinOneTickClosesBeforeItOpens) {
  bus.present = {{"/dev/hidraw2"}};
  ASSERT_TRUE(watcher->Start());
  bus.present = {{"/dev/hidraw7"}};
  clock.Advance(kHotplugPollMs);
  // Both paths change within one tick; the removal comes first, so an owner can close the old
  // device before opening the new one.
  EXPECT_EQ(events, (std::vector<std::string>{"-/dev/hidraw2", "+/dev/hidraw7"}));
}

TEST_F(PollWatcherTest, StopEndsReportsEvenFromInsideAHandler) {
  ASSERT_TRUE(watcher->Start());
  watcher->SetArrivalHandler([this](const std::string& p) {
    events.push_back("+" + p);
    // Stopping from inside the arrival handler must also stop later ticks, so the removal below is
    // never reported.
    watcher->Stop();
  });
  bus.present = {{"/dev/hidraw1"}};
  clock.Advance(kHotplugPollMs);
  bus.present.clear();
  clock.Advance(3 * kHotplugPollMs);
  EXPECT_EQ(events, std::vector<std::string>{"+/dev/hidraw1"});

  // A restart takes a fresh snapshot: what is present now is not an arrival.
  bus.present = {{"/dev/hidraw1"}};
  ASSERT_TRUE(watcher->Start());
  clock.Advance(kHotplugPollMs);
  EXPECT_EQ(events.size(), 1u);
}

// ---- Opening after an arrival ----------------------------------------------------------------

class ArrivalOpenerTest : public ::testing::Test {
 protected:
  // Each attempt takes the next scripted result; the last one repeats.
  ArrivalOpener MakeOpener(std::vector<int> script) {
    results = std::move(script);
    return ArrivalOpener(
        clock,
        [this] {
          attempts.push_back(clock.NowMs());
          // Attempt n takes results[n-1] until the script runs out. With {kOpenNoAccess, kOpenOk},
          // attempts 1, 2 and 3 get indexes 0, 1 and 1.
          const std::size_t i = std::min(attempts.size(), results.size()) - 1;
          return results[i];
        },
        [this](int result) {
          // Records when the opener gave its final result and what it was.
          done.push_back({clock.NowMs(), result});
        });
  }

  VirtualClock clock;
  std::vector<int> results;
  std::vector<int64_t> attempts;
  std::vector<std::pair<int64_t, int>> done;
};

TEST_F(ArrivalOpenerTest, RetriesAfterOneAndThreeSecondsWhileOpeningFails) {
  struct Case {
    const char* name;
    std::vector<int> results;
    std::vector<int64_t> attempts;
    std::pair<int64_t, int> done;
  };
  const std::vector<Case> cases = {
      {"opens at once", {kOpenOk}, {0}, {0, kOpenOk}},
      {"rights arrive late", {kOpenNoAccess, kOpenOk}, {0, 1000}, {1000, kOpenOk}},
      {"third try", {kOpenNoAccess, kOpenNoDevice, kOpenOk}, {0, 1000, 3000}, {3000, kOpenOk}},
      {"gives up", {kOpenNoAccess}, {0, 1000, 3000}, {3000, kOpenNoAccess}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attempts.clear();
    done.clear();
    const int64_t start = clock.NowMs();
    ArrivalOpener opener = MakeOpener(c.results);
    opener.OnArrival();
    clock.RunUntilIdle();
    // Times are made relative because the clock keeps running across rows.
    for (int64_t& t : attempts) t -= start;
    for (auto& d : done) d.first -= start;
    EXPECT_EQ(attempts, c.attempts);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], c.done);
    EXPECT_FALSE(opener.Pending());
  }
}

TEST_F(ArrivalOpenerTest, CancelAndANewArrivalVoidPendingRetries) {
  ArrivalOpener opener = MakeOpener({kOpenNoAccess});
  opener.OnArrival();
  EXPECT_TRUE(opener.Pending());
  opener.Cancel();
  clock.RunUntilIdle();
  // Cancel keeps the first attempt, made at once, but voids both retries and the final report.
  EXPECT_EQ(attempts, std::vector<int64_t>{0});
  EXPECT_TRUE(done.empty());

  // A second notice during the retries starts the schedule over from its own time.
  attempts.clear();
  const int64_t start = clock.NowMs();
  opener.OnArrival();  // t = 0
  clock.Advance(1500);
  opener.OnArrival();  // t = 1500
  clock.RunUntilIdle();
  for (int64_t& t : attempts) t -= start;
  // Attempts at 0 and 1000 come from the first notice and its retry at 3000 is voided; the second
  // notice's schedule runs at 1500, 2500 and 4500.
  EXPECT_EQ(attempts, (std::vector<int64_t>{0, 1000, 1500, 2500, 4500}));
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].first - start, 4500);
}

TEST_F(ArrivalOpenerTest, RetryScheduledByADestroyedOpenerDoesNothing) {
  {
    ArrivalOpener opener = MakeOpener({kOpenNoAccess});
    opener.OnArrival();
  }
  // The retries stay queued on the clock after the opener is gone and must do nothing when they
  // come due.
  clock.RunUntilIdle();
  EXPECT_EQ(attempts, std::vector<int64_t>{0});
  EXPECT_TRUE(done.empty());
}

// ---- Notices ---------------------------------------------------------------------------------

TEST(HotplugNoticeTest, RemovalPathsCompareWithoutRegardToCase) {
  EXPECT_TRUE(SameDevicePath("/dev/hidraw3", "/dev/hidraw3"));
  // These two paths differ only in letter case and still compare equal.
  EXPECT_TRUE(
      SameDevicePath(R"(\\?\HID#VID_0405&PID_A0C0#7&1a2b)", R"(\\?\hid#vid_0405&pid_a0c0#7&1A2B)"));
  // A path that merely starts with the other does not match.
  EXPECT_FALSE(SameDevicePath("/dev/hidraw3", "/dev/hidraw30"));
  EXPECT_FALSE(SameDevicePath("/dev/hidraw3", "/dev/hidraw4"));
  // An empty path matches no device.
  EXPECT_FALSE(SameDevicePath("", "/dev/hidraw3"));
}

TEST(HotplugNoticeTest, HidrawNoticesOpenOnlyForTheProcessor) {
  struct Case {
    const char* action;
    const char* vendor;
    const char* product;
    const char* release;
    HidrawEvent expected;
  };
  // Hex fields match without regard to case. An add needs all three ids present, well formed and
  // in range; any remove is a removal whatever its ids, and other or missing actions are ignored.
  const Case cases[] = {
      {"add", "0405", "a0c0", "0300", HidrawEvent::kArrival},
      {"add", "0405", "A0C0", "0300", HidrawEvent::kArrival},
      {"add", "0405", "a0c1", "0300", HidrawEvent::kIgnore},
      {"add", "0405", "a0c0", "0200", HidrawEvent::kIgnore},
      {"add", "0406", "a0c0", "0300", HidrawEvent::kIgnore},
      {"add", "0405", "a0c0", nullptr, HidrawEvent::kIgnore},  // not on USB
      {"add", nullptr, nullptr, nullptr, HidrawEvent::kIgnore},
      {"add", "0405", "a0c0", "", HidrawEvent::kIgnore},
      {"add", "0405", "a0c0", "10300", HidrawEvent::kIgnore},  // would wrap to 0x0300
      {"add", "0405", "a0c0", "03x0", HidrawEvent::kIgnore},
      {"remove", nullptr, nullptr, nullptr, HidrawEvent::kRemoval},
      {"remove", "046d", "c52b", "1211", HidrawEvent::kRemoval},
      {"change", "0405", "a0c0", "0300", HidrawEvent::kIgnore},
      {"bind", "0405", "a0c0", "0300", HidrawEvent::kIgnore},
      {nullptr, "0405", "a0c0", "0300", HidrawEvent::kIgnore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.action ? c.action : "(null)") << " " << (c.product ? c.product : "(null)")
                 << " " << (c.release ? c.release : "(null)"));
    EXPECT_EQ(ClassifyHidrawEvent(c.action, c.vendor, c.product, c.release), c.expected);
  }
}

}  // namespace
}  // namespace vemora
