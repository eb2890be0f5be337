/*
 * Provides the band columns shared by the equaliser and effect pages, and the page base they sit
 * on. CEqBandColumns builds one column per band of an EqBands: enable box, number, type list,
 * frequency, Q and gain entries and an optional gain slider. It forwards each edit to EqBands,
 * redraws a band from EqBands::View and selects a band when one of its controls gets focus.
 * CEqPageDlg paints the panels and the plot frame, turns wheel movement into steps of the focused
 * entry, wires a plot to the bands and lays out the title, plot, columns and the filter and curve
 * buttons.
 */
#include "app/eq_page_dlg.h"

#include "app/curve_overlays.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <map>

#include "app/message_service.h"
#include "controls/accessibility.h"
#include "controls/bitmap_slider.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/look.h"
#include "controls/plot_win.h"
#include "controls/tool_tips.h"
#include "controls/tra_button.h"
#include "controls/value_edit.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

constexpr int kColumnGap = 6;
constexpr int kNumberRowHeight = 16;
constexpr int kEnableBoxWidth = 18;
// Row spans: type 18–40, frequency 44–64, Q 66–86, gain 88–108.
constexpr int kTypeRowTop = 18;
constexpr int kTypeRowHeight = 22;
constexpr int kFreqRowTop = 44;
constexpr int kQRowTop = 66;
constexpr int kGainRowTop = 88;
constexpr int kEntryHeight = 20;
constexpr int kSliderWidth = 26;
constexpr int kTypeListItemHeight = 20;

// One caption per row, in the order of the row tops Layout uses.
constexpr const char* kRowCaptions[] = {"Type", "Fre", "Qval", "Gain"};

// Laid over a bypassed band's controls: they stay usable, but read as switched off.
class ColumnShade : public QWidget {
 public:
  // Transparent to the mouse, so clicks reach the controls below; hidden until ShowBand finds the
  // band bypassed.
  explicit ColumnShade(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor shade = look::WindowBackground().darker(160);
    // The window background, darkened, at alpha 150 of 255, so the controls show through.
    shade.setAlpha(150);
    p.fillRect(rect(), shade);
  }
};

}  // namespace

// ---- band columns ----------------------------------------------------------------------------

CEqBandColumns::CEqBandColumns(EqBands& bands, const Options& options, QWidget* parent)
    : QWidget(parent), m_bands(bands), m_options(options) {
  for (const char* text : kRowCaptions) {
    auto* caption = new CLumoStatic(QString::fromUtf8(text), 0, this);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_rowCaptions.push_back(caption);
  }
  // One Column per band; BuildColumn fills them by index, so the vector is sized first.
  m_columns.resize(static_cast<std::size_t>(bands.Count()));
  for (int b = 0; b < Count(); ++b) BuildColumn(b);
  // Drawn last, so it lies over the controls of its column.
  for (Column& col : m_columns) col.shade = new ColumnShade(this);
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CEqBandColumns::Relabel);
  // Fills every column from the bands' views before the first show.
  ShowAllBands();
}

CEqBandColumns::~CEqBandColumns() {
  // An entry with the focus commits when it is hidden; nothing may reach the logic then.
  for (QObject* child : findChildren<QObject*>()) {
    // Both links go: signals to this object and the FocusIn filter that would select a band.
    child->disconnect(this);
    child->removeEventFilter(this);
  }
}

