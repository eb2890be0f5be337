/*
 * Builds the modal dialog that lists the settings whose offline value differs from the connected
 * processor's, in a painted table inside a scroll area, and passes the user's choice to the
 * comparison model. The table keeps its captions and lines and derives every geometry from
 * LineRect, whose heights come from measuring each line's texts wrapped in their columns; tool
 * tips, painting and sizeHint all go through it. The dialog fills the table in Relabel, which
 * reruns on each language change, then sizes itself from the table's height. The two buttons call
 * the comparison and accept. OpenCompareDialog shows the dialog only when the comparison is not
 * empty.
 */
#include "app/compare_dlg.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "app/dialog_runner.h"
#include "controls/caption_controls.h"
#include "controls/language.h"
#include "controls/look.h"
#include "controls/title_strip.h"
#include "controls/tool_tips.h"
#include "controls/tra_button.h"
#include "pages/editor_session.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

constexpr int kMargin = 14;
constexpr int kDialogWidth = 640;
constexpr int kIntroHeight = 40;
constexpr int kLineHeight = 24;
// Together with the caption row this caps the scroll area at 15 line heights; wrapped lines are
// taller, so fewer of them may fit at the cap.
constexpr int kVisibleLines = 14;  // more scroll
constexpr int kLabelColumn = 250;
// Each value column gets half of what is left after the margins, the label column and 16 pixels:
// (640 - 28 - 250 - 16) / 2 = 173 pixels.
constexpr int kValueColumn = (kDialogWidth - 2 * kMargin - kLabelColumn - 16) / 2;
constexpr int kButtonHeight = 26;
constexpr int kSendWidth = 220;
constexpr int kKeepWidth = 180;
// The table starts 8 pixels below the intro text, which sits 10 pixels under the title strip.
constexpr int kTableTop = kTitleStripHeight + 10 + kIntroHeight + 8;

QString Utf8(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

// ---- table -----------------------------------------------------------------------------------

CComparisonTable::CComparisonTable(QWidget* parent)
    : QWidget(parent), m_labelWidth(kLabelColumn), m_valueWidth(kValueColumn) {
  // paintEvent fills the whole rect before drawing, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// New widths change how texts wrap and so each line's height; the fixed height is taken again from
// sizeHint so the scroll area sees the new total.
void CComparisonTable::SetColumnWidths(int label, int value) {
  m_labelWidth = label;
  m_valueWidth = value;
  setFixedHeight(sizeHint().height());
  update();
}

void CComparisonTable::SetLines(QString labelCaption, QString mineCaption, QString processorCaption,
                                std::vector<ComparisonLine> lines) {
  // Exactly three captions are stored; event and paintEvent test for size 3, so before the first
  // call there is no caption text and no tool tip.
  m_captions = {std::move(labelCaption), std::move(mineCaption), std::move(processorCaption)};
  m_lines = std::move(lines);
  setFixedHeight(sizeHint().height());
  update();
}

namespace {

constexpr int kCellPadding = 4;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

}  // namespace

// These offsets and widths match the ones LineHeight measures with and the captions are drawn in,
// so each text wraps at the width it was measured for.
std::vector<QRect> CComparisonTable::CellRects(int index) const {
  const QRect line = LineRect(index);
  const int label = m_labelWidth;
  const int value = m_valueWidth;
  return {QRect(6, line.top(), label - 8, line.height()),
          QRect(label, line.top(), value - 6, line.height()),
          QRect(label + value, line.top(), value - 6, line.height())};
}

int CComparisonTable::LineHeight(const ComparisonLine& line) const {
  // A heading is always one kLineHeight tall. Any other line is as tall as its tallest wrapped
  // text plus 4 pixels above and below, never less than kLineHeight: a label needing 34 pixels
  // gives 42.
  if (line.heading) return kLineHeight;
  const QFontMetrics metrics(look::CaptionFont(10));
  const int widths[3] = {m_labelWidth - 8, m_valueWidth - 6, m_valueWidth - 6};
  const QString* texts[3] = {&line.label, &line.mine, &line.processor};
  int height = kLineHeight;
  for (int c = 0; c < 3; ++c) {
    const QRect need =
        metrics.boundingRect(QRect(0, 0, std::max(1, widths[c]), 100000), kTextFlags, *texts[c]);
    height = std::max(height, need.height() + 2 * kCellPadding);
  }
  return height;
}

QRect CComparisonTable::LineRect(int index) const {
  // The caption row takes the first kLineHeight; each earlier line's height is added below it.
  int y = kLineHeight;
  const int count = static_cast<int>(m_lines.size());
  for (int i = 0; i < count && i < index; ++i) {
    y += LineHeight(m_lines[static_cast<std::size_t>(i)]);
  }
  // An index outside the lines yields a zero-height rect; for index equal to the count its top is
  // the table's bottom, which sizeHint relies on. A negative index skips the loop and gives y =
  // kLineHeight.
  if (index < 0 || index >= count) return QRect(0, y, m_labelWidth + 2 * m_valueWidth, 0);
  return QRect(0, y, m_labelWidth + 2 * m_valueWidth,
               LineHeight(m_lines[static_cast<std::size_t>(index)]));
}

QSize CComparisonTable::sizeHint() const {
  const QRect end = LineRect(static_cast<int>(m_lines.size()));
  return QSize(m_labelWidth + 2 * m_valueWidth, end.top());
}

QString CComparisonTable::ToolTipAt(const QPoint& pos) const {
  for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
    // Only the y coordinate is tested, with x pinned to 0, so the pointer anywhere across a row
    // gives that row's text; the caption row and the space below the lines give none.
    if (!LineRect(i).contains(QPoint(0, pos.y()))) continue;
    const ComparisonLine& line = m_lines[static_cast<std::size_t>(i)];
    if (line.heading) return line.label;
    // A setting's tip is its label, then one line per side, each led by its column caption from
    // m_captions.
    return line.label + QStringLiteral("\n") + m_captions.at(1) + QStringLiteral(": ") + line.mine +
           QStringLiteral("\n") + m_captions.at(2) + QStringLiteral(": ") + line.processor;
  }
  return {};
}

bool CComparisonTable::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // Without the three captions no tip is looked up; an empty text hides any tip shown, and
    // returning true keeps the base class from handling the event.
    const QString text = m_captions.size() == 3 ? ToolTipAt(help->pos()) : QString();
    if (text.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
  }
  return QWidget::event(event);
}

