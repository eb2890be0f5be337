// Hot-plug on Linux: a udev monitor on the hidraw subsystem, read from the
// event loop through a socket notifier.
#include <libudev.h>

#include <QObject>
#include <QSocketNotifier>
#include <memory>

#include "link/hotplug.h"

namespace vemora {

namespace {

class UdevHotplugWatcher : public HotplugWatcher {
 public:
  UdevHotplugWatcher(udev* context, udev_monitor* monitor) : m_udev(context), m_monitor(monitor) {}

  ~UdevHotplugWatcher() override {
    m_notifier.reset();
    udev_monitor_unref(m_monitor);
    udev_unref(m_udev);
  }

  bool Start() override {
    if (m_notifier) {
      m_notifier->setEnabled(true);
      return true;
    }
    const int fd = udev_monitor_get_fd(m_monitor);
    if (fd < 0) return false;
    // Notices queued since the monitor was bound predate the start.
    while (udev_device* stale = udev_monitor_receive_device(m_monitor)) udev_device_unref(stale);
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { ReadNotices(); });
    return true;
  }

  // Only disables the notifier: a handler may call this while a notice is handled.
  void Stop() override {
    if (m_notifier) m_notifier->setEnabled(false);
  }

 private:
  void ReadNotices() {
    // The monitor socket does not block; drain every queued notice.
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
      Handle(device);
      udev_device_unref(device);
    }
  }

  void Handle(udev_device* device) {
    const char* node = udev_device_get_devnode(device);
    if (node == nullptr) return;
    // The parent is owned by the child device; no unref.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    const char* vendor = usb ? udev_device_get_sysattr_value(usb, "idVendor") : nullptr;
    const char* product = usb ? udev_device_get_sysattr_value(usb, "idProduct") : nullptr;
    const char* release = usb ? udev_device_get_sysattr_value(usb, "bcdDevice") : nullptr;
    switch (ClassifyHidrawEvent(udev_device_get_action(device), vendor, product, release)) {
      case HidrawEvent::kArrival:
        NotifyArrival(node);
        break;
      case HidrawEvent::kRemoval:
        NotifyRemoval(node);
        break;
      case HidrawEvent::kIgnore:
        break;
    }
  }

  udev* m_udev;
  udev_monitor* m_monitor;
  std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace

std::unique_ptr<HotplugWatcher> CreateUdevHotplugWatcher() {
  udev* context = udev_new();
  if (context == nullptr) return nullptr;
  udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
  // Bound here rather than in Start so that a system refusing the monitor gets the poll instead.
  if (monitor == nullptr ||
      udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor) < 0) {
    if (monitor != nullptr) udev_monitor_unref(monitor);
    udev_unref(context);
    return nullptr;
  }
  return std::make_unique<UdevHotplugWatcher>(context, monitor);
}

}  // namespace vemora