void CEqBandColumns::BuildColumn(int band) {
  Column& col = m_columns[static_cast<std::size_t>(band)];
  col.enable = new CCheckBox(this);
  col.enable->setCheckable(true);
  // Tab reaches the box, but a click does not give it focus.
  col.enable->setFocusPolicy(Qt::TabFocus);
  // clicked comes only from the user, so ShowBand's setChecked never calls OnEnableChanged.
  connect(col.enable, &QAbstractButton::clicked, this,
          [this, band](bool on) { m_bands.OnEnableChanged(band, on); });
  // The filter selects this band when the box gets focus (see eventFilter).
  col.enable->installEventFilter(this);

  col.label = new CLumoStatic(QString::number(band + 1), 0, this);
  col.label->setAlignment(Qt::AlignCenter);

  col.type = new CColorComboBox(this);
  const auto& custom = m_options.typeLabels;
  for (int t = 0; t < kBandTypeCount; ++t) {
    const char* text = BandTypeLabel(t);
    // A band's own labels replace the defaults where given: with echo's {{}, five names}, band 0
    // keeps all defaults, band 1 uses the five names for types 0–4, and bands 2 and up keep the
    // defaults.
    if (band < static_cast<int>(custom.size()) && t < static_cast<int>(custom[band].size())) {
      text = custom[static_cast<std::size_t>(band)][static_cast<std::size_t>(t)];
    }
    col.type->addItem(QString::fromLatin1(text));
  }
  col.type->SetDroppedWidth(m_options.typeListDroppedWidth);
  col.type->SetItemHeight(kTypeListItemHeight);
  col.type->installEventFilter(this);
  // currentIndexChanged also fires on programmatic changes, so ShowBand blocks the list's signals;
  // -1, meaning no item, is never passed on.
  connect(col.type, &QComboBox::currentIndexChanged, this, [this, band](int index) {
    if (index >= 0) m_bands.OnTypeChanged(band, index);
  });

  col.freq = new CFreqEdit(this);
  col.q = new CQEdit(this);
  col.gain = new CBoostEdit(this);
  ConnectEntry(col.freq, band, EqBands::Field::Freq);
  ConnectEntry(col.q, band, EqBands::Field::Q);
  ConnectEntry(col.gain, band, EqBands::Field::Gain);

  // Without gain sliders col.slider stays null, and Layout and ShowBand skip it.
  if (m_options.gainSliders) {
    col.slider = new CBitmapSlider(this);
    col.slider->SetVertical(true);
    col.slider->SetRange(0, kGainSliderMax);
    col.slider->SetActiveChannel(true);
    // Moving, released and stepped all set the gain alike.
    connect(col.slider, &CBitmapSlider::Notified, this,
            [this, band](int, int, int pos) { m_bands.OnGainSlider(band, pos); });
  }
  // Names and tips carry the 1-based band number.
  ApplyAccessibleNames({{col.enable, "band.enable", band + 1}});
  ApplyToolTips({{col.type, "band.type", band + 1},
                 {col.freq, "band.freq", band + 1},
                 {col.q, "band.q", band + 1},
                 {col.gain, "band.gain", band + 1},
                 {col.slider, "band.slider", band + 1}});
}

void CEqBandColumns::ConnectEntry(CEntryEdit* entry, int band, EqBands::Field field) {
  entry->setAlignment(Qt::AlignCenter);
  entry->installEventFilter(this);
  RouteEntryErrors(entry);
  // The field, fixed when connected, picks which EqBands handler gets the committed code.
  connect(entry, &CEntryEdit::ValueCommitted, this, [this, band, field](int code) {
    switch (field) {
      case EqBands::Field::Freq:
        m_bands.OnFreqEntered(band, code);
        break;
      case EqBands::Field::Q:
        m_bands.OnQEntered(band, code);
        break;
      case EqBands::Field::Gain:
        m_bands.OnGainEntered(band, code);
        break;
    }
  });
  // A text that did not parse is replaced by the record's value again.
  connect(entry, &CEntryEdit::Left, this, [this, band] { ShowBand(band); });
  // A step request goes to StepFocusedValue with this entry's band and field; the first argument
  // is ignored.
  connect(entry, &CEntryEdit::StepRequested, this,
          [this, band, field](int, bool up) { m_bands.StepFocusedValue(field, band, up); });
}

// Out-of-range bands are clamped: -1 gives the first column, Count() the last.
CCheckBox* CEqBandColumns::EnableBox(int band) const {
  return m_columns[static_cast<std::size_t>(std::clamp(band, 0, Count() - 1))].enable;
}
CColorComboBox* CEqBandColumns::TypeList(int band) const {
  return m_columns[static_cast<std::size_t>(std::clamp(band, 0, Count() - 1))].type;
}
CFreqEdit* CEqBandColumns::FreqEntry(int band) const {
  return m_columns[static_cast<std::size_t>(std::clamp(band, 0, Count() - 1))].freq;
}
CQEdit* CEqBandColumns::QEntry(int band) const {
  return m_columns[static_cast<std::size_t>(std::clamp(band, 0, Count() - 1))].q;
}
CBoostEdit* CEqBandColumns::GainEntry(int band) const {
  return m_columns[static_cast<std::size_t>(std::clamp(band, 0, Count() - 1))].gain;
}
CBitmapSlider* CEqBandColumns::GainSlider(int band) const {
  return m_columns[static_cast<std::size_t>(std::clamp(band, 0, Count() - 1))].slider;
}
CLumoStatic* CEqBandColumns::BandLabel(int band) const {
  return m_columns[static_cast<std::size_t>(std::clamp(band, 0, Count() - 1))].label;
}
// A band reads as dimmed while its shade is shown, which ShowBand does for bypassed bands.
bool CEqBandColumns::ColumnDimmed(int band) const {
  const QWidget* shade =
      m_columns[static_cast<std::size_t>(std::clamp(band, 0, Count() - 1))].shade;
  return shade != nullptr && !shade->isHidden();
}