void CComparisonTable::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), look::EntryFill());
  const QFont font = look::CaptionFont(10);
  const QFont bold = look::CaptionFont(10, true);
  const int label = m_labelWidth;
  const int value = m_valueWidth;
  p.fillRect(QRect(0, 0, width(), kLineHeight), look::PanelFill());
  if (m_captions.size() == 3) {
    const int columns[3][2] = {{6, label - 8}, {label, value - 6}, {label + value, value - 6}};
    for (int c = 0; c < 3; ++c) {
      look::DrawTextInRect(p, QRect(columns[c][0], 0, columns[c][1], kLineHeight),
                           m_captions[static_cast<std::size_t>(c)], look::TextNormal(), bold,
                           Qt::AlignLeft | Qt::AlignVCenter);
    }
  }
  // Setting rows alternate their fill; it is reset after each heading, so the first row under
  // every heading is unshaded.
  bool shaded = false;
  for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
    const ComparisonLine& line = m_lines[static_cast<std::size_t>(i)];
    const QRect row = LineRect(i);
    if (line.heading) {
      p.fillRect(QRect(0, row.top(), width(), row.height()), look::GroupFill());
      look::DrawTextInRect(p, QRect(6, row.top(), width() - 12, row.height()), line.label,
                           look::TextNormal(), bold, Qt::AlignLeft | Qt::AlignVCenter);
      shaded = false;
      continue;
    }
    if (shaded) p.fillRect(QRect(0, row.top(), width(), row.height()), look::WindowBackground());
    shaded = !shaded;
    // Wrapped rather than cut: a band's row names several fields.
    const QString texts[3] = {line.label, line.mine, line.processor};
    const std::vector<QRect> cells = CellRects(i);
    p.setFont(font);
    p.setPen(look::TextNormal());
    for (int c = 0; c < 3; ++c) {
      p.drawText(cells[static_cast<std::size_t>(c)], kTextFlags, texts[c]);
    }
  }
  p.setPen(look::PanelBorder());
  // The two dividers sit 4 pixels left of each value column, in the gap the narrower cell rects
  // leave.
  p.drawLine(label - 4, 0, label - 4, height());
  p.drawLine(label + value - 4, 0, label + value - 4, height());
}

// ---- dialog ----------------------------------------------------------------------------------

