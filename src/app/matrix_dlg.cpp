/*
 * Builds the matrix mixer sub-page of one output channel: a column per mix input, each holding a
 * label, a gain entry and a vertical fader, grouped under four captions. Entries, faders and the
 * wheel send their changes to the MatrixPage, and the page's textsChanged signal runs ShowViews,
 * which copies each input's text and fader position back into the controls. Layout places the
 * columns from the widget's current width, and paintEvent draws the group panels with the same
 * column arithmetic, so the two stay aligned. The destructor cuts every connection before the
 * child controls go away.
 */
#include "app/matrix_dlg.h"

#include <QApplication>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "app/message_service.h"
#include "controls/accessibility.h"
#include "controls/bitmap_slider.h"
#include "controls/caption_controls.h"
#include "controls/language.h"
#include "controls/look.h"
#include "controls/title_strip.h"
#include "controls/tool_tips.h"
#include "controls/value_edit.h"
#include "pages/main_page.h"

namespace vemora {

namespace {

// Page geometry: nineteen columns in screen order, a gap between the caption groups.
constexpr int kDesignWidth = 984;
constexpr int kDesignHeight = 412;
constexpr int kMinColumnWidth = 32;
constexpr int kMaxColumnWidth = 46;
constexpr int kGroupGap = 10;
constexpr int kSideMargin = 8;
// The rows stack downward from the title strip (caption, label, entry, fader), each top derived
// from the one above, so changing one height or gap moves every row below it.
constexpr int kCaptionTop = kTitleStripHeight + 4;
constexpr int kCaptionHeight = 18;
constexpr int kLabelTop = kCaptionTop + kCaptionHeight + 6;
constexpr int kLabelHeight = 19;
constexpr int kEntryTop = kLabelTop + kLabelHeight + 2;
constexpr int kEntryHeight = 20;
constexpr int kFaderTop = kEntryTop + kEntryHeight + 8;
constexpr int kFaderWidth = 24;
constexpr int kBottomMargin = 10;

// Screen columns are counted in kMatrixScreenOrder order, not by MixInput value.
struct CaptionGroup {
  const char* caption;  // Chinese form; the static text table gives the English one
  int firstScreenColumn;
  int columnCount;
};
constexpr std::array<CaptionGroup, CMaxtrixGainDlg::kCaptionGroupCount> kGroups = {{
    {"SPDIF input", 0, 6},   // FL .. RR
    {"ANALOG input", 6, 8},  // aux1 .. aux8
    {"BT input", 14, 2},     // bt_l, bt_r
    {"MIC input", 16, 3},    // EffL, EffR, MicDL
}};

// Returns the first group whose range ends past the column. For example, column 6 fails group 0 (6
// < 0 + 6 is false) and lands in group 1 (6 < 14). A column beyond the last group counts as the
// last group.
int GroupOfScreenColumn(int column) {
  for (int g = 0; g < static_cast<int>(kGroups.size()); ++g) {
    if (column < kGroups[g].firstScreenColumn + kGroups[g].columnCount) return g;
  }
  return static_cast<int>(kGroups.size()) - 1;
}

// Four groups leave three gaps, so 30 pixels of the width go to gaps.
constexpr int kGroupGaps = (static_cast<int>(kGroups.size()) - 1) * kGroupGap;

// The columns share the page's width, within limits, and stand centred.
int ColumnWidth(int pageWidth) {
  // The width left after the margins and gaps is split evenly, then held between 32 and 46 pixels.
  // A narrow page therefore lets the columns run past its edge rather than shrink below 32.
  return std::clamp((pageWidth - 2 * kSideMargin - kGroupGaps) / kMixGainCount, kMinColumnWidth,
                    kMaxColumnWidth);
}

// The left offset centres the whole block but never falls below the side margin. Each earlier
// group adds one gap, so column 6, the first analog input, is shifted by one 10-pixel gap.
int ColumnLeft(int column, int pageWidth) {
  const int width = ColumnWidth(pageWidth);
  const int left = std::max(kSideMargin, (pageWidth - kMixGainCount * width - kGroupGaps) / 2);
  return left + column * width + GroupOfScreenColumn(column) * kGroupGap;
}

// The accessors clamp, so an out-of-range index gives the first or last column instead of reading
// outside the array.
int ClampInput(int input) {
  return std::clamp(input, 0, kMixGainCount - 1);
}

}  // namespace

CMaxtrixGainDlg::CMaxtrixGainDlg(MatrixPage& page, QWidget* parent)
    : QWidget(parent),
      m_page(page),
      m_title(new CLumoStatic(TitleFor(page.Channel()), kTitleTextId, this)) {
  setPalette(look::DarkPalette());
  // Presses on the title text pass through to the widget beneath it.
  m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  for (int g = 0; g < kCaptionGroupCount; ++g) {
    auto* caption = new CLumoStatic(QString::fromUtf8(kGroups[g].caption), 0, this);
    caption->setAlignment(Qt::AlignCenter);
    caption->SetTextColour(look::TextFocused());
    m_captions[g] = caption;
  }

  for (const MixInput input : kMatrixScreenOrder) {
    // Columns are built in screen order but stored by MixInput value; Layout maps back through
    // kMatrixScreenOrder.
    Column& col = m_columns[input];
    col.label = new CLumoStatic(QString::fromLatin1(MixInputLabel(input)), 0, this);
    col.label->setAlignment(Qt::AlignCenter);

    col.entry = new CLineVolEdit(this);
    RouteEntryErrors(col.entry);
    col.entry->SetControlId(input);
    col.entry->setAlignment(Qt::AlignCenter);
    // Each handler captures its input, so the page learns which gain changed; the new text and
    // position come back through textsChanged.
    connect(col.entry, &CEntryEdit::ValueCommitted, this,
            [this, input](int code) { m_page.OnLevelEntered(input, code); });
    // A text that did not parse shows the gain again.
    connect(col.entry, &CEntryEdit::Left, this, [this] { ShowViews(); });
    connect(col.entry, &CEntryEdit::StepRequested, this,
            [this, input](int, bool up) { m_page.StepFocusedValue(input, up); });

    col.fader = new CBitmapSlider(this);
    col.fader->SetControlId(input);
    col.fader->SetVertical(true);
    // The range is inverted around kMixFaderSum, so the position and the gain run in opposite
    // directions; the page receives the raw position.
    col.fader->SetRange(kMixFaderSum - kMixGainMax, kMixFaderSum - kMixGainMin);
    col.fader->SetActiveChannel(true);
    // Moving, released and stepped alike.
    connect(col.fader, &CBitmapSlider::Notified, this,
            [this, input](int, int, int pos) { m_page.OnFaderMoved(input, pos); });
    ApplyToolTips({{col.entry, "matrix.level"}, {col.fader, "matrix.fader"}});
    ApplyAccessibleNames({{col.entry, "matrix.level", -1, -1, MixInputLabel(input)},
                          {col.fader, "matrix.fader", -1, -1, MixInputLabel(input)}});
  }

  connect(&m_page, &MatrixPage::textsChanged, this, &CMaxtrixGainDlg::ShowViews);
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CMaxtrixGainDlg::Relabel);