// ---- layout ----------------------------------------------------------------------------------

void CEqBandColumns::resizeEvent(QResizeEvent*) {
  Layout();
}

void CEqBandColumns::Layout() {
  // At least 1, so an empty band set never divides by zero.
  const int n = std::max(1, Count());
  // Example: with 240 px left after the captions and 4 px, 3 bands give 80-px columns with 74-px
  // controls starting 3 px into each; columns never get narrower than 14 px.
  const int columnWidth = std::max(kColumnGap + 8, (width() - kCaptionWidth - 4) / n);
  const int controlWidth = columnWidth - kColumnGap;
  // The sliders take whatever height is below the rows, or 0 if the widget is no taller than the
  // rows.
  const int sliderHeight = std::max(0, height() - kRowsHeight);
  for (int b = 0; b < Count(); ++b) {
    Column& col = m_columns[static_cast<std::size_t>(b)];
    const int x = kCaptionWidth + b * columnWidth + kColumnGap / 2;
    col.enable->setGeometry(x, 0, kEnableBoxWidth, kNumberRowHeight);
    // The number starts right of the enable box and leaves the same 18 px free on its right, so it
    // is centred over the controls.
    col.label->setGeometry(x + kEnableBoxWidth, 0, controlWidth - 2 * kEnableBoxWidth,
                           kNumberRowHeight);
    col.type->setGeometry(x, kTypeRowTop, controlWidth, kTypeRowHeight);
    col.freq->setGeometry(x, kFreqRowTop, controlWidth, kEntryHeight);
    col.q->setGeometry(x, kQRowTop, controlWidth, kEntryHeight);
    col.gain->setGeometry(x, kGainRowTop, controlWidth, kEntryHeight);
    if (col.slider != nullptr) {
      col.slider->setGeometry(x + (controlWidth - kSliderWidth) / 2, kRowsHeight, kSliderWidth,
                              sliderHeight);
    }
    // The shade covers the column from the type row down, leaving the enable box and the number
    // undimmed, and is raised above the controls.
    col.shade->setGeometry(x - 2, kTypeRowTop - 1, controlWidth + 4, height() - kTypeRowTop + 1);
    col.shade->raise();
  }
  const int rowTops[] = {kTypeRowTop, kFreqRowTop, kQRowTop, kGainRowTop};
  const int rowHeights[] = {kTypeRowHeight, kEntryHeight, kEntryHeight, kEntryHeight};
  // The four captions line up with the four control rows.
  for (std::size_t i = 0; i < m_rowCaptions.size(); ++i) {
    m_rowCaptions[i]->setGeometry(2, rowTops[i], kCaptionWidth - 6, rowHeights[i]);
  }
}

// Only the enable tips are rebuilt on a language change; the row captions keep their fixed texts.
void CEqBandColumns::Relabel() {
  for (int b = 0; b < Count(); ++b) UpdateEnableTip(b);
}

void CEqBandColumns::UpdateEnableTip(int band) {
  // The tip follows the band's state, so ShowBand rebuilds it on each redraw.
  const bool on = !m_bands.View(band).bypassed;
  const int number = band + 1;
  QString tip;
  const bool chinese = IsChineseInterface();
  tip = (on ? Tr("eq_page_dlg", "Band %1 is on. Click to bypass it.").Q(chinese)
            : Tr("eq_page_dlg", "Band %1 is bypassed and has no effect. Click to switch it on.")
                  .Q(chinese))
            .arg(number);
  m_columns[static_cast<std::size_t>(band)].enable->setToolTip(tip);
}

// ---- redraw ----------------------------------------------------------------------------------

