#include "app/out_eq_dlg.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <map>

#include "app/form_view.h"
#include "controls/bitmap_slider.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/look.h"
#include "controls/plot_win.h"
#include "controls/title_strip.h"
#include "controls/tra_button.h"
#include "controls/value_edit.h"

namespace vemora {

namespace {

// Page geometry, made for the main page's sub-page area (984 x 412). The plot draws one
// pixel per frequency step and keeps its own width; the band columns share the page's width
// and the faders take the height that is left.
constexpr int kPlotTop = kTitleStripHeight;
constexpr int kPlotHeight = 176;  // down to the frequency labels below the grid
constexpr int kBandsTop = kPlotTop + kPlotHeight + 4;
constexpr int kCaptionWidth = 44;
constexpr int kColumnGap = 6;
constexpr int kLabelRowHeight = 16;
constexpr int kTypeRowTop = 18;
constexpr int kTypeRowHeight = 22;
constexpr int kFreqRowTop = 44;
constexpr int kQRowTop = 66;
constexpr int kGainRowTop = 88;
constexpr int kEntryHeight = 20;
constexpr int kSliderTop = 112;
constexpr int kSliderWidth = 26;
constexpr int kMinSliderHeight = 60;
constexpr int kBottomMargin = 4;
constexpr int kResetHeight = 24;
constexpr int kDesignWidth = 984;
constexpr int kDesignHeight = 412;

constexpr QRgb kPlotGridColour = 0x156415;
constexpr int kTypeListDroppedWidth = 60;
constexpr int kTypeListItemHeight = 20;

constexpr const char* kRowCaptions[] = {"类型", "频率", "Q值", "增益"};

// The widget each page logic currently reports to. A widget that was replaced must not
// unhook its successor when it goes.
std::map<const OutEqPage*, const CEFOutDlg*>& BoundWidgets() {
  static std::map<const OutEqPage*, const CEFOutDlg*> bound;
  return bound;
}

}  // namespace

CEFOutDlg::CEFOutDlg(OutEqPage& page, QWidget* parent)
    : QWidget(parent),
      m_page(page),
      m_title(new CLumoStatic(TitleFor(page.Channel()), kTitleTextId, this)),
      m_plot(new CEFOutPlotWin(this)),
      m_reset(new CCVTraButton(this)) {
  setPalette(look::DarkPalette());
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

  for (int i = 0; i < static_cast<int>(m_rowCaptions.size()); ++i) {
    auto* caption = new CLumoStatic(QString::fromUtf8(kRowCaptions[i]), 0, this);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_rowCaptions[i] = caption;
  }
  for (int b = 0; b < kOutputBandCount; ++b) BuildColumn(b);

  m_reset->SetCaption(QStringLiteral("重置"));
  connect(m_reset, &QAbstractButton::clicked, this, [this] { m_page.ResetEq(); });

  OutEqPageCallbacks callbacks;
  callbacks.textsChanged = [this](int band) {
    if (band < 0) {
      ShowAllBands();
    } else {
      ShowBand(band);
    }
  };
  callbacks.bandSelected = [this](int band) { ShowSelectedBand(band); };
  callbacks.curvesChanged = [this] { SyncPlot(); };
  m_page.SetCallbacks(std::move(callbacks));
  BoundWidgets()[&m_page] = this;

  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CEFOutDlg::Relabel);

  ShowAllBands();
  ShowSelectedBand(m_page.CurrentBand());
  resize(sizeHint());
  Layout();
}

CEFOutDlg::~CEFOutDlg() {
  // The controls outlive this part of the widget: an entry with the focus commits when it is
  // hidden, and its handlers would reach a page that is gone. A page being destroyed sends
  // nothing.
  for (QObject* child : findChildren<QObject*>()) {
    child->disconnect(this);
    child->removeEventFilter(this);
  }
  m_plot->SetCallbacks({});
  // The page logic outlives its widget; it must not call back into a dead one.
  auto& bound = BoundWidgets();
  const auto it = bound.find(&m_page);
  if (it != bound.end() && it->second == this) {
    m_page.SetCallbacks({});
    bound.erase(it);
  }
}

QString CEFOutDlg::TitleFor(int channel) {
  const int number = channel + 1;
  return IsChineseInterface() ? QStringLiteral("音效-通道%1").arg(number)
                              : QStringLiteral("EQ-CH%1").arg(number);
}

QSize CEFOutDlg::sizeHint() const {
  return QSize(kDesignWidth, kDesignHeight);
}

