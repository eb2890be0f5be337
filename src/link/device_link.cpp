#include "link/device_link.h"

#include <utility>

namespace vemora {

std::string LinkTextInEnglish(std::string_view text) {
  struct Pair {
    const char* chinese;
    const char* english;
  };
  static const Pair kTexts[] = {
      {kCaptionNotConnected, "Disconnect"},
      {kCaptionSyncing, "Sync,wait"},
      {kCaptionConnected, "Connected"},
      {kCaptionRemoved, "Device unbind"},
      {kStatusSyncing, "Connected, read matche params......"},
      {kStatusSyncDone, "Params sync finished..."},
      {kStatusDisconnected, "Disconnected"},
  };
  for (const Pair& p : kTexts) {
    if (text == p.chinese) return p.english;
  }
  return std::string(text);
}

DeviceLink::DeviceLink(EditorState& state, HidTransport& transport, Clock& clock,
                       HotplugWatcher* watcher, QObject* parent)
    : DeviceLink(state, transport, clock, watcher, parent, nullptr, nullptr) {}

DeviceLink::DeviceLink(EditorState& state, std::unique_ptr<HidTransport> transport, Clock& clock,
                       std::unique_ptr<HotplugWatcher> watcher, QObject* parent)
    : DeviceLink(state, *transport, clock, watcher.get(), parent, std::move(transport),
                 std::move(watcher)) {}

DeviceLink::DeviceLink(EditorState& state, HidTransport& transport, Clock& clock,
                       HotplugWatcher* watcher, QObject* parent,
                       std::unique_ptr<HidTransport>&& ownedTransport,
                       std::unique_ptr<HotplugWatcher>&& ownedWatcher)
    : QObject(parent),
      m_ownedTransport(std::move(ownedTransport)),
      m_ownedWatcher(std::move(ownedWatcher)),
      m_state(state),
      m_transport(transport),
      m_watcher(watcher),
      m_wire(transport),
      m_queue(m_wire, clock),
      m_dispatcher(state),
      m_opener(
          clock, [this] { return m_wire.Open(); }, [this](int result) { ArrivalDone(result); }) {
  m_wire.SetBytesHandler([this](const uint8_t* data, std::size_t size) { OnBytes(data, size); });
  m_wire.SetGoneHandler([this] { DeviceGone(); });
  if (m_watcher) {
    m_watcher->SetArrivalHandler([this](const std::string& path) { OnArrival(path); });
    m_watcher->SetRemovalHandler([this](const std::string& path) { OnRemoval(path); });
  }
}

DeviceLink::~DeviceLink() {
  if (m_watcher) {
    m_watcher->SetArrivalHandler(nullptr);
    m_watcher->SetRemovalHandler(nullptr);
  }
  m_opener.Cancel();
  // A transport that outlives the link must not call into it.
  m_transport.SetBytesHandler(nullptr);
  m_transport.SetGoneHandler(nullptr);
}

bool DeviceLink::StartHotplug() {
  return m_watcher != nullptr && m_watcher->Start();
}

int DeviceLink::Connect() {
  // The user's open supersedes retries still pending from an arrival.
  m_opener.Cancel();
  const int result = m_wire.Open();
  if (result != kOpenOk) {
    emit openFailed(result);
    return result;
  }
  Opened();
  return kOpenOk;
}

void DeviceLink::Opened() {
  // A partial frame from the previous session must not join the new one's bytes.
  m_parser.Reset();
  m_deferred.clear();
  m_queue.Reset();
  m_queue.SetConnected(true);
  m_queue.SendShortNow(kSyncRequestCode, kSyncRequestValue);
  m_queue.StartSendTimer();
}

void DeviceLink::Disconnect() {
  if (!m_queue.IsConnected()) return;
  m_opener.Cancel();
  m_queue.SetConnected(false);
  m_wire.Close();
  SetConnectButton({kConnectImageOff, kCaptionNotConnected});
  SetMainConnected(false);
}

void DeviceLink::ToggleConnection() {
  if (m_mainConnected) {
    Disconnect();
  } else {
    Connect();
  }
}

void DeviceLink::OnArrival(const std::string& /*path*/) {
  m_opener.OnArrival();
}

void DeviceLink::ArrivalDone(int result) {
  if (result == kOpenOk) {
    Opened();
  } else {
    emit openFailed(result);
  }
}

void DeviceLink::OnRemoval(const std::string& path) {
  const std::string kept = m_wire.DevicePath();
  if (kept.empty() || !SameDevicePath(path, kept)) return;
  DeviceGone();
}

void DeviceLink::DeviceGone() {
  // USB connected stays set: frames queued from now on reach a closed device and are dropped,
  // and the next arrival empties the queue anyway.
  m_opener.Cancel();
  if (m_wire.IsOpen()) m_wire.Close();
  SetConnectButton({kConnectImageOff, kCaptionRemoved});
  SetMainConnected(false);
  SetStatus(kStatusPaneConnection, kStatusDisconnected);
}

void DeviceLink::SetConnectButton(const ConnectButtonState& button) {
  if (button == m_button) return;
  m_button = button;
  emit connectButtonChanged(m_button.image, QString::fromStdString(m_button.caption));
}

void DeviceLink::SetMainConnected(bool connected) {
  if (connected == m_mainConnected) return;
  m_mainConnected = connected;
  emit mainConnectedChanged(connected);
}

const std::string& DeviceLink::StatusText(int pane) const {
  static const std::string kNone;
  if (pane < 0 || pane >= kStatusPaneCount) return kNone;
  return m_status[static_cast<std::size_t>(pane)];
}

void DeviceLink::SetStatus(int pane, const char* text) {
  std::string& slot = m_status[static_cast<std::size_t>(pane)];
  if (slot == text) return;
  slot = text;
  emit statusTextChanged(pane, QString::fromUtf8(text));
}

void DeviceLink::OnBytes(const uint8_t* data, std::size_t size) {
  if (size == 0) return;
  if (m_receiving) {
    // A signal handler is running a nested event loop: keep the arrival order.
    m_deferred.insert(m_deferred.end(), data, data + size);
    return;
  }
  m_receiving = true;
  m_parser.FeedAndParseAll(data, size, [this](const DeviceMessage& m) { HandleMessage(m); });
  while (!m_deferred.empty()) {
    std::vector<uint8_t> batch;
    batch.swap(m_deferred);
    m_parser.FeedAndParseAll(batch.data(), batch.size(),
                             [this](const DeviceMessage& m) { HandleMessage(m); });
  }
  m_receiving = false;
}

void DeviceLink::HandleMessage(const DeviceMessage& message) {
  const DispatchResult result = m_dispatcher.Dispatch(message);
  switch (result.event) {
    case DispatchEvent::SyncStarted:
      SetConnectButton({kConnectImageOn, kCaptionSyncing});
      SetStatus(kStatusPaneActivity, kStatusSyncing);
      m_queue.StartSendTimer();
      emit syncStarted();
      break;
    case DispatchEvent::SyncFinished:
      // The dispatcher has set distribution mode 1; the pages refresh in the handlers.
      emit syncFinished();
      SetConnectButton({kConnectImageOn, kCaptionConnected});
      SetMainConnected(true);
      SetStatus(kStatusPaneActivity, kStatusSyncDone);
      SetStatus(kStatusPaneConnection, kStatusConnected);
      if (m_state.lock.state != 0) emit loginRequired();
      break;
    case DispatchEvent::LockChanged:
      SetStatus(kStatusPaneLock, m_state.lock.state != 0 ? kStatusLockOn : kStatusLockOff);
      emit lockChanged(m_state.lock.state != 0);
      break;
    case DispatchEvent::GangRowChanged:
      emit gangRowChanged(result.index);
      break;
    case DispatchEvent::PresetNameChanged:
      emit presetNameChanged(result.index);
      break;
    case DispatchEvent::Ignored:
    case DispatchEvent::ParameterStored:
    case DispatchEvent::CommandCompleted:
      break;
  }
}

}  // namespace vemora
