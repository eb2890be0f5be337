#pragma once
// Arrival and removal of the processor while the editor runs: a udev monitor
// where there is one, a one-second enumeration poll elsewhere.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/clock.h"

namespace vemora {

// The library's calls (link/hid_api.h), private to the link.
struct HidApi;
const HidApi& RealHidApi();

class HotplugWatcher {
 public:
  using PathHandler = std::function<void(const std::string& path)>;

  virtual ~HotplugWatcher() = default;
  // Arrival is reported only for the processor. Removal may be reported for any HID
  // interface; compare the path with the transport's DevicePath() (SameDevicePath).
  // Handlers run on the owner's thread and must not destroy the watcher.
  void SetArrivalHandler(PathHandler handler) { m_arrival = std::move(handler); }
  void SetRemovalHandler(PathHandler handler) { m_removal = std::move(handler); }
  // Devices already present are not reported. False when the system refuses to watch.
  virtual bool Start() = 0;
  virtual void Stop() = 0;

 protected:
  void NotifyArrival(const std::string& path) {
    if (m_arrival) m_arrival(path);
  }
  void NotifyRemoval(const std::string& path) {
    if (m_removal) m_removal(path);
  }

 private:
  PathHandler m_arrival;
  PathHandler m_removal;
};

// The udev watcher where the build has it and the system grants a monitor, else the poll.
std::unique_ptr<HotplugWatcher> CreateHotplugWatcher(Clock& clock,
                                                     const HidApi& api = RealHidApi());

// Enumerates the processor's interfaces every second on the clock's timer.
std::unique_ptr<HotplugWatcher> CreatePollHotplugWatcher(Clock& clock,
                                                         const HidApi& api = RealHidApi());
constexpr int kHotplugPollMs = 1000;

#ifdef VEMORA_HAVE_UDEV
// nullptr when no udev monitor can be created.
std::unique_ptr<HotplugWatcher> CreateUdevHotplugWatcher();
#endif

// Removal notices name the device as the system spells it; case does not matter.
bool SameDevicePath(const std::string& a, const std::string& b);

// What a hidraw notice means for the editor, from its action and the USB device's
// idVendor, idProduct and bcdDevice attributes (hex text; nullptr when absent).
enum class HidrawEvent { kIgnore, kArrival, kRemoval };
HidrawEvent ClassifyHidrawEvent(const char* action, const char* idVendor, const char* idProduct,
                                const char* bcdDevice);

// Opens the processor after an arrival: at once, and while that fails again 1 s and 3 s
// after the notice, since the node's permissions may be applied after it is announced.
// `done` gets kOpenOk at the first success or the last failure's result.
class ArrivalOpener {
 public:
  using OpenFn = std::function<int()>;
  using DoneFn = std::function<void(int result)>;
  static constexpr int kRetryAtMs[] = {1000, 3000};

  ArrivalOpener(Clock& clock, OpenFn open, DoneFn done);
  ~ArrivalOpener();
  ArrivalOpener(const ArrivalOpener&) = delete;
  ArrivalOpener& operator=(const ArrivalOpener&) = delete;

  // A new notice restarts the attempts.
  void OnArrival();
  // Drops pending retries (removal, user disconnect).
  void Cancel();
  bool Pending() const;

 private:
  struct State;
  void Attempt(std::size_t attempt);

  Clock& m_clock;
  OpenFn m_open;
  DoneFn m_done;
  std::shared_ptr<State> m_state;  // scheduled retries hold it weakly
};

}  // namespace vemora
