/*
 * Draws the frequency response of a set of equaliser bands on a fixed dB grid and lets the user
 * drag each band's handles. Painting goes through two cached images. BuildBackground draws the
 * grid, labels, titles and legend when the background is marked dirty or the size changes.
 * RenderFrame copies that image and adds the selected band's area, the total curve, overlays and
 * handles when the frame is dirty or the set's Revision differs from the one last drawn. The
 * curves come from a ResponseSet: either one the page supplies, or m_ownSet bound to band and
 * filter records. A drag on a centre or Q handle builds a changed band and either proposes it to
 * the page or stores it and recomputes. ExportSvg writes the frame's elements as text. The four
 * classes at the end only pass their own static PlotConfig.
 */
#include "controls/plot_win.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextStream>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "model/scales.h"
#include "model/values.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

constexpr QRgb kFrameColour = 0x96FA56;
constexpr QRgb kLabelColour = 0xEEFC56;
constexpr QRgb kTotalColour = 0xFF0000;

// Colour of the square, number and Q handles of any band whose enable is 0.
constexpr QRgb kBypassedColour = 0x808080;
// Band 3: a blue light enough to see on the black panel (pure blue is nearly lost there).
constexpr QRgb kBand3Colour = 0x5A8CFF;

constexpr int kGridStep = 18;  // pixels per 6 dB
constexpr int kFirstDrawnPoint = 1;

// Band k is numbered from 1. For example, k = 2 gives "PEQ03" with named labels, or "03" with the
// two-digit zero-padded form.
QString LegendLabel(const PlotConfig& config, int k) {
  return config.legendNamedPeq ? QStringLiteral("PEQ0%1").arg(k + 1)
                               : QStringLiteral("%1").arg(k + 1, 2, 10, QChar('0'));
}

// 20..90 Hz, 100..900 Hz, 1..9 kHz, 10 kHz, 20 kHz.
constexpr int kGridIndices[] = {70,  111, 141, 163, 182, 197, 211, 223, 234, 304,
                                345, 374, 397, 416, 431, 445, 457, 465, 538, 579,
                                608, 631, 649, 665, 678, 690, 701, 771};

// index is the pixel column from the plot's left edge, and text is centred under that column.
struct FreqLabel {
  int index;
  const char* text;
};
constexpr FreqLabel kFreqLabels[] = {{70, "20Hz"},   {163, "50Hz"}, {234, "100Hz"}, {304, "200Hz"},
                                     {397, "500Hz"}, {465, "1kHz"}, {538, "2kHz"},  {631, "5kHz"},
                                     {701, "10kHz"}, {771, "20kHz"}};

// With a true minus sign: a hyphen is short enough to be taken for a dash, or lost at the edge.
constexpr const char* kDbLabels[] = {"24dB",      "18dB",       "12dB",       "6dB",       "0dB",
                                     "\u22126dB", "\u221212dB", "\u221218dB", "\u221224dB"};
// One label for each grid row, from the top edge down to the bottom edge, 18 px apart.
constexpr int kDbLabelCount = 9;
constexpr int kDbLabelPad = 3;  // between the widget's left edge and the widest label
constexpr int kDbLabelGap = 4;  // between a label and the plot

// Curves can lie far outside the plot (steep filters at the ends of the
// scale); keep the pixel value finite and inside int range before converting.
int RoundPixels(double px) {
  return static_cast<int>(std::lround(LimitPlotUnits(px)));
}

// Counts how many places the first digit lies from the units, ignoring sign. For example, 24 gives
// trunc(1.38) = 1, 0.05 gives |trunc(-1.3)| = 1, and 0, NaN or infinity give 0.
int DigitsOf(double v) {
  const double a = std::fabs(v);
  if (!(a > 0.0) || !std::isfinite(a)) return 0;
  return std::abs(static_cast<int>(std::trunc(std::log10(a))));
}

QFont PlotFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(14);
  font.setWeight(QFont::Light);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// Blends each RGB channel in a straight line: t = 0 gives a and t = 1 gives b. The result is
// opaque whatever the alpha of a and b.
QColor Mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

}  // namespace

CResponsePlotWin::CResponsePlotWin(const PlotConfig& config, QWidget* parent)
    : QWidget(parent), m_config(config) {
  // The band count is kept within the fixed per-band arrays. An initial band at or past the count
  // means no selection.
  m_config.bandCount = std::clamp(m_config.bandCount, 0, kMaxPlotBands);
  m_selected = m_config.initialBand < m_config.bandCount ? m_config.initialBand : -1;
  m_font = PlotFont();
  // The legend labels stand right of the plot; the margin takes the widest of them whole.
  const QFontMetrics metrics(m_font);
  for (int k = 0; k < m_config.bandCount; ++k) {
    const int needed =
        m_config.legendLabelX + metrics.horizontalAdvance(LegendLabel(m_config, k)) + 2;
    // For example, a label offset of 40 with a label 30 px wide needs 72 px right of the plot.
    m_rightMargin = std::max(m_rightMargin, needed);
  }
  for (int b = 0; b < kMaxPlotBands; ++b) {
    m_numbers[b].setText(QString::number(b + 1));
    m_numbers[b].setTextFormat(Qt::PlainText);
    // All kMaxPlotBands numbers are laid out for the plot font once, whatever the band count, so
    // drawStaticText needs no layout per frame.
    m_numbers[b].prepare(QTransform(), m_font);
    // Measured once: every frame places the numbers, and measuring text is dear.
    m_numberSizes[b] = QSize(metrics.horizontalAdvance(QString::number(b + 1)), metrics.height());
  }
  // Called with the current values only to work out the left margin from the config.
  SetRange(m_ymin, m_ymax, m_xmax, m_decimals);
  setMouseTracking(true);
  // paintEvent covers the whole widget with the frame image, so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(sizeHint());
}

QSize CResponsePlotWin::sizeHint() const {
  // One pixel column for each frequency point between the two margins; the height is fixed at 190.
  return QSize(m_left + kFreqCount + m_rightMargin, 190);
}

