/*
 * Serves RemoteApi over HTTP and its events over WebSocket. handleRequest rate-limits by remote
 * address, checks the bearer token, builds a RemoteRequest and writes the reply as compact JSON.
 * An upgrade is accepted only for the events path with a valid token; a declined one leaves its
 * status in m_declined for missingHandler. Accepted sockets become Clients that first get a
 * snapshot or the events they missed, then every eventReady event, merged into one pending message
 * while too many bytes remain unwritten. A heartbeat timer pings each client, flushes what waits
 * and aborts any that sent no pong for three periods.
 */
#include "remote/remote_server.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>
#include <algorithm>

namespace vemora {

namespace {

// Only the exact values "1" and "true" ask for codes; anything else, "TRUE" included, gives page
// units.
bool RawAsked(const QUrlQuery& query) {
  const QString raw = query.queryItemValue(QStringLiteral("raw"));
  return raw == QLatin1String("1") || raw == QLatin1String("true");
}

// Methods not listed become "OTHER", which matches no route, so RemoteApi answers 405 or 404.
QByteArray MethodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get:
      return "GET";
    case QHttpServerRequest::Method::Put:
      return "PUT";
    case QHttpServerRequest::Method::Delete:
      return "DELETE";
    case QHttpServerRequest::Method::Post:
      return "POST";
    case QHttpServerRequest::Method::Head:
      return "HEAD";
    case QHttpServerRequest::Method::Options:
      return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
      return "PATCH";
    default:
      return "OTHER";
  }
}

// Wall-clock milliseconds, used only for pong times; the rate limit counts on m_uptime instead.
qint64 NowMs() {
  return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

bool IsLoopback(const QHostAddress& address) {
  return address.isLoopback();
}

RemoteServer::RemoteServer(RemoteApi& api, AccessTokens tokens, QObject* parent)
    : QAbstractHttpServer(parent), m_api(api), m_tokens(std::move(tokens)) {
  connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &RemoteServer::OnWebSocket);
  connect(&m_api, &RemoteApi::eventReady, this, &RemoteServer::OnEvent);
  connect(&m_heartbeat, &QTimer::timeout, this, &RemoteServer::Heartbeat);
  // The heartbeat runs from construction; with no clients it loops over an empty list.
  m_heartbeat.start(kHeartbeatMs);
  m_uptime.start();
}

RemoteServer::~RemoteServer() {
  // A socket deleted here tells it has gone; the list it would be dropped from is going too.
  for (auto& c : m_clients) c->socket->disconnect(this);
  m_clients.clear();
}

quint16 RemoteServer::Listen(const QHostAddress& address, quint16 port, QString* error) {
  // The token check comes before listen, so a refused address is never bound; 0 stands for both
  // kinds of failure.
  if (!IsLoopback(address) && m_tokens.Empty()) {
    if (error != nullptr) {
      *error = QStringLiteral(
          "an address beyond loopback needs access tokens first "
          "(vemora-cli token add NAME --role ROLE)");
    }
    return 0;
  }
  const quint16 bound = listen(address, port);
  if (bound == 0 && error != nullptr)
    *error = QStringLiteral("cannot listen on %1:%2").arg(address.toString()).arg(port);
  return bound;
}

std::optional<RemoteRole> RemoteServer::Authorize(const QByteArray& authorization) const {
  // With no tokens every caller is admin, header or not. Otherwise only a header starting with
  // "Bearer ", in exactly that case, is checked, with the rest trimmed.
  if (m_tokens.Empty()) return RemoteRole::Admin;
  static const QByteArray kBearer = "Bearer ";
  if (!authorization.startsWith(kBearer)) return std::nullopt;
  return m_tokens.Check(authorization.mid(kBearer.size()).trimmed());
}

