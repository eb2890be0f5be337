#pragma once
// Frequency-response plot with draggable band handles, shared by every
// equaliser page.
//
// Who computes what: the plot computes and owns every curve it shows. It
// points at the page's band records and pass filters; a drag writes the
// dragged band's record, recomputes that one band curve and the total, and
// then calls the page back. The page never computes curves for the plot;
// after it changes a record itself (entries, sync, ganging, import) it calls
// RecomputeBand / RecomputePassFilters / RecomputeAll. So a drag step designs
// exactly one section and sums the slots once, and nothing is done twice.
//
// Coordinates are the widget's own pixels (top 8, bottom 152, baseline 80,
// x = Left() + frequency index). A page that wants a sunken edge puts the plot
// in a frame of its own.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QStaticText>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "dsp/curves.h"
#include "model/peq.h"

namespace vemora {

constexpr int kMaxPlotBands = 12;

// What differs between the four plots.
struct PlotConfig {
  int bandCount;       // handles and legend entries
  bool showsHighPass;  // pass-filter curves that go into the total
  bool showsLowPass;
  int marginFactor;  // left = (digits + decimals + 4) * factor + offset
  int marginOffset;
  double dragFactor;  // gain code per pixel of a centre drag
  int initialBand;    // highlighted until the page selects a band
  int legendStep;     // legend entry k: line at y = step * k + lineY
  int legendLineY;
  int legendLabelX;  // label at (right + labelX, step * k + labelY)
  int legendLabelY;
  bool legendNamedPeq;  // "PEQ0%d" labels instead of two-digit numbers
  std::array<QRgb, kMaxPlotBands> bandColours;
};

// Page callbacks, called in this order: on a centre press SelectBand; per drag
// step BandMoved or BandQChanged, then BandRefresh; on release of a drag
// BandQChanged, then BandMoved. Any of them may be empty.
struct PlotCallbacks {
  std::function<void(int band)> selectBand;
  std::function<void(int band)> bandMoved;
  std::function<void(int band)> bandQChanged;
  std::function<void(int band)> bandRefresh;
};

class CResponsePlotWin : public QWidget {
 public:
  static constexpr int kTop = 8;
  static constexpr int kBottom = 152;
  static constexpr int kBaseline = 80;
  static constexpr double kPixelsPerDb = 3.05;
  static constexpr int kHitRadius = 8;
  static constexpr int kRightMargin = 60;

  enum class DragMode { None, Centre, LeftQ, RightQ };

  explicit CResponsePlotWin(const PlotConfig& config, QWidget* parent = nullptr);

  const PlotConfig& Config() const { return m_config; }

  // The page's band records; the plot writes frequency, gain, enable and Q of
  // the dragged band. count is limited to the class's band count. Recomputes
  // every curve.
  void SetBands(PeqBand* bands, int count);
  // Filters this class does not show are ignored; nullptr shows none.
  void SetPassFilters(const PassFilter* highPass, const PassFilter* lowPass);
  void SetCallbacks(PlotCallbacks callbacks) { m_callbacks = std::move(callbacks); }

  // After the page changed a record itself.
  void RecomputeBand(int band);
  void RecomputePassFilters();
  void RecomputeAll();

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
  int Right() const { return width() - kRightMargin; }
  int BandCount() const { return m_bandCount; }
  QPoint CentreHandle(int band) const;
  QPoint LeftQHandle(int band) const;
  QPoint RightQHandle(int band) const;

  // Curves in dB; slots of bands past the band count stay flat.
  const Curve& BandCurve(int band) const;
  const Curve& TotalCurve() const { return m_total; }

  // Band's frequency, Q and gain when pos is over one of its handles, else empty.
  QString HandleToolTip(QPoint pos) const;

  // The off-screen frame the widget shows, rendered first if out of date.
  const QImage& Frame();
  int BackgroundBuilds() const { return m_backgroundBuilds; }

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  struct Handle {
    int freq = 0;   // clamped index, x = left + freq
    int qSpan = 0;  // distance of the Q handles from the centre
    int lift = 0;   // pixels above the baseline
  };

  void UpdateHandle(int band);
  void RecomputeTotal();
  void InvalidateBackground();
  void InvalidateFrame();
  void BuildBackground();
  void RenderFrame();
  int HitCentre(QPoint pos) const;
  DragMode HitQ(QPoint pos) const;
  void DragTo(QPoint pos);
  void UpdateCursor(QPoint pos);
  bool ValidBand(int band) const { return band >= 0 && band < m_bandCount; }

  PlotConfig m_config;
  PlotCallbacks m_callbacks;
  PeqBand* m_bands = nullptr;
  int m_bandCount = 0;
  const PassFilter* m_highPass = nullptr;
  const PassFilter* m_lowPass = nullptr;

  std::array<Curve, kMaxPlotBands> m_bandCurves{};
  Curve m_highPassCurve{};
  Curve m_lowPassCurve{};
  Curve m_total{};
  std::array<Handle, kMaxPlotBands> m_handles{};

  int m_selected = -1;
  DragMode m_drag = DragMode::None;
  int m_dragBand = -1;

  double m_ymin = -24.0;
  double m_ymax = 24.0;
  double m_xmax = 20000.0;
  int m_decimals = 1;
  int m_left = 0;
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
  int m_backgroundBuilds = 0;

  // Reused every frame so a drag step allocates nothing.
  std::array<QLine, kFreqCount> m_areaLines;
  std::array<QPoint, kFreqCount> m_totalPoints;
  std::array<QStaticText, kMaxPlotBands> m_numbers;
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