  // Sized to the design size before Layout so the first placement has a width to work from;
  // RefreshControls comes last so every column exists when ShowViews runs.
  resize(sizeHint());
  Layout();
  m_page.RefreshControls();  // the page's gains as they stand; tells ShowViews
}

CMaxtrixGainDlg::~CMaxtrixGainDlg() {
  // The controls outlive this part of the widget: an entry with the focus commits when it is
  // hidden, and its handlers would reach a page that is gone. A page being destroyed sends
  // nothing.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
  // The page logic outlives its widget; it must not reach this half-destroyed one.
  m_page.disconnect(this);
}

QString CMaxtrixGainDlg::TitleFor(int channel) {
  return QString::fromStdString(SubPageTitle(PageKind::Matrix, channel, InterfaceLanguage()));
}

CBitmapSlider* CMaxtrixGainDlg::Fader(int input) const {
  return m_columns[ClampInput(input)].fader;
}

CLineVolEdit* CMaxtrixGainDlg::Entry(int input) const {
  return m_columns[ClampInput(input)].entry;
}

CLumoStatic* CMaxtrixGainDlg::InputLabel(int input) const {
  return m_columns[ClampInput(input)].label;
}

CLumoStatic* CMaxtrixGainDlg::GroupCaption(int group) const {
  return m_captions[std::clamp(group, 0, kCaptionGroupCount - 1)];
}

