#pragma once
// Login dialog `CLoginDlg`: "User" or "Supervisor" and the password the processor checks. The
// password field is masked unless the user asks to see it.
#include <QDialog>

#include "link/command_sink.h"
#include "pages/login_dialog.h"

class QRadioButton;

namespace vemora {

class CCheckBox;
class CCVTraButton;
class CDialogTitleStrip;
class CHexEdit;
class EditorSession;

class CLoginDlg : public QDialog {
  Q_OBJECT
 public:
  CLoginDlg(LoginDialogModel model, CommandSink& sink, QWidget* parent = nullptr);

  const LoginDialogModel& Model() const { return m_model; }
  CDialogTitleStrip* TitleStrip() const { return m_strip; }
  QRadioButton* UserButton() const { return m_user; }
  QRadioButton* SupervisorButton() const { return m_supervisor; }
  CHexEdit* PasswordField() const { return m_password; }
  CCheckBox* ShowToggle() const { return m_show; }
  CCVTraButton* OkButton() const { return m_ok; }
  CCVTraButton* CancelButton() const { return m_cancel; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnOk();

  LoginDialogModel m_model;
  CommandSink& m_sink;
  CDialogTitleStrip* m_strip;
  QRadioButton* m_user;
  QRadioButton* m_supervisor;
  CHexEdit* m_password;
  CCheckBox* m_show;
  CCVTraButton* m_ok;
  CCVTraButton* m_cancel;
};

// The session's login request: the dialog, its password field starting with `startText`.
void OpenLoginDialog(QWidget* parent, EditorSession& session, const std::string& startText);

}  // namespace vemora
