#include "app/child_frame.h"

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>

#include "app/ab_buttons.h"
#include "app/compare_dlg.h"
#include "app/form_view.h"
#include "app/login_dlg.h"
#include "app/main_dlg.h"
#include "app/message_service.h"
#include "app/status_bar.h"
#include "controls/language.h"
#include "link/hidapi_transport.h"
#include "pages/connection_texts.h"
#include "presets/channel_names.h"
#include "simulator/virtual_processor.h"
#include "texts/ui_text.h"

namespace vemora {

TransportChoice ChooseTransport(bool simulate, Clock& clock) {
  TransportChoice choice;
  if (simulate) {
    auto simulator = std::make_unique<VirtualProcessor>();
    simulator->SetDelivery(VirtualProcessor::Delivery::kQueued);
    choice.simulator = simulator.get();
    choice.transport = std::move(simulator);
  } else {
    choice.transport = std::make_unique<HidapiTransport>();
    choice.watcher = CreateHotplugWatcher(clock);
  }
  return choice;
}

CVemoraChildFrame::CVemoraChildFrame(TransportChoice choice, Clock& clock, QWidget* parent)
    : QWidget(parent),
      m_clock(clock),
      m_transport(std::move(choice.transport)),
      m_watcher(std::move(choice.watcher)),
      m_simulator(choice.simulator),
      m_session(std::make_unique<EditorSession>(*m_transport, clock, m_watcher.get(),
                                                InterfaceLanguage())),
      m_view(new CVemoraFormView(this)) {
  setWindowTitle(QStringLiteral("Vemora"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_view);

  PageHost* host = &Host();
  connect(host, &PageHost::statusText, this, [this, host](const std::string&) {
    if (m_bar)
      m_bar->SetGangingText(QString::fromStdString(host->GangStatusText(IsChineseInterface())));
  });
  connect(host, &PageHost::messageBox, this,
          [](const std::string& text) { Messages().ShowMessage(QString::fromStdString(text)); });
  connect(host, &PageHost::subPageChanged, this, [this] {
    m_view->SyncVisibleSubPage();
    emit subPageChanged();
  });
  connect(host, &PageHost::crossoverChanged, this, &CVemoraChildFrame::crossoverChanged);

  EditorSession& session = *m_session;
  connect(&session, &EditorSession::pagesRefreshed, this, &CVemoraChildFrame::pagesRefreshed);
  connect(&session, &EditorSession::loginRequested, this, &CVemoraChildFrame::loginRequested);
  // Modal inside the link's handler, so no further reply is dispatched while it is open.
  connect(&session, &EditorSession::loginRequested, this,
          [this] { OpenLoginDialog(window(), *m_session, m_settings.passwordStartText); });
  // Inside the link's handler too, so the dialog offered again is as modal as the first.
  connect(&session, &EditorSession::loginRefused, this, [this] {
    Messages().ShowMessage(QString::fromStdString(LoginRefusedText(IsChineseInterface())));
    OpenLoginDialog(window(), *m_session, m_settings.passwordStartText);
  });
  connect(&session, &EditorSession::editedWhileLocked, this, [this] {
    if (m_bar) m_bar->ShowNote(QString::fromStdString(LockedEditNote(IsChineseInterface())));
  });
  connect(&session, &EditorSession::lockExplanationDue, this, [] {
    Messages().ShowMessage(QString::fromStdString(LockedEditMessage(IsChineseInterface())));
  });
  connect(&session, &EditorSession::taskRunningChanged, this, &CVemoraChildFrame::OnTaskRunning);
  connect(&session, &EditorSession::taskFinished, this, [this] {
    if (m_bar && !m_session->TaskResult().empty())
      m_bar->ShowNote(QString::fromStdString(m_session->TaskResult()));
  });
  connect(&session, &EditorSession::taskProgress, this, [this](int done, int total) {
    if (m_bar) m_bar->ShowProgress(QString::fromStdString(m_session->TaskName()), done, total);
  });
  DeviceLink& link = Link();
  connect(&link, &DeviceLink::openFailed, this, &CVemoraChildFrame::OnOpenFailed);
  connect(&link, &DeviceLink::connectionChanged, this, &CVemoraChildFrame::OnConnectionChanged);
  connect(&link, &DeviceLink::syncProgress, this, &CVemoraChildFrame::ShowSyncProgress);
  connect(&link, &DeviceLink::lockChanged, this, [this](bool locked) {
    if (m_bar) m_bar->ShowLock(locked);
  });
  ConnectAbSlots();
  // Once the bar shows the processor connected (the state changes right after the sync's
  // handlers); modal inside the link's handler like the login, so no reply changes the values
  // compared while it is open.
  connect(&session, &EditorSession::comparisonDue, this, [this] {
    connect(
        &Link(), &DeviceLink::connectionChanged, this,
        [this](ConnectionState state) {
          if (state == ConnectionState::Connected) OpenCompareDialog(window(), *m_session);
        },
        Qt::SingleShotConnection);
  });
  m_view->AttachFrame(this);
  // "dsp.txt" and "Language.ini" live in the user's configuration folder, so the editor works
  // wherever it is started; names an older version left in the working folder come along.
  MakeUserConfigDirectory();
  const std::string config = UserConfigDirectory().toStdString();
  AdoptOldChannelNames(config, QDir::currentPath().toStdString());
  m_session->Main().SetWorkingDirectory(config);
  // The main page's widgets and the matrix pages; the view owns them.
  new CMainDlg(*this);
}

CVemoraChildFrame::~CVemoraChildFrame() {
  // The page widgets refer to the session's pages: they go first, and the session may no
  // longer call back into a frame that is half gone.
  m_session->disconnect(this);
  Link().disconnect(this);
  Host().disconnect(this);
  if (m_simulator != nullptr) m_simulator->SetArrivalHandler(nullptr);
  delete m_view;
  m_view = nullptr;
}

void CVemoraChildFrame::SetStatusBar(CStatusBar* bar) {
  m_bar = bar;
  if (bar == nullptr) return;
  bar->ShowConnection(Link().Connection());
  bar->AddArea(new CAbButtons(m_session->Ab(), bar));
}

void CVemoraChildFrame::ConnectAbSlots() {
  AbSlots& ab = m_session->Ab();
  connect(&ab, &AbSlots::switched, this, [this](int slot, int sent) {
    if (m_bar)
      m_bar->ShowNote(
          QString::fromStdString(AbSlots::SwitchNote(slot, sent, IsChineseInterface())));
  });
  connect(&ab, &AbSlots::copied, this, [this](int from, int to) {
    if (m_bar)
      m_bar->ShowNote(QString::fromStdString(AbSlots::CopyNote(from, to, IsChineseInterface())));
  });
  // Asked once the link has finished going away and the bar shows it.
  connect(
      &ab, &AbSlots::keepOrClearAsked, this,
      [this] {
        AbSlots& pair = m_session->Ab();
        CMainDlg* dlg = MainDlgOf(m_view);
        // Cleared meanwhile: nothing left to ask about.
        if (dlg == nullptr || !pair.InUse() || !pair.OtherDiffers()) return;
        if (dlg->Confirm(AbClearQuestion(pair.Active(), IsChineseInterface()))) pair.Clear();
      },
      Qt::QueuedConnection);
}

void CVemoraChildFrame::EnableTrace(std::FILE* out) {
  m_tracer = std::make_unique<ReportTracer>(m_clock, out);
  Link().SetTraceHook(m_tracer->Hook());
}

void CVemoraChildFrame::EnableTrace(ReportTracer::LineSink sink) {
  m_tracer = std::make_unique<ReportTracer>(m_clock, std::move(sink));
  Link().SetTraceHook(m_tracer->Hook());
}

bool CVemoraChildFrame::StartHidService() {
  if (m_simulator != nullptr) {
    m_simulator->SetArrivalHandler([this] { Link().OnArrival(); });
    return true;
  }
  return Link().StartHotplug();
}

void CVemoraChildFrame::OnOpenFailed(int result) {
  Messages().ShowMessage(QString::fromStdString(OpenFailureMessage(result, IsChineseInterface())));
}

void CVemoraChildFrame::OnConnectionChanged(ConnectionState state) {
  if (m_bar == nullptr) return;
  m_bar->ShowConnection(state);
  if (state != ConnectionState::Syncing && !m_session->TaskRunning()) m_bar->ShowProgress({}, 0, 0);
}

void CVemoraChildFrame::ShowSyncProgress(int received, int expected) {
  if (m_bar == nullptr || m_session->TaskRunning()) return;
  const QString task = Tr("child_frame", "Reading settings").Q(IsChineseInterface());
  m_bar->ShowProgress(task, received, expected);
}

void CVemoraChildFrame::OnTaskRunning(bool running) {
  // The window's own focus, not a dialog's: the dialog that started the task (an import, the
  // comparison) closes meanwhile, and a disabled control cannot keep the focus, so Qt hands it
  // to an unrelated one.
  if (running) m_focusBeforeTask = window()->focusWidget();
  // While a paced re-send runs the window keeps painting but takes no input, nor do the
  // dialogs open over it.
  if (m_view) m_view->setEnabled(!running);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != window() && w->isModal()) w->setEnabled(!running);
  }
  if (!running) {
    QWidget* back = m_focusBeforeTask.data();
    m_focusBeforeTask.clear();
    if (back != nullptr && back->isVisible() && back->isEnabled()) {
      back->setFocus(Qt::OtherFocusReason);
    } else if (back == nullptr && window()->focusWidget() != nullptr) {
      // Nothing had it: nothing gets it by chance either.
      window()->focusWidget()->clearFocus();
    }
  }
  if (m_bar == nullptr) return;
  if (running) {
    m_bar->ShowProgress(QString::fromStdString(m_session->TaskName()), 0,
                        m_session->Executor().StepCount());
  } else {
    m_bar->ShowProgress({}, 0, 0);
  }
}

}  // namespace vemora