bool RemoteServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  // An upgrade to the events is taken as handled without an answer: the HTTP library then
  // hands the connection to the WebSocket side. Any other upgrade, or one without a valid
  // token, is declined and answered by missingHandler.
  if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
    // m_declined is set before each check, so whichever false return happens leaves the right
    // status: 404 for another path, 401 for a bad token.
    m_declined = 404;
    if (request.url().path() != QLatin1String("/api/v1/events")) return false;
    m_declined = 401;
    if (!Authorize(request.value("Authorization"))) return false;
    m_declined = 0;
    return true;
  }
  RemoteReply reply;
  const std::optional<RemoteRole> role = Authorize(request.value("Authorization"));
  // The rate check runs before the role is used, so callers without a token also spend their
  // address's budget and get 429 once it is empty.
  if (!m_rate.Take(request.remoteAddress().toString(), m_uptime.elapsed())) {
    reply = {429, {{QStringLiteral("error"), QStringLiteral("too many requests: slow down")}}};
  } else if (!role) {
    reply = {401, {{QStringLiteral("error"), QStringLiteral("a valid bearer token is needed")}}};
  } else {
    RemoteRequest r;
    r.method = MethodName(request.method());
    r.path = request.url().path();
    r.raw = RawAsked(request.query());
    r.body = request.body();
    r.role = *role;
    reply = m_api.Handle(r);
  }
  QHttpServerResponder responder = makeResponder(request, socket);
  const QByteArray body = QJsonDocument(reply.body).toJson(QJsonDocument::Compact);
  QHttpServerResponder::HeaderList headers{{"Content-Type", "application/json"},
                                           {"Cache-Control", "no-store"}};
  // A 401 also carries WWW-Authenticate: Bearer, naming the scheme the client must use.
  if (reply.status == 401) {
    responder.write(body,
                    {{"Content-Type", "application/json"},
                     {"Cache-Control", "no-store"},
                     {"WWW-Authenticate", "Bearer"}},
                    static_cast<QHttpServerResponder::StatusCode>(reply.status));
  } else {
    responder.write(body, headers, static_cast<QHttpServerResponder::StatusCode>(reply.status));
  }
  // Every request that is not an upgrade counts as handled, error answers included, so
  // missingHandler sees only declined upgrades.
  return true;
}

void RemoteServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  // Any status other than 401 becomes 404. Resetting m_declined keeps it from carrying over to a
  // later call.
  const int status = m_declined == 401 ? 401 : 404;
  m_declined = 0;
  const QJsonObject body{
      {QStringLiteral("error"), status == 401 ? QStringLiteral("a valid bearer token is needed")
                                              : QStringLiteral("no such resource")}};
  makeResponder(request, socket)
      .write(QJsonDocument(body).toJson(QJsonDocument::Compact),
             {{"Content-Type", "application/json"}, {"WWW-Authenticate", "Bearer"}},
             static_cast<QHttpServerResponder::StatusCode>(status));
}

void RemoteServer::OnWebSocket() {
  while (hasPendingWebSocketConnections()) {
    std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
    if (!socket) continue;
    const QUrl url = socket->requestUrl();
    const QUrlQuery query(url);
    // Path and token are checked again on the socket's own request; a failure is answered with a
    // WebSocket close code, not an HTTP status.
    if (url.path() != QLatin1String("/api/v1/events")) {
      socket->close(QWebSocketProtocol::CloseCodeProtocolError, QStringLiteral("no such resource"));
      // The unique_ptr gives up the socket, which is deleted later from the event loop.
      socket.release()->deleteLater();
      continue;
    }
    if (!Authorize(socket->request().rawHeader("Authorization"))) {
      socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                    QStringLiteral("a valid bearer token is needed"));
      socket.release()->deleteLater();
      continue;
    }
    auto client = std::make_unique<Client>();
    client->raw = RawAsked(query);
    // Counting from now gives a new client three heartbeats to answer its first ping.
    client->lastPongMs = NowMs();
    QWebSocket* ws = socket.get();
    client->socket = std::move(socket);
    connect(ws, &QWebSocket::disconnected, this, [this, ws] { Drop(ws); });
    connect(ws, &QWebSocket::pong, this, [this, ws](quint64, const QByteArray&) {
      if (Client* c = Find(ws)) c->lastPongMs = NowMs();
    });
    connect(ws, &QWebSocket::bytesWritten, this, [this, ws](qint64 n) {
      Client* c = Find(ws);
      if (c == nullptr) return;
      // unsent counts down with each report and never below 0. Once it is at the limit or under,
      // what was merged while backed up goes out as one message.
      c->unsent = std::max<qint64>(0, c->unsent - n);
      if (c->pending && c->unsent <= m_backedUpBytes) FlushPending(*c);
    });
    // c stays valid after the move because the Client lives on the heap behind its unique_ptr.
    Client& c = *client;
    m_clients.push_back(std::move(client));

    // A client that says what it saw last gets what it missed when the ring still holds it.
    bool caughtUp = false;
    if (query.hasQueryItem(QStringLiteral("since"))) {
      bool ok = false;
      const qulonglong since = query.queryItemValue(QStringLiteral("since")).toULongLong(&ok);
      std::vector<RemoteEvent> missed;
      // When since does not parse, or EventsSince cannot cover it (too old or in the future), the
      // client gets a full snapshot instead.
      if (ok && m_api.EventsSince(since, missed)) {
        caughtUp = true;
        for (const RemoteEvent& e : missed) OnEventFor(c, e);
      }
    }
    if (!caughtUp) {
      QJsonObject snapshot = m_api.Snapshot(c.raw);
      snapshot.insert(QStringLiteral("type"), QStringLiteral("snapshot"));
      Send(c, snapshot);
    }
  }
}

