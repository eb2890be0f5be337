#pragma once
// Tokens that let a remote client in, each with a name and a role. A token is shown once, when
// it is made; the store keeps only a salted SHA-256 of it, in the user's configuration folder,
// written through the safe-file layer.
#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "remote/remote_api.h"

namespace vemora {

struct StoredToken {
  QString name;
  RemoteRole role = RemoteRole::Viewer;
  QByteArray salt;  // hex
  QByteArray hash;  // hex of SHA-256(salt bytes + token)
};

class AccessTokens {
 public:
  // "remote-tokens.json" in the user's configuration folder.
  static QString DefaultPath();

  // A missing file is an empty store; false, with the reason, for one that cannot be read or
  // is no token store (nothing is then written over it).
  bool Load(const QString& path, QString* error);
  bool Save(const QString& path, QString* error) const;

  bool Empty() const { return m_tokens.empty(); }
  const std::vector<StoredToken>& Tokens() const { return m_tokens; }
  // A fresh random token under `name` (replacing one of that name); empty for a bad name.
  QString Add(const QString& name, RemoteRole role);
  bool Revoke(const QString& name);
  // The role of the token, comparing every stored hash in constant time.
  std::optional<RemoteRole> Check(const QByteArray& token) const;

  // The highest value an operator may set, by value name, in page units (set by an admin).
  const std::map<std::string, double>& Maximums() const { return m_maximums; }
  void SetMaximum(const std::string& name, double value) { m_maximums[name] = value; }
  bool ClearMaximum(const std::string& name) { return m_maximums.erase(name) > 0; }

  // Names are 1..64 of letters, digits, '-', '_' and '.'.
  static bool ValidName(const QString& name);

 private:
  std::vector<StoredToken> m_tokens;
  std::map<std::string, double> m_maximums;
};

}  // namespace vemora
