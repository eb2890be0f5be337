/*
 * Maps login roles to and from their kept names, and holds the dialog's role and password, which
 * Command packs with the role's code into one long command.
 */
#include "pages/login_dialog.h"

#include <utility>

#include "presets/login_password.h"

namespace vemora {

std::string LoginRoleName(LoginAs role) {
  switch (role) {
    case LoginAs::User:
      return "User";
    case LoginAs::Supervisor:
      return "Supervisor";
    case LoginAs::Unchosen:
      break;
  }
  return {};
}

LoginAs LoginRoleFromName(std::string_view name) {
  if (name == "User") return LoginAs::User;
  if (name == "Supervisor") return LoginAs::Supervisor;
  return LoginAs::Unchosen;
}

bool LoginDialogModel::PasswordComplete() const {
  return m_password.size() == static_cast<std::size_t>(kPasswordDigits);
}

LoginDialogModel::LoginDialogModel(std::string startText) {
  // Start text the entry would refuse leaves the password empty.
  if (!SetPassword(startText)) m_password.clear();
}

bool LoginDialogModel::SetPassword(std::string_view text) {
  if (!IsPasswordEntryText(text)) return false;
  m_password = std::string(text);
  return true;
}

LongCommand LoginDialogModel::Command() const {
  const LoginWords w = PasswordWords(m_password);
  // Unchosen takes the Supervisor code too; only an explicit User choice gives kLoginUserCode.
  const int code = m_role == LoginAs::User ? kLoginUserCode : kLoginSupervisorCode;
  return Long4(code, w[0], w[1], w[2], w[3]);
}

}  // namespace vemora
