#pragma once
// One editor per user: the first start listens on a local socket that only its user can reach;
// a later start hands its files (and its desktop activation token) to it and ends, so two
// editors never drive one processor side by side.
//
// Nothing is handed to a socket that is not verified as the user's own: its folder must belong
// to the user and be writable by no one else, the socket itself too, no link at its path is
// followed, and the listener's credentials must be the user's. Where any of that fails the
// start becomes an editor of its own and says why.
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace vemora {

class Clock;
class Timer;

// What a later start sends the running editor.
struct HandOver {
  QStringList files;        // absolute paths, in command-line order
  QString activationToken;  // the desktop's startup/activation token, when it gave one
};

// A user as the system numbers them (the uid on Unix).
using UserId = int64_t;
UserId CurrentUserId();

// Where this user's editor listens, or why no place is safe for it.
struct InstancePlace {
  QString socket;   // the socket's path (a name on systems without socket files)
  QString problem;  // empty when the place is the user's own
};
// The user's runtime folder ($XDG_RUNTIME_DIR) or, without one, a folder of the user's own in
// the temporary folder, made when missing; checked as described above.
InstancePlace FindInstancePlace();
// The same with the environment given: `runtimeDir` may be empty.
InstancePlace InstancePlaceFor(const QString& runtimeDir, const QString& tempDir, UserId owner);

// Why the folder holding `socketPath` or the socket itself (when there is one) is not the
// owner's alone; empty when both are. A missing socket is no problem.
QString InstanceSocketProblem(const QString& socketPath, UserId owner);

// Encoded hand-over, as it travels on the socket; Decode returns false on a malformed or
// oversized message.
QByteArray EncodeHandOver(const HandOver& handOver);
bool DecodeHandOver(const QByteArray& bytes, HandOver* handOver);
// Messages larger than this are refused: the socket is the user's own, but a runaway peer must
// not make the editor buffer without end.
constexpr int kMaxHandOverBytes = 1 << 20;
// The running editor serves at most this many later starts at once (others wait their turn)
// and drops one that has not sent its whole message within the time below.
constexpr int kMaxHandOverPeers = 8;
constexpr int kHandOverIdleMs = 2000;

struct HandOverResult {
  enum class Status {
    Taken,      // the running editor took the files
    NoEditor,   // no editor listens there (or it did not answer in time)
    Untrusted,  // the socket or who listens on it is not the user's own: nothing was sent
  };
  Status status = Status::NoEditor;
  QString problem;  // Untrusted: why
  bool Taken() const { return status == Status::Taken; }
};

// Sends the hand-over to the editor listening at `socketPath`, after checking the place and the
// listener's credentials against `owner`.
HandOverResult HandOverToRunningEditor(const QString& socketPath, const HandOver& handOver,
                                       int timeoutMs = 3000, UserId owner = CurrentUserId());

// The running editor's side: listens at the path and reports each hand-over it receives. It
// keeps listening whatever its peers do: a few at a time, idle or half-sent ones dropped on
// the clock, the socket put back when it is closed or removed under it.
class CInstanceServer : public QObject {
  Q_OBJECT
 public:
  explicit CInstanceServer(Clock& clock, QObject* parent = nullptr);
  CInstanceServer();
  ~CInstanceServer() override;

  // Whose socket this is (a test stands in another user).
  void SetOwner(UserId owner) { m_owner = owner; }

  // Listens at `socketPath`, first removing a socket left by an editor that ended without
  // closing it (only after a connection attempt found nobody there). False when it cannot
  // listen or the place is not the user's own.
  bool Listen(const QString& socketPath);
  QString ErrorText() const;
  bool IsListening() const;
  // Later starts being served now.
  int PeerCount() const { return static_cast<int>(m_peers.size()); }

  // Drops peers past their time and listens again when the socket is gone (the clock's tick
  // calls it).
  void Tick();

 signals:
  void handedOver(const vemora::HandOver& handOver);

 private:
  struct Peer {
    QLocalSocket* socket = nullptr;
    int64_t since = 0;
  };

  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);
  void Drop(QLocalSocket* socket, bool abort);
  void KeepListening();
  bool ListenNow();

  Clock& m_clock;
  QLocalServer* m_server;
  std::unique_ptr<Timer> m_tick;
  std::vector<Peer> m_peers;
  QString m_path;
  QString m_refusal;
  UserId m_owner;
  // The socket file listened on, to notice it removed or replaced.
  uint64_t m_device = 0;
  uint64_t m_inode = 0;
};

}  // namespace vemora

Q_DECLARE_METATYPE(vemora::HandOver)