void CEqBandColumns::ShowBand(int band) {
  // Out-of-range bands are ignored.
  if (band < 0 || band >= Count()) return;
  const EqBandView& view = m_bands.View(band);
  Column& col = m_columns[static_cast<std::size_t>(band)];
  {
    // Blocked so showing the record's type does not call OnTypeChanged again.
    const QSignalBlocker block(col.type);
    col.type->setCurrentIndex(view.typeIndex);
  }
  {
    // Blocked so the box stays quiet while it shows the record.
    const QSignalBlocker block(col.enable);
    col.enable->setChecked(!view.bypassed);
  }
  UpdateEnableTip(band);
  col.freq->setText(QString::fromStdString(view.freqText));
  col.q->setText(QString::fromStdString(view.qText));
  col.gain->setText(QString::fromStdString(view.gainText));
  // When the view turns the gain off, the entry and the slider are disabled together.
  col.gain->setEnabled(view.gainEnabled);
  if (col.slider != nullptr) {
    col.slider->SetPos(view.sliderPos);
    col.slider->Enable(view.gainEnabled);
  }
  // The shade shows for a bypassed band and is raised over the column's controls.
  col.shade->setVisible(view.bypassed);
  if (view.bypassed) col.shade->raise();
  // Re-colours the numbers, since a band's bypass state changes its colour.
  ShowSelectedBand(m_selected);
}

void CEqBandColumns::ShowAllBands() {
  for (int b = 0; b < Count(); ++b) ShowBand(b);
}

void CEqBandColumns::ShowSelectedBand(int band) {
  m_selected = band;
  for (int b = 0; b < Count(); ++b) {
    QColor colour = look::TextNormal();
    // The selected band gets kCurrentBandLabelColour even when bypassed; other bypassed bands get
    // the disabled colour, the rest the normal text colour.
    if (b == band) {
      colour = QColor::fromRgb(kCurrentBandLabelColour);
    } else if (m_bands.View(b).bypassed) {
      colour = look::TextDisabled();
    }
    m_columns[static_cast<std::size_t>(b)].label->SetTextColour(colour);
  }
}

// ---- input -----------------------------------------------------------------------------------

int CEqBandColumns::BandOfControl(const QObject* control) const {
  for (int b = 0; b < Count(); ++b) {
    const Column& col = m_columns[static_cast<std::size_t>(b)];
    // Sliders and band numbers are not listed, so they map to -1 and select nothing.
    if (control == col.type || control == col.freq || control == col.q || control == col.gain ||
        control == col.enable) {
      return b;
    }
  }
  return -1;
}

bool CEqBandColumns::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    const int band = BandOfControl(watched);
    // Focus on a band's control selects that band; the event is then passed on unchanged.
    if (band >= 0) m_bands.SelectBand(band);
  }
  return QWidget::eventFilter(watched, event);
}

bool CEqBandColumns::FocusedEntry(int* band, EqBands::Field* field) const {
  for (int b = 0; b < Count(); ++b) {
    const Column& col = m_columns[static_cast<std::size_t>(b)];
    const std::pair<const CEntryEdit*, EqBands::Field> entries[] = {
        {col.freq, EqBands::Field::Freq},
        {col.q, EqBands::Field::Q},
        {col.gain, EqBands::Field::Gain}};
    for (const auto& [entry, f] : entries) {
      // A focused but disabled entry, such as a gain the view switched off, does not count.
      if (entry->HasEntryFocus() && entry->isEnabled()) {
        *band = b;
        *field = f;
        return true;
      }
    }
  }
  return false;
}

bool CEqBandColumns::StepFocused(bool up) {
  int band = 0;
  EqBands::Field field = EqBands::Field::Freq;
  // No focused entry: false tells the caller the step was not used.
  if (!FocusedEntry(&band, &field)) return false;
  m_bands.StepFocusedValue(field, band, up);
  return true;
}

// ---- page base -------------------------------------------------------------------------------

CEqPageDlg::CEqPageDlg(QWidget* parent) : QWidget(parent) {
  // Every page and its children start with the dark palette.
  setPalette(look::DarkPalette());
}

void CEqPageDlg::GuardListWheel(QComboBox* list) {
  // Wheel events over this list then reach CEqPageDlg::eventFilter.
  list->installEventFilter(this);
}

void CEqPageDlg::DetachChildren() {
  // The band columns handle their controls' signals themselves.
  std::vector<QObject*> receivers{this};
  // findChildren searches all descendants, so nested band columns are found and every child is cut
  // from both this page and the columns.
  for (CEqBandColumns* columns : findChildren<CEqBandColumns*>()) receivers.push_back(columns);
  for (QObject* child : findChildren<QObject*>()) {
    for (QObject* receiver : receivers) {
      child->disconnect(receiver);
      child->removeEventFilter(receiver);
    }
  }
}

