#pragma once
// Frequency-response plot with draggable band handles, shared by every
// equaliser page.
//
// Who computes what: the curves live in a ResponseSet, which designs each
// change once. A page hands the plot its own set (SetResponseSet), so the
// curves the page computes are the ones drawn; a drag writes the dragged
// band's record, has the set redesign that one band and the total, and then
// calls the page back, whose own recompute then finds nothing left to do.
// Without a page's set the plot shows a set of its own, bound by SetBands /
// SetPassFilters.
//
// Coordinates are the widget's own pixels (top 8, bottom 152, baseline 80,
// x = Left() + frequency index). A page that wants a sunken edge puts the plot
// in a frame of its own.
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QStaticText>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <array>
#include <vector>

#include "dsp/curves.h"
#include "dsp/measured_curve.h"
#include "dsp/response_set.h"
#include "model/peq.h"

namespace vemora {

constexpr int kMaxPlotBands = kMaxResponseBands;

// What differs between the four plots.
struct PlotConfig {
  int bandCount;       // handles and legend entries
  bool showsHighPass;  // pass-filter curves that go into the total
  bool showsLowPass;
  int marginFactor;  // left = (digits + decimals + 4) * factor + offset
  int marginOffset;
  int initialBand;  // highlighted until the page selects a band
  int legendStep;   // legend entry k: line at y = step * k + lineY
  int legendLineY;
  int legendLabelX;  // label at (right + labelX, step * k + labelY)
  int legendLabelY;
  bool legendNamedPeq;  // "PEQ0%d" labels instead of two-digit numbers
  std::array<QRgb, kMaxPlotBands> bandColours;
};

// A curve drawn over the bands: a measurement, a target, a prediction. In dB on the frequency
// grid; only the points the curve covers are drawn.
struct PlotOverlay {
  MeasuredCurve curve;
  bool plusTotal = false;  // drawn as the curve plus the plot's total: what the EQ makes of it
  QRgb colour = 0xFFFFFF;
  Qt::PenStyle style = Qt::SolidLine;
  QString label;  // in the overlay legend
};

// Signals to the page, in this order: on a centre press selectBand; per drag step
// bandProposed when the page decides (it stores what the band becomes), else the
// plot stores the band itself and signals bandMoved or bandQChanged; then
// bandRefresh; on release of a drag bandQChanged, then bandMoved.
class CResponsePlotWin : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTop = 8;
  static constexpr int kBottom = 152;
  static constexpr int kBaseline = 80;
  static constexpr double kPixelsPerDb = kPlotUnitsPerDb;
  static constexpr int kHitRadius = 8;
  static constexpr int kRightMargin = 60;  // the least room right of the plot, for the legend

  enum class DragMode { None, Centre, LeftQ, RightQ };

  explicit CResponsePlotWin(const PlotConfig& config, QWidget* parent = nullptr);

  const PlotConfig& Config() const { return m_config; }

  // Shows a page's curves; the set must outlive the plot or be replaced. nullptr shows the
  // plot's own set again. Bands past the class's band count get no handle.
  void SetResponseSet(ResponseSet* set);
  const ResponseSet& Responses() const { return *m_set; }

  // The plot's own set, which the plot then shows: the band records (the plot writes
  // frequency, gain, enable and Q of the dragged band; count is limited to the class's band
  // count) and the pass filters (those the class does not show are ignored; nullptr shows
  // none). Each recomputes every curve.
  void SetBands(PeqBand* bands, int count);
  void SetPassFilters(const PassFilter* highPass, const PassFilter* lowPass);
  // On: a drag step only proposes (bandProposed) and the page stores the band.
  void SetPageDecides(bool on) { m_pageDecides = on; }

  // After a record was changed other than by a drag; only what changed is redesigned.
  void RecomputeBand(int band);
  void RecomputePassFilters();
  void RecomputeAll();

  // Curves drawn over the bands, with a legend of their own in the plot's top left corner.
  void SetOverlays(std::vector<PlotOverlay> overlays);
  const std::vector<PlotOverlay>& Overlays() const { return m_overlays; }
  // Overlay k as drawn, in dB (a prediction includes the total as it is now).
  void OverlayLevels(int k, Curve& out) const;
  // Where overlay k's legend label is drawn.
  QRect OverlayLegendRect(int k) const;

  // The plot as drawn, legend included, without the pointer's readout: an image of the
  // widget's size, and the same drawing as SVG text of that size.
  QImage ExportImage();
  QByteArray ExportSvg();

  // What the readout corner shows now: during a centre drag the dragged band's frequency and
  // gain (the values sent), else the place under the pointer.
  QString CurrentReadout() const;

  // Highlighted band, -1 for none.
  void SetSelectedBand(int band);
  int SelectedBand() const { return m_selected; }
  DragMode Drag() const { return m_drag; }

  // Setup; each change rebuilds the background once, on the next paint.
  void SetRange(double ymin, double ymax, double xmax, int decimals);
  void SetAxisTitles(const QString& xTitle, const QString& yTitle);
  void SetBackgroundColor(const QColor& colour);
  void SetGridColor(const QColor& colour);
  void SetChinese(bool chinese);  // picks the panel pattern