QRect CResponsePlotWin::LegendLabelRect(int k) const {
  const QString label = LegendLabel(m_config, k);
  // Each band's label sits one legend step lower than the one before.
  const QPoint at(Right() + m_config.legendLabelX, m_config.legendStep * k + m_config.legendLabelY);
  return QRect(at, QSize(QFontMetrics(m_font).horizontalAdvance(label), 20));
}

void CResponsePlotWin::SetResponseSet(ResponseSet* set) {
  // A null set falls back to m_ownSet.
  ShowSet(set != nullptr ? set : &m_ownSet);
}

void CResponsePlotWin::SetBands(PeqBand* bands, int count) {
  // Never binds more records than the plot has band slots.
  m_ownSet.BindBands(bands, std::min(count, m_config.bandCount));
  ShowSet(&m_ownSet);
}

void CResponsePlotWin::SetPassFilters(const PassFilter* highPass, const PassFilter* lowPass) {
  // A filter kind this plot does not show is bound as null, whatever the caller passes.
  m_ownSet.BindPassFilters(m_config.showsHighPass ? highPass : nullptr,
                           m_config.showsLowPass ? lowPass : nullptr);
  ShowSet(&m_ownSet);
}

void CResponsePlotWin::ShowSet(ResponseSet* set) {
  m_set = set;
  // A drag whose band no longer passes ValidBand in the new set ends here.
  EndInvalidDrag();
  InvalidateFrame();
}

void CResponsePlotWin::EndInvalidDrag() {
  if (!ValidBand(m_dragBand)) {
    m_drag = DragMode::None;
    m_dragBand = -1;
  }
}

void CResponsePlotWin::RecomputeBand(int band) {
  m_set->RecomputeBand(band);
  UpdateIfChanged();
}

void CResponsePlotWin::RecomputePassFilters() {
  m_set->RecomputeHighPass();
  m_set->RecomputeLowPass();
  UpdateIfChanged();
}

void CResponsePlotWin::RecomputeAll() {
  m_set->RecomputeAll();
  UpdateIfChanged();
}

void CResponsePlotWin::UpdateIfChanged() {
  // Also when the page recomputed its set before asking: the frame shown is what counts.
  if (m_set->Revision() != m_frameRevision) update();
}

void CResponsePlotWin::SetSelectedBand(int band) {
  // Any value outside -1 .. bandCount-1 clears the selection.
  if (band < -1 || band >= m_config.bandCount) band = -1;
  if (band == m_selected) return;
  m_selected = band;
  InvalidateFrame();
}

void CResponsePlotWin::SetRange(double ymin, double ymax, double xmax, int decimals) {
  decimals = std::clamp(decimals, 0, 10);
  const int digits = std::max(DigitsOf(ymin), DigitsOf(ymax));
  // Numbers wider by digits or decimals widen the margin. For example, ymin -24 and ymax 24 with
  // no decimals give digits 1, so the margin is 5 times marginFactor plus marginOffset.
  const int left = (digits + decimals + 4) * m_config.marginFactor + m_config.marginOffset;
  m_ymin = ymin;
  m_ymax = ymax;
  m_xmax = xmax;
  m_decimals = decimals;
  if (left != m_left) {
    m_left = left;
    // Only a change of margin needs a new background, since the grid, labels and legend all move
    // with it.
    InvalidateBackground();
  }
}

void CResponsePlotWin::SetAxisTitles(const QString& xTitle, const QString& yTitle) {
  if (xTitle == m_xTitle && yTitle == m_yTitle) return;
  m_xTitle = xTitle;
  m_yTitle = yTitle;
  InvalidateBackground();
}

void CResponsePlotWin::SetBackgroundColor(const QColor& colour) {
  if (colour == m_background) return;
  m_background = colour;
  InvalidateBackground();
}

void CResponsePlotWin::SetGridColor(const QColor& colour) {
  if (colour == m_grid) return;
  m_grid = colour;
  InvalidateBackground();
}

void CResponsePlotWin::SetChinese(bool chinese) {
  if (chinese == m_chinese) return;
  m_chinese = chinese;
  InvalidateBackground();
}

QPoint CResponsePlotWin::CentreHandle(int band) const {
  if (!ValidBand(band)) return QPoint();
  const ResponseHandle h = m_set->Handle(band);
  // x is the band's frequency column; y lies lift pixels above the baseline.
  return QPoint(m_left + h.freqIndex, kBaseline - h.lift);
}

QPoint CResponsePlotWin::LeftQHandle(int band) const {
  // The Q handles sit qSpan pixels to each side of the centre handle on the same row. For an
  // invalid band, both are the default point.
  return CentreHandle(band) - QPoint(ValidBand(band) ? m_set->Handle(band).qSpan : 0, 0);
}

QPoint CResponsePlotWin::RightQHandle(int band) const {
  return CentreHandle(band) + QPoint(ValidBand(band) ? m_set->Handle(band).qSpan : 0, 0);
}

void CResponsePlotWin::InvalidateBackground() {
  m_backgroundDirty = true;
  InvalidateFrame();
}

void CResponsePlotWin::InvalidateFrame() {
  m_frameDirty = true;
  update();
}

const QImage& CResponsePlotWin::Frame() {
  // A page may have changed its set's curves without telling the plot.
  if (m_frameDirty || m_backgroundDirty || m_frame.size() != size() ||
      m_frameRevision != m_set->Revision()) {
    RenderFrame();
  }
  return m_frame;
}

