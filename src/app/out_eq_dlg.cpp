#include "app/out_eq_dlg.h"

#include <algorithm>

#include "app/form_view.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/plot_win.h"
#include "controls/title_strip.h"
#include "controls/tra_button.h"

namespace vemora {

namespace {

// Page geometry, made for the main page's sub-page area (984 x 412). The plot draws one
// pixel per frequency step and keeps its own width; the band columns share the page's width
// and the faders take the height that is left.
constexpr int kPlotTop = kTitleStripHeight;
constexpr int kPlotHeight = 176;  // down to the frequency labels below the grid
constexpr int kBandsTop = kPlotTop + kPlotHeight + 4;
constexpr int kBottomMargin = 4;
constexpr int kResetHeight = 24;
constexpr int kDesignWidth = 984;
constexpr int kDesignHeight = 412;

constexpr QRgb kPlotGridColour = 0x156415;

}  // namespace

CEFOutDlg::CEFOutDlg(OutEqPage& page, QWidget* parent)
    : CEqPageDlg(parent),
      m_page(page),
      m_title(new CLumoStatic(TitleFor(page.Channel()), kTitleTextId, this)),
      m_plot(new CEFOutPlotWin(this)),
      m_columns(new CEqBandColumns(page.Bands(), CEqBandColumns::Options{}, this)),
      m_reset(new CCVTraButton(this)) {
  m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  m_plot->SetRange(-24, 24, 20000, 1);
  m_plot->SetAxisTitles(QString(), QString());
  m_plot->SetBackgroundColor(Qt::black);
  m_plot->SetGridColor(QColor::fromRgb(kPlotGridColour));
  m_plot->SetChinese(IsChineseInterface());
  // The plot draws the page's own curves: what either of them designs is designed once.
  m_plot->SetResponseSet(&m_page.Responses());
  PlotCallbacks plotCallbacks;
  plotCallbacks.selectBand = [this](int band) { m_page.SelectBand(band); };
  plotCallbacks.bandMoved = [this](int band) { m_page.OnPlotBandMoved(band); };
  plotCallbacks.bandQChanged = [this](int band) { m_page.OnPlotBandQChanged(band); };
  plotCallbacks.bandRefresh = [this](int band) { m_page.RefreshBand(band); };
  m_plot->SetCallbacks(std::move(plotCallbacks));
  SetPlotFrame(m_plot);

  for (int b = 0; b < kOutputBandCount; ++b) GuardListWheel(m_columns->TypeList(b));

  m_reset->SetCaption(QStringLiteral("重置"));
  connect(m_reset, &QAbstractButton::clicked, this, [this] { m_page.ResetEq(); });

  OutEqPageCallbacks callbacks;
  callbacks.textsChanged = [this](int band) {
    if (band < 0) {
      m_columns->ShowAllBands();
      SyncPlot();
    } else {
      m_columns->ShowBand(band);
    }
  };
  callbacks.bandSelected = [this](int band) { ShowSelectedBand(band); };
  callbacks.curvesChanged = [this] { SyncPlot(); };
  m_page.SetCallbacks(std::move(callbacks));
  BindPageWidget(&m_page, this);

  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CEFOutDlg::Relabel);

  m_columns->ShowAllBands();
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
  m_plot->SetCallbacks({});
  // The page logic outlives its widget; it must not call back into a dead one.
  if (UnbindPageWidget(&m_page, this)) m_page.SetCallbacks({});
}

QString CEFOutDlg::TitleFor(int channel) {
  const int number = channel + 1;
  return IsChineseInterface() ? QStringLiteral("音效-通道%1").arg(number)
                              : QStringLiteral("EQ-CH%1").arg(number);
}

QSize CEFOutDlg::sizeHint() const {
  return QSize(kDesignWidth, kDesignHeight);
}

void CEFOutDlg::Layout() {
  const int w = width();
  const int h = height();
  m_title->setGeometry(10, 0, std::max(0, w / 2), kTitleStripHeight);

  // Never narrower than it asks for: that would cut the top of the frequency range.
  const int plotWidth = m_plot->sizeHint().width();
  m_plot->setGeometry(std::max(0, (w - plotWidth) / 2), kPlotTop, plotWidth, kPlotHeight);

  const int columnsHeight =
      std::max(CEqBandColumns::kRowsHeight + 60, h - kBandsTop - kBottomMargin);
  m_columns->setGeometry(0, kBandsTop, w, columnsHeight);
  const int sliderTop = kBandsTop + CEqBandColumns::kRowsHeight;
  const int sliderHeight = columnsHeight - CEqBandColumns::kRowsHeight;
  m_reset->setGeometry(4, sliderTop + (sliderHeight - kResetHeight) / 2,
                       CEqBandColumns::kCaptionWidth - 6, kResetHeight);
  // The band area sits on a panel of its own below the plot.
  SetPanels({QRect(2, kBandsTop - 2, w - 4, h - kBandsTop)});
  update();
}

void CEFOutDlg::resizeEvent(QResizeEvent*) {
  Layout();
}

void CEFOutDlg::Relabel() {
  m_title->SetText(TitleFor(m_page.Channel()));
  m_plot->SetChinese(IsChineseInterface());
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
