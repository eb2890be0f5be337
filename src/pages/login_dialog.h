#pragma once
// Logic of the login dialog `CLoginDlg`: "User" or "Supervisor" and a hexadecimal password.
// The editor does not check the password; the processor does and reports its lock again.
#include <string>
#include <string_view>

#include "link/command_sink.h"
#include "model/param_map.h"

namespace vemora {

enum class LoginAs { Unchosen, User, Supervisor };

// "User" or "Supervisor", as the user settings keep the role; empty for Unchosen.
std::string LoginRoleName(LoginAs role);
// The role of a kept name; Unchosen for anything else.
LoginAs LoginRoleFromName(std::string_view name);

class LoginDialogModel {
 public:
  // `startText` is what the password field shows when the dialog opens.
  explicit LoginDialogModel(std::string startText = {});

  LoginAs Role() const { return m_role; }
  void SetRole(LoginAs role) { m_role = role; }
  const std::string& Password() const { return m_password; }
  // Hex digits only, at most 16 (the entry field's own rule); other text is refused.
  bool SetPassword(std::string_view text);
  // The processor takes exactly four digits; anything else is refused before it is sent.
  bool PasswordComplete() const;

  // "OK": 1544 for "User", 1546 otherwise (no choice included), one character value a word.
  LongCommand Command() const;
  void Accept(CommandSink& sink) const { sink.SendLongCommand(Command()); }

 private:
  LoginAs m_role = LoginAs::Unchosen;
  std::string m_password;
};

}  // namespace vemora
