#include "app/child_frame.h"

#include <QVBoxLayout>

#include "app/form_view.h"
#include "app/main_dlg.h"
#include "app/message_service.h"
#include "app/status_bar.h"
#include "controls/language.h"
#include "link/hidapi_transport.h"
#include "link/virtual_processor.h"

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
      m_link(std::make_unique<DeviceLink>(m_state, *m_transport, clock, m_watcher.get())),
      m_host(std::make_unique<PageHost>(m_state, *m_link, clock)),
      m_view(new CVemoraFormView(this)) {
  setWindowTitle(QStringLiteral("Vemora"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_view);

  PageHostCallbacks callbacks;
  callbacks.statusText = [this](const std::string& text) {
    OnStatusText(kStatusPaneGanging, QString::fromStdString(text));
  };
  callbacks.messageBox = [](const std::string& text) {
    Messages().ShowMessage(QString::fromStdString(text));
  };
  callbacks.subPageChanged = [this] {
    m_view->SyncVisibleSubPage();
    emit subPageChanged();
  };
  callbacks.crossoverChanged = [this] { emit crossoverChanged(); };
  m_host->SetCallbacks(std::move(callbacks));
  // While a paced re-send runs the window keeps painting but takes no input.
  m_host->Executor().SetRunningListener([this](bool running) {
    if (m_view) m_view->setEnabled(!running);
  });

  DeviceLink& link = *m_link;
  connect(&link, &DeviceLink::openFailed, this, &CVemoraChildFrame::OnOpenFailed);
  connect(&link, &DeviceLink::syncFinished, this, &CVemoraChildFrame::OnSyncFinished);
  connect(&link, &DeviceLink::loginRequired, this, &CVemoraChildFrame::loginRequested);
  connect(&link, &DeviceLink::statusTextChanged, this, &CVemoraChildFrame::OnStatusText);
  connect(&link, &DeviceLink::mainConnectedChanged, this, [this](bool connected) {
    if (m_bar) m_bar->SetConnectedLook(connected);
  });
  m_view->AttachFrame(this);
  // The main page's widgets and the matrix pages; the view owns them.
  new CMainDlg(*this);
}

CVemoraChildFrame::~CVemoraChildFrame() {
  // The page widgets refer to the host's pages and the link: they go first, and the link may
  // no longer call back into a frame that is half gone.
  m_link->disconnect(this);
  m_host->SetCallbacks({});
  m_host->Executor().SetRunningListener({});
  if (m_simulator != nullptr) m_simulator->SetArrivalHandler(nullptr);
  delete m_view;
  m_view = nullptr;
}

void CVemoraChildFrame::SetStatusBar(CStatusBar* bar) {
  m_bar = bar;
  if (bar == nullptr) return;
  for (int pane = 0; pane < kStatusPaneCount; ++pane) {
    const std::string& text = m_link->StatusText(pane);
    if (!text.empty()) bar->SetPaneText(pane, QString::fromStdString(text));
  }
  bar->SetConnectedLook(m_link->MainConnected());
}

void CVemoraChildFrame::EnableTrace(std::FILE* out) {
  m_tracer = std::make_unique<ReportTracer>(m_clock, out);
  m_link->SetTraceHook(m_tracer->Hook());
}

void CVemoraChildFrame::EnableTrace(ReportTracer::LineSink sink) {
  m_tracer = std::make_unique<ReportTracer>(m_clock, std::move(sink));
  m_link->SetTraceHook(m_tracer->Hook());
}

bool CVemoraChildFrame::StartHidService() {
  if (m_simulator != nullptr) {
    m_simulator->SetArrivalHandler([this] { m_link->OnArrival(); });
    return true;
  }
  return m_link->StartHotplug();
}

void CVemoraChildFrame::OnOpenFailed(int result) {
  Messages().ShowMessage(QString::fromStdString(OpenFailureMessage(result, IsChineseInterface())));
}

void CVemoraChildFrame::OnSyncFinished() {
  m_host->RefreshAfterSync();
  emit pagesRefreshed();
}

void CVemoraChildFrame::OnStatusText(int pane, const QString& text) {
  if (m_bar) m_bar->SetPaneText(pane, text);
}

}  // namespace vemora
