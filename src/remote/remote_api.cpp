/*
 * Turns a request with no socket attached into a status and a JSON body. Handle first checks the
 * body size, then walks the route table with Match, refuses writes from the viewer role and sends
 * the request to one reader or writer. The writers (PatchSetup, StepHistory, Recall) ask Busy
 * before changing anything, so a locked processor or a running paced push answers 409. PatchSetup
 * checks every name and value first, then builds one edit group, adds any gang partners and
 * applies the group through the session's editor with origin Remote. Every applied group, whatever
 * its origin, reaches OnChange through the editor's setupChanged signal; OnChange keeps a ring of
 * events in both unit forms for EventsSince and emits eventReady.
 */
#include "remote/remote_api.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>
#include <algorithm>
#include <string>

#include "link/device_link.h"
#include "pages/page_host.h"
#include "pages/preset_memory.h"
#include "remote/param_names.h"

namespace vemora {

namespace {

// The field, when given, is quoted through Echoed, so a long client string is cut to
// kMaxEchoedChars in the answer.
RemoteReply Error(int status, const QString& message, const QString& field = {}) {
  QJsonObject body{{QStringLiteral("error"), message}};
  if (!field.isEmpty()) body.insert(QStringLiteral("field"), Echoed(field));
  return {status, body};
}

// Any method other than GET counts as a write; Handle asks this only after a route's method
// matched, so in practice it applies to the PATCH and POST routes.
bool IsWrite(const QByteArray& method) {
  return method != "GET";
}

// The path's parts when it matches the pattern, with "{…}" parts taken as they come.
bool Match(const QString& pattern, const QString& path, QStringList& args) {
  // Both sides are split on '/' and must have the same number of parts. Example:
  // "/api/v1/presets/3/recall" splits into 6 parts (the leading empty one included), as does the
  // pattern, and yields args ["3"].
  const QStringList p = pattern.split('/');
  const QStringList s = path.split('/');
  if (p.size() != s.size()) return false;
  QStringList found;
  for (int i = 0; i < p.size(); ++i) {
    if (p[i].startsWith('{')) {
      // An empty part, as from a trailing or doubled slash, never fills a placeholder:
      // "/api/v1/params/" has the right part count but fails here.
      if (s[i].isEmpty()) return false;
      found.append(s[i]);
    } else if (p[i] != s[i]) {
      return false;
    }
  }
  // args is written only on a match, so a failed try leaves it as it was; Handle reads it only
  // right after a match.
  args = found;
  return true;
}

// Reads each ref's current value once and inserts one entry for each remote name mapped to that
// ref, so one multi-field parameter may give several keys; a ref listed twice only rewrites the
// same keys.
QJsonObject ChangesOf(const SetupEditor& editor, const std::vector<ParamRef>& refs, bool raw) {
  QJsonObject changes;
  for (const ParamRef& ref : refs) {
    const ParamValue value = editor.Value(ref);
    for (const RemoteName* n : RemoteNamesOf(ref))
      changes.insert(QString::fromStdString(n->name), RemoteValue(*n, value, raw));
  }
  return changes;
}

}  // namespace

const char* RoleName(RemoteRole role) {
  switch (role) {
    case RemoteRole::Viewer:
      return "viewer";
    case RemoteRole::Operator:
      return "operator";
    case RemoteRole::Admin:
      return "admin";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

// Compares against RoleName, so only the exact lowercase names are accepted; on no match `role` is
// left untouched.
bool RoleFromName(const QString& name, RemoteRole& role) {
  for (RemoteRole r : {RemoteRole::Viewer, RemoteRole::Operator, RemoteRole::Admin}) {
    if (name == QLatin1String(RoleName(r))) {
      role = r;
      return true;
    }
  }
  return false;
}

// An allow list: every parameter not named here falls to default and is refused. For the three
// indexed kinds, only the two sub-indices listed for each pass.
bool OperatorMaySet(const ParamRef& ref) {
  switch (ref.param) {
    case Param::OutputVolume:
    case Param::OutputMute:
    case Param::MicEffectLevel:
      return true;
    case Param::SourceLevel:
      return ref.a == kSourceMic || ref.a == kSourceMusic;
    case Param::EchoParam:
      return ref.a == kEchoLeftGain || ref.a == kEchoRightGain;
    case Param::ReverbParam:
      return ref.a == kReverbDirect || ref.a == kReverbWet;
    default:
      return false;
  }
}

// Example with kMaxEchoedChars 64: a 70-character key becomes its first 64 characters plus an
// ellipsis, 65 in all; 64 or fewer pass unchanged.
QString Echoed(const QString& text) {
  return text.size() <= kMaxEchoedChars ? text : text.left(kMaxEchoedChars) + QStringLiteral("…");
}

// Order counts in Handle: the first route whose path and method both match wins. A path that
// matches under another method makes the fall-through answer 405.
const std::vector<RemoteRoute>& RemoteRoutes() {
  static const std::vector<RemoteRoute> routes = {
      {"GET", "/api/v1/setup"},         {"PATCH", "/api/v1/setup"},
      {"GET", "/api/v1/params/{name}"}, {"GET", "/api/v1/status"},
      {"GET", "/api/v1/presets"},       {"POST", "/api/v1/presets/{n}/recall"},
      {"GET", "/api/v1/diff"},          {"POST", "/api/v1/undo"},
      {"POST", "/api/v1/redo"},         {"GET", "/api/v1/openapi.json"},
      {"GET", "/api/v1/events"},
  };
  return routes;
}

// Returns an empty array when the compiled-in resource cannot be opened; OpenApi turns that into a
// 500 because it parses to no object.
QByteArray OpenApiDocument() {
  QFile file(QStringLiteral(":/remote/openapi.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

RemoteApi::RemoteApi(EditorSession& session, std::shared_ptr<const PresetNameCodec> codec,
                     QObject* parent)
    : QObject(parent), m_session(session), m_codec(std::move(codec)) {
  // Every group the editor applies, remote or not, reaches OnChange and from there the event ring
  // and eventReady.
  connect(&m_session.Editor(), &SetupEditor::setupChanged, this, &RemoteApi::OnChange);
}

uint64_t RemoteApi::Revision() const {
  return m_session.Editor().Revision();
}

// Parses into a local vector and replaces m_maximums only when every entry parsed, so one bad
// entry keeps the former maximums.
bool RemoteApi::SetOperatorMaximums(const std::map<std::string, double>& maximums, QString* error) {
  std::vector<Maximum> parsed;
  for (const auto& [name, value] : maximums) {
    const RemoteName* n = FindRemoteName(name);
    // A single value is either a name for one field of a parameter (field >= 0) or a whole
    // parameter of kind Value.
    const bool single =
        n != nullptr && (n->field >= 0 || Info(n->ref.param).kind == ParamKind::Value);
    ParamValue v;
    QString why;
    // The short-circuit keeps *n from being used for an unknown name. Parsing runs with raw false,
    // so maximums are given in page units and stored as the code they convert to.
    if (!single || !ParseRemoteValue(*n, QJsonValue(value), false, v, &why)) {
      if (error != nullptr) {
        *error = QStringLiteral("maximum of %1: ").arg(Echoed(QString::fromStdString(name))) +
                 (single ? why : QStringLiteral("no single value of that name"));
      }
      return false;
    }
    // A whole-parameter name has field -1, which maps to field 0 here; its code is then v.f[0].
    const int field = std::max(n->field, 0);
    parsed.push_back({n->ref, field, v.f[field], name});
  }
  m_maximums = std::move(parsed);
  return true;
}

RemoteReply RemoteApi::Handle(const RemoteRequest& r) {
  // The size check comes before routing, so an oversize body gets 413 whatever its path or role.
  if (r.body.size() > kMaxRequestBody)
    return Error(413, QStringLiteral("body over %1 bytes").arg(kMaxRequestBody));
  QStringList args;
  bool pathKnown = false;
  for (const RemoteRoute& route : RemoteRoutes()) {
    if (!Match(QLatin1String(route.path), r.path, args)) continue;
    pathKnown = true;
    // A path matched under another method stays marked known, so the end answers 405 rather than
    // 404.
    if (r.method != route.method) continue;
    // This check follows the method match, so a viewer sending a method with no route still gets
    // 405 or 404, not 403.
    if (IsWrite(r.method) && r.role == RemoteRole::Viewer)
      return Error(403, QStringLiteral("the viewer role reads only"));
    const QString path = QLatin1String(route.path);
    if (path == QLatin1String("/api/v1/setup"))
      return r.method == "GET" ? GetSetup(r) : PatchSetup(r);
    if (path == QLatin1String("/api/v1/params/{name}")) return GetParam(r, args[0]);
    if (path == QLatin1String("/api/v1/status")) return GetStatus();
    if (path == QLatin1String("/api/v1/presets")) return GetPresets();
    if (path == QLatin1String("/api/v1/presets/{n}/recall")) return Recall(r, args[0]);
    if (path == QLatin1String("/api/v1/diff")) return GetDiff(r);
    if (path == QLatin1String("/api/v1/undo")) return StepHistory(r, false);
    if (path == QLatin1String("/api/v1/redo")) return StepHistory(r, true);
    if (path == QLatin1String("/api/v1/openapi.json")) return OpenApi();
    // This route matches an ordinary request only; a WebSocket upgrade for it is taken by the
    // server layer before reaching Handle.
    if (path == QLatin1String("/api/v1/events"))
      return Error(400, QStringLiteral("events are a WebSocket: ask for an upgrade"));
  }
  if (pathKnown) return Error(405, QStringLiteral("method not allowed here"));
  return Error(404, QStringLiteral("no such resource"), r.path);
}

// Every known remote name with its current value, together with the revision those values belong
// to.
QJsonObject RemoteApi::Snapshot(bool raw) const {
  const SetupEditor& editor = m_session.Editor();
  QJsonObject params;
  for (const RemoteName& n : RemoteNames())
    params.insert(QString::fromStdString(n.name), RemoteValue(n, editor.Value(n.ref), raw));
  return {{QStringLiteral("revision"), static_cast<qint64>(editor.Revision())},
          {QStringLiteral("params"), params}};
}

RemoteReply RemoteApi::GetSetup(const RemoteRequest& r) const {
  return {200, Snapshot(r.raw)};
}

RemoteReply RemoteApi::GetParam(const RemoteRequest& r, const QString& name) const {
  const RemoteName* n = FindRemoteName(name.toStdString());
  // The unknown name is quoted cut by Error; on success it is a known name and is returned as
  // given.
  if (n == nullptr) return Error(404, QStringLiteral("unknown name"), name);
  const SetupEditor& editor = m_session.Editor();
  return {200,
          {{QStringLiteral("revision"), static_cast<qint64>(editor.Revision())},
           {QStringLiteral("name"), name},
           {QStringLiteral("value"), RemoteValue(*n, editor.Value(n->ref), r.raw)}}};
}

RemoteReply RemoteApi::GetStatus() const {
  DeviceLink& link = m_session.Link();
  QJsonObject body{
      {QStringLiteral("revision"), static_cast<qint64>(Revision())},
      {QStringLiteral("connection"), QLatin1String(ConnectionStateName(link.Connection()))},
      {QStringLiteral("connected"), link.MainConnected()},
      {QStringLiteral("syncing"), link.SyncInProgress()},
      {QStringLiteral("locked"), m_session.State().lock.state != 0},
      {QStringLiteral("taskRunning"), m_session.TaskRunning()},
      {QStringLiteral("canUndo"), m_session.CanUndo()},
      {QStringLiteral("canRedo"), m_session.CanRedo()},
  };
  // "task" is present only while a task runs, beside the always-present taskRunning flag.
  if (m_session.TaskRunning())
    body.insert(QStringLiteral("task"), QString::fromStdString(m_session.TaskName()));
  return {200, body};
}

RemoteReply RemoteApi::GetPresets() const {
  QJsonArray list;
  for (const PresetRow& row :
       PresetRows(m_session.State(), m_session.Link().UsbConnected(), *m_codec, true)) {
    // The memory number is the row id read as an integer.
    list.append(QJsonObject{{QStringLiteral("memory"), std::stoi(row.id)},
                            {QStringLiteral("name"), QString::fromStdString(row.name)},
                            {QStringLiteral("factory"), row.factory}});
  }
  return {200, {{QStringLiteral("presets"), list}}};
}

RemoteReply RemoteApi::GetDiff(const RemoteRequest& r) const {
  QJsonArray list;
  const EditorState& state = m_session.State();
  for (const ParamRef& ref : m_session.DifferingFromProcessor()) {
    const ParamValue working = vemora::GetParam(state, ref);
    const ParamValue reported = vemora::GetParam(state.processor, ref);
    for (const RemoteName* n : RemoteNamesOf(ref)) {
      // A one-field name is skipped when that field agrees between setup and processor, since the
      // ref may differ only in another field; a whole-parameter name (field -1) is always listed.
      if (n->field >= 0 && working.f[n->field] == reported.f[n->field]) continue;
      list.append(QJsonObject{{QStringLiteral("name"), QString::fromStdString(n->name)},
                              {QStringLiteral("setup"), RemoteValue(*n, working, r.raw)},
                              {QStringLiteral("processor"), RemoteValue(*n, reported, r.raw)}});
    }
  }
  return {200,
          {{QStringLiteral("revision"), static_cast<qint64>(Revision())},
           {QStringLiteral("differences"), list}}};
}

RemoteReply RemoteApi::Busy() const {
  // The lock is checked first, so a locked processor reports the lock even while a task runs.
  // Status 0 tells the caller to go on.
  if (m_session.State().lock.state != 0)
    return Error(409, QStringLiteral("the processor is locked: it takes nothing until a login"));
  if (m_session.TaskRunning()) return Error(409, QStringLiteral("a paced push is running"));
  return {0, {}};
}

RemoteReply RemoteApi::PatchSetup(const RemoteRequest& r) {
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(r.body, &parseError);
  // A parse error and valid JSON that is not an object (an array, say) both get the same 400.
  if (parseError.error != QJsonParseError::NoError || !doc.isObject())
    return Error(400, QStringLiteral("the body is no JSON object"));
  const QJsonValue changesValue = doc.object().value(QStringLiteral("changes"));
  if (!changesValue.isObject())
    return Error(400, QStringLiteral("an object of changes expected"), QStringLiteral("changes"));
  const QJsonObject changes = changesValue.toObject();
  if (changes.isEmpty()) return Error(400, QStringLiteral("no changes"), QStringLiteral("changes"));

  // Every change is checked before any is applied: the group is taken whole or not at all.
  SetupEditor& editor = m_session.Editor();
  // One slot per parameter, seeded with its current value: several names for fields of one
  // parameter parse into the same slot, and fields not named keep their present value.
  std::vector<std::pair<ParamRef, ParamValue>> values;
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    const RemoteName* n = FindRemoteName(it.key().toStdString());
    if (n == nullptr) return Error(400, QStringLiteral("unknown name"), it.key());
    if (r.role == RemoteRole::Operator && !OperatorMaySet(n->ref))
      return Error(403, QStringLiteral("outside the operator role"), it.key());
    auto slot = std::find_if(values.begin(), values.end(),
                             [&](const auto& v) { return v.first == n->ref; });
    if (slot == values.end()) {
      values.emplace_back(n->ref, editor.Value(n->ref));
      slot = values.end() - 1;
    }
    QString error;
    // Any failure returns before anything is applied, so the group is taken whole or not at all.
    if (!ParseRemoteValue(*n, it.value(), r.raw, slot->second, &error))
      return Error(400, Echoed(error), it.key());
  }
  // Only operators are checked against the maximums. The value is compared after LimitToRange, so
  // one the editor would clamp to the maximum or below passes.
  if (r.role == RemoteRole::Operator) {
    for (const Maximum& m : m_maximums) {
      for (const auto& [ref, value] : values) {
        if (ref == m.ref && LimitToRange(ref, value).f[m.field] > m.code) {
          return Error(403, QStringLiteral("above the maximum an admin set"),
                       QString::fromStdString(m.name));
        }
      }
    }
  }
  // Busy comes after validation, so a malformed request gets 400 or 403 even while the processor
  // is locked.
  const RemoteReply busy = Busy();
  if (busy.status != 0) return busy;

  EditGroup group;
  for (const auto& [ref, value] : values) group.edits.push_back(editor.Change(ref, value));
  // A ganged output channel takes its gang along, as an edit on its page does: the processor
  // copies the frame, the partners' values follow here without one.
  for (const auto& [ref, value] : values) {
    // Gang shares are computed from the limited value. A partner the request named itself keeps
    // its own value rather than the share.
    for (const Edit& share : GangShareOf(editor, ref, LimitToRange(ref, value)).edits) {
      const bool asked = std::any_of(values.begin(), values.end(),
                                     [&](const auto& v) { return v.first == share.ref; });
      if (!asked) group.edits.push_back(share);
    }
  }
  // Apply returns each field it had to clamp, which the answer lists with the asked and the used
  // value.
  const std::vector<LimitedField> limited = editor.Apply(group, Origin::Remote);
  QJsonArray limitedList;
  for (const LimitedField& l : limited) {
    limitedList.append(QJsonObject{
        {QStringLiteral("name"), QString::fromStdString(RemoteFieldName(l.ref, l.field))},
        {QStringLiteral("asked"), RemoteFieldValue(l.ref, l.field, l.asked, r.raw)},
        {QStringLiteral("used"), RemoteFieldValue(l.ref, l.field, l.used, r.raw)}});
  }
  // The refs include gang partners, so the answer reports their new values too.
  std::vector<ParamRef> refs;
  for (const Edit& e : group.edits) refs.push_back(e.ref);
  return {200,
          {{QStringLiteral("revision"), static_cast<qint64>(editor.Revision())},
           {QStringLiteral("changes"), ChangesOf(editor, refs, r.raw)},
           {QStringLiteral("limited"), limitedList}}};
}

RemoteReply RemoteApi::StepHistory(const RemoteRequest& r, bool forward) {
  const RemoteReply busy = Busy();
  if (busy.status != 0) return busy;
  // A failed step (empty history) answers 409 and changes nothing.
  const bool stepped = forward ? m_session.Redo() : m_session.Undo();
  if (!stepped)
    return Error(409,
                 forward ? QStringLiteral("nothing to redo") : QStringLiteral("nothing to undo"));
  // After a step, the group LastGroup returns gives the refs whose values the answer reports as
  // they are now.
  const EditGroup& last = m_session.Editor().LastGroup();
  std::vector<ParamRef> refs;
  for (const Edit& e : last.edits) refs.push_back(e.ref);
  return {200,
          {{QStringLiteral("revision"), static_cast<qint64>(Revision())},
           {QStringLiteral("changes"), ChangesOf(m_session.Editor(), refs, r.raw)}}};
}

RemoteReply RemoteApi::Recall(const RemoteRequest&, const QString& memory) {
  bool ok = false;
  const int n = memory.toInt(&ok);
  // Example: "3" is recalled; "0", "x" or a number above kRecallMemoryCount answer 400 naming
  // field n.
  if (!ok || n < 1 || n > kRecallMemoryCount)
    return Error(400, QStringLiteral("memory 1..%1 expected").arg(kRecallMemoryCount),
                 QStringLiteral("n"));
  const RemoteReply busy = Busy();
  if (busy.status != 0) return busy;
  RecallMemory(m_session.Editor().Sink(), n);
  // The answer only confirms the memory number and carries no revision.
  return {200, {{QStringLiteral("recalled"), n}}};
}

RemoteReply RemoteApi::OpenApi() const {
  const QJsonDocument doc = QJsonDocument::fromJson(OpenApiDocument());
  if (!doc.isObject()) return Error(500, QStringLiteral("the API description is missing"));
  return {200, doc.object()};
}

void RemoteApi::OnChange(const SetupChange& change) {
  RemoteEvent event;
  event.revision = change.revision;
  event.origin = QLatin1String(OriginName(change.origin));
  // Both unit forms are built now, while the values are those of this revision, so each event
  // client can later take the form it asked for.
  event.changes = ChangesOf(m_session.Editor(), change.refs, false);
  event.rawChanges = ChangesOf(m_session.Editor(), change.refs, true);
  m_ring.push_back(event);
  while (m_ring.size() > kEventRing) m_ring.pop_front();
  emit eventReady(event);
}

// Example: now 10 and the ring holding 7..10: since 6 yields 7..10 and true; since 5 fails because
// 6 is gone; since 10 is true with nothing; since 11 is false.
bool RemoteApi::EventsSince(uint64_t revision, std::vector<RemoteEvent>& out) const {
  out.clear();
  const uint64_t now = Revision();
  if (revision > now) return false;
  if (revision == now) return true;
  // The ring must hold revision + 1 onwards without a gap.
  if (m_ring.empty() || m_ring.front().revision > revision + 1) return false;
  for (const RemoteEvent& e : m_ring)
    if (e.revision > revision) out.push_back(e);
  // Also false when the collected events do not reach from revision + 1 up to the present
  // revision.
  return !out.empty() && out.front().revision == revision + 1 && out.back().revision == now;
}

}  // namespace vemora
