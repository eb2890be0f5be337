/*
 * Picks a hot-plug watcher, compares device paths without regard to case, turns udev hidraw
 * notices into arrival, removal or ignore, and retries opening the processor after an arrival.
 * ClassifyHidrawEvent checks the notice's action and then the USB parent's hex attributes, which
 * ParseHex16 validates, against IsProcessorIdentity. ArrivalOpener keeps its generation and
 * pending flag in a shared State that scheduled retries hold only weakly. OnArrival and Cancel
 * both bump the generation, so a retry already queued on the clock returns without acting.
 */
#include "link/hotplug.h"

#include <cctype>
#include <cstring>
#include <optional>

#include "link/hidapi_transport.h"

namespace vemora {

// Falls back to the poll both when the build lacks udev and when CreateUdevHotplugWatcher returns
// nullptr at run time.
std::unique_ptr<HotplugWatcher> CreateHotplugWatcher(Clock& clock, const HidApi& api) {
#ifdef VEMORA_HAVE_UDEV
  if (auto watcher = CreateUdevHotplugWatcher()) return watcher;
#endif
  return CreatePollHotplugWatcher(clock, api);
}

// Paths of different length never match; otherwise bytes are compared through std::tolower, so
// "/dev/HIDRAW0" equals "/dev/hidraw0".
bool SameDevicePath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast to unsigned char keeps bytes above 0x7F out of tolower's undefined negative range.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

namespace {

// sysfs writes these attributes as four hex digits.
std::optional<uint16_t> ParseHex16(const char* text) {
  if (text == nullptr) return std::nullopt;
  const std::size_t length = std::strlen(text);
  // At most four digits, so the value never exceeds 0xFFFF and the cast at the end loses nothing.
  if (length == 0 || length > 4) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      // Any other character, including a sign or whitespace, rejects the whole attribute.
      return std::nullopt;
    }
    // For example, "1a2B" accumulates 1, 26, 418, then 6699, which is 0x1A2B.
    value = value * 16 + digit;
  }
  return static_cast<uint16_t>(value);
}

}  // namespace

HidrawEvent ClassifyHidrawEvent(const char* action, const char* idVendor, const char* idProduct,
                                const char* bcdDevice) {
  if (action == nullptr) return HidrawEvent::kIgnore;
  // The USB parent is often gone by the time its removal is read, so removals are not filtered.
  if (std::strcmp(action, "remove") == 0) return HidrawEvent::kRemoval;
  if (std::strcmp(action, "add") != 0) return HidrawEvent::kIgnore;
  const auto vendor = ParseHex16(idVendor);
  const auto product = ParseHex16(idProduct);
  const auto release = ParseHex16(bcdDevice);
  // A missing USB parent leaves all three attributes null, so such an arrival is ignored.
  if (!vendor || !product || !release) return HidrawEvent::kIgnore;
  return IsProcessorIdentity(*vendor, *product, *release) ? HidrawEvent::kArrival
                                                          : HidrawEvent::kIgnore;
}

// ---- Opening after an arrival ------------------------------------------------------------------

struct ArrivalOpener::State {
  uint64_t generation = 0;
  bool pending = false;
};

ArrivalOpener::ArrivalOpener(Clock& clock, OpenFn open, DoneFn done)
    : m_clock(clock),
      m_open(std::move(open)),
      m_done(std::move(done)),
      m_state(std::make_shared<State>()) {}

ArrivalOpener::~ArrivalOpener() = default;

void ArrivalOpener::OnArrival() {
  // Bumping first invalidates any retry still queued from an earlier notice before attempt 0
  // starts over.
  ++m_state->generation;
  m_state->pending = false;
  Attempt(0);
}

void ArrivalOpener::Cancel() {
  ++m_state->generation;
  m_state->pending = false;
}

bool ArrivalOpener::Pending() const {
  return m_state->pending;
}

// attempt counts the retries already made. With two entries in kRetryAtMs, opens run at attempts
// 0, 1 and 2, and the third result goes to done even if it failed. A null m_open counts as
// kOpenNoDevice and is retried like a failure.
void ArrivalOpener::Attempt(std::size_t attempt) {
  const int result = m_open ? m_open() : kOpenNoDevice;
  constexpr std::size_t kRetries = sizeof kRetryAtMs / sizeof kRetryAtMs[0];
  if (result == kOpenOk || attempt >= kRetries) {
    m_state->pending = false;
    if (m_done) m_done(result);
    return;
  }
  m_state->pending = true;
  // Delays are relative to the previous attempt: attempt 0 waits 1000 ms and attempt 1 waits 3000
  // - 1000 = 2000 ms, landing at 1 s and 3 s after the notice.
  const int delay = kRetryAtMs[attempt] - (attempt > 0 ? kRetryAtMs[attempt - 1] : 0);
  // The clock cannot cancel a call; a stale or orphaned retry finds its generation moved on.
  std::weak_ptr<State> weak = m_state;
  const uint64_t generation = m_state->generation;
  m_clock.CallAfter(delay, [this, weak, generation, attempt] {
    const auto state = weak.lock();
    // A failed lock means the opener and its State are gone, so `this` is touched only while it
    // still exists.
    if (!state || state->generation != generation) return;
    Attempt(attempt + 1);
  });
}

}  // namespace vemora