void CResponsePlotWin::BuildBackground() {
  m_backgroundDirty = false;
  ++m_backgroundBuilds;
  // The image is reallocated only when the size changes, and redrawn in place otherwise.
  if (m_backgroundImage.size() != size()) m_backgroundImage = QImage(size(), QImage::Format_RGB32);
  QPainter p(&m_backgroundImage);
  const int left = m_left;
  const int right = Right();
  const QRect plot(QPoint(left, kTop), QPoint(right, kBottom));

  p.fillRect(m_backgroundImage.rect(), m_background);
  // Faint language-specific pattern behind the grid.
  const QColor pattern = Mix(m_background, m_grid, 0.35);
  // The pattern follows the language: diagonal lines for Chinese, a dense dot pattern otherwise.
  p.fillRect(plot, QBrush(pattern, m_chinese ? Qt::BDiagPattern : Qt::Dense6Pattern));

  p.setPen(QPen(QColor(kFrameColour), 1));
  p.setBrush(Qt::NoBrush);
  // The frame lies one pixel outside the plot on every side, so curves clipped to the plot never
  // cover it.
  p.drawRect(QRect(left - 1, kTop - 1, right - left + 2, kBottom - kTop + 2));

  p.setPen(QPen(m_grid, 1));
  // Seven horizontal lines, kGridStep apart, go below the top edge; the frame supplies the top and
  // bottom lines.
  for (int j = 1; j <= 7; ++j) {
    const int y = kTop + kGridStep * j;
    p.drawLine(left, y, right, y);
  }
  for (int index : kGridIndices) {
    const int x = left + index;
    // Lines past the plot's right edge are skipped.
    if (x <= right) p.drawLine(x, kTop, x, kBottom);
  }

  p.setFont(DbLabelFont());
  p.setPen(QColor(kLabelColour));
  for (int k = 0; k < kDbLabelCount; ++k) {
    const QRect r = DbLabelRect(k);
    // An empty rectangle, when the left margin is too narrow, leaves that label out.
    if (!r.isEmpty()) p.drawText(r, Qt::AlignRight | Qt::AlignTop, DbLabel(k));
  }
  p.setFont(m_font);
  for (const FreqLabel& label : kFreqLabels) {
    const int x = left + label.index;
    // Each frequency label is centred in an 80-px box under its grid column, 4 px below the plot.
    p.drawText(QRect(x - 40, kBottom + 4, 80, 20), Qt::AlignHCenter | Qt::AlignTop,
               QString::fromLatin1(label.text));
  }
  if (!m_xTitle.isEmpty()) {
    p.drawText(QRect(left, kBottom + 20, std::max(right - left, 1), 20),
               Qt::AlignHCenter | Qt::AlignTop, m_xTitle);
  }
  if (!m_yTitle.isEmpty()) {
    p.save();
    p.translate(2, (kTop + kBottom) / 2);
    // The rotation makes the y title read from bottom to top, centred on the plot's height, 2 px
    // from the left edge.
    p.rotate(-90);
    p.drawText(QRect(-(kBottom - kTop) / 2, 0, kBottom - kTop, 20), Qt::AlignHCenter | Qt::AlignTop,
               m_yTitle);
    p.restore();
  }

  // The line stops short of the label, which it would otherwise strike through.
  const int lineEnd = right + std::max(m_config.legendLabelX - 4, 10);
  for (int k = 0; k < m_config.bandCount; ++k) {
    const int lineY = m_config.legendStep * k + m_config.legendLineY;
    p.setPen(QPen(QColor(m_config.bandColours[k]), 2));
    // The legend line starts 6 px right of the plot.
    p.drawLine(right + 6, lineY, lineEnd, lineY);
    p.setPen(QColor(kLabelColour));
    // The rectangle is widened by 2 px so the last glyph of the label is not cut.
    p.drawText(LegendLabelRect(k).adjusted(0, 0, 2, 0), Qt::AlignLeft | Qt::AlignTop,
               LegendLabel(m_config, k));
  }
}

void CResponsePlotWin::RenderFrame() {
  m_frameDirty = false;
  m_frameRevision = m_set->Revision();
  // A widget with no area gets a null frame, which paintEvent then skips.
  if (width() <= 0 || height() <= 0) {
    m_frame = QImage();
    return;
  }
  if (m_backgroundDirty || m_backgroundImage.size() != size()) BuildBackground();
  if (m_frame.size() != size() || m_frame.format() != m_backgroundImage.format()) {
    m_frame = QImage(size(), m_backgroundImage.format());
  }
  // The block above gives the frame the background's size and format, so one copy of its bytes
  // replaces the whole frame.
  std::memcpy(m_frame.bits(), m_backgroundImage.constBits(),
              static_cast<size_t>(m_backgroundImage.sizeInBytes()));

  QPainter p(&m_frame);
  // Everything that moves is cut at the plot rectangle.
  p.setClipRect(QRect(QPoint(m_left, kTop), QPoint(Right(), kBottom)));

  // Point 0 of every curve stands for 10 Hz at 0 dB whatever the filters do: drawn, it would
  // join a deep low end with a bar up to the baseline. The curves start at point 1.
  constexpr int kDrawn = kFreqCount - kFirstDrawnPoint;
  if (ValidBand(m_selected)) {
    const Curve& curve = m_set->BandCurve(m_selected);
    for (int i = kFirstDrawnPoint; i < kFreqCount; ++i) {
      const int x = m_left + i;
      // The selected band's area is one vertical line per column, from the baseline to its curve.
      // That curve is in dB, so it is scaled by kPixelsPerDb.
      m_areaLines[i] = QLine(x, kBaseline, x, kBaseline - RoundPixels(curve[i] * kPixelsPerDb));
    }
    p.setPen(QPen(QColor(m_config.bandColours[m_selected]), 1));
    p.drawLines(m_areaLines.data() + kFirstDrawnPoint, kDrawn);
  }

  const Curve& total = m_set->TotalPlotUnits();
  for (int i = kFirstDrawnPoint; i < kFreqCount; ++i) {
    // TotalPlotUnits is already in pixels, so no scaling is applied here.
    m_totalPoints[i] = QPoint(m_left + i, kBaseline - RoundPixels(total[i]));
  }
  p.setPen(QPen(QColor(kTotalColour), 1));
  p.drawPolyline(m_totalPoints.data() + kFirstDrawnPoint, kDrawn);
  // Overlays are drawn after the total and before the handles, so handles stay on top.
  // DrawOverlays reuses the point buffer the total has just used.
  DrawOverlays(p);

  p.setFont(m_font);
  p.setBrush(Qt::NoBrush);
  const int bandCount = BandCount();
  // Numbers are placed once per frame so they do not overlap each other.
  const std::vector<QRect> numbers = NumberRects();
  for (int b = 0; b < bandCount; ++b) {
    const QPoint c = CentreHandle(b);
    const QPoint number = numbers[static_cast<std::size_t>(b)].topLeft();
    const QRect square(c.x() - 5, c.y() - 5, 10, 10);
    if (m_set->Band(b).enable == 0) {
      // Bypassed: hollow and grey, selected or not; its curve is not in the total.
      const QColor grey(kBypassedColour);
      p.setPen(grey);
      p.drawStaticText(number, m_numbers[b]);
      // A 1-px pen on a QRect draws one pixel past its width, so the 9 x 9 rectangle outlines the
      // same 10 x 10 pixels the filled square covers.
      p.drawRect(square.adjusted(0, 0, -1, -1));
      if (b == m_selected) {
        for (const QPoint& q : {LeftQHandle(b), RightQHandle(b)}) {
          p.drawRect(QRect(q.x() - 4, q.y() - 4, 7, 7));
        }
      }
      continue;
    }
    const QColor colour(m_config.bandColours[b]);
    p.setPen(Qt::white);
    p.drawStaticText(number, m_numbers[b]);
    if (b == m_selected) {
      // Only an enabled, selected band gets a filled square.
      p.fillRect(square, colour);
      p.setPen(QPen(colour, 1));
      for (const QPoint& q : {LeftQHandle(b), RightQHandle(b)}) {
        p.drawRect(QRect(q.x() - 4, q.y() - 4, 7, 7));
      }
    } else {
      p.setPen(QPen(colour, 1));
      p.drawRect(square.adjusted(0, 0, -1, -1));
    }
  }
}

