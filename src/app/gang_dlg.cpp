/*
 * Edits output ganging in a modal, frameless dialog: a square grid of cells with one row per gang,
 * labelled by output, and one column per channel, plus a link checkbox and reset, OK and quit
 * buttons. The dialog keeps a model built from the editor's ganging state; cell clicks, the
 * checkbox and reset act only on that model, and Redraw copies the model's cells and enabled flag
 * back into the widgets. Cells never toggle themselves; their membership comes only from the model
 * through SetMember. Only OK calls the model's Accept with the editor; OpenGangDialog runs the
 * dialog and reports whether OK ended it.
 */
#include "app/gang_dlg.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>

#include "controls/accessibility.h"
#include "controls/caption_controls.h"
#include "controls/language.h"
#include "controls/look.h"
#include "controls/title_strip.h"
#include "controls/tool_tips.h"
#include "controls/tra_button.h"
#include "pages/page_host.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

constexpr int kMargin = 12;
constexpr int kRowLabelWidth = 96;
constexpr int kCellWidth = 34;
constexpr int kCellHeight = 24;
constexpr int kCellStepX = 38;
constexpr int kCellStepY = 28;
constexpr int kGridTop = kTitleStripHeight + kMargin;
constexpr int kGridLeft = kMargin + kRowLabelWidth;
// The grid's bottom is the last cell's bottom: a full step per row minus the final gap, so with
// two rows it is 2 * 28 - 4 = 52 pixels below kGridTop. The width is worked out the same way with
// 38-pixel steps and 34-pixel cells.
constexpr int kGridBottom = kGridTop + kGangSize * kCellStepY - (kCellStepY - kCellHeight);
constexpr int kButtonHeight = 26;
constexpr int kButtonWidth = 72;
constexpr int kButtonTop = kGridBottom + 16;
constexpr int kDialogWidth =
    kGridLeft + kGangSize * kCellStepX - (kCellStepX - kCellWidth) + kMargin;
constexpr int kDialogHeight = kButtonTop + kButtonHeight + kMargin;

}  // namespace

// ---- cell ------------------------------------------------------------------------------------

CGangCell::CGangCell(int gang, int channel, QWidget* parent)
    : QAbstractButton(parent), m_gang(gang), m_channel(channel) {
  // The caption is the 1-based channel number.
  setText(QString::number(channel + 1));
  setFont(look::CaptionPixelFont(12, true));
  // Tab and the arrow keys reach the cells; a click leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  // Checked while a member, so a screen reader tells the state; the dialog's model decides it.
  setCheckable(true);
}

void CGangCell::SetMember(bool member) {
  // The checked state is always set so screen readers track the model; a repaint happens only when
  // membership changes.
  setChecked(member);
  if (member == m_member) return;
  m_member = member;
  update();
}

// Left empty so a click does not flip the checked state itself; clicked is still emitted and
// reaches the dialog.
void CGangCell::nextCheckState() {
  // The click goes to the dialog, which sets the membership back through SetMember.
}

void CGangCell::keyPressEvent(QKeyEvent* event) {
  int gang = m_gang;
  int channel = m_channel;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Auto-repeat is skipped so holding Enter clicks the cell once, not repeatedly.
      if (!event->isAutoRepeat()) click();
      return;
    case Qt::Key_Left:
      --channel;
      break;
    case Qt::Key_Right:
      ++channel;
      break;
    case Qt::Key_Up:
      --gang;
      break;
    case Qt::Key_Down:
      ++gang;
      break;
    default:
      QAbstractButton::keyPressEvent(event);
      return;
  }
  // Along the grid, stopping at its edges.
  for (CGangCell* cell : parentWidget()->findChildren<CGangCell*>(Qt::FindDirectChildrenOnly)) {
    if (cell->Gang() == gang && cell->ChannelIndex() == channel) {
      cell->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  event->accept();
}

QSize CGangCell::sizeHint() const {
  return QSize(kCellWidth, kCellHeight);
}

void CGangCell::enterEvent(QEnterEvent* event) {
  m_hovered = true;
  update();
  QAbstractButton::enterEvent(event);
}

void CGangCell::leaveEvent(QEvent* event) {
  m_hovered = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void CGangCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  QColor fill = m_member ? look::StateOn() : look::PanelFill();
  // A pressed cell always shows the pressed fill; the hover fill applies only to cells that are
  // not members.
  if (isDown()) {
    fill = look::PanelFillPressed();
  } else if (m_hovered && !m_member) {
    fill = look::PanelFillHover();
  }
  // The leader's own cell gets a brighter rim so a gang's head stands out.
  const bool leader = m_gang == m_channel;
  const QColor border = leader ? look::TextHover() : look::PanelBorder();
  look::DrawPanel(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), fill, border);
  const QColor textColour = m_member ? look::TextNormal() : look::TextDisabled();
  look::DrawTextInRect(p, rect(), text(), m_hovered ? look::TextHover() : textColour, font());
  if (hasFocus()) look::DrawFocusRect(p, rect(), fill);
}

// ---- dialog ----------------------------------------------------------------------------------

