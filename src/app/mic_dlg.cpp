/*
 * Builds the microphone EQ page as a thin widget over a MicPage, which owns the band data, the
 * response curves and the reset action. The constructor creates the title, plot, band columns and
 * reset button, then connects the page's text, selection and curve signals to redraws and the
 * language notifier to Relabel. Construction ends by filling every band, naming the types,
 * computing the plot and showing the current band. The destructor cuts the widget and plot off
 * from the page before Qt deletes the children.
 */
#include "app/mic_dlg.h"

#include <algorithm>

#include "app/band_type_names.h"
#include "app/form_view.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/plot_win.h"
#include "controls/title_strip.h"
#include "controls/tool_tips.h"
#include "controls/tra_button.h"
#include "pages/editor_session.h"
#include "texts/ui_text.h"

namespace vemora {

CMicDlg::CMicDlg(MicPage& page, QWidget* parent)
    : CEqPageDlg(parent),
      m_page(page),
      m_title(new CLumoStatic(TitleFor(), kTitleTextId, this)),
      m_plot(new CMicPlotWin(this)),
      m_columns(new CEqBandColumns(page.Bands(), CEqBandColumns::Options{}, this)),
      m_reset(new CCVTraButton(this)) {
  m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  SetUpPlot(m_plot, m_page.Responses(), m_page.Bands());

  for (int b = 0; b < m_columns->Count(); ++b) GuardListWheel(m_columns->TypeList(b));

  m_reset->SetCaption(QStringLiteral("RST"));
  connect(m_reset, &QAbstractButton::clicked, this, [this] { m_page.ResetEq(); });
  ApplyToolTips({{m_reset, "page.reset"}});
  AddFilterButtons();
  AddCurveOverlays(m_plot, m_page);

  connect(&m_page, &MicPage::textsChanged, this,
          [this](int band) { ShowBandTexts(m_columns, band); });
  connect(&m_page, &MicPage::bandSelected, this, &CMicDlg::ShowSelectedBand);
  connect(&m_page, &MicPage::curvesChanged, m_plot, &CResponsePlotWin::RecomputeAll);

  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CMicDlg::Relabel);

  m_columns->ShowAllBands();
  NameBandTypes(*m_columns, IsChineseInterface());
  m_plot->RecomputeAll();
  ShowSelectedBand(m_page.Bands().CurrentBand());
  resize(sizeHint());
  Layout();
}

CMicDlg::~CMicDlg() {
  DetachChildren();
  // The plot is itself the receiver of curvesChanged, so disconnecting only this widget would
  // leave the page still able to reach the plot while it is being destroyed.
  m_page.disconnect(this);
  m_page.disconnect(m_plot);
}

QString CMicDlg::TitleFor() {
  return Tr("mic_dlg", "MIC-EQ").Q(IsChineseInterface());
}

QSize CMicDlg::sizeHint() const {
  return QSize(kEqPageWidth, kEqPageHeight);
}

void CMicDlg::Layout() {
  LayoutPlotAndBands(m_title, m_plot, m_columns, m_reset);
}

void CMicDlg::resizeEvent(QResizeEvent*) {
  Layout();
}

void CMicDlg::Relabel() {
  m_title->SetText(TitleFor());
  m_plot->SetChinese(IsChineseInterface());
  NameBandTypes(*m_columns, IsChineseInterface());
}

void CMicDlg::ShowSelectedBand(int band) {
  m_columns->ShowSelectedBand(band);
  // A negative band still goes to the columns, but the plot keeps its previous selection.
  if (band >= 0) m_plot->SetSelectedBand(band);
}

void AddMicPage(CVemoraFormView& view, EditorSession& session) {
  // qobject_cast gives null when the slot is empty or holds another widget type, and deleting null
  // does nothing, so only an earlier CMicDlg is removed.
  delete qobject_cast<CMicDlg*>(view.SubPageWidget(SubPage::Mic));
  view.AddSubPage(new CMicDlg(session.Mic()), SubPage::Mic);
}

}  // namespace vemora
