/*
 * Keeps remote access tokens as name, role, salt and hash, never the token itself. Add draws a
 * random token and a random salt, stores the lowercase hex SHA-256 of the salt bytes followed by
 * the token, and returns the token once. Check hashes a presented token with each entry's salt and
 * compares the result with the stored hash. Load and Save move the whole store, tokens and
 * per-name maximums, as a JSON object with "tokens" and "maximums". Load empties the store before
 * it starts and again on any failure.
 */
#include "remote/access_tokens.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <algorithm>
#include <string>

#include "presets/safe_file.h"
#include "presets/user_settings.h"

namespace vemora {

namespace {

// 32 bytes in unpadded base64url are 43 characters, so a token is "vmr_" plus 43 characters.
constexpr int kTokenBytes = 32;
// 16 salt bytes become 32 hex characters, the length Load's IsHex check requires.
constexpr int kSaltBytes = 16;
// A SHA-256 digest is 32 bytes, which is 64 hex characters.
constexpr int kHashHexChars = 64;

// Each byte is drawn separately from the system generator; bounded(256) gives 0..255.
QByteArray RandomBytes(int count) {
  QByteArray bytes(count, '\0');
  QRandomGenerator* gen = QRandomGenerator::system();
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<char>(gen->bounded(256));
  return bytes;
}

// The salt is stored as hex but hashed as its raw bytes, ahead of the token. toHex yields
// lowercase, which is what IsHex accepts.
QByteArray HashOf(const QByteArray& saltHex, const QByteArray& token) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  h.addData(QByteArray::fromHex(saltHex));
  h.addData(token);
  return h.result().toHex();
}

// Equal lengths are compared byte by byte without an early end.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
  // Only a difference in length returns early. HashOf always yields 64 characters and Load
  // requires 64, so stored and computed hashes are always the same length.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (int i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  return diff == 0;
}

// Lowercase only, matching toHex output; uppercase hex in the file makes the entry count as
// damaged.
bool IsHex(const QByteArray& s, int size) {
  if (s.size() != size) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

QString AccessTokens::DefaultPath() {
  return QDir(UserConfigDirectory()).filePath(QStringLiteral("remote-tokens.json"));
}

bool AccessTokens::ValidName(const QString& name) {
  if (name.isEmpty() || name.size() > 64) return false;
  for (QChar c : name) {
    const char16_t u = c.unicode();
    const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                    u == '-' || u == '_' || u == '.';
    if (!ok) return false;
  }
  return true;
}

bool AccessTokens::Load(const QString& path, QString* error) {
  // Clearing first means a missing file leaves an empty store rather than the previous contents.
  m_tokens.clear();
  m_maximums.clear();
  std::string bytes;
  const FileResult read = ReadFileBytes(path.toStdString(), FileKind::UserSettings, bytes);
  if (read.problem == FileProblem::Missing) return true;
  // Entries pushed before the failure are dropped too, so a failed Load never leaves a partial
  // store.
  auto fail = [&](const QString& why) {
    if (error != nullptr) *error = path + QStringLiteral(": ") + why;
    m_tokens.clear();
    m_maximums.clear();
    return false;
  };
  if (!read.Ok()) return fail(QString::fromStdString(read.Reason(false)));
  // Unparsable text gives a null document: isObject fails and the file is reported as no token
  // store.
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(bytes));
  const QJsonValue list = doc.object().value(QStringLiteral("tokens"));
  if (!doc.isObject() || !list.isArray()) return fail(QStringLiteral("not a token store"));
  // An element that is not an object becomes an empty object, so it fails the name check as a
  // damaged entry.
  for (const QJsonValue& v : list.toArray()) {
    const QJsonObject o = v.toObject();
    StoredToken t;
    t.name = o.value(QStringLiteral("name")).toString();
    t.salt = o.value(QStringLiteral("salt")).toString().toLatin1();
    t.hash = o.value(QStringLiteral("sha256")).toString().toLatin1();
    // The role must be one RoleFromName knows; the salt must be 32 hex characters and the hash 64.
    if (!ValidName(t.name) || !RoleFromName(o.value(QStringLiteral("role")).toString(), t.role) ||
        !IsHex(t.salt, kSaltBytes * 2) || !IsHex(t.hash, kHashHexChars)) {
      return fail(QStringLiteral("a token entry is damaged"));
    }
    m_tokens.push_back(t);
  }
  // An absent or non-object "maximums" reads as empty, so there are then no maximums; any value
  // present must be a number.
  const QJsonObject maximums = doc.object().value(QStringLiteral("maximums")).toObject();
  for (auto it = maximums.begin(); it != maximums.end(); ++it) {
    if (!it.value().isDouble()) return fail(QStringLiteral("a maximum is no number"));
    m_maximums[it.key().toStdString()] = it.value().toDouble();
  }
  return true;
}

bool AccessTokens::Save(const QString& path, QString* error) const {
  QJsonArray list;
  for (const StoredToken& t : m_tokens) {
    list.append(QJsonObject{{QStringLiteral("name"), t.name},
                            {QStringLiteral("role"), QLatin1String(RoleName(t.role))},
                            {QStringLiteral("salt"), QString::fromLatin1(t.salt)},
                            {QStringLiteral("sha256"), QString::fromLatin1(t.hash)}});
  }
  QJsonObject maximums;
  for (const auto& [name, value] : m_maximums) maximums.insert(QString::fromStdString(name), value);
  // The file shape is {"tokens":[{name, role, salt, sha256}...], "maximums":{name: number}}.
  const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("tokens"), list},
                                                     {QStringLiteral("maximums"), maximums}})
                               .toJson();
  // The folder is made first so that a first save into a fresh configuration folder can be
  // written; any remaining problem shows up as the write's reason.
  QDir().mkpath(QFileInfo(path).absolutePath());
  const FileResult written =
      WriteFileBytes(path.toStdString(), std::string_view(bytes.constData(), bytes.size()));
  if (!written.Ok()) {
    if (error != nullptr)
      *error = path + QStringLiteral(": ") + QString::fromStdString(written.Reason(false));
    return false;
  }
  return true;
}

QString AccessTokens::Add(const QString& name, RemoteRole role) {
  if (!ValidName(name)) return {};
  // Removing the old entries first means Add never leaves two entries under this name.
  Revoke(name);
  const QByteArray token =
      "vmr_" + RandomBytes(kTokenBytes)
                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  StoredToken t;
  t.name = name;
  t.role = role;
  t.salt = RandomBytes(kSaltBytes).toHex();
  t.hash = HashOf(t.salt, token);
  m_tokens.push_back(t);
  // The token exists only in this return value; the store keeps its salt and hash.
  return QString::fromLatin1(token);
}

bool AccessTokens::Revoke(const QString& name) {
  const auto before = m_tokens.size();
  m_tokens.erase(std::remove_if(m_tokens.begin(), m_tokens.end(),
                                [&](const StoredToken& t) { return t.name == name; }),
                 m_tokens.end());
  // True when at least one entry had the name; every entry with that name is removed.
  return m_tokens.size() != before;
}

std::optional<RemoteRole> AccessTokens::Check(const QByteArray& token) const {
  std::optional<RemoteRole> role;
  for (const StoredToken& t : m_tokens) {
    // Every entry is hashed and compared, so the time taken tells nothing of which matched.
    if (SameBytes(HashOf(t.salt, token), t.hash) && !role) role = t.role;
  }
  return role;
}

}  // namespace vemora