CVL12OutGangDlg::CVL12OutGangDlg(SetupEditor& editor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_editor(editor),
      m_model(editor.State().ganging),
      m_strip(new CDialogTitleStrip(this)),
      m_allow(new CCheckBox(QStringLiteral("Link"), this)),
      m_reset(new CCVTraButton(this)),
      m_ok(new CCVTraButton(this)),
      m_quit(new CCVTraButton(this)) {
  // The window frame is removed, so the title strip's close button and the quit button are the
  // ways to reject.
  setModal(true);
  setPalette(look::DarkPalette());
  setFixedSize(kDialogWidth, kDialogHeight);
  m_strip->setGeometry(0, 0, kDialogWidth, kTitleStripHeight);
  m_strip->SetTitle(QStringLiteral("Link Setup"));
  connect(m_strip, &CDialogTitleStrip::CloseRequested, this, &QDialog::reject);

  for (int r = 0; r < kGangSize; ++r) {
    const int y = kGridTop + r * kCellStepY;
    // The row number is padded to two digits, so row 0 reads "01".
    auto* label = new CLumoStatic(
        Tr("gang_dlg", "Output%1 ==>").Q(IsChineseInterface()).arg(r + 1, 2, 10, QLatin1Char('0')),
        0, this);
    label->setGeometry(kMargin, y, kRowLabelWidth, kCellHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_rowLabels[r] = label;
    for (int c = 0; c < kGangSize; ++c) {
      auto* cell = new CGangCell(r, c, this);
      cell->setGeometry(kGridLeft + c * kCellStepX, y, kCellWidth, kCellHeight);
      connect(cell, &QAbstractButton::clicked, this, [this, r, c] { OnCellClicked(r, c); });
      m_cells[r][c] = cell;
    }
  }

  m_allow->setGeometry(kMargin, kButtonTop, 140, kButtonHeight);
  // The checkbox only toggles the model; Redraw then sets its checked state from the model,
  // overriding the box's own toggle.
  connect(m_allow, &QAbstractButton::clicked, this, [this] {
    m_model.ToggleEnabled();
    Redraw();
  });

  m_reset->SetCaption(QStringLiteral("RST"));
  m_ok->SetCaption(QStringLiteral("OK"));
  m_quit->SetCaption(QStringLiteral("Quit"));
  // Buttons are right-aligned 10 pixels apart: quit at right - 72, OK at right - 154 and reset at
  // right - 236.
  const int right = kDialogWidth - kMargin;
  m_quit->setGeometry(right - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight);
  m_ok->setGeometry(right - 2 * kButtonWidth - 10, kButtonTop, kButtonWidth, kButtonHeight);
  m_reset->setGeometry(right - 3 * kButtonWidth - 20, kButtonTop, kButtonWidth, kButtonHeight);
  connect(m_reset, &QAbstractButton::clicked, this, [this] {
    m_model.Reset();
    Redraw();
  });
  connect(m_ok, &QAbstractButton::clicked, this, &CVL12OutGangDlg::OnOk);
  connect(m_quit, &QAbstractButton::clicked, this, &QDialog::reject);

  std::vector<ToolTipFor> tips = {{m_allow, "gang.allow"},
                                  {m_reset, "gang.reset"},
                                  {m_ok, "dialog.ok"},
                                  {m_quit, "dialog.cancel"},
                                  {m_strip->CloseButton(), "dialog.close"}};
  for (int r = 0; r < kGangSize; ++r) {
    // Each cell's tip is given its 1-based channel; its accessible name also gets the 1-based row.
    for (int c = 0; c < kGangSize; ++c) tips.push_back({m_cells[r][c], "gang.cell", c + 1});
  }
  ApplyToolTips(tips);
  std::vector<AccessibleNameFor> names;
  for (int r = 0; r < kGangSize; ++r) {
    for (int c = 0; c < kGangSize; ++c) names.push_back({m_cells[r][c], "gang.cell", c + 1, r + 1});
  }
  ApplyAccessibleNames(names);

  // Tab goes through the grid row by row, then the buttons below it.
  QWidget* previous = nullptr;
  for (const auto& row : m_cells) {
    for (CGangCell* cell : row) {
      if (previous != nullptr) setTabOrder(previous, cell);
      previous = cell;
    }
  }
  for (QWidget* next : std::initializer_list<QWidget*>{m_allow, m_reset, m_ok, m_quit}) {
    setTabOrder(previous, next);
    previous = next;
  }

  // The first Redraw puts the model's starting membership into the cells.
  Redraw();
}

CGangCell* CVL12OutGangDlg::Cell(int gang, int channel) const {
  // Null for any position outside the grid.
  if (gang < 0 || gang >= kGangSize || channel < 0 || channel >= kGangSize) return nullptr;
  return m_cells[gang][channel];
}

void CVL12OutGangDlg::OnCellClicked(int gang, int channel) {
  m_model.Click(gang, channel);
  Redraw();
}

void CVL12OutGangDlg::OnOk() {
  // The editor receives the model before accept(), so the change is in place when exec returns.
  m_model.Accept(m_editor);
  accept();
}

void CVL12OutGangDlg::Redraw() {
  for (int r = 0; r < kGangSize; ++r) {
    for (int c = 0; c < kGangSize; ++c) m_cells[r][c]->SetMember(m_model.Cell(r, c) != 0);
  }
  m_allow->setChecked(m_model.Enabled());
}

void CVL12OutGangDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), look::WindowBackground());
  p.setPen(look::PanelBorder());
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool OpenGangDialog(QWidget* parent, SetupEditor& editor) {
  // The dialog lives on the stack for the duration of exec; the result is true only when OK
  // accepted it.
  CVL12OutGangDlg dialog(editor, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace vemora