std::vector<QRect> CResponsePlotWin::NumberRects() const {
  const int bandCount = BandCount();
  std::vector<QRect> placed;
  placed.reserve(static_cast<std::size_t>(bandCount));
  const QRect plot(QPoint(m_left, kTop), QPoint(Right(), kBottom));
  // Placement is greedy, in band order, so lower band numbers get the better places.
  for (int b = 0; b < bandCount; ++b) {
    const QPoint c = CentreHandle(b);
    const QSize size = m_numberSizes[static_cast<std::size_t>(b)];
    const int h = size.height();
    // The first choice is 20 px above the handle's centre and 4 px to its left. The second is 7 px
    // below it.
    const QRect above(QPoint(c.x() - 4, c.y() - 20), size);
    const auto free = [&](const QRect& r) {
      // A place is free only when it lies wholly inside the plot and overlaps no number placed so
      // far.
      if (!plot.contains(r)) return false;
      return std::none_of(placed.begin(), placed.end(),
                          [&](const QRect& other) { return other.intersects(r); });
    };
    // Up the stack first, then below the handle; when a crowd fills the column above and below,
    // beside it, nearest first; the plain place when nothing is free.
    const QRect below(QPoint(c.x() - 4, c.y() + 7), size);
    const int w = size.width() + 2;
    QRect chosen = above;
    bool found = false;
    // Columns are tried nearest first, one number width plus 2 px apart. Within a column, each of
    // six steps tries one row higher, then one row lower. For example, step 1 tries a full number
    // height above the first place, then a height below the second.
    for (int column : {0, 1, -1, 2, -2, 3, -3}) {
      for (int step = 0; step < 6 && !found; ++step) {
        const QRect up = above.translated(column * w, -step * h);
        const QRect down = below.translated(column * w, step * h);
        if (free(up)) {
          chosen = up;
          found = true;
        } else if (free(down)) {
          chosen = down;
          found = true;
        }
      }
      if (found) break;
    }
    // When nothing is free, the number takes its first place even if that overlaps another.
    placed.push_back(chosen);
  }
  return placed;
}

QString CResponsePlotWin::DbLabel(int k) {
  return k >= 0 && k < kDbLabelCount ? QString::fromUtf8(kDbLabels[k]) : QString();
}

QRect CResponsePlotWin::DbLabelRect(int k) const {
  const int right = m_left - kDbLabelGap;
  // Labels end kDbLabelGap before the plot. For example, m_left 50 gives a box from x 3 to 46.
  // Each box starts 8 px above its grid line and is 20 px tall.
  if (k < 0 || k >= kDbLabelCount || right <= kDbLabelPad) return QRect();
  return QRect(kDbLabelPad, kTop + kGridStep * k - 8, right - kDbLabelPad, 20);
}

QFont CResponsePlotWin::DbLabelFont() const {
  QFont font = m_font;
  const int room = m_left - kDbLabelGap - kDbLabelPad;
  // Shrinks 1 px at a time until all nine labels fit the margin. It stops at 9 px, which is used
  // even if some labels still do not fit.
  for (int px = font.pixelSize(); px > 8; --px) {
    font.setPixelSize(px);
    const QFontMetrics metrics(font);
    const bool fits = std::all_of(std::begin(kDbLabels), std::end(kDbLabels), [&](const char* t) {
      return metrics.horizontalAdvance(QString::fromUtf8(t)) <= room;
    });
    if (fits) break;
  }
  return font;
}

QString CResponsePlotWin::ReadoutText(QPoint pos) const {
  const QRect plot(QPoint(m_left, kTop), QPoint(Right(), kBottom));
  if (!plot.contains(pos)) return QString();
  const int index = std::clamp(pos.x() - m_left, 0, kFreqCount - 1);
  // The column gives the frequency index, and the height above the baseline, divided by
  // kPixelsPerDb, gives dB.
  const double db = (kBaseline - pos.y()) / kPixelsPerDb;
  const QString freq = QString::fromStdString(FormatFreq(index)).trimmed();
  // Exactly on the baseline reads 0.0, never -0.0.
  const double shown = std::fabs(db) < 0.05 ? 0.0 : db;
  return QStringLiteral("%1Hz  %2dB")
      .arg(freq)
      .arg((shown > 0 ? QStringLiteral("+") : QString()) + QString::number(shown, 'f', 1));
}

QRect CResponsePlotWin::ReadoutRect() const {
  const QFontMetrics metrics(m_font);
  // Room for the widest readout, so the box does not jump while the pointer moves.
  const int w = metrics.horizontalAdvance(QStringLiteral("20000Hz  +24.0dB")) + 8;
  return QRect(Right() - w - 2, kTop + 2, w, metrics.height() + 2);
}

