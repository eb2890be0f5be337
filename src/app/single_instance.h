#pragma once
// One editor per user: the first start listens on a local socket that only its user can reach;
// a later start hands its files (and its desktop activation token) to it and ends, so two
// editors never drive one processor side by side.
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace vemora {

// What a later start sends the running editor.
struct HandOver {
  QStringList files;        // absolute paths, in command-line order
  QString activationToken;  // the desktop's startup/activation token, when it gave one
};

// The socket's name: a path in the user's private runtime folder where there is one, otherwise a
// name carrying the user's name (the socket is then made accessible to its user only).
QString InstanceSocketName();

// Encoded hand-over, as it travels on the socket; Decode returns false on a malformed or
// oversized message.
QByteArray EncodeHandOver(const HandOver& handOver);
bool DecodeHandOver(const QByteArray& bytes, HandOver* handOver);
// Messages larger than this are refused: the socket is the user's own, but a runaway peer must
// not make the editor buffer without end.
constexpr int kMaxHandOverBytes = 1 << 20;

// Sends the hand-over to the editor listening on `name`. True when it took it; false when no
// editor listens there (or it did not answer within `timeoutMs`).
bool HandOverToRunningEditor(const QString& name, const HandOver& handOver, int timeoutMs = 3000);

// The running editor's side: listens on the name and reports each hand-over it receives.
class CInstanceServer : public QObject {
  Q_OBJECT
 public:
  explicit CInstanceServer(QObject* parent = nullptr);
  ~CInstanceServer() override;

  // Listens on `name`, first removing a socket left by an editor that ended without closing it
  // (only after a connection attempt found nobody there). False when it cannot listen.
  bool Listen(const QString& name);
  QString ErrorText() const;

 signals:
  void handedOver(const vemora::HandOver& handOver);

 private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);

  QLocalServer* m_server;
  QString m_refusal;
};

}  // namespace vemora

Q_DECLARE_METATYPE(vemora::HandOver)
