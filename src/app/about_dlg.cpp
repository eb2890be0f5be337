/*
 * Builds the About dialog from texts picked by AboutTextsFor in the interface language. Three
 * centred labels are stacked above a single OK button, the description wraps at a fixed width, and
 * the layout fixes the dialog's size to fit its contents. ShowAboutBox builds the dialog on the
 * stack and hands it to the dialog runner, so the dialog is destroyed as soon as that call
 * returns.
 */
#include "app/about_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_runner.h"
#include "controls/language.h"
#include "controls/look.h"
#include "model/version.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

// Wide enough for the description to wrap into a few lines, not one very long one.
constexpr int kDescriptionWidth = 320;

// The label is parented to the dialog, which therefore owns it, and its text can be selected with
// the mouse.
QLabel* MakeLabel(const std::string& text, const QFont& font, QWidget* parent) {
  auto* label = new QLabel(QString::fromStdString(text), parent);
  label->setFont(font);
  label->setAlignment(Qt::AlignHCenter);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

AboutTexts AboutTextsFor(bool chinese) {
  // The values follow the field order of AboutTexts: title, name, version, then description; only
  // the version fills %1, with VEMORA_VERSION.
  return {Tr("about", "About Vemora").In(chinese), Tr("about", "Vemora editor").In(chinese),
          Tr("about", "Version %1").Fill(chinese, std::string(VEMORA_VERSION)),
          Tr("about",
             "Editor for the Vemora karaoke audio processor: every setting of the processor, its "
             "stored presets and effect files on the PC.")
              .In(chinese)};
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  // The language is read once, at construction, so a dialog that is already open keeps its texts
  // when the language changes.
  const AboutTexts texts = AboutTextsFor(IsChineseInterface());
  setWindowTitle(QString::fromStdString(texts.title));
  setPalette(look::DarkPalette());
  setFont(look::CaptionFont(10));

  m_name = MakeLabel(texts.name, look::CaptionFont(14, true), this);
  m_version = MakeLabel(texts.version, look::CaptionFont(10), this);
  m_description = MakeLabel(texts.description, look::CaptionFont(10), this);
  m_description->setWordWrap(true);
  m_description->setFixedWidth(kDescriptionWidth);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  // Replaces the standard button's text with the editor's own translation, so it follows the
  // interface language.
  m_ok->setText(Tr("about_dlg", "OK").Q(IsChineseInterface()));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(8);
  layout->addWidget(m_name);
  layout->addWidget(m_version);
  layout->addSpacing(6);
  layout->addWidget(m_description);
  layout->addSpacing(6);
  layout->addWidget(buttons, 0, Qt::AlignHCenter);
  // The box takes the size its texts need, in either language, and cannot be squeezed.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The dialog is a local, so it lives only as long as the runner's Run call.
void ShowAboutBox(QWidget* parent) {
  CAboutDlg dialog(parent);
  Dialogs().Run(dialog);
}

}  // namespace vemora