void CResponsePlotWin::TrackPointer(QPoint pos) {
  // The text is made when the corner is painted, once per frame, not at every move; a move
  // that keeps the pixel column and row changes nothing.
  const QRect plot(QPoint(m_left, kTop), QPoint(Right(), kBottom));
  // Any place outside the plot is stored as (-1, -1), which ReadoutText turns into no text.
  const QPoint place = plot.contains(pos) ? pos : QPoint(-1, -1);
  if (place == m_readoutPos) return;
  m_readoutPos = place;
  // Only the readout box is repainted. The cached frame is reused.
  update(ReadoutRect());
}

void CResponsePlotWin::leaveEvent(QEvent* e) {
  // Clears the readout when the pointer leaves.
  TrackPointer(QPoint(-1, -1));
  QWidget::leaveEvent(e);
}

void CResponsePlotWin::paintEvent(QPaintEvent*) {
  const QImage& frame = Frame();
  if (frame.isNull()) return;
  QPainter p(this);
  p.drawImage(0, 0, frame);
  const QString readout = CurrentReadout();
  if (!readout.isEmpty()) {
    const QRect box = ReadoutRect();
    QColor shade = m_background;
    // The box is shaded partly see-through so the grid still shows behind the readout.
    shade.setAlpha(200);
    p.fillRect(box, shade);
    p.setFont(m_font);
    p.setPen(QColor(kLabelColour));
    p.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, readout);
  }
}

void CResponsePlotWin::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  InvalidateBackground();
}

void CResponsePlotWin::changeEvent(QEvent* e) {
  // A plot disabled in the middle of a drag gets no release; drop the drag.
  if (e->type() == QEvent::EnabledChange && !isEnabled()) {
    m_drag = DragMode::None;
    m_dragBand = -1;
  }
  QWidget::changeEvent(e);
}

bool CResponsePlotWin::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const QString text = HandleToolTip(help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
      e->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    // The event is always handled here. With no text, any tooltip is hidden and the event is
    // marked ignored.
    return true;
  }
  return QWidget::event(e);
}

int CResponsePlotWin::HitCentre(QPoint pos) const {
  const int bandCount = BandCount();
  for (int b = 0; b < bandCount; ++b) {
    const QPoint d = pos - CentreHandle(b);
    // The hit area is a square kHitRadius to each side. Where handles overlap, the lowest band
    // wins.
    if (std::abs(d.x()) <= kHitRadius && std::abs(d.y()) <= kHitRadius) return b;
  }
  return -1;
}

CResponsePlotWin::DragMode CResponsePlotWin::HitQ(QPoint pos) const {
  // Only the selected band has Q handles to hit.
  if (!ValidBand(m_selected)) return DragMode::None;
  const auto hit = [&](QPoint handle) {
    const QPoint d = pos - handle;
    return std::abs(d.x()) <= kHitRadius && std::abs(d.y()) <= kHitRadius;
  };
  if (hit(LeftQHandle(m_selected))) return DragMode::LeftQ;
  if (hit(RightQHandle(m_selected))) return DragMode::RightQ;
  return DragMode::None;
}

QString CResponsePlotWin::HandleToolTip(QPoint pos) const {
  int band = HitCentre(pos);
  // A Q handle counts as the selected band, so its tooltip describes that band.
  if (band < 0 && HitQ(pos) != DragMode::None) band = m_selected;
  if (!ValidBand(band)) return QString();
  const PeqBand& rec = m_set->Band(band);
  const QString freq =
      QString::fromStdString(FormatFreq(std::clamp(rec.freq, 0, kFreqCount - 1))).trimmed();
  const QString q = QString::fromStdString(FormatQ(std::clamp(rec.q, 0, kQCount - 1))).trimmed();
  const QString gain = QString::fromStdString(FormatGain(rec.gain)).trimmed();
  QString tip = QStringLiteral("%1: %2Hz  Q %3  %4dB").arg(band + 1).arg(freq, q, gain);
  if (rec.enable == 0) {
    tip += Tr("plot_win", "  (bypassed; dragging switches it on)").Q(m_chinese);
  }
  return tip;
}

void CResponsePlotWin::UpdateCursor(QPoint pos) {
  const bool over = HitCentre(pos) >= 0 || HitQ(pos) != DragMode::None;
  const Qt::CursorShape shape = over ? Qt::SizeAllCursor : Qt::ArrowCursor;
  // The cursor is set only when its shape changes.
  if (cursor().shape() != shape) setCursor(shape);
}

void CResponsePlotWin::mousePressEvent(QMouseEvent* e) {
  // Other buttons, and presses during a drag, go to the base class.
  if (e->button() != Qt::LeftButton || m_drag != DragMode::None) {
    QWidget::mousePressEvent(e);
    return;
  }
  const QPoint pos = e->position().toPoint();
  const int band = HitCentre(pos);
  if (band >= 0) {
    // A press on a centre selects the band, redraws it, and starts a centre drag. It records the
    // pointer's offset from the handle, the press height and the gain, which DragTo measures from.
    m_selected = band;
    InvalidateFrame();
    m_drag = DragMode::Centre;
    m_dragBand = band;
    m_grab = pos - CentreHandle(band);
    m_pressY = pos.y();
    m_grabGain = m_set->Band(band).gain;
    emit selectBand(band);
    return;
  }
  const DragMode q = HitQ(pos);
  if (q != DragMode::None) {
    m_drag = q;
    m_dragBand = m_selected;
    m_grab = pos - (q == DragMode::LeftQ ? LeftQHandle(m_selected) : RightQHandle(m_selected));
    // A Q drag keeps the selection and only records the offset from the handle that was hit.
    m_grabGain = m_set->Band(m_selected).gain;
  }
}

void CResponsePlotWin::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  TrackPointer(pos);
  if (m_drag == DragMode::None) {
    UpdateCursor(pos);
    return;
  }
  DragTo(pos);
}

