#include "app/single_instance.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "link/clock.h"

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace vemora {

namespace {

constexpr quint32 kMagic = 0x56454d31;  // "VEM1"
constexpr char kAck = 'K';
constexpr int kLengthBytes = 4;
// How often the server looks for peers past their time and for its socket.
constexpr int kTickMs = 500;
// How long listening again waits for an editor that took the socket's place meanwhile.
constexpr int kProbeMs = 500;

#ifdef Q_OS_UNIX

constexpr const char* kSocketFileName = "vemora-editor.socket";

QString SystemError(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// Why `path`, as lstat sees it (a link is not followed), may be reached or changed by someone
// other than `owner`; empty when it may not.
QString OwnershipProblem(const struct stat& st, const QString& what, const QString& path,
                         UserId owner) {
  if (UserId(st.st_uid) != owner) {
    return QStringLiteral("%1 %2 belongs to user %3, not to this user (%4)")
        .arg(what, path)
        .arg(qint64(st.st_uid))
        .arg(qint64(owner));
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return QStringLiteral("%1 %2 can be written by other users (mode %3)")
        .arg(what, path, QString::number(st.st_mode & 07777, 8));
  }
  return QString();
}

QString FolderProblem(const QString& folder, UserId owner) {
  struct stat st {};
  if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
    return QStringLiteral("the folder %1 cannot be examined: %2").arg(folder, SystemError(errno));
  if (S_ISLNK(st.st_mode)) return QStringLiteral("the folder %1 is a link").arg(folder);
  if (!S_ISDIR(st.st_mode)) return QStringLiteral("%1 is not a folder").arg(folder);
  return OwnershipProblem(st, QStringLiteral("the folder"), folder, owner);
}

// Who is at the other end of a connected local socket.
bool PeerUser(qintptr descriptor, UserId* user) {
#if defined(Q_OS_LINUX)
  struct ucred credentials {};
  socklen_t length = sizeof credentials;
  if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    return false;
  *user = UserId(credentials.uid);
  return true;
#else
  uid_t uid = 0;
  gid_t gid = 0;
  if (::getpeereid(int(descriptor), &uid, &gid) != 0) return false;
  *user = UserId(uid);
  return true;
#endif
}

#endif  // Q_OS_UNIX

// Why the process at the other end of `socket` is not the owner's; empty when it is.
QString PeerProblem(QLocalSocket& socket, UserId owner) {
#ifdef Q_OS_UNIX
  UserId peer = -1;
  if (!PeerUser(socket.socketDescriptor(), &peer))
    return QStringLiteral("the credentials of the process listening there cannot be read");
  if (peer != owner) {
    return QStringLiteral("the process at the other end belongs to user %1, not to this user (%2)")
        .arg(qint64(peer))
        .arg(qint64(owner));
  }
#else
  // Elsewhere the socket is a named pipe that Qt opens to its user alone.
  Q_UNUSED(socket);
  Q_UNUSED(owner);
#endif
  return QString();
}

#ifndef Q_OS_UNIX
QString UserName() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
  // Only characters a socket name can carry everywhere.
  QString safe;
  for (const QChar c : user)
    safe += (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
                ? c
                : QLatin1Char('_');
  return safe.isEmpty() ? QStringLiteral("user") : safe;
}
#endif

}  // namespace

UserId CurrentUserId() {
#ifdef Q_OS_UNIX
  return UserId(::getuid());
#else
  return 0;
#endif
}

InstancePlace InstancePlaceFor(const QString& runtimeDir, const QString& tempDir, UserId owner) {
  InstancePlace place;
#ifdef Q_OS_UNIX
  QString folder = runtimeDir;
  if (folder.isEmpty()) {
    // Made for this user alone; one that is there already is checked like any other, since
    // anyone may have made it first in the shared folder.
    folder = QDir(tempDir).filePath(QStringLiteral("vemora-%1").arg(qint64(owner)));
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
  } else if (QDir::isRelativePath(folder)) {
    place.problem = QStringLiteral("the runtime folder %1 is not an absolute path").arg(folder);
    return place;
  }
  place.socket = QDir(folder).filePath(QLatin1String(kSocketFileName));
  place.problem = InstanceSocketProblem(place.socket, owner);
#else
  Q_UNUSED(runtimeDir);
  Q_UNUSED(tempDir);
  Q_UNUSED(owner);
  place.socket = QStringLiteral("vemora-editor-") + UserName();
#endif
  return place;
}

InstancePlace FindInstancePlace() {
  return InstancePlaceFor(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(),
                          CurrentUserId());
}

QString InstanceSocketProblem(const QString& socketPath, UserId owner) {
#ifdef Q_OS_UNIX
  const QString folder = QFileInfo(socketPath).absolutePath();
  const QString problem = FolderProblem(folder, owner);
  if (!problem.isEmpty()) return problem;
  struct stat st {};
  if (::lstat(QFile::encodeName(socketPath).constData(), &st) != 0) {
    if (errno == ENOENT) return QString();
    return QStringLiteral("%1 cannot be examined: %2").arg(socketPath, SystemError(errno));
  }
  if (S_ISLNK(st.st_mode)) return QStringLiteral("the socket %1 is a link").arg(socketPath);
  return OwnershipProblem(st, QStringLiteral("the socket"), socketPath, owner);
#else
  Q_UNUSED(socketPath);
  Q_UNUSED(owner);
  return QString();
#endif
}

QByteArray EncodeHandOver(const HandOver& handOver) {
  QByteArray payload;
  {
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << handOver.files << handOver.activationToken;
  }
  QByteArray message(kLengthBytes, '\0');
  qToBigEndian<quint32>(quint32(payload.size()), message.data());
  return message + payload;
}

bool DecodeHandOver(const QByteArray& bytes, HandOver* handOver) {
  if (bytes.size() < kLengthBytes) return false;
  const quint32 length = qFromBigEndian<quint32>(bytes.constData());
  if (length > quint32(kMaxHandOverBytes) || quint32(bytes.size() - kLengthBytes) != length)
    return false;
  QDataStream in(bytes.mid(kLengthBytes));
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  HandOver decoded;
  in >> magic >> decoded.files >> decoded.activationToken;
  if (in.status() != QDataStream::Ok || magic != kMagic || !in.atEnd()) return false;
  *handOver = std::move(decoded);
  return true;
}

HandOverResult HandOverToRunningEditor(const QString& socketPath, const HandOver& handOver,
                                       int timeoutMs, UserId owner) {
  HandOverResult result;
  // The files and the activation token go to no one but the user's own editor.
  result.problem = InstanceSocketProblem(socketPath, owner);
  if (!result.problem.isEmpty()) {
    result.status = HandOverResult::Status::Untrusted;
    return result;
  }
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(timeoutMs)) return result;
  result.problem = PeerProblem(socket, owner);
  if (!result.problem.isEmpty()) {
    socket.abort();
    result.status = HandOverResult::Status::Untrusted;
    return result;
  }
  socket.write(EncodeHandOver(handOver));
  if (!socket.waitForBytesWritten(timeoutMs)) return result;
  // The editor answers once it has taken the message; a socket that accepts and never answers
  // is not an editor.
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(timeoutMs)) return result;
  }
  char answer = 0;
  if (socket.getChar(&answer) && answer == kAck) result.status = HandOverResult::Status::Taken;
  return result;
}