  int Left() const { return m_left; }
  int Right() const { return width() - m_rightMargin; }
  // Room right of the plot: the legend's labels fit in it whole.
  int RightMargin() const { return m_rightMargin; }
  // Where legend entry k's label is drawn (widget pixels).
  QRect LegendLabelRect(int k) const;
  int BandCount() const { return std::min(m_set->BandCount(), m_config.bandCount); }
  QPoint CentreHandle(int band) const;
  QPoint LeftQHandle(int band) const;
  QPoint RightQHandle(int band) const;

  // Curves in dB; bands past the band count are flat.
  const Curve& BandCurve(int band) const { return m_set->BandCurve(band); }
  const Curve& TotalCurve() const { return m_set->Total(); }

  // Band's frequency, Q and gain when pos is over one of its handles, else empty; a bypassed
  // band says so.
  QString HandleToolTip(QPoint pos) const;
  // Frequency and level under pos ("1000Hz  +3.0dB"); empty outside the plot rectangle.
  QString ReadoutText(QPoint pos) const;
  // Where the readout of the pointer's place is drawn: the plot's top right corner.
  QRect ReadoutRect() const;
  // Where each band's number is drawn: above its handle, moved up (then below, then beside) out
  // of the way of the numbers of bands close by.
  std::vector<QRect> NumberRects() const;
  // The dB scale's font: the plot font, smaller where the left margin is too narrow for it.
  QFont DbLabelFont() const;
  // The dB scale's label k (0: the top line, +24 dB) and the box it is right-aligned in, clear
  // of the widget's left edge and of the plot.
  static QString DbLabel(int k);
  QRect DbLabelRect(int k) const;

  // The off-screen frame the widget shows, rendered first if out of date.
  const QImage& Frame();
  int BackgroundBuilds() const { return m_backgroundBuilds; }

  QSize sizeHint() const override;

 signals:
  void selectBand(int band);
  void bandProposed(int band, const PeqBand& proposed);
  void bandMoved(int band);
  void bandQChanged(int band);
  void bandRefresh(int band);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void ShowSet(ResponseSet* set);
  void EndInvalidDrag();
  void UpdateIfChanged();
  void InvalidateBackground();
  void InvalidateFrame();
  void BuildBackground();
  void RenderFrame();
  int HitCentre(QPoint pos) const;
  DragMode HitQ(QPoint pos) const;
  void DragTo(QPoint pos);
  void UpdateCursor(QPoint pos);
  void TrackPointer(QPoint pos);
  void DrawOverlays(QPainter& p);
  bool ValidBand(int band) const { return band >= 0 && band < BandCount(); }

  PlotConfig m_config;
  bool m_pageDecides = false;
  ResponseSet m_ownSet;
  ResponseSet* m_set = &m_ownSet;

  int m_selected = -1;
  DragMode m_drag = DragMode::None;
  int m_dragBand = -1;
  QPoint m_grab;       // pointer minus handle at the press: the handle keeps this offset
  int m_grabGain = 0;  // the band's gain code at the press
  int m_pressY = 0;
  QPoint m_readoutPos{-1, -1};  // the pointer in the plot area, or (-1, -1)

  double m_ymin = -24.0;
  double m_ymax = 24.0;
  double m_xmax = 20000.0;
  int m_decimals = 1;
  int m_left = 0;
  int m_rightMargin = kRightMargin;
  QString m_xTitle = QStringLiteral("Samples");
  QString m_yTitle = QStringLiteral("Y units");
  QColor m_background = Qt::black;
  QColor m_grid = QColor(0x00, 0xFF, 0xFF);
  bool m_chinese = false;
  QFont m_font;

  QImage m_backgroundImage;
  QImage m_frame;
  bool m_backgroundDirty = true;
  bool m_frameDirty = true;
  unsigned m_frameRevision = 0;  // the set's revision the frame was drawn from
  int m_backgroundBuilds = 0;

  // Reused every frame so a drag step allocates nothing.
  std::array<QLine, kFreqCount> m_areaLines;
  std::array<QPoint, kFreqCount> m_totalPoints;
  std::vector<PlotOverlay> m_overlays;
  std::vector<QStaticText> m_overlayLabels;
  std::array<QStaticText, kMaxPlotBands> m_numbers;
  std::array<QSize, kMaxPlotBands> m_numberSizes;  // in m_font
};

// Output EQ page: twelve bands, both crossover filters.
class CEFOutPlotWin : public CResponsePlotWin {
 public:
  static const PlotConfig& ClassConfig();
  explicit CEFOutPlotWin(QWidget* parent = nullptr);
};

// Microphone page: eleven bands, high- and low-pass.
class CMicPlotWin : public CResponsePlotWin {
 public:
  static const PlotConfig& ClassConfig();
  explicit CMicPlotWin(QWidget* parent = nullptr);
};

// Echo page: three bands and the low-pass.
class CDlyPlotWin : public CResponsePlotWin {
 public:
  static const PlotConfig& ClassConfig();
  explicit CDlyPlotWin(QWidget* parent = nullptr);
};

// Reverb page: as the echo plot with a wider left margin.
class CRevPlotWin : public CResponsePlotWin {
 public:
  static const PlotConfig& ClassConfig();
  explicit CRevPlotWin(QWidget* parent = nullptr);
};

}  // namespace vemora
