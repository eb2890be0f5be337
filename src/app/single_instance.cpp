#include "app/single_instance.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

namespace vemora {

namespace {

constexpr quint32 kMagic = 0x56454d31;  // "VEM1"
constexpr char kAck = 'K';
constexpr int kLengthBytes = 4;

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

}  // namespace

QString InstanceSocketName() {
  // The runtime folder is the user's own (mode 0700), so no other user can reach the socket.
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
    return QDir(runtime).filePath(QStringLiteral("vemora-editor.socket"));
  return QStringLiteral("vemora-editor-") + UserName();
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

bool HandOverToRunningEditor(const QString& name, const HandOver& handOver, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(EncodeHandOver(handOver));
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  // The editor answers once it has taken the message; a socket that accepts and never answers
  // is not an editor.
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(timeoutMs)) return false;
  }
  char answer = 0;
  return socket.getChar(&answer) && answer == kAck;
}

CInstanceServer::CInstanceServer(QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &CInstanceServer::OnNewConnection);
}

CInstanceServer::~CInstanceServer() = default;

bool CInstanceServer::Listen(const QString& name) {
  // Someone answering means an editor runs: leave its socket alone (listening would put a new
  // socket in its place).
  {
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) {
      m_refusal = QStringLiteral("another editor listens on ") + name;
      return false;
    }
  }
  m_refusal.clear();
  if (m_server->listen(name)) return true;
  if (m_server->serverError() != QAbstractSocket::AddressInUseError) return false;
  // Nobody answered: what is there was left by an editor that ended without closing it.
  QLocalServer::removeServer(name);
  return m_server->listen(name);
}

QString CInstanceServer::ErrorText() const {
  return m_refusal.isEmpty() ? m_server->errorString() : m_refusal;
}

void CInstanceServer::OnNewConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    if (socket->bytesAvailable() > 0) OnReadyRead(socket);
  }
}

void CInstanceServer::OnReadyRead(QLocalSocket* socket) {
  if (socket->bytesAvailable() < kLengthBytes) return;
  char head[kLengthBytes];
  socket->peek(head, kLengthBytes);
  const quint32 length = qFromBigEndian<quint32>(head);
  if (length > quint32(kMaxHandOverBytes)) {
    socket->abort();
    return;
  }
  if (socket->bytesAvailable() < qint64(kLengthBytes) + length) return;
  const QByteArray message = socket->read(qint64(kLengthBytes) + length);
  HandOver handOver;
  if (!DecodeHandOver(message, &handOver)) {
    socket->abort();
    return;
  }
  socket->putChar(kAck);
  socket->flush();
  socket->disconnectFromServer();
  emit handedOver(handOver);
}

}  // namespace vemora
