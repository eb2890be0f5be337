// Hot-plug by listing the processor's interfaces once a second, for systems
// without a device monitor the editor can use.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "link/hid_api.h"
#include "link/hidapi_transport.h"
#include "link/hotplug.h"

namespace vemora {

namespace {

class PollHotplugWatcher : public HotplugWatcher {
 public:
  PollHotplugWatcher(Clock& clock, const HidApi& api) : m_clock(clock), m_api(api) {}

  bool Start() override {
    if (!m_timer) m_timer = m_clock.CreateTimer([this] { Poll(); });
    m_api.init();
    m_present = Scan();
    m_timer->Start(kHotplugPollMs);
    return true;
  }

  // Only stops the timer: a handler may call this from inside a tick.
  void Stop() override {
    if (m_timer) m_timer->Stop();
  }

 private:
  std::vector<std::string> Scan() const {
    std::vector<std::string> paths;
    hid_device_info* devices = m_api.enumerate(kVendorId, kProductId);
    for (const hid_device_info* d = devices; d != nullptr; d = d->next) {
      if (d->path != nullptr &&
          IsProcessorIdentity(d->vendor_id, d->product_id, d->release_number)) {
        paths.emplace_back(d->path);
      }
    }
    m_api.freeEnumeration(devices);
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
  }

  void Poll() {
    std::vector<std::string> now = Scan();
    std::vector<std::string> gone;
    std::vector<std::string> arrived;
    std::set_difference(m_present.begin(), m_present.end(), now.begin(), now.end(),
                        std::back_inserter(gone));
    std::set_difference(now.begin(), now.end(), m_present.begin(), m_present.end(),
                        std::back_inserter(arrived));
    m_present = std::move(now);
    // A re-plug seen within one tick closes the old connection before opening the new one.
    for (const std::string& path : gone) NotifyRemoval(path);
    for (const std::string& path : arrived) NotifyArrival(path);
  }

  Clock& m_clock;
  const HidApi m_api;
  std::unique_ptr<Timer> m_timer;
  std::vector<std::string> m_present;
};

}  // namespace

std::unique_ptr<HotplugWatcher> CreatePollHotplugWatcher(Clock& clock, const HidApi& api) {
  return std::make_unique<PollHotplugWatcher>(clock, api);
}

}  // namespace vemora