void CResponsePlotWin::DragTo(QPoint pos) {
  const int b = m_dragBand;
  if (!ValidBand(b)) {
    m_drag = DragMode::None;
    m_dragBand = -1;
    return;
  }
  // The drag proposes; the page's band logic decides what is stored and sent. The handle keeps
  // the offset it had from the pointer at the press, so it stays under the pointer.
  PeqBand band = m_set->Band(b);
  const bool centre = m_drag == DragMode::Centre;
  const QPoint at = pos - m_grab;
  if (centre) {
    // The frequency is the handle's column in the plot, kept within kBandFreqMin..kBandFreqMax.
    band.freq = std::clamp(at.x() - m_left, kBandFreqMin, kBandFreqMax);
    // The gain moves by the pointer's height on the curves' own scale (the handle is drawn at
    // the curve's level there), counted from the press: a sideways drag keeps the gain.
    const int rise = m_pressY - pos.y();
    // The rise in dB, times 10, gives steps of 0.1 dB; 120 reads as 0 dB in CurrentReadout. For
    // example, gain 150 (+3.0 dB) raised by 2 dB of pointer travel becomes 170 (+5.0 dB). The
    // clamp keeps lround and the int cast in range.
    const double steps = std::clamp(rise * 10.0 / kPixelsPerDb, -1e6, 1e6);
    int gain = m_grabGain + static_cast<int>(std::lround(steps));
    if (band.type == kLosh || band.type == kHish) {
      gain = std::clamp(gain, kShelfGainMin, kShelfGainMax);
    } else if (band.type == kPass || band.type == kNoch) {
      // Pass and notch bands always get gain 120, whatever the drag.
      gain = 120;
    }
    band.gain = std::clamp(gain, kGainMin, kGainMax);
    // Dragging a bypassed band switches it on, as its tooltip says.
    if (band.enable == 0) band.enable = 1;
  } else {
    const int cx = CentreHandle(b).x();
    // The span is measured outward from the centre on the side of the handle being dragged. Each
    // pixel further out lowers q by one from kQHandleBase.
    const int span = m_drag == DragMode::LeftQ ? cx - at.x() : at.x() - cx;
    int q = kQHandleBase - span;
    q = std::clamp(q, 0, kQMax);
    if (band.type == kLosh || band.type == kHish) q = std::min(q, kShelfQMax);
    band.q = q;
  }
  // When the page decides, the band is only proposed and the set is left alone. Otherwise it is
  // stored, recomputed and signalled here.
  if (m_pageDecides) {
    emit bandProposed(b, band);
  } else {
    m_set->Band(b) = band;
    RecomputeBand(b);
    if (centre) emit bandMoved(b);
    if (!centre) emit bandQChanged(b);
  }
  // Sent in both cases, after the band has been stored or proposed.
  emit bandRefresh(b);
}

void CResponsePlotWin::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(e);
    return;
  }
  const int b = m_dragBand;
  const bool dragging = m_drag != DragMode::None;
  m_drag = DragMode::None;
  // The drag is cleared before the signals, so handlers see no drag in progress.
  m_dragBand = -1;
  // The page sends only what changed since its last frame; this flushes the end state.
  if (dragging && ValidBand(b)) {
    // Both signals are sent for either kind of drag, Q first.
    emit bandQChanged(b);
    emit bandMoved(b);
  }
  UpdateCursor(e->position().toPoint());
}

// ---- Overlays and export ----

void CResponsePlotWin::SetOverlays(std::vector<PlotOverlay> overlays) {
  m_overlays = std::move(overlays);
  // Each label is laid out once for the plot font, so DrawOverlays can draw it with no layout.
  m_overlayLabels.assign(m_overlays.size(), QStaticText());
  for (std::size_t k = 0; k < m_overlays.size(); ++k) {
    m_overlayLabels[k].setText(m_overlays[k].label);
    m_overlayLabels[k].setTextFormat(Qt::PlainText);
    m_overlayLabels[k].prepare(QTransform(), m_font);
  }
  InvalidateFrame();
}

void CResponsePlotWin::OverlayLevels(int k, Curve& out) const {
  // The curve is cleared first, so a bad index yields an empty curve. With plusTotal, the total in
  // dB is added point by point.
  ClearCurve(out);
  if (k < 0 || k >= static_cast<int>(m_overlays.size())) return;
  const PlotOverlay& o = m_overlays[static_cast<std::size_t>(k)];
  const Curve& total = m_set->Total();
  for (int i = 0; i < kFreqCount; ++i) out[i] = o.curve.db[i] + (o.plusTotal ? total[i] : 0.0);
}

QRect CResponsePlotWin::OverlayLegendRect(int k) const {
  if (k < 0 || k >= static_cast<int>(m_overlays.size())) return QRect();
  const QSizeF size = m_overlayLabels[static_cast<std::size_t>(k)].size();
  const int h = QFontMetrics(m_font).height();
  // Legend rows stack one font height apart from kTop + 3, starting 30 px into the plot.
  return QRect(m_left + 30, kTop + 3 + k * h, static_cast<int>(std::ceil(size.width())), h);
}

