#include "pages/editor_session.h"

#include "pages/edit_text.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "model/effect_keys.h"
#include "model/setup.h"

#include "model/state_fields.h"
#include "texts/ui_text.h"

namespace vemora {

EditorSession::EditorSession(HidTransport& transport, Clock& clock, HotplugWatcher* watcher,
                             int lcid, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_link(m_state, transport, clock, watcher),
      m_editor(m_state, m_link),
      m_executor(clock, m_link),
      m_host(m_editor),
      m_main(m_editor, lcid),
      m_inputGain(m_state.inputGain),
      m_mic(m_editor),
      m_echo(m_editor),
      m_reverb(m_editor),
      m_offline(m_editor, m_link),
      m_self(std::make_shared<EditorSession*>(this)) {
  m_host.RegisterPage(PageKind::Main, 0, &m_main);
  m_host.RegisterPage(PageKind::Mic, 0, &m_mic);
  m_host.RegisterPage(PageKind::Echo, 0, &m_echo);
  m_host.RegisterPage(PageKind::Reverb, 0, &m_reverb);
  for (int c = 0; c < kOutputCount; ++c) {
    m_matrix[c] = std::make_unique<MatrixPage>(c, m_editor);
    m_host.RegisterPage(PageKind::Matrix, c, m_matrix[c].get());
  }
  m_executor.SetProgressListener([this](int done, int total) { emit taskProgress(done, total); });
  m_executor.SetRunningListener([this](bool running) {
    if (!running) {
      m_taskName.clear();
      m_taskCaption.clear();
    }
    emit taskRunningChanged(running);
  });
  m_editor.SetClock(&clock);
  connect(&m_link, &DeviceLink::syncFinished, this, &EditorSession::OnSyncFinished);
  connect(&m_link, &DeviceLink::loginRequired, this, &EditorSession::loginRequested);
  // The processor's reports reach the working setup through the editor, like every change.
  connect(&m_link, &DeviceLink::processorReported, &m_editor, &SetupEditor::FollowProcessor);
  connect(&m_link, &DeviceLink::lockChanged, this, &EditorSession::OnLockReported);
  connect(&m_link, &DeviceLink::connectionChanged, this, &EditorSession::OnConnectionChanged);
  connect(&m_editor, &SetupEditor::setupChanged, this, &EditorSession::OnEdited);
  connect(&m_editor, &SetupEditor::gestureEnded, this, [this] {
    if (m_lockExplanationDue) ExplainLock();
  });
}

EditorSession::~EditorSession() {
  m_self.reset();
  m_link.disconnect(this);
  m_executor.SetProgressListener({});
  m_executor.SetRunningListener({});
}

MatrixPage& EditorSession::Matrix(int channel) {
  return *m_matrix[std::clamp(channel, 0, kOutputCount - 1)];
}

bool EditorSession::RunTask(std::string name, PacedSequence sequence,
                            PacedExecutor::DoneFn onDone) {
  if (m_executor.IsRunning()) return false;
  m_taskName = std::move(name);
  // The last task's closing word is not this one's.
  m_taskResult.clear();
  const bool chinese = IsChineseLcid(m_main.Language());
  return m_executor.Start(
      std::move(sequence), [this, chinese, done = std::move(onDone)](bool completed) {
        if (done) done(completed);
        // Whatever the status bar said before the task is not what this one did.
        if (m_taskResult.empty()) {
          m_taskResult =
              completed ? Tr("editor_session", "Done").In(chinese)
                        : Tr("editor_session", "Stopped before every setting was sent").In(chinese);
        }
        emit taskFinished(completed);
      });
}

EffectFileResult EditorSession::ExportEffectFile(const std::string& path) {
  return WriteEffectFile(path, m_state);
}

EffectFileResult EditorSession::ImportEffectFile(const std::string& path,
                                                 PacedExecutor::DoneFn onDone) {
  EffectFileResult result = LoadEffectFile(path);
  if (result.ok) RunImportTask(BuildImportPush(), std::move(onDone));
  return result;
}

EffectFileResult EditorSession::LoadEffectFile(const std::string& path) {
  EffectFileResult result;
  result.path = path;
  if (m_executor.IsRunning()) {
    result.reason = "another transfer is still running";
    return result;
  }
  Setup read = m_state;
  result = ReadEffectFile(path, read);
  if (!result.ok) return result;
  // The file's values become the working setup as one edit group; the paced push that follows
  // is what sends them.
  EditGroup group = m_editor.EditsTo(read);
  for (Edit& edit : group.edits) edit.send = EditSend::None;
  m_editor.Apply(group, Origin::File);
  if (!group.Empty()) m_editor.MarkLastStepPaced();  // its undo is a paced push too
  // What the file holds beside the map's parameters is kept too.
  CopyFileOnlyFields(read, m_state);
  return result;
}

bool EditorSession::RunImportTask(PacedSequence push, PacedExecutor::DoneFn onDone) {
  const bool chinese = IsChineseLcid(m_main.Language());
  m_taskResult.clear();
  m_taskCaption = Tr("editor_session", "Importing,wait").In(chinese);
  return RunTask(Tr("editor_session", "Import params......").In(chinese), std::move(push),
                 [this, chinese, done = std::move(onDone)](bool completed) {
                   m_taskResult =
                       completed ? Tr("editor_session", "Import finished!").In(chinese) : "";
                   if (done) done(completed);
                 });
}

namespace {

// Appends, 30 ms apart and queued, every filed parameter of a page that its send-all leaves
// out, in map order: what the file holds must reach the processor, or the editor would show
// values the processor does not run.
void AppendFiledRest(const Setup& setup, const PacedSequence& sendAll,
                     const std::function<bool(const ParamRef&)>& ofPage, PacedSequence& seq) {
  std::vector<int> sent;
  for (const PacedStep& step : sendAll.Steps()) {
    if (step.kind == PacedStep::Kind::Short || step.kind == PacedStep::Kind::Long) {
      sent.push_back(step.frame.code);
    }
  }
  for (const ParamRef& ref : AllParams()) {
    if (!ofPage(ref) || !IsFiled(ref) || !HasCommand(ref)) continue;
    const int code = CommandCode(ref);
    if (std::find(sent.begin(), sent.end(), code) != sent.end()) continue;
    seq.Param(kPacedStepMs, SendMode::Queue, ref, GetParam(setup, ref));
  }
}

// The parameters one page sends, by where the map files them.
std::function<bool(const ParamRef&)> OfSection(DocSection section, int channel = -1) {
  return [section, channel](const ParamRef& r) {
    return Info(r.param).section == section && (channel < 0 || r.a == channel);
  };
}

}  // namespace

std::vector<EditorSession::PushPart> EditorSession::ImportPushParts() {
  std::vector<PushPart> parts;
  parts.push_back({kPacedStepMs,
                   [this] {
                     m_main.RefreshMainPage();
                     for (const auto& matrix : m_matrix) matrix->RefreshControls();
                   },
                   m_inputGain.BuildSendSourceLevelsSequence()});
  // Each page shows what it is about to send, then sends it; the sequences are built when
  // the push is built, from the setup as the file left it.
  const auto page = [this](PageLogic* logic, const PacedSequence& sendAll,
                           const std::function<bool(const ParamRef&)>& ofPage) {
    PacedSequence frames = sendAll;
    AppendFiledRest(m_state, sendAll, ofPage, frames);
    return PushPart{0,
                    [logic] {
                      logic->RefreshControls();
                      logic->RecomputeCurves();
                    },
                    std::move(frames)};
  };
  parts.push_back(page(&m_mic, m_mic.BuildSendAllSequence(), OfSection(DocSection::Mic)));
  parts.push_back(page(&m_echo, m_echo.BuildSendAllSequence(), OfSection(DocSection::Echo)));
  parts.push_back(page(&m_reverb, m_reverb.BuildSendAllSequence(), OfSection(DocSection::Reverb)));
  for (int c = 0; c < kOutputCount; ++c) {
    OutEqPage& out = m_host.OutEq(c);
    parts.push_back(page(&out, out.BuildSendAllSequence(), OfSection(DocSection::Outputs, c)));
  }
  return parts;
}

PacedSequence EditorSession::BuildImportPush() {
  const int ganging = CommandCode(Param::GangingEnabled);
  PacedSequence seq;
  // The processor must not copy one channel's push onto its gang while the records arrive.
  seq.Short(0, SendMode::Now, ganging, 0);
  for (PushPart& part : ImportPushParts()) {
    seq.Action(part.showWaitMs, std::move(part.show));
    seq.Append(part.frames);
  }
  // The editor's own ganging state, which the import leaves as it was. Queued frames would
  // leave after it, and a processor with ganging on would copy them to the gang: it waits for
  // the queue to empty.
  seq.Short(0, SendMode::AfterQueue, ganging, m_state.ganging.enabled != 0 ? 1 : 0);
  return seq;
}

std::vector<ParamRef> EditorSession::DifferingFromProcessor() const {
  return vemora::DifferingFromProcessor(m_state.processor, m_state);
}

namespace {

// The push with its first frame waiting for the send queue: an edit still queued (a value a
// click committed) would otherwise leave after the push's immediate frames and undo them.
PacedSequence AfterQueuedEdits(const PacedSequence& push) {
  PacedSequence out;
  bool first = true;
  for (PacedStep step : push.Steps()) {
    if (first && (step.kind == PacedStep::Kind::Short || step.kind == PacedStep::Kind::Long)) {
      step.mode = SendMode::AfterQueue;
      first = false;
    }
    out.Add(step);
  }
  return out;
}

}  // namespace

PacedSequence EditorSession::BuildPushOf(const std::vector<ParamRef>& params) {
  const auto wanted = [&params](const ParamRef& ref) {
    return std::find(params.begin(), params.end(), ref) != params.end();
  };
  PacedSequence body;
  std::vector<ParamRef> carried;
  bool outputs = false;
  for (const PushPart& part : ImportPushParts()) {
    PacedSequence kept;
    bool sends = false;
    for (const PacedStep& step : part.frames.Steps()) {
      if (step.kind == PacedStep::Kind::Short || step.kind == PacedStep::Kind::Long) {
        const std::optional<ParamRef> ref = FindCommand(step.frame.code);
        if (ref) carried.push_back(*ref);
        if (!ref || !wanted(*ref)) continue;
        sends = true;
        outputs = outputs || CopiedToAGang(*ref);
      }
      kept.Add(step);
    }
    if (!sends) continue;
    body.Action(part.showWaitMs, part.show);
    body.Append(kept);
  }
  const int ganging = CommandCode(Param::GangingEnabled);
  // The rest (the ganging table, the source switches, ...) as a page sends it; the final
  // ganging frame below carries the switch when there is one.
  for (const ParamRef& ref : AllParams()) {
    if (!wanted(ref) || !HasCommand(ref)) continue;
    if (std::find(carried.begin(), carried.end(), ref) != carried.end()) continue;
    if (outputs && ref.param == Param::GangingEnabled) continue;
    body.Param(kPacedStepMs, SendMode::Queue, ref, GetParam(m_state, ref));
  }
  if (!outputs) return AfterQueuedEdits(body);
  // A processor with ganging on copies an output channel's frames to its gang, as in the
  // import push.
  PacedSequence seq;
  seq.Short(0, SendMode::Now, ganging, 0);
  seq.Append(body);
  seq.Short(0, SendMode::AfterQueue, ganging, m_state.ganging.enabled != 0 ? 1 : 0);
  return AfterQueuedEdits(seq);
}

bool EditorSession::CopiedToAGang(const ParamRef& ref) const {
  // Whether the processor would copy a frame of channel c to another channel.
  const auto shares = [c = ref.a](const GangingTable& table) {
    if (table.enabled == 0) return false;
    for (int r = 0; r < kGangSize; ++r) {
      const int bits = table.RowBits(r);
      if ((bits >> c & 1) != 0 && (bits & ~(1 << c)) != 0) return true;
    }
    return false;
  };
  return Info(ref.param).section == DocSection::Outputs &&
         (shares(m_state.ganging) || shares(m_state.processor.ganging));
}

bool EditorSession::PushDifferences(PacedExecutor::DoneFn onDone) {
  if (m_executor.IsRunning()) return false;
  PacedSequence push = BuildPushOf(DifferingFromProcessor());
  if (push.Empty()) return false;
  return RunImportTask(std::move(push), std::move(onDone));
}

bool EditorSession::CopyChannels(const ChannelCopyModel& model, PacedExecutor::DoneFn onDone) {
  // Nothing may change while another transfer is still sending records.
  if (m_executor.IsRunning()) return false;
  const bool chinese = IsChineseLcid(m_main.Language());
  return RunTask(Tr("editor_session", "Copying channel settings").In(chinese),
                 BuildChannelCopy(*this, model),
                 [this, chinese, done = std::move(onDone)](bool completed) {
                   if (completed) {
                     m_taskResult = Tr("editor_session", "Channel settings copied").In(chinese);
                   }
                   if (done) done(completed);
                 });
}

bool EditorSession::StepHistory(bool forward) {
  if (TaskRunning()) return false;
  const HistoryStep* step = forward ? m_editor.NextRedo() : m_editor.NextUndo();
  if (step == nullptr) return false;
  const bool paced = step->paced;
  const EditGroup applied = forward ? m_editor.Redo() : m_editor.Undo();
  std::vector<ParamRef> refs;
  for (const Edit& edit : applied.edits) refs.push_back(edit.ref);
  if (paced && m_link.Connection() == ConnectionState::Connected) {
    const bool chinese = IsChineseLcid(m_main.Language());
    RunTask(forward ? Tr("editor_session", "Redoing").In(chinese)
                    : Tr("editor_session", "Undoing").In(chinese),
            BuildPushOf(refs), [this, forward, chinese](bool completed) {
              if (!completed) return;
              m_taskResult = forward
                                 ? Tr("editor_session", "Redo sent to the processor").In(chinese)
                                 : Tr("editor_session", "Undo sent to the processor").In(chinese);
            });
  }
  return true;
}

std::string EditorSession::UndoText(bool chinese) const {
  const HistoryStep* step = m_editor.NextUndo();
  if (step == nullptr) {
    if (m_historyRestarted)
      return Tr("editor_session", "Nothing to undo: the history starts anew after a sync")
          .In(chinese);
    return Tr("editor_session", "Nothing to undo").In(chinese);
  }
  EditGroup back;
  for (const Edit& edit : step->group.edits) {
    back.edits.push_back(Edit{edit.ref, edit.after, edit.before, edit.send});
  }
  return Tr("editor_session", "Undo: ").In(chinese) + GroupText(back, chinese);
}

std::string EditorSession::RedoText(bool chinese) const {
  const HistoryStep* step = m_editor.NextRedo();
  if (step == nullptr) return Tr("editor_session", "Nothing to redo").In(chinese);
  return Tr("editor_session", "Redo: ").In(chinese) + GroupText(step->group, chinese);
}

void EditorSession::OnSyncFinished() {
  // The processor's values are the working ones now: nothing before the sync can be taken back.
  m_historyRestarted = true;
  m_editor.ClearHistory();
  emit pagesRefreshed();
  m_offline.SyncFinished();
  if (m_offline.Differing().empty()) {
    m_offline.Clear();
  } else {
    emit comparisonDue();
  }
}

// ---- the processor's lock --------------------------------------------------------------------

void EditorSession::OnLockReported(bool locked) {
  if (!locked) {
    m_lockExplained = false;
    m_lockExplanationDue = false;
  }
  if (!m_loginAnswerDue) return;
  m_loginAnswerDue = false;
  if (locked) emit loginRefused();
}

void EditorSession::OnConnectionChanged(ConnectionState state) {
  if (state == ConnectionState::Connected) return;
  // A new connection reports the lock anew; an answer to a login sent before is lost.
  m_loginAnswerDue = false;
  m_lockExplained = false;
  m_lockExplanationDue = false;
}

void EditorSession::OnEdited(const SetupChange& change) {
  // What the processor reported is no edit of the user's.
  if (change.origin == Origin::Processor) return;
  if (m_link.Connection() != ConnectionState::Connected || !m_link.Locked()) return;
  emit editedWhileLocked();
  if (m_lockExplained) return;
  m_lockExplained = true;
  m_lockExplanationDue = true;
  // A box that opened in the middle of a drag would take the pointer from the control.
  if (!m_editor.GestureOpen()) ExplainLock();
}

void EditorSession::ExplainLock() {
  m_lockExplanationDue = false;
  // After the handlers of the edit have run: the box is modal.
  std::weak_ptr<EditorSession*> self = m_self;
  m_clock.CallAfter(0, [self] {
    const auto alive = self.lock();
    if (!alive) return;
    EditorSession& session = **alive;
    // Unlocked or gone meanwhile: nothing left to explain.
    if (session.m_lockExplained && session.m_link.Locked()) emit session.lockExplanationDue();
  });
}

}  // namespace vemora