bool CEqPageDlg::eventFilter(QObject* watched, QEvent* event) {
  // A wheel over a filtered list is always consumed, so the list never changes its item by wheel;
  // the wheel steps the focused entry instead.
  if (event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(watched) != nullptr) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    wheelEvent(wheel);
    if (!wheel->isAccepted() && parentWidget() != nullptr) {
      // No entry of this page has the focus: the main page may have one to step.
      wheel->accept();
      QApplication::sendEvent(parentWidget(), wheel);
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void CEqPageDlg::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // Vertical movement wins; horizontal counts only when there is none. Example: (0, 120) steps up,
  // (0, -120) steps down, (120, 0) steps up.
  const int distance = delta.y() != 0 ? delta.y() : delta.x();
  // A touchpad's start or end phase moves nothing, here or on the main page.
  if (distance != 0 && StepFocused(distance > 0)) {
    event->accept();
  } else {
    // Not ours: the main page may have an entry to step.
    event->ignore();
  }
}

void CEqPageDlg::keyPressEvent(QKeyEvent* event) {
  // Enter acts as Tab: the focus moves on and commits what had it.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    focusNextChild();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CEqPageDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), look::WindowBackground());
  for (const QRect& panel : m_panels) {
    // Shifted half a pixel so one-pixel borders fall on whole pixels.
    look::DrawPanel(p, QRectF(panel).adjusted(0.5, 0.5, -0.5, -0.5), look::PanelFill(),
                    look::PanelBorder());
  }
  if (m_plotFrame != nullptr) {
    // Sunken edge around the plot.
    p.setPen(look::PanelBorder());
    p.setBrush(Qt::NoBrush);
    // Grown one pixel up and left, so the outline lies just outside the plot's geometry.
    p.drawRect(m_plotFrame->geometry().adjusted(-1, -1, 0, 0));
  }
}

// ---- shared page parts -----------------------------------------------------------------------

void CEqPageDlg::SetUpPlot(CResponsePlotWin* plot, ResponseSet& responses, EqBands& bands) {
  constexpr QRgb kPlotGridColour = 0x156415;
  // The plot gets the limits -24, 24, 20000 and 1, and empty axis titles.
  plot->SetRange(-24, 24, 20000, 1);
  plot->SetAxisTitles(QString(), QString());
  plot->SetBackgroundColor(Qt::black);
  plot->SetGridColor(QColor::fromRgb(kPlotGridColour));
  plot->SetChinese(IsChineseInterface());
  plot->SetResponseSet(&responses);
  plot->SetPageDecides(true);
  // The plot's selection and drag signals go straight to EqBands, which applies them.
  connect(plot, &CResponsePlotWin::selectBand, &bands, &EqBands::SelectBand);
  connect(plot, &CResponsePlotWin::bandProposed, &bands, &EqBands::OnPlotBandProposed);
  connect(plot, &CResponsePlotWin::bandMoved, &bands, &EqBands::OnPlotBandMoved);
  connect(plot, &CResponsePlotWin::bandQChanged, &bands, &EqBands::OnPlotBandQChanged);
  connect(plot, &CResponsePlotWin::bandRefresh, &bands, &EqBands::RefreshBand);
  // This plot is the widget whose frame paintEvent draws.
  SetPlotFrame(plot);
}

void CEqPageDlg::ShowBandTexts(CEqBandColumns* columns, int band) {
  // A negative band means every band.
  if (band < 0) {
    columns->ShowAllBands();
  } else {
    columns->ShowBand(band);
  }
}

void CEqPageDlg::AddFilterButtons() {
  m_importFilters = new CCVTraButton(this);
  m_exportFilters = new CCVTraButton(this);
  for (CCVTraButton* b : {m_importFilters, m_exportFilters}) {
    b->SetStretch(true);
    b->SetFace(ButtonFace::Plain);
  }
  // The clicks are passed on as the page's own signals; the buttons hold no behaviour.
  connect(m_importFilters, &QAbstractButton::clicked, this, &CEqPageDlg::importFiltersAsked);
  connect(m_exportFilters, &QAbstractButton::clicked, this, &CEqPageDlg::exportFiltersAsked);
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CEqPageDlg::RelabelFilterButtons);
  // Captions are set now and again on each language change.
  RelabelFilterButtons();
}