CCompareDlg::CCompareDlg(EditorSession& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_comparison(session),
      m_strip(new CDialogTitleStrip(this)),
      m_intro(new CLumoStatic(QString(), 0, this)),
      m_table(new CComparisonTable),
      m_send(new CCVTraButton(this)),
      m_keep(new CCVTraButton(this)) {
  setModal(true);
  setPalette(look::DarkPalette());
  // A choice is required, so the strip offers no way out.
  m_strip->CloseButton()->hide();

  m_intro->setWordWrap(true);
  m_intro->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_intro->setGeometry(kMargin, kTitleStripHeight + 10, kDialogWidth - 2 * kMargin, kIntroHeight);

  // Horizontal scrolling is off and the widget is resizable, so the table's width follows the
  // viewport and only vertical scrolling is possible.
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::Box);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->setWidget(m_table);
  // Laid out in the interface language, whose rows may wrap to more lines.
  Relabel();
  // A short table shrinks the scroll area to its own height; a long one stops at 15 line heights
  // plus the frame on both sides.
  const int tableHeight =
      std::min(m_table->sizeHint().height(), (kVisibleLines + 1) * kLineHeight) +
      2 * scroll->frameWidth();
  scroll->setGeometry(kMargin, kTableTop, kDialogWidth - 2 * kMargin, tableHeight);

  // The dialog's height follows from the table's: the buttons sit 16 pixels below it and the
  // margin below them.
  const int buttonTop = kTableTop + tableHeight + 16;
  const int height = buttonTop + kButtonHeight + kMargin;
  setFixedSize(kDialogWidth, height);
  m_strip->setGeometry(0, 0, kDialogWidth, kTitleStripHeight);

  for (CCVTraButton* b : {m_send, m_keep}) {
    b->SetStretch(true);
    b->SetFace(ButtonFace::Plain);
  }
  const int right = kDialogWidth - kMargin;
  m_keep->setGeometry(right - kKeepWidth, buttonTop, kKeepWidth, kButtonHeight);
  // Both buttons are right-aligned, Keep at the edge and Send 12 pixels to its left.
  m_send->setGeometry(right - kKeepWidth - 12 - kSendWidth, buttonTop, kSendWidth, kButtonHeight);
  connect(m_send, &QAbstractButton::clicked, this, &CCompareDlg::OnSend);
  connect(m_keep, &QAbstractButton::clicked, this, &CCompareDlg::OnKeep);
  ApplyToolTips({{m_send, "compare.send"},
                 {m_keep, "compare.keep"},
                 {m_strip->CloseButton(), "dialog.close"}});

  // Relabel refills the table on language changes; the dialog's size stays as set above, so
  // rewrapped rows scroll inside the same area.
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CCompareDlg::Relabel);
  Relabel();
}

// Rebuilds every text and every table line from the comparison in the current language.
void CCompareDlg::Relabel() {
  const bool chinese = IsChineseInterface();
  m_strip->SetTitle(Tr("compare_dlg", "Compare with the processor").Q(chinese));
  m_intro->SetText(Tr("compare_dlg",
                      "These settings were changed while no processor was connected, and the "
                      "processor holds other values. Choose whose values both sides keep:")
                       .Q(chinese));
  m_send->SetCaption(Tr("compare_dlg", "Send mine to the processor").Q(chinese));
  m_keep->SetCaption(Tr("compare_dlg", "Keep the processor's").Q(chinese));
  std::vector<ComparisonLine> lines;
  for (const ComparisonPage& page : m_comparison.Pages(chinese)) {
    // Each page contributes a heading line followed by one line per differing setting.
    lines.push_back(ComparisonLine{true, Utf8(page.heading), {}, {}});
    for (const ComparisonRowText& row : page.rows) {
      lines.push_back(ComparisonLine{false, Utf8(row.label), Utf8(row.mine), Utf8(row.processor)});
    }
  }
  // After a choice the comparison is spent; the dialog closes showing what it offered.
  if (lines.empty() && !m_table->Lines().empty()) return;
  m_table->SetLines(Tr("compare_dlg", "Setting").Q(chinese), Tr("compare_dlg", "Mine").Q(chinese),
                    Tr("compare_dlg", "Processor").Q(chinese), std::move(lines));
}

void CCompareDlg::OnSend() {
  // When sending fails the dialog stays open, and since reject does nothing the user must choose
  // again.
  if (!m_comparison.SendMine()) return;
  accept();
}

void CCompareDlg::OnKeep() {
  // The result of keeping the processor's values is not checked; the dialog accepts regardless.
  m_comparison.KeepProcessors();
  accept();
}

void CCompareDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), look::WindowBackground());
  p.setPen(look::PanelBorder());
  // The dialog is frameless, so it draws its own one-pixel border, inset by one pixel on the right
  // and bottom to stay inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool OpenCompareDialog(QWidget* parent, EditorSession& session) {
  // The comparison is taken in the constructor, so the dialog is built before the test; with
  // nothing to compare it is destroyed unshown and false returned.
  CCompareDlg dialog(session, parent);
  if (dialog.Comparison().Empty()) return false;
  Dialogs().Run(dialog);
  return true;
}

}  // namespace vemora
