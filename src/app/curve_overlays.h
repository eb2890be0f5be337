#pragma once
// Measurement, target and prediction over an equaliser page's plot: the menu that loads and
// lines them up (the plot's context menu and the page's "Curves" button), the curves' export as
// PNG, SVG and CSV, and "Fit to target", whose result opens in the filter import's preview.
// The state is the page logic's ChannelOverlays; the prediction is drawn from the plot's own
// total, so it follows every edit the plot shows.
#include <QObject>
#include <QRgb>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "pages/overlays.h"

class QMenu;
class QWidget;

namespace vemora {

class CResponsePlotWin;
class EditorSession;

constexpr QRgb kMeasurementColour = 0xC8C8C8;
constexpr QRgb kTargetColour = 0xFFFFFF;
constexpr QRgb kPredictedColour = 0xFFD21E;

class CCurveOverlays : public QObject {
  Q_OBJECT
 public:
  // `page` is the page logic (it keeps the state); the plot must outlive this object.
  CCurveOverlays(CResponsePlotWin* plot, QObject& page, QWidget* parent);

  ChannelOverlays& State() { return m_state; }
  CResponsePlotWin* Plot() const { return m_plot; }

  // Each tells a failure in a message and changes nothing then.
  bool LoadMeasurement(const QString& path);
  bool LoadTarget(const QString& path);
  bool SavePng(const QString& path);
  bool SaveSvg(const QString& path);
  bool SaveCsv(const QString& path);
  // The CSV text of the curves as shown: each overlay, then the EQ's total.
  std::string CsvText() const;

  // The menu of the plot and of the page's button, texts in the interface's language.
  void FillMenu(QMenu& menu);
  void ShowMenu(const QPoint& globalPos);

 signals:
  void fitAsked();

 private:
  void Refresh();
  void AskAlignment(AlignMode mode);
  bool SaveBytes(const QString& path, const QByteArray& bytes);

  CResponsePlotWin* m_plot;
  ChannelOverlays& m_state;
  QWidget* m_parent;
  std::vector<std::string> m_columns;  // the CSV column of each overlay shown
};

// The file chooser of the menu; tests put their own in (an empty name: cancelled). `kind` is
// "curve", "png", "svg" or "csv".
using CurveFileChooser =
    std::function<QString(bool save, const QString& kind, const QString& suggestedName)>;
void SetCurveFileChooser(CurveFileChooser chooser);

// "Fit to target" on channel `channel` (0..11 or the microphone): fits the bands to the overlay's
// target, shows the result in the filter import's preview and applies it on OK as one undo step.
// Returns the note for the status bar (empty when nothing was applied).
QString FitToTargetWithDialog(QWidget* parent, EditorSession& session, int channel,
                              const ChannelOverlay& overlay);

}  // namespace vemora