void CResponsePlotWin::DrawOverlays(QPainter& p) {
  if (m_overlays.empty()) return;
  const Curve& total = m_set->Total();
  for (const PlotOverlay& o : m_overlays) {
    // Each curve is limited to the drawn points, and one with fewer than two points is skipped.
    const int first = std::max(o.curve.first, kFirstDrawnPoint);
    const int last = std::min(o.curve.last, kFreqCount - 1);
    if (last <= first) continue;
    for (int i = first; i <= last; ++i) {
      const double db = o.curve.db[i] + (o.plusTotal ? total[i] : 0.0);
      // Overlays are in dB and are scaled here, while the total comes already in pixels. The
      // total's point buffer is reused.
      m_totalPoints[i] = QPoint(m_left + i, kBaseline - RoundPixels(db * kPixelsPerDb));
    }
    p.setPen(QPen(QColor(o.colour), 1, o.style));
    p.drawPolyline(m_totalPoints.data() + first, last - first + 1);
  }
  // The legend on a shade of the panel, so curves passing behind it do not hide it.
  int width = 0;
  for (std::size_t k = 0; k < m_overlays.size(); ++k) {
    // This is the right-most x of any overlay label, not a width.
    width = std::max(width, OverlayLegendRect(static_cast<int>(k)).right());
  }
  const QRect first = OverlayLegendRect(0);
  const QRect last = OverlayLegendRect(static_cast<int>(m_overlays.size()) - 1);
  QColor shade = m_background;
  shade.setAlpha(210);
  // The shade runs from the plot's left edge, plus 2, to 4 px past the widest label, and from the
  // first row's top to the last row's bottom.
  p.fillRect(QRect(QPoint(m_left + 2, first.top() - 1), QPoint(width + 4, last.bottom() + 1)),
             shade);
  for (std::size_t k = 0; k < m_overlays.size(); ++k) {
    const PlotOverlay& o = m_overlays[k];
    const QRect r = OverlayLegendRect(static_cast<int>(k));
    const int y = r.center().y();
    p.setPen(QPen(QColor(o.colour), 2, o.style));
    p.drawLine(m_left + 6, y, r.left() - 4, y);
    p.setPen(QColor(kLabelColour));
    p.drawStaticText(r.topLeft(), m_overlayLabels[k]);
  }
}

QString CResponsePlotWin::CurrentReadout() const {
  // During a centre drag, the readout shows the band's stored values instead of the pointer. For
  // example, gain 95 gives 95 - 120 = -25 tenths, shown as -2.5dB.
  if (m_drag == DragMode::Centre && ValidBand(m_dragBand)) {
    const PeqBand& band = m_set->Band(m_dragBand);
    const QString freq =
        QString::fromStdString(FormatFreq(std::clamp(band.freq, 0, kFreqCount - 1))).trimmed();
    const int tenths = band.gain - 120;
    const QString gain =
        (tenths > 0 ? QStringLiteral("+") : QString()) + QString::number(tenths / 10.0, 'f', 1);
    return QStringLiteral("%1Hz  %2dB").arg(freq, gain);
  }
  return ReadoutText(m_readoutPos);
}

QImage CResponsePlotWin::ExportImage() {
  // The copy leaves the caller's image independent of the cached frame, which is redrawn in place.
  return Frame().copy();
}

namespace {

QString SvgColour(QRgb rgb) {
  // Colours are written as #rrggbb, with no alpha.
  return QColor(rgb).name(QColor::HexRgb);
}

QString SvgNumber(double v) {
  return QString::number(v, 'f', 1);
}

}  // namespace

QByteArray CResponsePlotWin::ExportSvg() {
  // Written by hand, element for element what the frame shows: no SVG library needed.
  QString out;
  QTextStream svg(&out);
  const int w = width();
  const int h = height();
  const int left = m_left;
  const int right = Right();
  const auto text = [&](double x, double y, const QString& anchor, QRgb colour, const QString& body,
                        int px) {
    svg << "<text x=\"" << SvgNumber(x) << "\" y=\"" << SvgNumber(y) << "\" fill=\""
        << SvgColour(colour) << "\" font-family=\"Arial, sans-serif\" font-size=\"" << px
        << "\" text-anchor=\"" << anchor << "\">" << body.toHtmlEscaped() << "</text>\n";
  };
  const auto line = [&](int x1, int y1, int x2, int y2, QRgb colour, int px,
                        const QString& dash = QString()) {
    svg << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2
        << "\" stroke=\"" << SvgColour(colour) << "\" stroke-width=\"" << px << "\"";
    if (!dash.isEmpty()) svg << " stroke-dasharray=\"" << dash << "\"";
    svg << "/>\n";
  };
  const auto dashOf = [](Qt::PenStyle style) {
    // Only dashed and dotted pens get a pattern; any other style is written solid.
    return style == Qt::DashLine ? QStringLiteral("6 3")
                                 : (style == Qt::DotLine ? QStringLiteral("1 2") : QString());
  };
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
      << "\" viewBox=\"0 0 " << w << ' ' << h << "\">\n";
  svg << "<rect x=\"0\" y=\"0\" width=\"" << w << "\" height=\"" << h << "\" fill=\""
      << m_background.name() << "\"/>\n";
  svg << "<rect x=\"" << left - 1 << "\" y=\"" << kTop - 1 << "\" width=\"" << right - left + 2
      << "\" height=\"" << kBottom - kTop + 2 << "\" fill=\"none\" stroke=\""
      << SvgColour(kFrameColour) << "\"/>\n";
  for (int j = 1; j <= 7; ++j) {
    line(left, kTop + kGridStep * j, right, kTop + kGridStep * j, m_grid.rgb(), 1);
  }
  for (int index : kGridIndices) {
    if (left + index <= right) line(left + index, kTop, left + index, kBottom, m_grid.rgb(), 1);
  }
  const int dbPx = DbLabelFont().pixelSize();
  for (int k = 0; k < kDbLabelCount; ++k) {
    const QRect r = DbLabelRect(k);
    if (!r.isEmpty()) text(r.right(), r.top() + dbPx, "end", kLabelColour, DbLabel(k), dbPx);
  }
  const int px = m_font.pixelSize();
  for (const FreqLabel& label : kFreqLabels) {
    text(left + label.index, kBottom + 4 + px, "middle", kLabelColour,
         QString::fromLatin1(label.text), px);
  }
  const int lineEnd = right + std::max(m_config.legendLabelX - 4, 10);
  for (int k = 0; k < m_config.bandCount; ++k) {
    const int lineY = m_config.legendStep * k + m_config.legendLineY;
    line(right + 6, lineY, lineEnd, lineY, m_config.bandColours[k], 2);
    const QRect r = LegendLabelRect(k);
    text(r.left(), r.top() + px, "start", kLabelColour, LegendLabel(m_config, k), px);
  }

  svg << "<clipPath id=\"plot\"><rect x=\"" << left << "\" y=\"" << kTop << "\" width=\""
      << right - left + 1 << "\" height=\"" << kBottom - kTop + 1 << "\"/></clipPath>\n"
      << "<g clip-path=\"url(#plot)\">\n";
  const auto polyline = [&](const auto& levelAt, int first, int last, QRgb colour,
                            const QString& dash) {
    svg << "<polyline fill=\"none\" stroke=\"" << SvgColour(colour) << "\" stroke-width=\"1\"";
    if (!dash.isEmpty()) svg << " stroke-dasharray=\"" << dash << "\"";
    svg << " points=\"";
    for (int i = first; i <= last; ++i) {
      // levelAt must return pixels above the baseline.
      svg << (left + i) << ',' << (kBaseline - RoundPixels(levelAt(i))) << ' ';
    }
    svg << "\"/>\n";
  };
  if (ValidBand(m_selected)) {
    const Curve& curve = m_set->BandCurve(m_selected);
    // The polygon starts and ends on the baseline, so it closes into the filled area the frame
    // draws as vertical lines.
    svg << "<polygon fill=\"" << SvgColour(m_config.bandColours[m_selected]) << "\" points=\""
        << left + kFirstDrawnPoint << ',' << kBaseline << ' ';
    for (int i = kFirstDrawnPoint; i < kFreqCount; ++i) {
      svg << (left + i) << ',' << (kBaseline - RoundPixels(curve[i] * kPixelsPerDb)) << ' ';
    }
    svg << (left + kFreqCount - 1) << ',' << kBaseline << "\"/>\n";
  }
  const Curve& total = m_set->TotalPlotUnits();
  polyline([&](int i) { return total[i]; }, kFirstDrawnPoint, kFreqCount - 1, kTotalColour, {});
  const Curve& totalDb = m_set->Total();
  for (const PlotOverlay& o : m_overlays) {
    const int first = std::max(o.curve.first, kFirstDrawnPoint);
    const int last = std::min(o.curve.last, kFreqCount - 1);
    if (last <= first) continue;
    // Overlays are in dB and are scaled here, like DrawOverlays.
    polyline(
        [&](int i) { return (o.curve.db[i] + (o.plusTotal ? totalDb[i] : 0.0)) * kPixelsPerDb; },
        first, last, o.colour, dashOf(o.style));
  }
  const std::vector<QRect> numbers = NumberRects();
  for (int b = 0; b < BandCount(); ++b) {
    const QPoint c = CentreHandle(b);
    const bool on = m_set->Band(b).enable != 0;
    const QString colour = SvgColour(on ? m_config.bandColours[b] : kBypassedColour);
    // As in the frame, only an enabled, selected band gets a filled square.
    const bool filled = on && b == m_selected;
    svg << "<rect x=\"" << c.x() - 5 << "\" y=\"" << c.y() - 5
        << "\" width=\"10\" height=\"10\" fill=\"" << (filled ? colour : QStringLiteral("none"))
        << "\" stroke=\"" << colour << "\"/>\n";
    const QRect r = numbers[static_cast<std::size_t>(b)];
    // Numbers use the same places as the frame, white or grey depending on enable.
    text(r.left(), r.top() + px, "start", on ? 0xFFFFFF : kBypassedColour, QString::number(b + 1),
         px);
  }
  for (std::size_t k = 0; k < m_overlays.size(); ++k) {
    const PlotOverlay& o = m_overlays[k];
    const QRect r = OverlayLegendRect(static_cast<int>(k));
    line(m_left + 6, r.center().y(), r.left() - 4, r.center().y(), o.colour, 2, dashOf(o.style));
    text(r.left(), r.top() + px, "start", kLabelColour, o.label, px);
  }
  svg << "</g>\n</svg>\n";
  svg.flush();
  return out.toUtf8();
}

