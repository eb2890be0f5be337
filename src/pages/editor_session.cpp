#include "pages/editor_session.h"

#include <algorithm>
#include <utility>

namespace vemora {

EditorSession::EditorSession(HidTransport& transport, Clock& clock, HotplugWatcher* watcher,
                             int lcid, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_link(m_state, transport, clock, watcher),
      m_executor(clock, m_link),
      m_host(m_state, m_link),
      m_main(m_state, m_link, lcid),
      m_inputGain(m_state.inputGain),
      m_self(std::make_shared<EditorSession*>(this)) {
  m_host.RegisterPage(PageKind::Main, 0, &m_main);
  for (int c = 0; c < kOutputCount; ++c) {
    m_matrix[c] = std::make_unique<MatrixPage>(c, m_state.outputs[c], m_link);
    m_host.RegisterPage(PageKind::Matrix, c, m_matrix[c].get());
  }
  // The matrix pages take their gains from the channel records.
  m_host.DistributeRecords();

  m_executor.SetProgressListener([this](int done, int total) { emit taskProgress(done, total); });
  m_executor.SetRunningListener([this](bool running) {
    if (!running) m_taskName.clear();
    emit taskRunningChanged(running);
  });
  connect(&m_link, &DeviceLink::syncFinished, this, &EditorSession::OnSyncFinished);
  connect(&m_link, &DeviceLink::loginRequired, this, &EditorSession::loginRequested);
  connect(&m_link, &DeviceLink::parameterReported, this, &EditorSession::OnParameterReported);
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
  return m_executor.Start(std::move(sequence), std::move(onDone));
}

void EditorSession::OnSyncFinished() {
  m_host.RefreshAfterSync();
  emit pagesRefreshed();
}

void EditorSession::OnParameterReported(const ParamRef& ref) {
  // Which records the reply touched: an output channel's, or the main page's mirrors.
  switch (ref.param) {
    case Param::OutputBand:
    case Param::OutputVolume:
    case Param::OutputPhase:
    case Param::OutputMute:
    case Param::OutputLpf:
    case Param::OutputHpf:
    case Param::OutputDelay:
    case Param::OutputMixFirst:
    case Param::OutputMixSecond:
      if (ref.a >= 0 && ref.a < kOutputCount) m_outputDirty[ref.a] = true;
      m_mainDirty = true;
      break;
    default:
      m_mainDirty = true;
      break;
  }
  if (m_refreshPending) return;
  m_refreshPending = true;
  // A recall brings hundreds of replies in one batch: refresh once, after the batch.
  std::weak_ptr<EditorSession*> self = m_self;
  m_clock.CallAfter(0, [self] {
    if (const auto alive = self.lock()) (*alive)->RefreshReported();
  });
}

void EditorSession::RefreshReported() {
  m_refreshPending = false;
  if (!m_mainDirty &&
      std::none_of(m_outputDirty.begin(), m_outputDirty.end(), [](bool d) { return d; })) {
    return;
  }
  // The main page and matrix pages show copies of the channel records: copy them in first.
  m_host.DistributeRecords();
  for (int c = 0; c < kOutputCount; ++c) {
    if (!m_outputDirty[c]) continue;
    OutEqPage& page = m_host.OutEq(c);
    page.RecomputeCurves();
    page.RefreshControls();
    m_matrix[c]->RefreshControls();
  }
  if (m_mainDirty) m_main.RefreshMainPage();
  m_outputDirty.fill(false);
  m_mainDirty = false;
  emit recordsRefreshed();
}

}  // namespace vemora