void CEqPageDlg::AddCurveOverlays(CResponsePlotWin* plot, QObject& page) {
  // The overlays are a Qt child of the page; their fitAsked becomes the page's fitToTargetAsked.
  m_overlays = new CCurveOverlays(plot, page, this);
  connect(m_overlays, &CCurveOverlays::fitAsked, this, &CEqPageDlg::fitToTargetAsked);
  m_curves = new CCVTraButton(this);
  m_curves->SetStretch(true);
  m_curves->SetFace(ButtonFace::Plain);
  // The menu opens at the button's bottom-left corner, in screen coordinates.
  connect(m_curves, &QAbstractButton::clicked, this,
          [this] { m_overlays->ShowMenu(m_curves->mapToGlobal(QPoint(0, m_curves->height()))); });
  // Relabelling here labels the Curves button whether it is added before or after the filter
  // buttons.
  RelabelFilterButtons();
}

void CEqPageDlg::RelabelFilterButtons() {
  const bool chinese = IsChineseInterface();
  if (m_curves != nullptr) {
    m_curves->SetCaption(Tr("eq_page_dlg", "Curves…").Q(chinese));
    m_curves->setToolTip(
        Tr("eq_page_dlg", "Measurement and target over the plot, fit to target, export")
            .Q(chinese));
  }
  // The filter buttons are optional; without them only the Curves button is labelled.
  if (m_importFilters == nullptr) return;
  m_importFilters->SetCaption(Tr("eq_page_dlg", "Import filters…").Q(chinese));
  m_exportFilters->SetCaption(Tr("eq_page_dlg", "Export filters…").Q(chinese));
  m_importFilters->setToolTip(
      Tr("eq_page_dlg", "Bands of this channel from a measurement program's filter list")
          .Q(chinese));
  m_exportFilters->setToolTip(
      Tr("eq_page_dlg", "This channel's bands as a filter list").Q(chinese));
}

void CEqPageDlg::LayoutPlotAndBands(QWidget* title, QWidget* plot, CEqBandColumns* columns,
                                    QWidget* reset) {
  constexpr int kBottomMargin = 4;
  constexpr int kResetHeight = 24;
  const int w = width();
  const int h = height();
  title->setGeometry(10, 0, std::max(0, w / 2), kTitleStripHeight);
  // Never narrower than it asks for: that would cut the top of the frequency range.
  const int plotWidth = plot->sizeHint().width();
  plot->setGeometry(std::max(0, (w - plotWidth) / 2), kEqPlotTop, plotWidth, kEqPlotHeight);
  const int columnsHeight =
      std::max(CEqBandColumns::kRowsHeight + 60, h - kEqLowerTop - kBottomMargin);
  columns->setGeometry(0, kEqLowerTop, w, columnsHeight);
  const int sliderTop = kEqLowerTop + CEqBandColumns::kRowsHeight;
  const int sliderHeight = columnsHeight - CEqBandColumns::kRowsHeight;
  // Reset is centred in the slider band, under the row captions.
  reset->setGeometry(4, sliderTop + (sliderHeight - kResetHeight) / 2,
                     CEqBandColumns::kCaptionWidth - 6, kResetHeight);
  // The buttons stack leftward from the right edge, 8 px apart: with w = 984, export sits at 844,
  // import at 704 and Curves at 564. The Curves button is placed only when the filter buttons
  // exist.
  if (m_importFilters != nullptr) {
    constexpr int kFilterButtonWidth = 132;
    constexpr int kFilterButtonHeight = 24;
    const int top = (kTitleStripHeight - kFilterButtonHeight) / 2;
    m_exportFilters->setGeometry(w - 8 - kFilterButtonWidth, top, kFilterButtonWidth,
                                 kFilterButtonHeight);
    m_importFilters->setGeometry(w - 16 - 2 * kFilterButtonWidth, top, kFilterButtonWidth,
                                 kFilterButtonHeight);
    if (m_curves != nullptr) {
      m_curves->setGeometry(w - 24 - 3 * kFilterButtonWidth, top, kFilterButtonWidth,
                            kFilterButtonHeight);
    }
  }
  // The band area sits on a panel of its own below the plot.
  SetPanels({QRect(2, kEqLowerTop - 2, w - 4, h - kEqLowerTop)});
  update();
}

}  // namespace vemora
