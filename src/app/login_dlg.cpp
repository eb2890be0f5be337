/*
 * Builds the frameless login dialog at fixed pixel positions and keeps its LoginDialogModel in
 * step with the controls. The role buttons set the role, each text change stores the password, and
 * Show switches the field between masked and plain. OK, or Return in the password field, sends
 * through the model only once the password is complete. OpenLoginDialog seeds the role from the
 * last saved choice, saves the role again after the dialog is accepted, and then tells the session
 * that the login was sent.
 */
#include "app/login_dlg.h"

#include <QPainter>
#include <QRadioButton>

#include "app/dialog_runner.h"
#include "app/message_service.h"
#include "controls/caption_controls.h"
#include "controls/language.h"
#include "controls/look.h"
#include "controls/title_strip.h"
#include "controls/tool_tips.h"
#include "controls/tra_button.h"
#include "controls/value_edit.h"
#include "pages/editor_session.h"
#include "presets/user_settings.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

constexpr int kMargin = 14;
constexpr int kDialogWidth = 300;
constexpr int kRowHeight = 24;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 26;
constexpr int kLabelWidth = 76;

}  // namespace

CLoginDlg::CLoginDlg(LoginDialogModel model, CommandSink& sink, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_model(std::move(model)),
      m_sink(sink),
      m_strip(new CDialogTitleStrip(this)),
      m_user(new QRadioButton(QStringLiteral("User"), this)),
      m_supervisor(new QRadioButton(QStringLiteral("Supervisor"), this)),
      m_password(new CHexEdit(this)),
      m_show(new CCheckBox(QStringLiteral("Show"), this)),
      m_ok(new CCVTraButton(this)),
      m_cancel(new CCVTraButton(this)) {
  // The rows stack downward from the title strip. With strip height H, the role row sits at H+14,
  // the password row at H+50, the buttons at H+92, and the dialog is H+132 high.
  const int top = kTitleStripHeight + kMargin;
  const int passwordTop = top + kRowHeight + 12;
  const int buttonTop = passwordTop + kRowHeight + 18;
  const int height = buttonTop + kButtonHeight + kMargin;
  setModal(true);
  setPalette(look::DarkPalette());
  setFixedSize(kDialogWidth, height);
  m_strip->setGeometry(0, 0, kDialogWidth, kTitleStripHeight);
  const bool chinese = IsChineseInterface();
  m_strip->SetTitle(Tr("login_dlg", "Login dialog").Q(chinese));
  m_user->setText(Tr("login_dlg", "User").Q(chinese));
  m_supervisor->setText(Tr("login_dlg", "Supervisor").Q(chinese));
  m_show->SetCaption(Tr("login_dlg", "Show").Q(chinese));
  connect(m_strip, &CDialogTitleStrip::CloseRequested, this, &QDialog::reject);

  // A filled disc in the lit colour marks the chosen role; the style's own dot is faint on the
  // dark face.
  const QString radioStyle =
      QStringLiteral(
          "QRadioButton { color: %1; } QRadioButton::indicator { width: 10px; height: "
          "10px; border-radius: 7px; border: 2px solid %1; background: %2; } "
          "QRadioButton::indicator:checked { background: %3; }")
          .arg(look::TextNormal().name(), look::WindowBackground().name(), look::StateOn().name());
  for (QRadioButton* radio : {m_user, m_supervisor}) {
    radio->setFont(look::CaptionFont(10));
    radio->setAutoExclusive(true);
    radio->setStyleSheet(radioStyle);
  }
  m_user->setGeometry(kMargin, top, 110, kRowHeight);
  m_supervisor->setGeometry(kMargin + 120, top, 130, kRowHeight);
  // These are connected before a button is checked, so the initial check also passes through
  // SetRole with the role the model already holds.
  connect(m_user, &QRadioButton::toggled, this, [this](bool on) {
    if (on) m_model.SetRole(LoginAs::User);
  });
  connect(m_supervisor, &QRadioButton::toggled, this, [this](bool on) {
    if (on) m_model.SetRole(LoginAs::Supervisor);
  });
  // The role last used is chosen again; "User" the first time.
  if (m_model.Role() == LoginAs::Unchosen) m_model.SetRole(LoginAs::User);
  (m_model.Role() == LoginAs::Supervisor ? m_supervisor : m_user)->setChecked(true);

  auto* label = new CLumoStatic(Tr("login_dlg", "Password:").Q(chinese), 0, this);
  label->setGeometry(kMargin, passwordTop, kLabelWidth, kRowHeight);
  const int fieldLeft = kMargin + kLabelWidth;
  m_password->setGeometry(fieldLeft, passwordTop, 110, kRowHeight);
  m_password->setEchoMode(QLineEdit::Password);
  m_password->SetEnterActsAsTab(false);
  // The field is filled before textChanged is connected, so the starting text is not stored a
  // second time.
  m_password->setText(QString::fromStdString(m_model.Password()));
  connect(m_password, &QLineEdit::textChanged, this,
          [this](const QString& text) { m_model.SetPassword(text.toStdString()); });
  // Return runs the same check as the OK button, so an incomplete password never closes the
  // dialog.
  connect(m_password, &QLineEdit::returnPressed, this, &CLoginDlg::OnOk);

  m_show->setGeometry(fieldLeft + 118, passwordTop, 80, kRowHeight);
  connect(m_show, &QAbstractButton::toggled, this, [this](bool show) {
    m_password->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
  });

  // right is 286. Cancel takes x 214 to 286, and OK sits 10 pixels to its left at x 132.
  const int right = kDialogWidth - kMargin;
  for (CCVTraButton* b : {m_ok, m_cancel}) {
    b->SetStretch(true);
    b->SetFace(ButtonFace::Plain);
  }
  m_ok->SetCaption(Tr("login_dlg", "OK").Q(chinese));
  m_cancel->SetCaption(Tr("login_dlg", "Cancel").Q(chinese));
  m_cancel->setGeometry(right - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
  m_ok->setGeometry(right - 2 * kButtonWidth - 10, buttonTop, kButtonWidth, kButtonHeight);
  connect(m_ok, &QAbstractButton::clicked, this, &CLoginDlg::OnOk);
  connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
  ApplyToolTips({{m_user, "login.user"},
                 {m_supervisor, "login.supervisor"},
                 {m_password, "login.password"},
                 {m_show, "login.show"},
                 {m_ok, "dialog.ok"},
                 {m_cancel, "dialog.cancel"},
                 {m_strip->CloseButton(), "dialog.close"}});
  m_password->setFocus();
}

void CLoginDlg::OnOk() {
  // On an incomplete password a message is shown and the field is selected, so the next keys
  // replace the text. The dialog stays open and nothing is sent.
  if (!m_model.PasswordComplete()) {
    Messages().ShowMessage(
        Tr("login_dlg", "The password has exactly four hexadecimal digits (0-9, A-F).")
            .Q(IsChineseInterface()));
    m_password->setFocus();
    m_password->selectAll();
    return;
  }
  // The model sends through the sink before accept, so the caller sees Accepted only after the
  // frames are queued.
  m_model.Accept(m_sink);
  accept();
}

void CLoginDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), look::WindowBackground());
  p.setPen(look::PanelBorder());
  // The rectangle is shrunk by one pixel so that its right and bottom edges fall inside the
  // widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void OpenLoginDialog(QWidget* parent, EditorSession& session, const std::string& startText) {
  LoginDialogModel model(startText);
  model.SetRole(LoginRoleFromName(ReadLastLoginRole(UserConfigDirectory())));
  CLoginDlg dialog(std::move(model), session.Link(), parent);
  // Cancel or close returns without saving the role and without telling the session.
  if (Dialogs().Run(dialog) != QDialog::Accepted) return;
  // Not being able to keep the role costs only the choice next time.
  WriteLastLoginRole(UserConfigDirectory(), LoginRoleName(dialog.Model().Role()));
  session.LoginSent();
}

}  // namespace vemora