void CEFOutDlg::BuildColumn(int band) {
  Column& col = m_columns[band];
  col.label = new CLumoStatic(QString::number(band + 1), 0, this);
  col.label->setAlignment(Qt::AlignCenter);

  col.type = new CColorComboBox(this);
  for (int t = 0; t < kBandTypeCount; ++t) {
    col.type->addItem(QString::fromLatin1(BandTypeLabel(t)));
  }
  col.type->SetDroppedWidth(kTypeListDroppedWidth);
  col.type->SetItemHeight(kTypeListItemHeight);
  col.type->installEventFilter(this);
  connect(col.type, &QComboBox::currentIndexChanged, this, [this, band](int index) {
    if (index >= 0) m_page.OnTypeChanged(band, index);
  });

  col.freq = new CFreqEdit(this);
  col.q = new CQEdit(this);
  col.gain = new CBoostEdit(this);
  ConnectEntry(col.freq, band, OutEqPage::Field::Freq);
  ConnectEntry(col.q, band, OutEqPage::Field::Q);
  ConnectEntry(col.gain, band, OutEqPage::Field::Gain);

  col.slider = new CBitmapSlider(this);
  col.slider->SetVertical(true);
  col.slider->SetRange(0, kGainSliderMax);
  col.slider->SetActiveChannel(true);
  // Moving, released and stepped all set the gain alike.
  connect(col.slider, &CBitmapSlider::Notified, this,
          [this, band](int, int, int pos) { m_page.OnGainSlider(band, pos); });
}

void CEFOutDlg::ConnectEntry(CEntryEdit* entry, int band, OutEqPage::Field field) {
  entry->setAlignment(Qt::AlignCenter);
  entry->installEventFilter(this);
  connect(entry, &CEntryEdit::ValueCommitted, this, [this, band, field](int code) {
    switch (field) {
      case OutEqPage::Field::Freq:
        m_page.OnFreqEntered(band, code);
        break;
      case OutEqPage::Field::Q:
        m_page.OnQEntered(band, code);
        break;
      case OutEqPage::Field::Gain:
        m_page.OnGainEntered(band, code);
        break;
    }
  });
  // A text that did not parse is replaced by the record's value again.
  connect(entry, &CEntryEdit::Left, this, [this, band] { ShowBand(band); });
  connect(entry, &CEntryEdit::StepRequested, this,
          [this, band, field](int, bool up) { m_page.StepFocusedValue(field, band, up); });
}

CColorComboBox* CEFOutDlg::TypeList(int band) const {
  return m_columns[std::clamp(band, 0, kOutputBandCount - 1)].type;
}
CFreqEdit* CEFOutDlg::FreqEntry(int band) const {
  return m_columns[std::clamp(band, 0, kOutputBandCount - 1)].freq;
}
CQEdit* CEFOutDlg::QEntry(int band) const {
  return m_columns[std::clamp(band, 0, kOutputBandCount - 1)].q;
}
CBoostEdit* CEFOutDlg::GainEntry(int band) const {
  return m_columns[std::clamp(band, 0, kOutputBandCount - 1)].gain;
}
CBitmapSlider* CEFOutDlg::GainSlider(int band) const {
  return m_columns[std::clamp(band, 0, kOutputBandCount - 1)].slider;
}
CLumoStatic* CEFOutDlg::BandLabel(int band) const {
  return m_columns[std::clamp(band, 0, kOutputBandCount - 1)].label;
}

// ---- layout and painting ---------------------------------------------------------------------

void CEFOutDlg::Layout() {
  const int w = width();
  const int h = height();
  m_title->setGeometry(10, 0, std::max(0, w / 2), kTitleStripHeight);

  // Never narrower than it asks for: that would cut the top of the frequency range.
  const int plotWidth = m_plot->sizeHint().width();
  m_plot->setGeometry(std::max(0, (w - plotWidth) / 2), kPlotTop, plotWidth, kPlotHeight);

  const int columnWidth = std::max(kColumnGap + 8, (w - kCaptionWidth - 4) / kOutputBandCount);
  const int controlWidth = columnWidth - kColumnGap;
  const int sliderTop = kBandsTop + kSliderTop;
  const int sliderHeight = std::max(kMinSliderHeight, h - sliderTop - kBottomMargin);
  for (int b = 0; b < kOutputBandCount; ++b) {
    Column& col = m_columns[b];
    const int x = kCaptionWidth + b * columnWidth + kColumnGap / 2;
    col.label->setGeometry(x, kBandsTop, controlWidth, kLabelRowHeight);
    col.type->setGeometry(x, kBandsTop + kTypeRowTop, controlWidth, kTypeRowHeight);
    col.freq->setGeometry(x, kBandsTop + kFreqRowTop, controlWidth, kEntryHeight);
    col.q->setGeometry(x, kBandsTop + kQRowTop, controlWidth, kEntryHeight);
    col.gain->setGeometry(x, kBandsTop + kGainRowTop, controlWidth, kEntryHeight);
    col.slider->setGeometry(x + (controlWidth - kSliderWidth) / 2, sliderTop, kSliderWidth,
                            sliderHeight);
  }
  const int rowTops[] = {kTypeRowTop, kFreqRowTop, kQRowTop, kGainRowTop};
  const int rowHeights[] = {kTypeRowHeight, kEntryHeight, kEntryHeight, kEntryHeight};
  for (int i = 0; i < static_cast<int>(m_rowCaptions.size()); ++i) {
    m_rowCaptions[i]->setGeometry(2, kBandsTop + rowTops[i], kCaptionWidth - 6, rowHeights[i]);
  }
  m_reset->setGeometry(4, sliderTop + (sliderHeight - kResetHeight) / 2, kCaptionWidth - 6,
                       kResetHeight);
  update();
}