QSize CMaxtrixGainDlg::sizeHint() const {
  return QSize(kDesignWidth, kDesignHeight);
}

void CMaxtrixGainDlg::Layout() {
  const int w = width();
  const int columnWidth = ColumnWidth(w);
  // The faders take whatever height is left below the entries, never less than 60 pixels; entries
  // are inset 3 pixels on each side of their column.
  const int faderHeight = std::max(60, height() - kFaderTop - kBottomMargin);
  m_title->setGeometry(10, 0, std::max(0, w - 20), kTitleStripHeight);
  for (int g = 0; g < kCaptionGroupCount; ++g) {
    const int left = ColumnLeft(kGroups[g].firstScreenColumn, w);
    m_captions[g]->setGeometry(left, kCaptionTop, kGroups[g].columnCount * columnWidth,
                               kCaptionHeight);
  }
  for (int column = 0; column < kMixGainCount; ++column) {
    const Column& col = m_columns[kMatrixScreenOrder[column]];
    const int x = ColumnLeft(column, w);
    col.label->setGeometry(x, kLabelTop, columnWidth, kLabelHeight);
    col.entry->setGeometry(x + 3, kEntryTop, columnWidth - 6, kEntryHeight);
    col.fader->setGeometry(x + (columnWidth - kFaderWidth) / 2, kFaderTop, kFaderWidth,
                           faderHeight);
  }
  update();
}

void CMaxtrixGainDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void CMaxtrixGainDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(rect(), look::WindowBackground());
  // One panel per caption group, with the caption's underline.
  for (const CaptionGroup& g : kGroups) {
    const int left = ColumnLeft(g.firstScreenColumn, width());
    // The panel reaches 2.5 pixels beyond the group's columns and down to near the bottom edge,
    // using the same ColumnLeft and ColumnWidth as Layout.
    const QRectF box(left - 2.5, kCaptionTop - 2.5, g.columnCount * ColumnWidth(width()) + 5,
                     height() - kCaptionTop - 3);
    look::DrawPanel(p, box, look::PanelFill(), look::PanelBorder(), 4.0);
    p.setPen(QPen(look::TextFocused().darker(160), 1.0));
    const qreal y = kCaptionTop + kCaptionHeight + 2.5;
    p.drawLine(QPointF(box.left() + 6, y), QPointF(box.right() - 6, y));
  }
}

// Only the title is re-texted here on a language change.
void CMaxtrixGainDlg::Relabel() {
  m_title->SetText(TitleFor(m_page.Channel()));
}

void CMaxtrixGainDlg::ShowViews() {
  for (int input = 0; input < kMixGainCount; ++input) {
    const MixGainView& view = m_page.View(input);
    Column& col = m_columns[input];
    const QString text = QString::fromStdString(view.text);
    // A value is written only when it differs, so controls that already show the page's value are
    // left untouched.
    if (col.entry->text() != text) col.entry->setText(text);
    if (col.fader->GetPos() != view.faderPos) col.fader->SetPos(view.faderPos);
  }
}

// Only the gain entries count; a focused fader or any other widget gives -1.
int CMaxtrixGainDlg::FocusedInput() const {
  const QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return -1;
  for (int input = 0; input < kMixGainCount; ++input) {
    if (m_columns[input].entry == focus) return input;
  }
  return -1;
}

void CMaxtrixGainDlg::wheelEvent(QWheelEvent* event) {
  const int input = FocusedInput();
  if (input < 0) {
    // Not ours: the main page may have an entry to step.
    event->ignore();
    return;
  }
  event->accept();
  const QPoint delta = event->angleDelta();
  // A purely horizontal scroll steps as well; positive means up.
  const int distance = delta.y() != 0 ? delta.y() : delta.x();
  if (distance == 0) return;  // a touchpad's start or end phase turns nothing
  m_page.StepFocusedValue(input, distance > 0);
}

}  // namespace vemora
