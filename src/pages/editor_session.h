#pragma once
// One editor session: the editor state, the device link, the page host and every page logic,
// the paced executor, and the handling of the link's events in one place. The window binds its
// widgets to a session; the command line runs one without widgets.
#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/device_link.h"
#include "link/hid_transport.h"
#include "link/hotplug.h"
#include "model/records.h"
#include "pages/ab_slots.h"
#include "pages/channel_copy.h"
#include "pages/compare.h"
#include "pages/effect_page.h"
#include "pages/input_gain.h"
#include "pages/main_page.h"
#include "pages/matrix_page.h"
#include "pages/mic_page.h"
#include "pages/out_eq_page.h"
#include "pages/paced_sequence.h"
#include "pages/page_host.h"
#include "pages/setup_editor.h"
#include "presets/effect_file.h"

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
  // The one place edits of the working setup are applied.
  SetupEditor& Editor() { return m_editor; }
  DeviceLink& Link() { return m_link; }
  PageHost& Host() { return m_host; }
  PacedExecutor& Executor() { return m_executor; }
  MainPage& Main() { return m_main; }
  InputGainPage& InputGain() { return m_inputGain; }
  MatrixPage& Matrix(int channel);  // clamped into 0..11
  OutEqPage& OutEq(int channel) { return m_host.OutEq(channel); }
  MicPage& Mic() { return m_mic; }
  EchoPage& Echo() { return m_echo; }
  ReverbPage& Reverb() { return m_reverb; }

  // Runs a paced sequence as a named task; false (nothing runs) while another task runs.
  // Progress and the running state go out as signals; input stays blocked while it runs.
  bool RunTask(std::string name, PacedSequence sequence, PacedExecutor::DoneFn onDone = {});
  bool TaskRunning() const { return m_executor.IsRunning(); }

  // The effect file. Export writes every key of the working setup. Import reads the file into
  // a copy of the working setup (nothing changes when it cannot be read, is no effect file or
  // holds no known key), limits every value to its range (listed in the result), applies the
  // difference as one edit group and pushes the whole setup to the processor as one task with
  // ganging switched off in the processor around it.
  EffectFileResult ExportEffectFile(const std::string& path);
  EffectFileResult ImportEffectFile(const std::string& path, PacedExecutor::DoneFn onDone = {});
  // The import's first half: the file's values become the working setup as one edit group, and
  // nothing is sent; a push follows (PushDifferences).
  EffectFileResult LoadEffectFile(const std::string& path);
  // The import's push of the working setup as it stands.
  PacedSequence BuildImportPush();

  // The parameters the working setup holds other values for than the processor reported, among
  // those it reports and a command sets, in map order.
  std::vector<ParamRef> DifferingFromProcessor() const;
  // The import push cut down to `params`: each one's frames in the form, order and spacing the
  // import push gives them (a page's closing pauses kept when it sends anything), then those it
  // does not carry, queued in map order. With an output channel's parameter among them, ganging
  // is off in the processor around them as in the import push. Empty for none.
  PacedSequence BuildPushOf(const std::vector<ParamRef>& params);
  // Whether a processor copies the parameter's frame to another channel: an output channel in a
  // gang, in the editor's or the processor's table.
  bool CopiedToAGang(const ParamRef& ref) const;
  // Sends exactly the differences from the processor as one task, with the import's texts;
  // false, and nothing is sent, when nothing differs or another task runs.
  bool PushDifferences(PacedExecutor::DoneFn onDone = {});
  // The closing word of the running task, for those started with RunTask.
  void SetTaskResult(std::string text) { m_taskResult = std::move(text); }
  // What the connection button shows while the running task runs (empty: its usual look).
  const std::string& TaskCaption() const { return m_taskCaption; }
  // The last finished task's closing word for the status bar ("Import finished!"); empty for
  // a task without one.
  const std::string& TaskResult() const { return m_taskResult; }

  // The channel copy after the user agreed: the destinations' records change at once and are
  // sent whole, in ascending order, as one task. False while another task runs.
  bool CopyChannels(const ChannelCopyModel& model, PacedExecutor::DoneFn onDone = {});
  const std::string& TaskName() const { return m_taskName; }

  // Undo and redo of the last step: pages redraw what it changed; a step sent paced (an import,
  // a copy) is pushed paced again, with progress. False when there is nothing to take back or a
  // task runs.
  bool Undo() { return StepHistory(false); }
  bool Redo() { return StepHistory(true); }
  bool CanUndo() const { return m_editor.CanUndo() && !TaskRunning(); }
  bool CanRedo() const { return m_editor.CanRedo() && !TaskRunning(); }
  // What the buttons offer, "CH1 band 2 gain +3.0 dB → 0.0 dB", or why there is nothing.
  std::string UndoText(bool chinese) const;
  std::string RedoText(bool chinese) const;

  // ---- A/B: two whole setups to flip between, kept while pages change ----
  AbSlots& Ab() { return m_ab; }
  const AbSlots& Ab() const { return m_ab; }

  // The parameters edited while no processor listened: the next sync's end leaves them as they
  // are, and a SetupComparison lists those the processor reports otherwise.
  OfflineEdits& Offline() { return m_offline; }

  // The login dialog sent its frame: the processor's next lock report is its answer.
  void LoginSent() { m_loginAnswerDue = true; }

 signals:
  // End of a sync: the working setup has followed the processor and every page shows it.
  void pagesRefreshed();
  // After pagesRefreshed, when the processor reports its lock on: the login dialog is due.
  void loginRequested();
  // The processor answered a login by reporting its lock still on.
  void loginRefused();
  // An edit was applied while the processor reports its lock on: it shows and is sent, but the
  // processor ignores it.
  void editedWhileLocked();
  // Once a lock period (until the lock is reported off or the connection ends), after the first
  // such edit and the gesture that made it: the time to say why edits take no effect.
  void lockExplanationDue();
  // After pagesRefreshed, when parameters edited offline differ from what the processor
  // reported: a SetupComparison of the session is due.
  void comparisonDue();
  // A task started (running true) or ended; progress after every step.
  void taskRunningChanged(bool running);
  void taskProgress(int done, int total);
  // After a task's last step (completed) or its cancel; TaskResult() has the closing word.
  void taskFinished(bool completed);

 private:
  // One page's share of the import push: what the page shows before it sends, then its frames.
  struct PushPart {
    int showWaitMs = 0;
    std::function<void()> show;
    PacedSequence frames;
  };
  std::vector<PushPart> ImportPushParts();
  bool RunImportTask(PacedSequence push, PacedExecutor::DoneFn onDone);
  bool StepHistory(bool forward);
  void OnSyncFinished();
  void OnLockReported(bool locked);
  void OnConnectionChanged(ConnectionState state);
  void OnEdited(const SetupChange& change);
  void ExplainLock();

  Clock& m_clock;
  EditorState m_state;
  DeviceLink m_link;
  SetupEditor m_editor;
  PacedExecutor m_executor;
  PageHost m_host;
  MainPage m_main;
  InputGainPage m_inputGain;
  MicPage m_mic;
  EchoPage m_echo;
  ReverbPage m_reverb;
  std::array<std::unique_ptr<MatrixPage>, kOutputCount> m_matrix;
  OfflineEdits m_offline;
  std::string m_taskName;
  std::string m_taskCaption;
  std::string m_taskResult;
  bool m_historyRestarted = false;  // a sync cleared the history
  bool m_loginAnswerDue = false;
  bool m_lockExplained = false;       // in this lock period
  bool m_lockExplanationDue = false;  // once the gesture that edited ends

  std::shared_ptr<EditorSession*> m_self;

  // ---- A/B (last: it refers to the members above and goes first) ----
  AbSlots m_ab{*this};
};

}  // namespace vemora
