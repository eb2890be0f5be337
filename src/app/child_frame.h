#pragma once
// The document window `CVemoraChildFrame`: owns the transport (the real processor or the
// virtual one), the editor session on it and the view. It turns the session's notices into the
// connect button's look, status texts, message boxes and blocked input.
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <utility>

#include "app/status_bar.h"
#include "link/clock.h"
#include "link/device_link.h"
#include "link/hid_transport.h"
#include "link/hotplug.h"
#include "link/trace.h"
#include "model/records.h"
#include "pages/editor_session.h"
#include "pages/page_host.h"
#include "presets/user_settings.h"

namespace vemora {

class CVemoraFormView;
class VirtualProcessor;

// The transport start-up picked.
struct TransportChoice {
  std::unique_ptr<HidTransport> transport;
  std::unique_ptr<HotplugWatcher> watcher;  // none for the simulator
  VirtualProcessor* simulator = nullptr;    // the transport, when it is the simulator
};
// --simulate: the virtual processor with its demo setup, replies posted to the event loop.
// Otherwise the processor over hidapi with the hot-plug watcher.
TransportChoice ChooseTransport(bool simulate, Clock& clock);

class CVemoraChildFrame : public QWidget {
  Q_OBJECT
 public:
  // The clock must outlive the frame.
  CVemoraChildFrame(TransportChoice choice, Clock& clock, QWidget* parent = nullptr);
  ~CVemoraChildFrame() override;

  EditorSession& Session() { return *m_session; }
  EditorState& State() { return m_session->State(); }
  DeviceLink& Link() { return m_session->Link(); }
  PageHost& Host() { return m_session->Host(); }
  CVemoraFormView* View() const { return m_view; }
  VirtualProcessor* Simulator() const { return m_simulator; }

  // The code page of preset names and the password field's start (the defaults until set).
  void SetUserSettings(UserSettings settings) { m_settings = std::move(settings); }
  const UserSettings& Settings() const { return m_settings; }
  const PresetNameCodec& NameCodec() const { return *m_settings.nameCodec; }

  // The bar the connection's, the host's and the tasks' texts go to (may be null).
  void SetStatusBar(CStatusBar* bar);
  CStatusBar* StatusBar() const { return m_bar; }

  // Every report sent and received, as hex lines with millisecond times.
  void EnableTrace(std::FILE* out);
  void EnableTrace(ReportTracer::LineSink sink);

  // The HID service: the hot-plug watcher, or the simulator's cable. False when the system
  // refuses to watch (the connect button still works).
  bool StartHidService();

 signals:
  // The page host changed the visible sub-page and its highlight.
  void subPageChanged();
  // The main page's crossover fields were refilled from the selected channel.
  void crossoverChanged();
  // End of a sync: every page has refreshed from its record.
  void pagesRefreshed();
  // After pagesRefreshed, when the processor reports its lock on: the login dialog is due.
  void loginRequested();

 private:
  void OnOpenFailed(int result);
  void OnConnectionChanged(ConnectionState state);
  void OnTaskRunning(bool running);
  void ShowSyncProgress(int received, int expected);
  // The A/B slots' notes in the status bar and their question on disconnect.
  void ConnectAbSlots();

  Clock& m_clock;
  std::unique_ptr<HidTransport> m_transport;
  std::unique_ptr<HotplugWatcher> m_watcher;
  VirtualProcessor* m_simulator;
  std::unique_ptr<EditorSession> m_session;
  std::unique_ptr<ReportTracer> m_tracer;
  CVemoraFormView* m_view;
  QPointer<CStatusBar> m_bar;
  // Where the keyboard was when a task took the input; it goes back there when the task ends.
  QPointer<QWidget> m_focusBeforeTask;
  UserSettings m_settings = DefaultUserSettings();
};

}  // namespace vemora
