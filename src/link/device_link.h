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

// Pictures of the main page's connect button.
constexpr int kConnectImageOff = 60033;
constexpr int kConnectImageOn = 60034;

// Captions of the connect button, kept in Chinese; the button shows the English form
// (LinkTextInEnglish) in the English interface.
inline constexpr const char* kCaptionNotConnected = "未连接";
inline constexpr const char* kCaptionSyncing = "同步中,稍候";
inline constexpr const char* kCaptionConnected = "已连接";
inline constexpr const char* kCaptionRemoved = "设备断开";

// Status bar panes the link writes and their texts (Chinese where there are two forms).
constexpr int kStatusPaneCount = 6;
constexpr int kStatusPaneActivity = 0;
constexpr int kStatusPaneConnection = 1;
constexpr int kStatusPaneLock = 5;
inline constexpr const char* kStatusSyncing = "已连接, 正在同步数据中......";
inline constexpr const char* kStatusSyncDone = "机器参数同步完成...";
inline constexpr const char* kStatusConnected = "已连接";
inline constexpr const char* kStatusDisconnected = "已断开";
inline constexpr const char* kStatusLockOn = "Lock:On";
inline constexpr const char* kStatusLockOff = "Lock:Off";

// The English form of a caption or status text above; other texts come back unchanged.
std::string LinkTextInEnglish(std::string_view text);
inline std::string LinkText(std::string_view text, bool chinese) {
  return chinese ? std::string(text) : LinkTextInEnglish(text);
}

struct ConnectButtonState {
  int image = kConnectImageOff;
  std::string caption = kCaptionNotConnected;  // Chinese
  bool operator==(const ConnectButtonState& o) const {
    return image == o.image && caption == o.caption;
  }
  bool operator!=(const ConnectButtonState& o) const { return !(*this == o); }
};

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
  // The user's disconnect: only when USB is connected. Clears it, closes the device, shows
  // "未连接" and clears the main page's connected state.
  void Disconnect();
  // The main page's connect button: connect while the main page is not connected, else
  // disconnect.
  void ToggleConnection();

  // Hot-plug notices (the watcher's handlers call these; tests and the simulator may too).
  // Arrival opens as Connect does, retrying after 1 s and 3 s while the open fails.
  void OnArrival(const std::string& path = {});
  // Removal of the kept device path (any case) closes the device and shows "设备断开"; USB
  // connected stays set. Other paths are ignored.
  void OnRemoval(const std::string& path);
  // Starts the watcher given at construction; false without one or when it cannot watch.
  bool StartHotplug();

  // ---- State --------------------------------------------------------------------------------
  bool UsbConnected() const { return m_queue.IsConnected(); }
  bool SyncStarted() const { return m_dispatcher.SyncStarted(); }
  bool MainConnected() const { return m_mainConnected; }
  bool Locked() const { return m_state.lock.state != 0; }
  const ConnectButtonState& ConnectButton() const { return m_button; }
  // Other tasks write progress captions on the button ("导入中,稍候") and restore it.
  void SetConnectButton(const ConnectButtonState& button);
  // The last text written into a pane (Chinese form; empty when none yet).
  const std::string& StatusText(int pane) const;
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
  bool ImmediateSendBlocked() const override { return m_queue.ImmediateSendBlocked(); }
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
  void connectButtonChanged(int image, const QString& caption);
  void mainConnectedChanged(bool connected);
  void statusTextChanged(int pane, const QString& text);
  // 8438: the processor acknowledged the sync request.
  void syncStarted();
  // 8435: every parameter has arrived and distribution mode is 1. Handlers refresh the pages;
  // the button shows "已连接" after they return.
  void syncFinished();
  // After syncFinished when the processor reports its lock on.
  void loginRequired();
  void lockChanged(bool locked);
  void gangRowChanged(int row);
  void presetNameChanged(int entry);

 private:
  DeviceLink(EditorState& state, HidTransport& transport, Clock& clock, HotplugWatcher* watcher,
             QObject* parent, std::unique_ptr<HidTransport>&& ownedTransport,
             std::unique_ptr<HotplugWatcher>&& ownedWatcher);
  void Opened();
  void ArrivalDone(int result);
  void DeviceGone();
  void HandleMessage(const DeviceMessage& message);
  void SetMainConnected(bool connected);
  void SetStatus(int pane, const char* text);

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

  bool m_mainConnected = false;
  ConnectButtonState m_button;
  std::array<std::string, kStatusPaneCount> m_status{};
  // Set while messages are being dispatched; batches arriving meanwhile wait in m_deferred.
  bool m_receiving = false;
  std::vector<uint8_t> m_deferred;
};

}  // namespace vemora
