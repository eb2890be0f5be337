#include "link/device_link.h"

#include <utility>

namespace vemora {

const char* ConnectionStateName(ConnectionState state) {
  switch (state) {
    case ConnectionState::NotConnected:
      return "not connected";
    case ConnectionState::Syncing:
      return "syncing";
    case ConnectionState::Connected:
      return "connected";
    case ConnectionState::Removed:
      return "removed";
    case ConnectionState::SyncStalled:
      return "sync stalled";
  }
  return "?";
}

int DeviceLink::SyncRepliesExpected() {
  // The acknowledgement, every parameter reply, the sixteen name halves, the lock and the end.
  return 1 + ReplyLayoutCount() + 2 * kPresetNameCount + 2;
}

namespace {

// The first reply count past the percent that `replies` reaches.
int NextProgressStep(int replies) {
  const int expected = DeviceLink::SyncRepliesExpected();
  return ((replies * 100 / expected + 1) * expected + 99) / 100;
}

}  // namespace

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
          clock, [this] { return m_wire.Open(); }, [this](int result) { ArrivalDone(result); }),
      m_clock(clock),
      m_self(std::make_shared<DeviceLink*>(this)) {
  m_wire.SetBytesHandler([this](const uint8_t* data, std::size_t size) { OnBytes(data, size); });
  m_wire.SetGoneHandler([this] { DeviceGone(); });
  if (m_watcher) {
    m_watcher->SetArrivalHandler([this](const std::string& path) { OnArrival(path); });
    m_watcher->SetRemovalHandler([this](const std::string& path) { OnRemoval(path); });
  }
}

DeviceLink::~DeviceLink() {
  m_self.reset();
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
  m_awaitingSync = true;
  m_syncReplies = 0;
  m_nextProgressAt = 1;
  ArmStallCheck();
}

void DeviceLink::ArmStallCheck() {
  m_lastSyncActivityMs = m_clock.NowMs();
  // One check pending at a time: a reply only moves the time it looks at.
  if (m_stallCheckPending) return;
  ScheduleStallCheck(kSyncStallMs);
}

void DeviceLink::ScheduleStallCheck(int64_t delayMs) {
  m_stallCheckPending = true;
  std::weak_ptr<DeviceLink*> self = m_self;
  m_clock.CallAfter(static_cast<int>(delayMs), [self] {
    const auto alive = self.lock();
    if (!alive) return;
    DeviceLink& link = **alive;
    link.m_stallCheckPending = false;
    if (!link.m_awaitingSync) return;
    const int64_t quiet = link.m_clock.NowMs() - link.m_lastSyncActivityMs;
    if (quiet < kSyncStallMs) {
      link.ScheduleStallCheck(kSyncStallMs - quiet);
      return;
    }
    // The replies already stored stay; the button asks the processor again.
    link.m_awaitingSync = false;
    link.m_dispatcher.EndSync();
    link.FlushReports();
    link.SetConnection(ConnectionState::SyncStalled);
  });
}

void DeviceLink::Disconnect() {
  if (!m_queue.IsConnected()) return;
  m_opener.Cancel();
  m_queue.SetConnected(false);
  m_wire.Close();
  m_awaitingSync = false;
  m_dispatcher.EndSync();
  FlushReports();
  SetConnection(ConnectionState::NotConnected);
}

void DeviceLink::ToggleConnection() {
  if (MainConnected()) {
    Disconnect();
  } else if (m_connection == ConnectionState::SyncStalled && m_wire.IsOpen()) {
    m_queue.SendShortNow(kSyncRequestCode, kSyncRequestValue);
    m_awaitingSync = true;
    m_syncReplies = 0;
    m_nextProgressAt = 1;
    SetConnection(ConnectionState::Syncing);
    ArmStallCheck();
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
  m_awaitingSync = false;
  m_dispatcher.EndSync();
  FlushReports();
  SetConnection(ConnectionState::Removed);
}

void DeviceLink::FlushReports() {
  for (const ProcessorReport& report : m_dispatcher.TakeReports()) emit processorReported(report);
}

void DeviceLink::SetConnection(ConnectionState state) {
  if (state == m_connection) return;
  m_connection = state;
  emit connectionChanged(state);
}

void DeviceLink::OnBytes(const uint8_t* data, std::size_t size) {
  if (size == 0) return;
  if (m_receiving) {
    // A signal handler is running a nested event loop: keep the arrival order.
    m_deferred.insert(m_deferred.end(), data, data + size);
    return;
  }
  m_receiving = true;
  const int repliesBefore = m_syncReplies;
  m_parser.FeedAndParseAll(data, size, [this](const DeviceMessage& m) { HandleMessage(m); });
  while (!m_deferred.empty()) {
    std::vector<uint8_t> batch;
    batch.swap(m_deferred);
    m_parser.FeedAndParseAll(batch.data(), batch.size(),
                             [this](const DeviceMessage& m) { HandleMessage(m); });
  }
  m_receiving = false;
  FlushReports();
  // Anything the processor says keeps a sync alive; the time is read once per batch.
  if (m_awaitingSync && m_syncReplies != repliesBefore) ArmStallCheck();
}

void DeviceLink::HandleMessage(const DeviceMessage& message) {
  const DispatchResult result = m_dispatcher.Dispatch(message);
  if (m_awaitingSync && result.event != DispatchEvent::Ignored) {
    // A step of the progress bar is one percent; more signals would only cost time.
    if (++m_syncReplies >= m_nextProgressAt) {
      const int expected = SyncRepliesExpected();
      emit syncProgress(m_syncReplies, expected);
      m_nextProgressAt = NextProgressStep(m_syncReplies);
    }
  }
  // A sync's start and end are boundaries: what the processor reported before reaches the
  // editor before their signals. Everything else goes once per batch.
  if ((result.event == DispatchEvent::SyncStarted || result.event == DispatchEvent::SyncFinished) &&
      m_dispatcher.HasReports()) {
    FlushReports();
  }
  switch (result.event) {
    case DispatchEvent::SyncStarted:
      if (!m_awaitingSync) {
        // The processor syncs on its own (a second editor asked): follow it.
        m_awaitingSync = true;
        m_syncReplies = 1;
        m_nextProgressAt = NextProgressStep(1);
        ArmStallCheck();
      }
      SetConnection(ConnectionState::Syncing);
      m_queue.StartSendTimer();
      emit syncStarted();
      break;
    case DispatchEvent::SyncFinished:
      // The pages refresh in the handlers.
      m_awaitingSync = false;
      emit syncFinished();
      SetConnection(ConnectionState::Connected);
      if (m_state.lock.state != 0) emit loginRequired();
      break;
    case DispatchEvent::LockChanged:
      emit lockChanged(m_state.lock.state != 0);
      break;
    case DispatchEvent::GangRowChanged:
      emit gangRowChanged(result.index);
      break;
    case DispatchEvent::PresetNameChanged:
      emit presetNameChanged(result.index);
      break;
    case DispatchEvent::ParameterStored:
    case DispatchEvent::Ignored:
    case DispatchEvent::CommandCompleted:
      break;
  }
}

}  // namespace vemora
