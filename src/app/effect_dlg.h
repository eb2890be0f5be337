#pragma once
// The echo page `CDlyDlg` and the reverb page `CRevDlg`: three band columns with on/off boxes,
// the low-pass row, the reset button, the response plot and the effect parameters, each a row
// of label, horizontal slider and entry, in columns. They hold no behaviour: every edit goes to
// the session's EchoPage or ReverbPage.
#include <QString>
#include <QWidget>
#include <vector>

#include "app/eq_page_dlg.h"
#include "pages/effect_page.h"

namespace vemora {

class CBitmapSlider;
class CCVTraButton;
class CLumoComboBox;
class CLumoEdit;
class CResponsePlotWin;
class CVemoraFormView;
class EditorSession;

// One parameter row: the parameter index, its label in both languages and its tip's key.
struct EffectParamRow {
  int index;
  const char* tip = nullptr;
};

struct EffectDlgLayout {
  QString (*title)() = nullptr;
  Param family = Param::EchoParam;  // whose captions the rows show
  std::vector<std::vector<EffectParamRow>> columns;
  CEqBandColumns::Options bandOptions;
};

class CEffectDlg : public CEqPageDlg {
  Q_OBJECT
 public:
  ~CEffectDlg() override;

  EffectPage& Page() { return m_page; }
  CEqBandColumns* Columns() const { return m_columns; }
  CResponsePlotWin* Plot() const { return m_plot; }
  CCVTraButton* ResetButton() const { return m_reset; }
  CLumoStatic* TitleText() const { return m_title; }
  CLumoComboBox* LpfTypeList() const { return m_lpfType; }
  CFreqEdit* LpfFreqEntry() const { return m_lpfFreq; }
  // Controls of a parameter by its index; nullptr for an index the page does not show.
  CBitmapSlider* ParamSlider(int index) const;
  CLumoEdit* ParamEntry(int index) const;
  CLumoStatic* ParamLabel(int index) const;

  QSize sizeHint() const override;

 protected:
  // The plot is the page class's own; the widget takes it over.
  CEffectDlg(EffectPage& page, CResponsePlotWin* plot, EffectDlgLayout layout, QWidget* parent);

  void resizeEvent(QResizeEvent* event) override;
  bool StepFocused(bool up) override;

 private:
  struct ParamControls {
    int index = -1;
    int column = 0;
    int row = 0;
    CLumoStatic* label = nullptr;
    CBitmapSlider* slider = nullptr;
    CLumoEdit* entry = nullptr;
  };

  void BuildParam(const EffectParamRow& row, int column, int position);
  QString ParamCaption(int index, bool chinese) const;  // "L Echo gain:"
  void BuildLpfRow();
  void Layout();
  void Relabel();
  void ShowParam(int index);
  void ShowLpf();
  void ShowSelectedBand(int band);
  const ParamControls* Controls(int index) const;

  EffectPage& m_page;
  EffectDlgLayout m_layout;
  CLumoStatic* m_title;
  CResponsePlotWin* m_plot;
  CEqBandColumns* m_columns;
  CCVTraButton* m_reset;
  CLumoStatic* m_lpfCaption = nullptr;
  CLumoComboBox* m_lpfType = nullptr;
  CFreqEdit* m_lpfFreq = nullptr;
  std::vector<ParamControls> m_params;
};

class CDlyDlg : public CEffectDlg {
  Q_OBJECT
 public:
  explicit CDlyDlg(EchoPage& page, QWidget* parent = nullptr);
  // "话筒回声" / "MIC ECHO" by the interface language.
  static QString TitleFor();
};

class CRevDlg : public CEffectDlg {
  Q_OBJECT
 public:
  explicit CRevDlg(ReverbPage& page, QWidget* parent = nullptr);
  // "话筒混响" / "MIC reverb" by the interface language.
  static QString TitleFor();
};

// The echo and reverb pages of the session, put into the view's sub-page area (replacing and
// deleting those the view held before).
void AddEffectPages(CVemoraFormView& view, EditorSession& session);

}  // namespace vemora