void CEFOutDlg::resizeEvent(QResizeEvent*) {
  Layout();
}

void CEFOutDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), look::WindowBackground());
  // The band area sits on a panel of its own below the plot.
  const QRect bands(2, kBandsTop - 2, width() - 4, height() - kBandsTop);
  look::DrawPanel(p, QRectF(bands).adjusted(0.5, 0.5, -0.5, -0.5), look::PanelFill(),
                  look::PanelBorder());
  // Sunken edge around the plot.
  p.setPen(look::PanelBorder());
  p.setBrush(Qt::NoBrush);
  p.drawRect(m_plot->geometry().adjusted(-1, -1, 0, 0));
}

void CEFOutDlg::Relabel() {
  m_title->SetText(TitleFor(m_page.Channel()));
  m_plot->SetChinese(IsChineseInterface());
}

// ---- input -----------------------------------------------------------------------------------

bool CEFOutDlg::eventFilter(QObject* watched, QEvent* event) {
  const int band = BandOfControl(watched);
  if (band >= 0) {
    if (event->type() == QEvent::FocusIn) {
      m_page.SelectBand(band);
    } else if (event->type() == QEvent::Wheel && watched == m_columns[band].type) {
      // The wheel steps the focused entry; it never flips a type list.
      auto* wheel = static_cast<QWheelEvent*>(event);
      wheelEvent(wheel);
      if (!wheel->isAccepted() && parentWidget() != nullptr) {
        // No entry of this page has the focus: the main page may have one to step.
        wheel->accept();
        QApplication::sendEvent(parentWidget(), wheel);
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CEFOutDlg::wheelEvent(QWheelEvent* event) {
  int band = -1;
  OutEqPage::Field field = OutEqPage::Field::Freq;
  if (!FocusedEntry(&band, &field)) {
    // Not ours: the main page may have an entry to step.
    event->ignore();
    return;
  }
  const QPoint delta = event->angleDelta();
  const int distance = delta.y() != 0 ? delta.y() : delta.x();
  event->accept();
  if (distance == 0) return;  // a touchpad's start or end phase moves nothing
  StepFocused(distance > 0);
}

void CEFOutDlg::keyPressEvent(QKeyEvent* event) {
  // Enter acts as Tab: the focus moves on and commits what had it.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    focusNextChild();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

int CEFOutDlg::BandOfControl(const QObject* control) const {
  for (int b = 0; b < kOutputBandCount; ++b) {
    const Column& col = m_columns[b];
    if (control == col.type || control == col.freq || control == col.q || control == col.gain) {
      return b;
    }
  }
  return -1;
}

bool CEFOutDlg::FocusedEntry(int* band, OutEqPage::Field* field) const {
  for (int b = 0; b < kOutputBandCount; ++b) {
    const Column& col = m_columns[b];
    const std::pair<const CEntryEdit*, OutEqPage::Field> entries[] = {
        {col.freq, OutEqPage::Field::Freq},
        {col.q, OutEqPage::Field::Q},
        {col.gain, OutEqPage::Field::Gain}};
    for (const auto& [entry, f] : entries) {
      if (entry->HasEntryFocus() && entry->isEnabled()) {
        *band = b;
        *field = f;
        return true;
      }
    }
  }
  return false;
}

void CEFOutDlg::StepFocused(bool up) {
  int band = 0;
  OutEqPage::Field field = OutEqPage::Field::Freq;
  if (FocusedEntry(&band, &field)) m_page.StepFocusedValue(field, band, up);
}

// ---- redraw from the record ------------------------------------------------------------------

void CEFOutDlg::ShowBand(int band) {
  if (band < 0 || band >= kOutputBandCount) return;
  const OutEqBandView& view = m_page.BandView(band);
  Column& col = m_columns[band];
  {
    const QSignalBlocker block(col.type);
    col.type->setCurrentIndex(view.typeIndex);
  }
  col.freq->setText(QString::fromStdString(view.freqText));
  col.q->setText(QString::fromStdString(view.qText));
  col.gain->setText(QString::fromStdString(view.gainText));
  col.gain->setEnabled(view.gainEnabled);
  col.slider->SetPos(view.sliderPos);
}

void CEFOutDlg::ShowAllBands() {
  for (int b = 0; b < kOutputBandCount; ++b) ShowBand(b);
  SyncPlot();
}

void CEFOutDlg::ShowSelectedBand(int band) {
  for (int b = 0; b < kOutputBandCount; ++b) {
    m_columns[b].label->SetTextColour(b == band ? QColor::fromRgb(kCurrentBandLabelColour)
                                                : look::TextNormal());
  }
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
