#pragma once
// Microphone page `CMicDlg`: eleven band columns (on/off box, number, type list, frequency, Q
// and gain entries, gain fader), the reset button and the `CMicPlotWin` plot, whose total holds
// the microphone chain's high- and low-pass filters. It holds no behaviour: every edit goes to
// the session's MicPage.
#include <QWidget>

#include "app/eq_page_dlg.h"
#include "pages/mic_page.h"

namespace vemora {

class CCVTraButton;
class CMicPlotWin;
class CVemoraFormView;
class EditorSession;

class CMicDlg : public CEqPageDlg {
  Q_OBJECT
 public:
  // The page logic must outlive the widget; the widget installs itself as its listener.
  explicit CMicDlg(MicPage& page, QWidget* parent = nullptr);
  ~CMicDlg() override;

  MicPage& Page() { return m_page; }
  // "话筒音效" / "MIC-EQ" by the interface language.
  static QString TitleFor();

  CEqBandColumns* Columns() const { return m_columns; }
  CCVTraButton* ResetButton() const { return m_reset; }
  CMicPlotWin* Plot() const { return m_plot; }
  CLumoStatic* TitleText() const { return m_title; }

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool StepFocused(bool up) override { return m_columns->StepFocused(up); }

 private:
  void Layout();
  void Relabel();
  void ShowSelectedBand(int band);

  MicPage& m_page;
  CLumoStatic* m_title;
  CMicPlotWin* m_plot;
  CEqBandColumns* m_columns;
  CCVTraButton* m_reset;
};

// The microphone page of the session, put into the view's sub-page area (replacing and deleting
// one the view held before).
void AddMicPage(CVemoraFormView& view, EditorSession& session);

}  // namespace vemora
