#pragma once
// One editor session: the editor state, the device link, the page host and every page logic,
// the paced executor, and the handling of the link's events in one place. The window binds its
// widgets to a session; the command line runs one without widgets.
#include <QObject>
#include <array>
#include <memory>
#include <string>

#include "link/clock.h"
#include "link/device_link.h"
#include "link/hid_transport.h"
#include "link/hotplug.h"
#include "model/records.h"
#include "pages/input_gain.h"
#include "pages/main_page.h"
#include "pages/matrix_page.h"
#include "pages/out_eq_page.h"
#include "pages/paced_sequence.h"
#include "pages/page_host.h"

namespace vemora {

class EditorSession : public QObject {
  Q_OBJECT

 public:
  // The transport, the clock and the watcher (optional) must outlive the session. `lcid` is the
  // interface language at creation.
  EditorSession(HidTransport& transport, Clock& clock, HotplugWatcher* watcher = nullptr,
                int lcid = kLanguageEnglish, QObject* parent = nullptr);
  ~EditorSession() override;
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  EditorState& State() { return m_state; }
  DeviceLink& Link() { return m_link; }
  PageHost& Host() { return m_host; }
  PacedExecutor& Executor() { return m_executor; }
  MainPage& Main() { return m_main; }
  InputGainPage& InputGain() { return m_inputGain; }
  MatrixPage& Matrix(int channel);  // clamped into 0..11
  OutEqPage& OutEq(int channel) { return m_host.OutEq(channel); }

  // Runs a paced sequence as a named task; false (nothing runs) while another task runs.
  // Progress and the running state go out as signals; input stays blocked while it runs.
  bool RunTask(std::string name, PacedSequence sequence, PacedExecutor::DoneFn onDone = {});
  bool TaskRunning() const { return m_executor.IsRunning(); }
  const std::string& TaskName() const { return m_taskName; }

 signals:
  // End of a sync: every page has refreshed from its record.
  void pagesRefreshed();
  // After pagesRefreshed, when the processor reports its lock on: the login dialog is due.
  void loginRequested();
  // Replies that arrived outside a sync were shown: the pages holding them refreshed.
  void recordsRefreshed();
  // A task started (running true) or ended; progress after every step.
  void taskRunningChanged(bool running);
  void taskProgress(int done, int total);

 private:
  void OnSyncFinished();
  void OnParameterReported(const ParamRef& ref);
  void RefreshReported();

  Clock& m_clock;
  EditorState m_state;
  DeviceLink m_link;
  PacedExecutor m_executor;
  PageHost m_host;
  MainPage m_main;
  InputGainPage m_inputGain;
  std::array<std::unique_ptr<MatrixPage>, kOutputCount> m_matrix;
  std::string m_taskName;

  // Pages holding records that replies outside a sync changed; refreshed together once the
  // batch of replies has been handled.
  bool m_refreshPending = false;
  bool m_mainDirty = false;
  std::array<bool, kOutputCount> m_outputDirty{};
  std::shared_ptr<EditorSession*> m_self;
};

}  // namespace vemora
