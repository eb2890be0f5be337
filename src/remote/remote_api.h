#pragma once
// The remote API of an editor session, without sockets: a request (method, path, query, body
// and the caller's role) in, a status and a JSON answer out. Every write is one edit group
// through the session's editor with origin Remote, so it is limited, sent, in the history and
// announced with its revision like any other change. The HTTP layer only routes to it.
#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pages/editor_session.h"
#include "presets/name_codec.h"

namespace vemora {

enum class RemoteRole : uint8_t { Viewer, Operator, Admin };
const char* RoleName(RemoteRole role);
bool RoleFromName(const QString& name, RemoteRole& role);
// Whether an operator may set the parameter: output volumes and mutes, the microphone and
// music levels, the echo and reverb levels.
bool OperatorMaySet(const ParamRef& ref);

constexpr int kMaxRequestBody = 64 * 1024;
constexpr int kMaxEchoedChars = 64;  // of anything a client sent that an answer quotes

// Cut to kMaxEchoedChars, for quoting in an answer.
QString Echoed(const QString& text);

struct RemoteRequest {
  QByteArray method;  // "GET", "PATCH", ...
  QString path;       // decoded, without the query
  bool raw = false;   // ?raw=1: integer codes instead of page units
  QByteArray body;
  RemoteRole role = RemoteRole::Admin;
};

struct RemoteReply {
  int status = 200;
  QJsonObject body;
};

// Every route: method and path pattern ("{name}", "{n}" are parts of the path).
struct RemoteRoute {
  const char* method;
  const char* path;
};
const std::vector<RemoteRoute>& RemoteRoutes();

// One applied group as the events tell it.
struct RemoteEvent {
  uint64_t revision = 0;
  QString origin;
  QJsonObject changes;     // page units
  QJsonObject rawChanges;  // codes
};

class RemoteApi : public QObject {
  Q_OBJECT

 public:
  static constexpr std::size_t kEventRing = 512;

  // The session must outlive the API.
  RemoteApi(EditorSession& session, std::shared_ptr<const PresetNameCodec> codec,
            QObject* parent = nullptr);

  RemoteReply Handle(const RemoteRequest& request);

  // The highest values an operator may set, by name in page units; an operator's group with a
  // value above one is refused whole (403). False, with the reason, for a name that is no
  // single number or a value of the wrong type; nothing changes then.
  bool SetOperatorMaximums(const std::map<std::string, double>& maximums, QString* error);

  // The whole setup as {revision, params}.
  QJsonObject Snapshot(bool raw) const;
  // The events after `revision`, when the ring still holds every one of them.
  bool EventsSince(uint64_t revision, std::vector<RemoteEvent>& out) const;
  uint64_t Revision() const;

 signals:
  // After each applied group of any origin.
  void eventReady(const vemora::RemoteEvent& event);

 private:
  RemoteReply GetSetup(const RemoteRequest& r) const;
  RemoteReply GetParam(const RemoteRequest& r, const QString& name) const;
  RemoteReply GetStatus() const;
  RemoteReply GetPresets() const;
  RemoteReply GetDiff(const RemoteRequest& r) const;
  RemoteReply PatchSetup(const RemoteRequest& r);
  RemoteReply StepHistory(const RemoteRequest& r, bool forward);
  RemoteReply Recall(const RemoteRequest& r, const QString& memory);
  RemoteReply OpenApi() const;
  // 409 while the processor takes nothing (locked) or a paced push runs; else status 0.
  RemoteReply Busy() const;
  void OnChange(const SetupChange& change);

  EditorSession& m_session;
  std::shared_ptr<const PresetNameCodec> m_codec;
  std::deque<RemoteEvent> m_ring;
  struct Maximum {
    ParamRef ref;
    int field;
    int32_t code;
    std::string name;
  };
  std::vector<Maximum> m_maximums;
};

// The OpenAPI description kept beside the code (compiled in).
QByteArray OpenApiDocument();

}  // namespace vemora
