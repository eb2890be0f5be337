#include "app/mic_dlg.h"

#include <algorithm>

#include "app/form_view.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/plot_win.h"
#include "controls/title_strip.h"
#include "controls/tra_button.h"
#include "pages/editor_session.h"

namespace vemora {

namespace {

// As the output EQ page: the plot keeps its width, the columns share the page's.
constexpr int kPlotTop = kTitleStripHeight;
constexpr int kPlotHeight = 176;
constexpr int kBandsTop = kPlotTop + kPlotHeight + 4;
constexpr int kBottomMargin = 4;
constexpr int kResetHeight = 24;
constexpr int kDesignWidth = 984;
constexpr int kDesignHeight = 412;
constexpr QRgb kPlotGridColour = 0x156415;

}  // namespace

CMicDlg::CMicDlg(MicPage& page, QWidget* parent)
    : CEqPageDlg(parent),
      m_page(page),
      m_title(new CLumoStatic(TitleFor(), kTitleTextId, this)),
      m_plot(new CMicPlotWin(this)),
      m_columns(new CEqBandColumns(page.Bands(), CEqBandColumns::Options{}, this)),
      m_reset(new CCVTraButton(this)) {
  m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  m_plot->SetRange(-24, 24, 20000, 1);
  m_plot->SetAxisTitles(QString(), QString());
  m_plot->SetBackgroundColor(Qt::black);
  m_plot->SetGridColor(QColor::fromRgb(kPlotGridColour));
  m_plot->SetChinese(IsChineseInterface());
  m_plot->SetResponseSet(&m_page.Responses());
  EqBands& bands = m_page.Bands();
  PlotCallbacks plotCallbacks;
  plotCallbacks.selectBand = [&bands](int band) { bands.SelectBand(band); };
  plotCallbacks.bandMoved = [&bands](int band) { bands.OnPlotBandMoved(band); };
  plotCallbacks.bandQChanged = [&bands](int band) { bands.OnPlotBandQChanged(band); };
  plotCallbacks.bandRefresh = [&bands](int band) { bands.RefreshBand(band); };
  m_plot->SetCallbacks(std::move(plotCallbacks));
  SetPlotFrame(m_plot);

  for (int b = 0; b < m_columns->Count(); ++b) GuardListWheel(m_columns->TypeList(b));

  m_reset->SetCaption(QStringLiteral("重置"));
  connect(m_reset, &QAbstractButton::clicked, this, [this] { m_page.ResetEq(); });

  EqBandsCallbacks callbacks;
  callbacks.textsChanged = [this](int band) {
    if (band < 0) {
      m_columns->ShowAllBands();
    } else {
      m_columns->ShowBand(band);
    }
  };
  callbacks.bandSelected = [this](int band) { ShowSelectedBand(band); };
  callbacks.curvesChanged = [this] { m_plot->RecomputeAll(); };
  m_page.SetCallbacks(std::move(callbacks));
  BindPageWidget(&m_page, this);

  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CMicDlg::Relabel);

  m_columns->ShowAllBands();
  m_plot->RecomputeAll();
  ShowSelectedBand(m_page.Bands().CurrentBand());
  resize(sizeHint());
  Layout();
}

CMicDlg::~CMicDlg() {
  DetachChildren();
  m_plot->SetCallbacks({});
  if (UnbindPageWidget(&m_page, this)) m_page.SetCallbacks({});
}

QString CMicDlg::TitleFor() {
  return IsChineseInterface() ? QStringLiteral("话筒音效") : QStringLiteral("MIC-EQ");
}

QSize CMicDlg::sizeHint() const {
  return QSize(kDesignWidth, kDesignHeight);
}

void CMicDlg::Layout() {
  const int w = width();
  const int h = height();
  m_title->setGeometry(10, 0, std::max(0, w / 2), kTitleStripHeight);
  const int plotWidth = m_plot->sizeHint().width();
  m_plot->setGeometry(std::max(0, (w - plotWidth) / 2), kPlotTop, plotWidth, kPlotHeight);
  const int columnsHeight =
      std::max(CEqBandColumns::kRowsHeight + 60, h - kBandsTop - kBottomMargin);
  m_columns->setGeometry(0, kBandsTop, w, columnsHeight);
  const int sliderTop = kBandsTop + CEqBandColumns::kRowsHeight;
  const int sliderHeight = columnsHeight - CEqBandColumns::kRowsHeight;
  m_reset->setGeometry(4, sliderTop + (sliderHeight - kResetHeight) / 2,
                       CEqBandColumns::kCaptionWidth - 6, kResetHeight);
  SetPanels({QRect(2, kBandsTop - 2, w - 4, h - kBandsTop)});
  update();
}

void CMicDlg::resizeEvent(QResizeEvent*) {
  Layout();
}

void CMicDlg::Relabel() {
  m_title->SetText(TitleFor());
  m_plot->SetChinese(IsChineseInterface());
}

void CMicDlg::ShowSelectedBand(int band) {
  m_columns->ShowSelectedBand(band);
  if (band >= 0) m_plot->SetSelectedBand(band);
}

void AddMicPage(CVemoraFormView& view, EditorSession& session) {
  delete qobject_cast<CMicDlg*>(view.SubPageWidget(SubPage::Mic));
  view.AddSubPage(new CMicDlg(session.Mic()), SubPage::Mic);
}

}  // namespace vemora
