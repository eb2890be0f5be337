/*
 * Builds a command-line session: a transport (the virtual processor with queued delivery, or the
 * HID device), an editor session over it on the system clock, and, under --trace, a report tracer
 * hooked into the link. Sync and Flush each run a local Qt event loop until a signal, a poll or a
 * timeout ends it, so the application from App() must exist before either is called. RefuseLocked
 * lets a command stop before it sends anything while the processor reports its lock.
 */
#include "cli_connection.h"

#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "cli_commands.h"
#include "link/device_link.h"
#include "link/hidapi_transport.h"
#include "pages/connection_texts.h"
#include "simulator/virtual_processor.h"

namespace vemora::cli {

Connection::Connection(const char* command, bool simulate) : m_command(command) {
  if (simulate) {
    auto processor = std::make_unique<VirtualProcessor>();
    processor->SetDelivery(VirtualProcessor::Delivery::kQueued);
    processor->SetFramesPerReport(3);
    m_transport = std::move(processor);
  } else {
    m_transport = std::make_unique<HidapiTransport>();
  }
  m_session = std::make_unique<EditorSession>(*m_transport, m_clock);
  if (TraceEnabled()) {
    m_tracer = std::make_unique<ReportTracer>(m_clock, stderr);
    m_session->Link().SetTraceHook(m_tracer->Hook());
  }
}
// Disconnects while the session and transport still exist; the members are destroyed only after
// this body runs.
Connection::~Connection() {
  if (m_session) m_session->Link().Disconnect();
}

bool Connection::Sync() {
  DeviceLink& link = m_session->Link();
  QEventLoop loop;
  bool synced = false;
  bool failed = false;
  QObject::connect(m_session.get(), &EditorSession::pagesRefreshed, &loop, [&] {
    synced = true;
    loop.quit();
  });
  QObject::connect(&link, &DeviceLink::connectionChanged, &loop, [&](ConnectionState s) {
    failed = s == ConnectionState::Removed || s == ConnectionState::SyncStalled;
    if (failed) loop.quit();
  });
  const int opened = link.Connect();
  if (opened != kOpenOk) {
    std::fprintf(stderr, "vemora-cli %s: %s\n", m_command,
                 OpenFailureMessage(opened, false).c_str());
    return false;
  }
  // If neither signal arrives within 5000 ms, this ends the loop with synced still false, and
  // failed picks which message is printed.
  QTimer::singleShot(kSyncTimeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  if (!synced) {
    std::fprintf(stderr, "vemora-cli %s: %s\n", m_command,
                 failed ? "the processor went away or stopped answering during the sync"
                        : "no processor answered in time");
  }
  return synced;
}

bool Connection::Flush() {
  DeviceLink& link = m_session->Link();
  QEventLoop loop;
  QTimer poll;
  auto drained = [&] {
    return link.Queue().PendingLong() == 0 && link.Queue().PendingShort() == 0 &&
           !link.Transport().WriteInFlight();
  };
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    // A lost USB connection also ends the wait at once; drained() below then decides the result.
    if (drained() || !link.UsbConnected()) loop.quit();
  });
  poll.start(kPollMs);
  QTimer::singleShot(kSendTimeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  if (!drained()) {
    std::fprintf(stderr, "vemora-cli %s: the commands could not be sent\n", m_command);
    return false;
  }
  return true;
}

// The statics keep argc and argv alive for the application's whole lifetime, which
// QCoreApplication requires; a second call returns the same object.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "vemora-cli";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

bool RefuseLocked(const char* command, const EditorState& state) {
  if (state.lock.state == 0) return false;
  std::fprintf(stderr,
               "vemora-cli %s: the processor is locked; log in with the editor first (it takes "
               "nothing else while locked)\n",
               command);
  return true;
}

}  // namespace vemora::cli
