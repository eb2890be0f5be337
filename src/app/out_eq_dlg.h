#pragma once
// Output EQ page `CEFOutDlg` of one output channel: twelve band columns (number, type list,
// frequency, Q and gain entries, gain fader), the reset button and the response plot. It
// holds no behaviour: every edit goes to the channel's OutEqPage, and the controls and plot
// are redrawn from the record when the page logic says so.
#include <QWidget>
#include <array>

#include "model/peq.h"
#include "model/records.h"
#include "pages/out_eq_page.h"

namespace vemora {

class CBitmapSlider;
class CBoostEdit;
class CColorComboBox;
class CCVTraButton;
class CEFOutPlotWin;
class CEntryEdit;
class CFreqEdit;
class CLumoStatic;
class CQEdit;
class CVemoraFormView;
class PageHost;

// Colour of the current band's number label.
constexpr QRgb kCurrentBandLabelColour = 0xC8C878;  // RGB(200, 200, 120)

class CEFOutDlg : public QWidget {
  Q_OBJECT
 public:
  // The page logic must outlive the widget; the widget installs itself as its listener.
  explicit CEFOutDlg(OutEqPage& page, QWidget* parent = nullptr);
  ~CEFOutDlg() override;

  OutEqPage& Page() { return m_page; }
  int Channel() const { return m_page.Channel(); }

  // "EQ-CH1" / "音效-通道1" by the interface language.
  static QString TitleFor(int channel);

  // Controls of band column b (0..11; out-of-range bands are clamped).
  CColorComboBox* TypeList(int band) const;
  CFreqEdit* FreqEntry(int band) const;
  CQEdit* QEntry(int band) const;
  CBoostEdit* GainEntry(int band) const;
  CBitmapSlider* GainSlider(int band) const;
  CLumoStatic* BandLabel(int band) const;
  CCVTraButton* ResetButton() const { return m_reset; }
  CEFOutPlotWin* Plot() const { return m_plot; }
  CLumoStatic* TitleText() const { return m_title; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Column {
    CLumoStatic* label = nullptr;
    CColorComboBox* type = nullptr;
    CFreqEdit* freq = nullptr;
    CQEdit* q = nullptr;
    CBoostEdit* gain = nullptr;
    CBitmapSlider* slider = nullptr;
  };

  void BuildColumn(int band);
  void ConnectEntry(CEntryEdit* entry, int band, OutEqPage::Field field);
  void Layout();
  void Relabel();

  // Listener side: redraw from the page logic's views and record.
  void ShowBand(int band);
  void ShowAllBands();
  void ShowSelectedBand(int band);
  void SyncPlot();

  // Which band's entry has the keyboard focus, and which field it edits.
  bool FocusedEntry(int* band, OutEqPage::Field* field) const;
  int BandOfControl(const QObject* control) const;
  void StepFocused(bool up);

  OutEqPage& m_page;
  CLumoStatic* m_title;
  CEFOutPlotWin* m_plot;
  CCVTraButton* m_reset;
  std::array<CLumoStatic*, 4> m_rowCaptions{};
  std::array<Column, kOutputBandCount> m_columns{};
};

// The twelve output EQ pages of the host's channels, put into the view's sub-page area.
// Output EQ pages the view held before are deleted.
void AddOutEqPages(CVemoraFormView& view, PageHost& host);

}  // namespace vemora
