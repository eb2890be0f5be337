#pragma once
// The remote API over HTTP and its events over a WebSocket, a thin layer over Qt HttpServer
// and Qt WebSockets: it checks the caller's token, hands the request to RemoteApi and writes
// its answer; event clients get a snapshot, then every change, coalesced while a client reads
// slowly, and a ping every heartbeat.
#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "remote/access_tokens.h"
#include "remote/rate_limit.h"
#include "remote/remote_api.h"

class QWebSocket;

namespace vemora {

constexpr int kHeartbeatMs = 15000;
// A client with more than this written but not yet taken by the network gets its changes
// merged into one pending event until it catches up.
constexpr qint64 kBackedUpBytes = 64 * 1024;

// Loopback addresses may be served without tokens; any other needs them.
bool IsLoopback(const QHostAddress& address);

class RemoteServer : public QAbstractHttpServer {
  Q_OBJECT

 public:
  // `tokens` empty: every caller is admin (allowed on loopback only: see Listen).
  RemoteServer(RemoteApi& api, AccessTokens tokens, QObject* parent = nullptr);
  ~RemoteServer() override;

  // The port listened on, or 0 with the reason. Refuses an address beyond loopback while no
  // token exists.
  quint16 Listen(const QHostAddress& address, quint16 port, QString* error);
  std::size_t EventClients() const { return m_clients.size(); }
  // How much unwritten data makes a client count as backed up (kBackedUpBytes).
  void SetBackedUpBytes(qint64 bytes) { m_backedUpBytes = bytes; }

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  struct Client {
    std::unique_ptr<QWebSocket> socket;
    bool raw = false;
    qint64 unsent = 0;  // bytes handed to the socket, not yet reported written
    bool pending = false;
    uint64_t pendingRevision = 0;
    QString pendingOrigin;
    QJsonObject pendingChanges;
    qint64 lastPongMs = 0;
  };
  // The role of the request's bearer token; nullopt: refused (401).
  std::optional<RemoteRole> Authorize(const QByteArray& authorization) const;
  void OnWebSocket();
  void OnEvent(const RemoteEvent& event);
  void OnEventFor(Client& client, const RemoteEvent& event);
  void Send(Client& client, const QJsonObject& message);
  void FlushPending(Client& client);
  void Heartbeat();
  void Drop(QWebSocket* socket);
  Client* Find(QWebSocket* socket);

  RemoteApi& m_api;
  AccessTokens m_tokens;
  std::vector<std::unique_ptr<Client>> m_clients;
  QTimer m_heartbeat;
  qint64 m_backedUpBytes = kBackedUpBytes;
  RateLimit m_rate;
  QElapsedTimer m_uptime;
  int m_declined = 0;  // the status missingHandler answers a declined upgrade with
};

}  // namespace vemora
