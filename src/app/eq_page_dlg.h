#pragma once
// What every equaliser page widget shares (output, microphone, echo, reverb): the band columns
// bound to the page's EqBands, and the page's keyboard and wheel handling. They hold no
// behaviour: every edit goes to the band logic, and the controls are redrawn from its views.
#include <QWidget>
#include <vector>

#include "controls/title_strip.h"
#include "pages/eq_bands.h"

class QComboBox;

namespace vemora {

class CBitmapSlider;
class CCurveOverlays;
class CBoostEdit;
class CCVTraButton;
class CCheckBox;
class CColorComboBox;
class CEntryEdit;
class CFreqEdit;
class CLumoStatic;
class CQEdit;
class CResponsePlotWin;

// Colour of the current band's number label.
constexpr QRgb kCurrentBandLabelColour = 0xC8C878;  // RGB(200, 200, 120)

// One column per band: the on/off box beside the band number, the type list, the frequency,
// Q and gain entries and, where the page has them, a gain fader taking the height left. Row
// captions stand in a column of their own at the left. A bypassed band's column is dimmed.
class CEqBandColumns : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    bool gainSliders = true;
    int typeListDroppedWidth = 60;
    // List texts per band where a page's list differs from the band type labels.
    std::vector<std::vector<const char*>> typeLabels;
  };

  static constexpr int kCaptionWidth = 44;
  static constexpr int kRowsHeight = 112;  // number row and the four rows of controls

  // The band logic must outlive the widget.
  CEqBandColumns(EqBands& bands, const Options& options, QWidget* parent = nullptr);
  ~CEqBandColumns() override;

  int Count() const { return static_cast<int>(m_columns.size()); }
  CCheckBox* EnableBox(int band) const;
  CColorComboBox* TypeList(int band) const;
  CFreqEdit* FreqEntry(int band) const;
  CQEdit* QEntry(int band) const;
  CBoostEdit* GainEntry(int band) const;
  CBitmapSlider* GainSlider(int band) const;  // nullptr without faders
  CLumoStatic* BandLabel(int band) const;
  bool ColumnDimmed(int band) const;

  // Redraw from the band logic's views.
  void ShowBand(int band);
  void ShowAllBands();
  void ShowSelectedBand(int band);

  // The entry of the columns with the keyboard focus, and the field it edits.
  bool FocusedEntry(int* band, EqBands::Field* field) const;
  // Steps the focused entry's field; false when none of the entries has the focus.
  bool StepFocused(bool up);
  // Band whose type list, entry or box this is, or -1.
  int BandOfControl(const QObject* control) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Column {
    CCheckBox* enable = nullptr;
    CLumoStatic* label = nullptr;
    CColorComboBox* type = nullptr;
    CFreqEdit* freq = nullptr;
    CQEdit* q = nullptr;
    CBoostEdit* gain = nullptr;
    CBitmapSlider* slider = nullptr;
    QWidget* shade = nullptr;  // drawn over a bypassed column; lets the mouse through
  };

  void BuildColumn(int band);
  void ConnectEntry(CEntryEdit* entry, int band, EqBands::Field field);
  void Layout();
  void Relabel();
  void UpdateEnableTip(int band);

  EqBands& m_bands;
  Options m_options;
  std::vector<CLumoStatic*> m_rowCaptions;
  std::vector<Column> m_columns;
  int m_selected = -1;
};

// Geometry every equaliser page shares, made for the main page's sub-page area (984 x 412).
// The plot draws one pixel per frequency step and keeps its own width.
constexpr int kEqPlotTop = kTitleStripHeight;
constexpr int kEqPlotHeight = 176;  // down to the frequency labels below the grid
constexpr int kEqLowerTop = kEqPlotTop + kEqPlotHeight + 4;
constexpr int kEqPageWidth = 984;
constexpr int kEqPageHeight = 412;

// Base of the equaliser page widgets: Enter acts as Tab, the wheel and the arrow keys step the
// focused entry, and a wheel with no entry of the page focused goes on to the main page.
class CEqPageDlg : public QWidget {
  Q_OBJECT
 public:
  explicit CEqPageDlg(QWidget* parent = nullptr);

  // "Import filters…" and "Export filters…" of a page with bands; nullptr on the others.
  CCVTraButton* ImportFiltersButton() const { return m_importFilters; }
  CCVTraButton* ExportFiltersButton() const { return m_exportFilters; }
  // Measurement, target and prediction over the plot, and their "Curves…" button; nullptr on
  // the pages without them.
  CCurveOverlays* Overlays() const { return m_overlays; }
  CCVTraButton* CurvesButton() const { return m_curves; }

 signals:
  void importFiltersAsked();
  void exportFiltersAsked();
  void fitToTargetAsked();

 protected:
  // Steps the field behind the focused entry; false when no entry of the page has the focus.
  virtual bool StepFocused(bool up) = 0;
  // The wheel over this list steps the focused entry and never flips the list.
  void GuardListWheel(QComboBox* list);
  // Cuts every child's connections to this widget and its own children: the entries commit
  // when they are hidden, and that must not reach a page that is going.
  void DetachChildren();

  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  // The page's plot in the pages' dark look, drawing the page's own curves (what either of them
  // designs is designed once) and handing drags to the band logic; framed by the page.
  void SetUpPlot(CResponsePlotWin* plot, ResponseSet& responses, EqBands& bands);
  // What the band logic's textsChanged shows: one band's column, or all of them for -1.
  static void ShowBandTexts(CEqBandColumns* columns, int band);
  // The layout of a page whose bands have faders: title, plot at its own width, the band
  // columns below it taking the height left, the reset button beside the faders.
  void LayoutPlotAndBands(QWidget* title, QWidget* plot, CEqBandColumns* columns, QWidget* reset);

  // Adds the two filter-list buttons to the title row; LayoutPlotAndBands places them.
  void AddFilterButtons();
  void RelabelFilterButtons();
  // The curves over the plot, kept by the page logic `page`, with their button in the title row.
  void AddCurveOverlays(CResponsePlotWin* plot, QObject& page);

  // Panels drawn under the controls, and the plot's sunken edge.
  void SetPanels(std::vector<QRect> panels) { m_panels = std::move(panels); }
  void SetPlotFrame(QWidget* plot) { m_plotFrame = plot; }

 private:
  std::vector<QRect> m_panels;
  QWidget* m_plotFrame = nullptr;
  CCVTraButton* m_importFilters = nullptr;
  CCVTraButton* m_exportFilters = nullptr;
  CCVTraButton* m_curves = nullptr;
  CCurveOverlays* m_overlays = nullptr;
};

}  // namespace vemora