CInstanceServer::CInstanceServer(Clock& clock, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_server(new QLocalServer(this)),
      m_tick(clock.CreateTimer([this] { Tick(); })),
      m_owner(CurrentUserId()) {
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  // Connections beyond those being served wait in the listener's queue, and beyond that in
  // the system's, rather than each holding a descriptor here: running out of descriptors
  // would close the listener.
  m_server->setMaxPendingConnections(kMaxHandOverPeers);
  connect(m_server, &QLocalServer::newConnection, this, &CInstanceServer::OnNewConnection);
}

CInstanceServer::CInstanceServer() : CInstanceServer(SystemClock()) {}

CInstanceServer::~CInstanceServer() = default;

bool CInstanceServer::Listen(const QString& socketPath) {
  m_path = socketPath;
  m_refusal = InstanceSocketProblem(socketPath, m_owner);
  if (!m_refusal.isEmpty()) return false;
  // Someone answering means an editor runs: leave its socket alone (listening would put a new
  // socket in its place).
  {
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    if (probe.waitForConnected(kProbeMs)) {
      m_refusal = QStringLiteral("another editor listens on ") + socketPath;
      return false;
    }
  }
  if (!ListenNow()) return false;
  m_tick->Start(kTickMs);
  return true;
}

bool CInstanceServer::ListenNow() {
  m_refusal.clear();
  m_server->close();
  bool listening = m_server->listen(m_path);
  if (!listening && m_server->serverError() == QAbstractSocket::AddressInUseError) {
    // Nobody answered: what is there was left by an editor that ended without closing it.
    QLocalServer::removeServer(m_path);
    listening = m_server->listen(m_path);
  }
  if (!listening) return false;
#ifdef Q_OS_UNIX
  struct stat st {};
  if (::lstat(QFile::encodeName(m_server->fullServerName()).constData(), &st) == 0) {
    m_device = uint64_t(st.st_dev);
    m_inode = uint64_t(st.st_ino);
  }
#endif
  return true;
}

QString CInstanceServer::ErrorText() const {
  return m_refusal.isEmpty() ? m_server->errorString() : m_refusal;
}

bool CInstanceServer::IsListening() const {
  return m_server->isListening();
}

void CInstanceServer::Tick() {
  const int64_t now = m_clock.NowMs();
  std::vector<QLocalSocket*> late;
  for (const Peer& peer : m_peers) {
    if (now - peer.since >= kHandOverIdleMs) late.push_back(peer.socket);
  }
  // Idle, or sending slower than any editor does: its place and its buffer go to the next.
  for (QLocalSocket* socket : late) Drop(socket, true);
  KeepListening();
  OnNewConnection();
}

void CInstanceServer::KeepListening() {
  if (m_path.isEmpty()) return;
  bool intact = m_server->isListening();
#ifdef Q_OS_UNIX
  if (intact) {
    // The socket file is what later starts find: gone or replaced, they would find no one.
    struct stat st {};
    intact = ::lstat(QFile::encodeName(m_server->fullServerName()).constData(), &st) == 0 &&
             uint64_t(st.st_dev) == m_device && uint64_t(st.st_ino) == m_inode;
  }
#endif
  if (intact) return;
  const QString problem = InstanceSocketProblem(m_path, m_owner);
  if (!problem.isEmpty()) {
    if (problem != m_refusal) qWarning("vemora: cannot listen again: %s", qPrintable(problem));
    m_refusal = problem;
    return;
  }
  {
    // Another editor took the place meanwhile: later starts go to it, and its socket is not
    // touched (closing this listener would remove the file at the path).
    QLocalSocket probe;
    probe.connectToServer(m_path);
    if (probe.waitForConnected(kProbeMs)) {
      qWarning("vemora: another editor listens on %s now", qPrintable(m_path));
      m_path.clear();
      return;
    }
  }
  if (!ListenNow()) {
    const QString why = m_server->errorString();
    if (why != m_refusal)
      qWarning("vemora: cannot listen for a second start again (%s); trying on", qPrintable(why));
    m_refusal = why;
  }
}

void CInstanceServer::OnNewConnection() {
  while (PeerCount() < kMaxHandOverPeers) {
    QLocalSocket* socket = m_server->nextPendingConnection();
    if (socket == nullptr) break;
    // Only the user's own processes hand over.
    if (!PeerProblem(*socket, m_owner).isEmpty()) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    m_peers.push_back(Peer{socket, m_clock.NowMs()});
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Drop(socket, false); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    if (socket->bytesAvailable() > 0) OnReadyRead(socket);
  }
}

void CInstanceServer::Drop(QLocalSocket* socket, bool abort) {
  const auto it = std::find_if(m_peers.begin(), m_peers.end(),
                               [socket](const Peer& p) { return p.socket == socket; });
  if (it == m_peers.end()) return;
  m_peers.erase(it);
  socket->disconnect(this);
  if (abort) socket->abort();
  socket->deleteLater();
  // A place is free: a start waiting in the queue is served next.
  QMetaObject::invokeMethod(this, &CInstanceServer::OnNewConnection, Qt::QueuedConnection);
}

void CInstanceServer::OnReadyRead(QLocalSocket* socket) {
  if (socket->bytesAvailable() < kLengthBytes) return;
  char head[kLengthBytes];
  socket->peek(head, kLengthBytes);
  const quint32 length = qFromBigEndian<quint32>(head);
  if (length > quint32(kMaxHandOverBytes)) {
    Drop(socket, true);
    return;
  }
  if (socket->bytesAvailable() < qint64(kLengthBytes) + length) return;
  const QByteArray message = socket->read(qint64(kLengthBytes) + length);
  HandOver handOver;
  if (!DecodeHandOver(message, &handOver)) {
    Drop(socket, true);
    return;
  }
  socket->putChar(kAck);
  socket->flush();
  socket->disconnectFromServer();
  Drop(socket, false);
  emit handedOver(handOver);
}

}  // namespace vemora
