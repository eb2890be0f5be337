#pragma once
// Output EQ page `CEFOutDlg` of one output channel: twelve band columns (on/off box, number,
// type list, frequency, Q and gain entries, gain fader), the reset button and the response
// plot. It holds no behaviour: every edit goes to the channel's OutEqPage, and the controls
// and plot are redrawn from the record when the page logic says so.
#include <QWidget>
#include <array>

#include "app/eq_page_dlg.h"
#include "model/peq.h"
#include "model/records.h"
#include "pages/out_eq_page.h"

namespace vemora {

class CCVTraButton;
class CEFOutPlotWin;
class CVemoraFormView;
class PageHost;

class CEFOutDlg : public CEqPageDlg {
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
  CEqBandColumns* Columns() const { return m_columns; }
  CCheckBox* EnableBox(int band) const { return m_columns->EnableBox(band); }
  CColorComboBox* TypeList(int band) const { return m_columns->TypeList(band); }
  CFreqEdit* FreqEntry(int band) const { return m_columns->FreqEntry(band); }
  CQEdit* QEntry(int band) const { return m_columns->QEntry(band); }
  CBoostEdit* GainEntry(int band) const { return m_columns->GainEntry(band); }
  CBitmapSlider* GainSlider(int band) const { return m_columns->GainSlider(band); }
  CLumoStatic* BandLabel(int band) const { return m_columns->BandLabel(band); }
  CCVTraButton* ResetButton() const { return m_reset; }
  CEFOutPlotWin* Plot() const { return m_plot; }
  CLumoStatic* TitleText() const { return m_title; }

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool StepFocused(bool up) override { return m_columns->StepFocused(up); }

 private:
  void Layout();
  void Relabel();
  void ShowSelectedBand(int band);
  void SyncPlot();

  OutEqPage& m_page;
  CLumoStatic* m_title;
  CEFOutPlotWin* m_plot;
  CEqBandColumns* m_columns;
  CCVTraButton* m_reset;
};

// The twelve output EQ pages of the host's channels, put into the view's sub-page area.
// Output EQ pages the view held before are deleted.
void AddOutEqPages(CVemoraFormView& view, PageHost& host);

}  // namespace vemora
