#pragma once
// Connection and sync: ties the transport, the send queue, the receive path and the dispatcher
// together. Connects on the user's request or when the processor is plugged in, asks it for
// every parameter, writes the replies into the editor state in arrival order and tells the user
// interface how far the connection has got. Runs on the UI thread only.
#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/clock.h"
#include "link/command_sink.h"
#include "link/dispatcher.h"
#include "link/frame_parser.h"
#include "link/hid_transport.h"
#include "link/hotplug.h"
#include "link/trace.h"
#include "link/usb_queue.h"
#include "model/records.h"

namespace vemora {

// How far the connection has got. The user interface turns it into captions and texts.
enum class ConnectionState {
  NotConnected,  // never connected, or disconnected by the user
  Syncing,       // the device is open and the sync is under way
  Connected,     // every parameter has arrived
  Removed,       // the device went away
  SyncStalled,   // the processor stopped answering before the sync finished
};
const char* ConnectionStateName(ConnectionState state);

// A sync that hears nothing from the processor for this long has stalled.
constexpr int kSyncStallMs = 3000;

class DeviceLink : public QObject, public CommandSink {
  Q_OBJECT

 public:
  // The state, transport, clock and watcher must outlive the link. The watcher is optional; its
  // handlers are taken over by the link (start it with StartHotplug).
  DeviceLink(EditorState& state, HidTransport& transport, Clock& clock,
             HotplugWatcher* watcher = nullptr, QObject* parent = nullptr);
  // The same, owning the transport and the watcher.
  DeviceLink(EditorState& state, std::unique_ptr<HidTransport> transport, Clock& clock,
             std::unique_ptr<HotplugWatcher> watcher = nullptr, QObject* parent = nullptr);
  ~DeviceLink() override;
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // ---- Connecting ---------------------------------------------------------------------------
  // Opens the device; on success empties the queue, sets USB connected, sends the sync request
  // at once and starts the send timer. On failure emits openFailed. Returns the open result.
  int Connect();
  // The user's disconnect: only when USB is connected. Clears it, closes the device and goes
  // back to NotConnected.
  void Disconnect();
  // The main page's connect button: disconnect when connected; after a stalled sync ask the
  // open device again; otherwise connect.
  void ToggleConnection();

  // Hot-plug notices (the watcher's handlers call these; tests and the simulator may too).
  // Arrival opens as Connect does, retrying after 1 s and 3 s while the open fails.
  void OnArrival(const std::string& path = {});
  // Removal of the kept device path (any case) closes the device and goes to Removed; USB
  // connected stays set. Other paths are ignored.
  void OnRemoval(const std::string& path);
  // Starts the watcher given at construction; false without one or when it cannot watch.
  bool StartHotplug();

  // ---- State --------------------------------------------------------------------------------
  bool UsbConnected() const { return m_queue.IsConnected(); }
  bool SyncStarted() const { return m_dispatcher.SyncStarted(); }
  // Replies of an open sync reach the working setup when it ends.
  bool SyncInProgress() const { return m_dispatcher.InSync(); }
  // The main page's connected flag: every parameter of the open device has arrived.
  bool MainConnected() const { return m_connection == ConnectionState::Connected; }
  ConnectionState Connection() const { return m_connection; }
  bool Locked() const { return m_state.lock.state != 0; }
  // Replies of the sync under way (or the last one) and how many a whole sync brings.
  int SyncRepliesReceived() const { return m_syncReplies; }
  static int SyncRepliesExpected();
  EditorState& State() { return m_state; }
  UsbQueue& Queue() { return m_queue; }
  HidTransport& Transport() { return m_transport; }

  // Every frame written and every batch received, for --trace. An empty hook turns it off.
  void SetTraceHook(TraceHook hook) { m_wire.SetHook(std::move(hook)); }

  // ---- CommandSink: pages send through the link's queue ------------------------------------
  using CommandSink::SendLongCommand;
  using CommandSink::SendLongCommandNow;
  void SendShortCommand(int code, int value) override { m_queue.SendShortCommand(code, value); }
  void SendLongCommand(int code, int flag, int word1, int word2, int word3, int word4,
                       int extra) override {
    m_queue.SendLongCommand(code, flag, word1, word2, word3, word4, extra);
  }
  void SendShortCommandNow(int code, int value) override { m_queue.SendShortNow(code, value); }
  int QueuedFrames() const override {
    return static_cast<int>(m_queue.PendingShort() + m_queue.PendingLong());
  }
  bool ImmediateSendBlocked() const override { return m_queue.ImmediateSendBlocked(); }
  int64_t MsSinceLastFrame() const override { return m_queue.MsSinceLastFrame(); }
  void SendLongCommandNow(int code, int flag, int word1, int word2, int word3, int word4,
                          int extra) override {
    m_queue.SendLongNow(code, flag, word1, word2, word3, word4, extra);
  }

  // The receive path: one batch of bytes from the transport, parsed and dispatched in order.
  // A batch that arrives while a handler of this link's signals is still running (a modal
  // dialog's event loop) waits until that handler returns.
  void OnBytes(const uint8_t* data, std::size_t size);

 signals:
  void openFailed(int result);
  void connectionChanged(vemora::ConnectionState state);
  // Each reply of a sync: how many have arrived of the number a whole sync brings.
  void syncProgress(int received, int expected);
  // 8438: the processor acknowledged the sync request.
  void syncStarted();
  // 8435: every parameter has arrived; its report went out just before. The state becomes
  // Connected after the handlers return.
  void syncFinished();
  // After syncFinished when the processor reports its lock on.
  void loginRequired();
  void lockChanged(bool locked);
  void gangRowChanged(int row);
  void presetNameChanged(int entry);
  // The processor's side took what the processor reported: replies outside a sync (a recall,
  // another editor's change) once per batch, before any other signal of the batch; a sync's
  // replies when it ends (before syncFinished, or when it stalls or is cut off). The working
  // setup follows in the editor.
  void processorReported(const vemora::ProcessorReport& report);

 private:
  DeviceLink(EditorState& state, HidTransport& transport, Clock& clock, HotplugWatcher* watcher,
             QObject* parent, std::unique_ptr<HidTransport>&& ownedTransport,
             std::unique_ptr<HotplugWatcher>&& ownedWatcher);
  void Opened();
  void ArrivalDone(int result);
  void DeviceGone();
  void HandleMessage(const DeviceMessage& message);
  void FlushReports();
  void SetConnection(ConnectionState state);
  void ArmStallCheck();
  void ScheduleStallCheck(int64_t delayMs);

  std::unique_ptr<HidTransport> m_ownedTransport;
  std::unique_ptr<HotplugWatcher> m_ownedWatcher;
  EditorState& m_state;
  HidTransport& m_transport;
  HotplugWatcher* m_watcher;
  TracingTransport m_wire;  // everything the link writes or reads passes here
  UsbQueue m_queue;
  FrameParser m_parser;
  Dispatcher m_dispatcher;
  ArrivalOpener m_opener;

  Clock& m_clock;
  ConnectionState m_connection = ConnectionState::NotConnected;
  bool m_awaitingSync = false;  // from the sync request to 8435
  int m_syncReplies = 0;
  int m_nextProgressAt = 1;  // the reply count at which the next percent is reached
  int64_t m_lastSyncActivityMs = 0;
  bool m_stallCheckPending = false;
  std::shared_ptr<DeviceLink*> m_self;
  // Set while messages are being dispatched; batches arriving meanwhile wait in m_deferred.
  bool m_receiving = false;
  std::vector<uint8_t> m_deferred;
};

}  // namespace vemora