// ---- The four plots ----

const PlotConfig& CEFOutPlotWin::ClassConfig() {
  // No band is highlighted until the user picks one: a highlight would draw a band's Q handles
  // and area whether it plays or not.
  static const PlotConfig config{12,
                                 true,
                                 true,
                                 9,
                                 0,
                                 -1,
                                 13,
                                 8,
                                 40,
                                 0,
                                 false,
                                 {0x6FD8EA, 0x00FF00, kBand3Colour, 0x0DDF7B, 0xA6D517, 0x8A49A3,
                                  0x4D559F, 0x8AAD71, 0xB1553B, 0xFF9F1C, 0xFF5FA2, 0xC8A2FF}};
  return config;
}
// The static config is built on the first call. The base copies it and clamps bandCount in its own
// copy.
CEFOutPlotWin::CEFOutPlotWin(QWidget* parent) : CResponsePlotWin(ClassConfig(), parent) {}

const PlotConfig& CMicPlotWin::ClassConfig() {
  // Left margin 50: the dB labels whole, with room at the widget's edge.
  static const PlotConfig config{11,
                                 true,
                                 true,
                                 6,
                                 14,
                                 1,
                                 14,
                                 10,
                                 40,
                                 2,
                                 false,
                                 {0xF050F0, 0xA05050, 0xF05050, 0x50A050, 0xA0A050, 0xF0A050,
                                  0x50F050, 0xA0F050, 0xF0F050, 0x50A0A0, 0xA0A0A0, 0}};
  return config;
}
CMicPlotWin::CMicPlotWin(QWidget* parent) : CResponsePlotWin(ClassConfig(), parent) {}

const PlotConfig& CDlyPlotWin::ClassConfig() {
  // The same as CRevPlotWin's config except for the fourth and fifth fields; three bands drawn in
  // the first three colours.
  static const PlotConfig config{3,  false, true, 6,  14,   1,
                                 40, 40,    34,   24, true, {0x6FD8EA, 0x00FF00, kBand3Colour}};
  return config;
}
CDlyPlotWin::CDlyPlotWin(QWidget* parent) : CResponsePlotWin(ClassConfig(), parent) {}

const PlotConfig& CRevPlotWin::ClassConfig() {
  static const PlotConfig config{3,  false, true, 9,  -4,   1,
                                 40, 40,    34,   24, true, {0x6FD8EA, 0x00FF00, kBand3Colour}};
  return config;
}
CRevPlotWin::CRevPlotWin(QWidget* parent) : CResponsePlotWin(ClassConfig(), parent) {}

}  // namespace vemora