RemoteServer::Client* RemoteServer::Find(QWebSocket* socket) {
  // A linear search; it finds nothing once the socket is dropped, so the lambdas above then do
  // nothing.
  for (auto& c : m_clients)
    if (c->socket.get() == socket) return c.get();
  return nullptr;
}

void RemoteServer::Drop(QWebSocket* socket) {
  const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                               [socket](const auto& c) { return c->socket.get() == socket; });
  if (it == m_clients.end()) return;
  // The socket may be inside its own signal: it is deleted once that returns.
  (*it)->socket.release()->deleteLater();
  m_clients.erase(it);
}

void RemoteServer::OnEvent(const RemoteEvent& event) {
  // Each client gets the same event, in the unit form it asked for.
  for (auto& c : m_clients) OnEventFor(*c, event);
}

void RemoteServer::OnEventFor(Client& c, const RemoteEvent& event) {
  const QJsonObject& changes = c.raw ? event.rawChanges : event.changes;
  // Once pending, later events keep merging even after unsent has fallen, so no newer change can
  // overtake the merged message.
  if (c.pending || c.unsent > m_backedUpBytes) {
    // Backed up: the latest value of each name wins, and one event carries them all.
    for (auto it = changes.begin(); it != changes.end(); ++it)
      c.pendingChanges.insert(it.key(), it.value());
    c.pending = true;
    // The merged message carries only the newest event's revision and origin. Example: events 5
    // and 6 merged give revision 6 with the origin of event 6.
    c.pendingRevision = event.revision;
    c.pendingOrigin = event.origin;
    return;
  }
  Send(c, {{QStringLiteral("type"), QStringLiteral("change")},
           {QStringLiteral("revision"), static_cast<qint64>(event.revision)},
           {QStringLiteral("origin"), event.origin},
           {QStringLiteral("changes"), changes}});
}

void RemoteServer::FlushPending(Client& c) {
  QJsonObject message{{QStringLiteral("type"), QStringLiteral("change")},
                      {QStringLiteral("revision"), static_cast<qint64>(c.pendingRevision)},
                      {QStringLiteral("origin"), c.pendingOrigin},
                      {QStringLiteral("coalesced"), true},
                      {QStringLiteral("changes"), c.pendingChanges}};
  c.pending = false;
  c.pendingChanges = {};
  Send(c, message);
}

void RemoteServer::Send(Client& c, const QJsonObject& message) {
  const QString text = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
  // sendTextMessage returns the bytes it took; they stay counted in unsent until bytesWritten
  // reports them.
  c.unsent += c.socket->sendTextMessage(text);
}

void RemoteServer::Heartbeat() {
  const qint64 now = NowMs();
  std::vector<QWebSocket*> silent;
  for (auto& c : m_clients) {
    // Example with kHeartbeatMs 15000: a client whose last pong is more than 45000 ms old counts
    // as silent.
    if (now - c->lastPongMs > 3 * kHeartbeatMs) {
      silent.push_back(c->socket.get());
    } else {
      c->socket->ping();
      // What waited for a report of written bytes goes out now at the latest.
      if (c->pending) FlushPending(*c);
    }
  }
  // Silent sockets are collected first and dropped after the loop, because Drop erases from
  // m_clients.
  for (QWebSocket* s : silent) {
    s->abort();
    Drop(s);
  }
}

}  // namespace vemora
