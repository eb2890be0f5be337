#pragma once
// A command-line session on the processor (or the simulated one): open, sync, and wait until
// what was sent has left.
#include <QCoreApplication>
#include <memory>

#include "link/clock.h"
#include "link/hid_transport.h"
#include "link/trace.h"
#include "model/records.h"
#include "pages/editor_session.h"

namespace vemora::cli {

constexpr int kSyncTimeoutMs = 5000;
constexpr int kSendTimeoutMs = 2000;
constexpr int kPollMs = 10;

// A session on the processor (or the simulated one), synced.
class Connection {
 public:
  Connection(const char* command, bool simulate);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  EditorSession& Session() { return *m_session; }
  // Opens the device and reads every setting; false, with the reason on stderr, when it could
  // not.
  bool Sync();
  // Waits until every queued frame has been written.
  bool Flush();

 private:
  const char* m_command;
  Clock& m_clock = SystemClock();
  std::unique_ptr<HidTransport> m_transport;
  std::unique_ptr<EditorSession> m_session;
  std::unique_ptr<ReportTracer> m_tracer;
};

// The process's Qt application (created on first use).
QCoreApplication& App();
// True, with a message, when the processor reports its lock: it takes nothing else then.
bool RefuseLocked(const char* command, const EditorState& state);

}  // namespace vemora::cli
