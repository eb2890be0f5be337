/*
 * Builds the preset recall, store and rename dialogs on top of their dialog models, which hold the
 * rows and do the actual recall, save and rename through the command sink. Shared helpers build a
 * three-column preset table sized to fit every row, place fixed-size buttons at absolute positions
 * and paint a bordered frame, because the dialogs have no system frame. The store dialog can open
 * the rename dialog on the selected row and records a status text after a successful save or
 * rename. OpenRecallDialog and OpenStoreDialog build the models from the session and run the
 * dialogs modally through the dialog runner.
 */
#include "app/preset_dlgs.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QTableWidget>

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
#include "texts/ui_text.h"

namespace vemora {

namespace {

constexpr int kMargin = 12;
constexpr int kIdColumnWidth = 30;
constexpr int kNameColumnWidth = 186;
constexpr int kFormatColumnWidth = 62;  // its header whole
constexpr int kRowHeight = 24;
constexpr int kHeaderHeight = 24;
// The 2 pixels cover the list's 1-px border on each side, so 30 + 186 + 62 + 2 = 280, and the
// dialog becomes 280 + 2 × 12 = 304 wide.
constexpr int kListWidth = kIdColumnWidth + kNameColumnWidth + kFormatColumnWidth + 2;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 26;
constexpr int kDialogWidth = kListWidth + 2 * kMargin;
const QColor kListFill(39, 40, 39);

// Both scroll bars are off, so the height must fit every row plus the header and two border
// pixels: 8 rows give 24 + 8 × 24 + 2 = 218.
int ListHeight(int rows) {
  return kHeaderHeight + rows * kRowHeight + 2;
}

// With whole-row single selection, every selected item lies in the same row, so the first one's
// row is enough; -1 means nothing is selected.
int SelectedRow(const QTableWidget* list) {
  const QList<QTableWidgetItem*> items = list->selectedItems();
  return items.isEmpty() ? -1 : items.first()->row();
}

CCVTraButton* MakeButton(QWidget* parent, const char* caption, int x, int y) {
  auto* button = new CCVTraButton(parent);
  button->SetStretch(true);
  button->SetFace(ButtonFace::Plain);
  button->SetCaption(QString::fromUtf8(caption));
  button->setGeometry(x, y, kButtonWidth, kButtonHeight);
  return button;
}

// The rectangle is shrunk by one pixel because drawRect with a 1-px pen would otherwise put the
// right and bottom lines just outside the widget.
void PaintDialogFrame(QWidget* dialog) {
  QPainter p(dialog);
  p.fillRect(dialog->rect(), look::WindowBackground());
  p.setPen(look::PanelBorder());
  p.drawRect(dialog->rect().adjusted(0, 0, -1, -1));
}

// Every dialog here has the same fixed width, and only the height varies; the strip's close button
// rejects the dialog, just as Quit does.
void SetUpDialog(QDialog* dialog, CDialogTitleStrip* strip, const QString& title, int height) {
  dialog->setModal(true);
  dialog->setPalette(look::DarkPalette());
  dialog->setFixedSize(kDialogWidth, height);
  strip->setGeometry(0, 0, kDialogWidth, kTitleStripHeight);
  strip->SetTitle(title);
  QObject::connect(strip, &CDialogTitleStrip::CloseRequested, dialog, &QDialog::reject);
}

}  // namespace

namespace {

// "Please select item!" in the interface language.
QString SelectItemText() {
  return Tr("preset_dlgs", "Please select item!").Q(IsChineseInterface());
}

}  // namespace

QTableWidget* MakePresetList(QWidget* parent, const std::vector<PresetRow>& rows) {
  auto* list = new QTableWidget(static_cast<int>(rows.size()), 3, parent);
  list->setHorizontalHeaderLabels(
      {QStringLiteral("ID"), Tr("preset_dlgs", "Name").Q(IsChineseInterface()),
       QString::fromStdString(PresetFormatHeader(IsChineseInterface()))});
  list->verticalHeader()->hide();
  list->horizontalHeader()->setFixedHeight(kHeaderHeight);
  list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list->horizontalHeader()->setHighlightSections(false);
  // The style's least section, wider than the ID column, would push the last column out of view.
  list->horizontalHeader()->setMinimumSectionSize(kIdColumnWidth);
  list->setColumnWidth(0, kIdColumnWidth);
  list->setColumnWidth(1, kNameColumnWidth);
  list->setColumnWidth(2, kFormatColumnWidth);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setShowGrid(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setFont(look::CaptionFont(10));
  list->setStyleSheet(QStringLiteral("QTableWidget { background: %1; color: white; gridline-color: "
                                     "%2; border: 1px solid %2; selection-background-color: %3; }"
                                     "QHeaderView::section { background: %4; color: white; "
                                     "border: 0px; border-right: 1px solid %2; }")
                          .arg(kListFill.name(), look::PanelBorder().name(), look::StateOn().name(),
                               look::TitleStripFill().name()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    list->setRowHeight(r, kRowHeight);
    const PresetRow& row = rows[static_cast<std::size_t>(r)];
    const QString cells[3] = {QString::fromStdString(row.id), QString::fromStdString(row.name),
                              QString::fromStdString(row.format)};
    for (int c = 0; c < 3; ++c) list->setItem(r, c, new QTableWidgetItem(cells[c]));
    // A factory row's name cell takes the translated caption only in the Chinese interface;
    // otherwise the stored name stays.
    if (row.factory && IsChineseInterface())
      list->item(r, 1)->setText(Tr("preset_dlgs", "Factory setup").Q(true));
  }
  list->setGeometry(kMargin, kTitleStripHeight + kMargin, kListWidth,
                    ListHeight(static_cast<int>(rows.size())));
  return list;
}

// ---- recall ----------------------------------------------------------------------------------

CReCallDlg::CReCallDlg(RecallDialogModel model, CommandSink& sink, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_model(std::move(model)),
      m_sink(sink),
      m_strip(new CDialogTitleStrip(this)),
      m_list(MakePresetList(this, m_model.Rows())) {
  // geometry().bottom() is the list's last pixel row, so adding 1 gives the first row below it,
  // and the margin comes on top of that.
  const int buttonTop = m_list->geometry().bottom() + 1 + kMargin;
  SetUpDialog(this, m_strip, QStringLiteral("Recall params from memory"),
              buttonTop + kButtonHeight + kMargin);
  const int right = kDialogWidth - kMargin;
  // With right = 304 − 12 = 292, Quit sits at x = 220, and the action button at 292 − 144 − 10 =
  // 138, leaving a 10-px gap between them.
  m_quit = MakeButton(this, "Quit", right - kButtonWidth, buttonTop);
  m_recall = MakeButton(this, "Recall", right - 2 * kButtonWidth - 10, buttonTop);
  connect(m_recall, &QAbstractButton::clicked, this, &CReCallDlg::OnRecall);
  connect(m_quit, &QAbstractButton::clicked, this, &QDialog::reject);
  // A double-click on a row recalls it exactly as the button does.
  connect(m_list, &QTableWidget::cellDoubleClicked, this, &CReCallDlg::OnRecall);
  // The list, then the buttons as they stand, left to right.
  setTabOrder(m_list, m_recall);
  setTabOrder(m_recall, m_quit);
  ApplyToolTips({{m_list, "preset.list"},
                 {m_recall, "preset.recall"},
                 {m_quit, "dialog.cancel"},
                 {m_strip->CloseButton(), "dialog.close"}});
}

void CReCallDlg::OnRecall() {
  // A failed recall, for example with row -1 when nothing is selected, keeps the dialog open and
  // asks for a selection.
  if (!m_model.Recall(SelectedRow(m_list), m_sink)) {
    Messages().ShowMessage(SelectItemText());
    return;
  }
  accept();
}

void CReCallDlg::paintEvent(QPaintEvent*) {
  PaintDialogFrame(this);
}

// ---- store -----------------------------------------------------------------------------------

CStoreDlg::CStoreDlg(StoreDialogModel model, CommandSink& sink, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_model(std::move(model)),
      m_sink(sink),
      m_strip(new CDialogTitleStrip(this)),
      m_list(MakePresetList(this, m_model.Rows())) {
  const int buttonTop = m_list->geometry().bottom() + 1 + kMargin;
  SetUpDialog(this, m_strip, QStringLiteral("Store params to memory"),
              buttonTop + kButtonHeight + kMargin);
  const int right = kDialogWidth - kMargin;
  m_quit = MakeButton(this, "Quit", right - kButtonWidth, buttonTop);
  m_save = MakeButton(this, "Save", right - 2 * kButtonWidth - 10, buttonTop);
  m_rename = MakeButton(this, "Rename", kMargin, buttonTop);
  connect(m_save, &QAbstractButton::clicked, this, &CStoreDlg::OnSave);
  connect(m_rename, &QAbstractButton::clicked, this, &CStoreDlg::OnRename);
  connect(m_quit, &QAbstractButton::clicked, this, &QDialog::reject);
  ApplyToolTips({{m_list, "preset.list"},
                 {m_save, "preset.save"},
                 {m_rename, "preset.rename"},
                 {m_quit, "dialog.cancel"},
                 {m_strip->CloseButton(), "dialog.close"}});
}

void CStoreDlg::OnSave() {
  const int row = SelectedRow(m_list);
  // The row is checked before the model's rows are indexed, both for Save and for the name shown
  // in the question.
  if (row < 0 || row >= static_cast<int>(m_model.Rows().size())) {
    Messages().ShowMessage(SelectItemText());
    return;
  }
  // A memory's contents are gone once it is written over: ask first, then say it is done.
  const bool chinese = IsChineseInterface();
  // Memory numbers shown to the user start at 1, so row 0 is memory "1".
  const QString memory = QString::number(row + 1);
  const QString name = QString::fromStdString(m_model.Rows()[row].name).trimmed();
  // A name that is blank after trimming uses the wording without the parenthesised name.
  const QString question =
      name.isEmpty()
          ? Tr("preset_dlgs",
               "Store the current setup in memory %1?\nWhat it holds now is replaced.")
                .Q(chinese)
                .arg(memory)
          : Tr("preset_dlgs",
               "Store the current setup in memory %1 (%2)?\nWhat it holds now is replaced.")
                .Q(chinese)
                .arg(memory, name);
  // Declining stores nothing and leaves the dialog open for another choice.
  if (!Confirm(question)) return;
  if (!m_model.Save(row, m_sink)) {
    Messages().ShowMessage(SelectItemText());
    return;
  }
  // Said in the status bar, as every action's outcome.
  m_outcome = Tr("preset_dlgs", "Saved to memory %1").Q(chinese).arg(memory);
  accept();
}

bool CStoreDlg::Confirm(const QString& text) {
  // When a confirm function has been set, it answers instead of the message box.
  if (m_confirm) return m_confirm(text);
  QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::Yes | QMessageBox::No, this);
  box.setPalette(look::DarkPalette());
  box.setFont(look::CaptionFont(10));
  // No is the default, so pressing Enter does not overwrite a memory.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void CStoreDlg::OnRename() {
  const int row = SelectedRow(m_list);
  // An empty result, for example for row -1, means no rename can start, and the user is asked to
  // select a row.
  std::optional<RenameDialogModel> rename = m_model.BeginRename(row);
  if (!rename) {
    Messages().ShowMessage(SelectItemText());
    return;
  }
  CReNameDlg dialog(*rename, this);
  // The nested dialog is modal over this one; cancelling it leaves the model and the list
  // unchanged.
  if (Dialogs().Run(dialog) != QDialog::Accepted) return;
  m_model.FinishRename(dialog.Model(), m_sink);
  // The cell shows the name as the model now holds it, which is not necessarily the typed text.
  const QString name = QString::fromStdString(m_model.Rows()[row].name);
  m_list->item(row, 1)->setText(name);
  // A rename does not close the store dialog; a later save replaces this outcome text.
  m_outcome =
      Tr("preset_dlgs", "Memory %1 renamed: %2").Q(IsChineseInterface()).arg(row + 1).arg(name);
}

void CStoreDlg::paintEvent(QPaintEvent*) {
  PaintDialogFrame(this);
}

// ---- rename ----------------------------------------------------------------------------------

CReNameDlg::CReNameDlg(RenameDialogModel model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_model(std::move(model)),
      m_strip(new CDialogTitleStrip(this)),
      m_id(new QLineEdit(this)),
      m_name(new CNameEdit(this)),
      m_left(new QLabel(this)) {
  const bool chinese = IsChineseInterface();
  constexpr int kLabelWidth = 60;
  constexpr int kFieldHeight = 24;
  constexpr int kRowStep = 34;
  const int top = kTitleStripHeight + kMargin;
  const int fieldLeft = kMargin + kLabelWidth;
  const int fieldWidth = kDialogWidth - fieldLeft - kMargin;
  // Two lines of the byte count or warning, so the longer warning shows whole.
  constexpr int kLeftHeight = 40;
  // The ID row sits at top, the name row at top + 34, the status text at top + 62 and the buttons
  // at top + 68 − 6 + 40 + 8 = top + 110.
  const int buttonTop = top + 2 * kRowStep - 6 + kLeftHeight + 8;
  SetUpDialog(this, m_strip, Tr("preset_dlgs", "Memory rename ").Q(chinese),
              buttonTop + kButtonHeight + kMargin);

  auto* idLabel = new CLumoStatic(Tr("preset_dlgs", "ID:").Q(chinese), 0, this);
  idLabel->setGeometry(kMargin, top, kLabelWidth, kFieldHeight);
  auto* nameLabel = new CLumoStatic(Tr("preset_dlgs", "Name:").Q(chinese), 0, this);
  nameLabel->setGeometry(kMargin, top + kRowStep, kLabelWidth, kFieldHeight);

  m_id->setReadOnly(true);
  // The ID is for display only; without focus, Tab goes straight to the name field.
  m_id->setFocusPolicy(Qt::NoFocus);
  m_id->setText(QString::number(m_model.Memory()));
  m_id->setGeometry(fieldLeft, top, 60, kFieldHeight);
  m_name->setText(QString::fromStdString(m_model.Name()));
  m_name->setGeometry(fieldLeft, top + kRowStep, fieldWidth, kFieldHeight);
  // Enter must not move the focus on, so returnPressed below can accept the dialog.
  m_name->SetEnterActsAsTab(false);
  m_left->setGeometry(fieldLeft, top + 2 * kRowStep - 6, fieldWidth, kLeftHeight);
  m_left->setFont(look::CaptionFont(9));
  m_left->setWordWrap(true);
  m_left->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  connect(m_name, &QLineEdit::textChanged, this, &CReNameDlg::OnTextEdited);

  const int right = kDialogWidth - kMargin;
  m_quit = MakeButton(this, "Quit", right - kButtonWidth, buttonTop);
  m_ok = MakeButton(this, "Rename", right - 2 * kButtonWidth - 10, buttonTop);
  connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
  connect(m_quit, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(m_name, &QLineEdit::returnPressed, this, &QDialog::accept);
  ApplyToolTips({{m_id, "preset.id"},
                 {m_name, "preset.name"},
                 {m_ok, "dialog.ok"},
                 {m_quit, "dialog.cancel"},
                 {m_strip->CloseButton(), "dialog.close"}});
  // The name was set before textChanged was connected, so the byte-count text for the starting
  // name would stay empty without this call.
  OnTextEdited(m_name->text());
  m_name->setFocus();
  // With the whole name selected, typing replaces it at once.
  m_name->selectAll();
}

void CReNameDlg::OnTextEdited(const QString& text) {
  m_model.SetName(text.toStdString());
  m_left->setText(QString::fromStdString(m_model.StatusText(IsChineseInterface())));
  QPalette palette = m_left->palette();
  // A name whose encoding was cut or had characters replaced is shown in the muted colour as a
  // warning.
  const bool lossy = m_model.Encoded().cut || m_model.Encoded().replaced;
  palette.setColor(QPalette::WindowText, lossy ? look::StateMuted() : look::TextDisabled());
  m_left->setPalette(palette);
}

void CReNameDlg::paintEvent(QPaintEvent*) {
  PaintDialogFrame(this);
}

// ---- opening ---------------------------------------------------------------------------------

void OpenRecallDialog(QWidget* parent, EditorSession& session, const PresetNameCodec& codec) {
  // The model is built from the session state and whether the link's sync has started, and the
  // session's link also serves as the command sink.
  CReCallDlg dialog(RecallDialogModel(session.State(), session.Link().SyncStarted(), codec),
                    session.Link(), parent);
  Dialogs().Run(dialog);
}

QString OpenStoreDialog(QWidget* parent, EditorSession& session, const PresetNameCodec& codec) {
  CStoreDlg dialog(StoreDialogModel(session.State(), session.Link().SyncStarted(), codec),
                   session.Link(), parent);
  Dialogs().Run(dialog);
  // The text is set by the last successful save or rename, for the caller to show.
  return dialog.Outcome();
}

}  // namespace vemora
