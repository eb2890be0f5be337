#include "app/out_eq_dlg.h"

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
#include "texts/ui_text.h"

namespace vemora {

CEFOutDlg::CEFOutDlg(OutEqPage& page, QWidget* parent)
    : CEqPageDlg(parent),
      m_page(page),
      m_title(new CLumoStatic(TitleFor(page.Channel()), kTitleTextId, this)),
      m_plot(new CEFOutPlotWin(this)),
      m_columns(new CEqBandColumns(page.Bands(), CEqBandColumns::Options{}, this)),
      m_reset(new CCVTraButton(this)) {
  m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  SetUpPlot(m_plot, m_page.Responses(), m_page.Bands());

  for (int b = 0; b < kOutputBandCount; ++b) GuardListWheel(m_columns->TypeList(b));

  m_reset->SetCaption(QStringLiteral("RST"));
  connect(m_reset, &QAbstractButton::clicked, this, [this] { m_page.ResetEq(); });
  ApplyToolTips({{m_reset, "page.reset"}});
  AddFilterButtons();
  AddCurveOverlays(m_plot, m_page);

  connect(&m_page, &OutEqPage::textsChanged, this, [this](int band) {
    if (band < 0) {
      m_columns->ShowAllBands();
      SyncPlot();
    } else {
      m_columns->ShowBand(band);
    }
  });
  connect(&m_page, &OutEqPage::bandSelected, this, &CEFOutDlg::ShowSelectedBand);
  connect(&m_page, &OutEqPage::curvesChanged, this, &CEFOutDlg::SyncPlot);

  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CEFOutDlg::Relabel);

  m_columns->ShowAllBands();
  NameBandTypes(*m_columns, IsChineseInterface());
  SyncPlot();
  ShowSelectedBand(m_page.CurrentBand());
  resize(sizeHint());
  Layout();
}

CEFOutDlg::~CEFOutDlg() {
  // The controls outlive this part of the widget: an entry with the focus commits when it is
  // hidden, and its handlers would reach a page that is gone. A page being destroyed sends
  // nothing.
  DetachChildren();
  // The page logic outlives its widget; it must not reach this half-destroyed one.
  m_page.disconnect(this);
}

QString CEFOutDlg::TitleFor(int channel) {
  const int number = channel + 1;
  return Tr("out_eq_dlg", "EQ-CH%1").Q(IsChineseInterface()).arg(number);
}

QSize CEFOutDlg::sizeHint() const {
  return QSize(kEqPageWidth, kEqPageHeight);
}

void CEFOutDlg::Layout() {
  LayoutPlotAndBands(m_title, m_plot, m_columns, m_reset);
}

void CEFOutDlg::resizeEvent(QResizeEvent*) {
  Layout();
}

void CEFOutDlg::Relabel() {
  m_title->SetText(TitleFor(m_page.Channel()));
  m_plot->SetChinese(IsChineseInterface());
  NameBandTypes(*m_columns, IsChineseInterface());
}

void CEFOutDlg::ShowSelectedBand(int band) {
  m_columns->ShowSelectedBand(band);
  if (band >= 0) m_plot->SetSelectedBand(band);
}

void CEFOutDlg::SyncPlot() {
  // A refresh after the record was written shows it; curves already designed from the
  // record are not designed again, and the plot repaints when its curves changed.
  m_plot->RecomputeAll();
}

void AddOutEqPages(CVemoraFormView& view, PageHost& host) {
  for (int c = 0; c < kOutputCount; ++c) {
    delete qobject_cast<CEFOutDlg*>(view.SubPageWidget(SubPage::OutEq, c));
    view.AddSubPage(new CEFOutDlg(host.OutEq(c)), SubPage::OutEq, c);
  }
}

}  // namespace vemora
