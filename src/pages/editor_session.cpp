#include "pages/editor_session.h"

#include <algorithm>
#include <utility>

#include "model/state_fields.h"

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
      m_mic(m_state, m_link),
      m_echo(m_state.echo, m_link),
      m_reverb(m_state.reverb, m_link),
      m_self(std::make_shared<EditorSession*>(this)) {
  m_host.RegisterPage(PageKind::Main, 0, &m_main);
  m_host.RegisterPage(PageKind::Mic, 0, &m_mic);
  m_host.RegisterPage(PageKind::Echo, 0, &m_echo);
  m_host.RegisterPage(PageKind::Reverb, 0, &m_reverb);
  for (int c = 0; c < kOutputCount; ++c) {
    m_matrix[c] = std::make_unique<MatrixPage>(c, m_state.outputs[c], m_link);
    m_host.RegisterPage(PageKind::Matrix, c, m_matrix[c].get());
  }
  // The matrix pages take their gains from the channel records.
  m_host.DistributeRecords();

  m_executor.SetProgressListener([this](int done, int total) { emit taskProgress(done, total); });
  m_executor.SetRunningListener([this](bool running) {
    if (!running) {
      m_taskName.clear();
      m_taskCaption.clear();
    }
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
  return m_executor.Start(std::move(sequence), [this, done = std::move(onDone)](bool completed) {
    if (done) done(completed);
    emit taskFinished(completed);
  });
}

EffectFileResult EditorSession::ExportEffectFile(const std::string& path) {
  m_host.CollectRecords();
  return WriteEffectFile(path, m_state);
}

EffectFileResult EditorSession::ImportEffectFile(const std::string& path,
                                                 PacedExecutor::DoneFn onDone) {
  EffectFileResult result;
  result.path = path;
  if (m_executor.IsRunning()) {
    result.reason = "another transfer is still running";
    return result;
  }
  result = ReadEffectFile(path, m_state);
  if (!result.ok) return result;
  const bool chinese = IsChineseLcid(m_main.Language());
  m_taskResult.clear();
  m_taskCaption = chinese ? "导入中,稍候" : "Importing,wait";
  RunTask(chinese ? "正在导入参数, 清稍候......" : "Inport params......", BuildImportPush(),
          [this, chinese, done = std::move(onDone)](bool completed) {
            m_taskResult = completed ? (chinese ? "导入参数完成!" : "Inport finished!") : "";
            if (done) done(completed);
          });
  return result;
}

PacedSequence EditorSession::BuildImportPush() {
  const int ganging = CommandCode(Param::GangingEnabled);
  PacedSequence seq;
  // The processor must not copy one channel's push onto its gang while the records arrive.
  seq.Short(0, SendMode::Now, ganging, 0);
  seq.Action(kPacedStepMs, [this] {
    m_state.distributionMode = 2;
    m_host.DistributeRecords();
    m_main.RefreshMainPage();
    for (const auto& matrix : m_matrix) matrix->RefreshControls();
  });
  seq.Append(m_inputGain.BuildSendSourceLevelsSequence());
  // Each page shows what it is about to send, then sends it; the sequences are built when
  // this push is built, from the records as the file left them.
  const std::array<PageLogic*, 3> effects = {&m_mic, &m_echo, &m_reverb};
  const std::array<PacedSequence, 3> effectPushes = {
      m_mic.BuildSendAllSequence(), m_echo.BuildSendAllSequence(), m_reverb.BuildSendAllSequence()};
  // The pages' re-sends leave their filters (and the reverb's direct and wet levels) out; what
  // the file holds of them must reach the processor too, or the editor would show values the
  // processor does not run.
  PacedSequence micRest;
  micRest.Long(kPacedStepMs, SendMode::Queue,
               EncodeFilter(CommandCode(Param::MicHpf), m_state.mic.hpf));
  micRest.Long(kPacedStepMs, SendMode::Queue,
               EncodeFilter(CommandCode(Param::MicLpf), m_state.mic.lpf));
  PacedSequence echoRest;
  echoRest.Long(kPacedStepMs, SendMode::Queue,
                EncodeFilter(CommandCode(Param::EchoLpf), m_state.echo.lpf));
  PacedSequence reverbRest;
  reverbRest.Long(kPacedStepMs, SendMode::Queue,
                  EncodeFilter(CommandCode(Param::ReverbLpf), m_state.reverb.lpf));
  for (int level : {kReverbDirect, kReverbWet}) {
    reverbRest.Short(kPacedStepMs, SendMode::Queue, CommandCode(Param::ReverbParam, level),
                     ValueOf(m_state, ParamRef{Param::ReverbParam, level}));
  }
  const std::array<const PacedSequence*, 3> effectRests = {&micRest, &echoRest, &reverbRest};
  for (std::size_t i = 0; i < effects.size(); ++i) {
    PageLogic* page = effects[i];
    seq.Action(0, [page] {
      page->RefreshControls();
      page->RecomputeCurves();
    });
    seq.Append(effectPushes[i]);
    seq.Append(*effectRests[i]);
  }
  for (int c = 0; c < kOutputCount; ++c) {
    OutEqPage& page = m_host.OutEq(c);
    seq.Action(0, [&page] {
      page.RefreshControls();
      page.RecomputeCurves();
    });
    seq.Append(page.BuildSendAllSequence());
    // The whole-channel send leaves the mute out; a file's mute must reach the processor too.
    seq.Short(kPacedStepMs, SendMode::Queue, OutputMuteCode(c), m_state.outputs[c].mute);
  }
  // The editor's own ganging state, which the import leaves as it was.
  seq.Short(0, SendMode::Now, ganging, m_state.ganging.enabled != 0 ? 1 : 0);
  return seq;
}

bool EditorSession::CopyChannels(const ChannelCopyModel& model, PacedExecutor::DoneFn onDone) {
  // Nothing may change while another transfer is still sending records.
  if (m_executor.IsRunning()) return false;
  const bool chinese = IsChineseLcid(m_main.Language());
  return RunTask(chinese ? "参数复制中" : "Copying channel settings",
                 BuildChannelCopy(*this, model), std::move(onDone));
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
    case Param::MicBand:
    case Param::MicHpf:
    case Param::MicLpf:
      m_micDirty = true;
      m_mainDirty = true;  // the crossover column may show the microphone's filters
      break;
    case Param::EchoBand:
    case Param::EchoLpf:
    case Param::EchoParam:
      m_echoDirty = true;
      break;
    case Param::ReverbBand:
    case Param::ReverbLpf:
    case Param::ReverbParam:
      m_reverbDirty = true;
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
  if (!m_mainDirty && !m_micDirty && !m_echoDirty && !m_reverbDirty &&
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
  const std::array<std::pair<bool, PageLogic*>, 3> effectPages = {
      {{m_micDirty, &m_mic}, {m_echoDirty, &m_echo}, {m_reverbDirty, &m_reverb}}};
  for (const auto& [dirty, page] : effectPages) {
    if (!dirty) continue;
    page->RecomputeCurves();
    page->RefreshControls();
  }
  if (m_mainDirty) m_main.RefreshMainPage();
  m_outputDirty.fill(false);
  m_mainDirty = m_micDirty = m_echoDirty = m_reverbDirty = false;
  emit recordsRefreshed();
}

}  // namespace vemora
