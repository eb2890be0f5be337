/*
 * Builds the echo and reverb pages from an EffectDlgLayout: band columns without gain sliders, a
 * low-pass row, a reset button, the page's plot and one label, slider and entry row per parameter.
 * Every control forwards its edits to the EffectPage. The page's signals come back to ShowParam,
 * ShowLpf, ShowSelectedBand and the band columns, which redraw from the page's views. Layout puts
 * each parameter's label beside or above its slider by column width. The destructor cuts the
 * connections before the children are destroyed.
 */
#include "app/effect_dlg.h"

#include <QSignalBlocker>
#include <algorithm>

#include "app/band_type_names.h"
#include "app/form_view.h"
#include "app/message_service.h"
#include "controls/bitmap_slider.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/plot_win.h"
#include "controls/title_strip.h"
#include "controls/tool_tips.h"
#include "controls/tra_button.h"
#include "controls/value_edit.h"
#include "pages/edit_text.h"
#include "pages/editor_session.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

// Page geometry in the main page's sub-page area (984 x 412): the plot on top, below it the
// band block at the left and the parameters at the right.
constexpr int kPlotTop = kEqPlotTop;
constexpr int kPlotHeight = kEqPlotHeight;
constexpr int kLowerTop = kEqLowerTop;
constexpr int kBandBlockWidth = 300;
// The low-pass row sits 2 px below the band rows, inside the band block.
constexpr int kLpfRowTop = kLowerTop + CEqBandColumns::kRowsHeight + 2;
constexpr int kRowHeight = 22;
constexpr int kResetWidth = 72;
constexpr int kResetHeight = 24;
constexpr int kParamsLeft = kBandBlockWidth + 12;
constexpr int kParamsTop = kLowerTop + 6;
constexpr int kLabelWidth = 118;
constexpr int kEntryWidth = 50;
constexpr int kSliderHeight = 20;
constexpr int kBesideMinWidth = 300;  // narrower columns put the label above its slider
constexpr int kBesidePitch = 36;
constexpr int kAbovePitch = 46;
constexpr int kLpfListDroppedWidth = 100;
constexpr int kListItemHeight = 20;

}  // namespace

CEffectDlg::CEffectDlg(EffectPage& page, CResponsePlotWin* plot, EffectDlgLayout layout,
                       QWidget* parent)
    : CEqPageDlg(parent),
      m_page(page),
      m_layout(std::move(layout)),
      m_title(new CLumoStatic(m_layout.title(), kTitleTextId, this)),
      m_plot(plot),
      m_columns(nullptr),
      m_reset(new CCVTraButton(this)) {
  m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // The widget becomes the plot's Qt parent, so the plot is destroyed with it.
  m_plot->setParent(this);
  EqBands& bands = m_page.Bands();
  SetUpPlot(m_plot, m_page.Responses(), bands);

  CEqBandColumns::Options options = m_layout.bandOptions;
  // Effect pages show gains only as entries: the layout's options are copied and the sliders
  // switched off, whatever the layout asked.
  options.gainSliders = false;
  m_columns = new CEqBandColumns(bands, options, this);
  // The type lists' wheel events go to CEqPageDlg::eventFilter, which steps a focused entry
  // instead of changing the type.
  for (int b = 0; b < m_columns->Count(); ++b) GuardListWheel(m_columns->TypeList(b));

  BuildLpfRow();
  // RST is the same in both languages, so Relabel leaves this caption alone.
  m_reset->SetCaption(QStringLiteral("RST"));
  connect(m_reset, &QAbstractButton::clicked, this, [this] { m_page.ResetEq(); });
  ApplyToolTips({{m_reset, "page.reset"}});

  // Rows are built column by column, so m_params keeps that order and each control set remembers
  // its column and row for Layout.
  for (std::size_t c = 0; c < m_layout.columns.size(); ++c) {
    for (std::size_t r = 0; r < m_layout.columns[c].size(); ++r) {
      BuildParam(m_layout.columns[c][r], static_cast<int>(c), static_cast<int>(r));
    }
  }

  // A negative band redraws every column (see ShowBandTexts).
  connect(&m_page, &EffectPage::textsChanged, this,
          [this](int band) { ShowBandTexts(m_columns, band); });
  connect(&m_page, &EffectPage::bandSelected, this, &CEffectDlg::ShowSelectedBand);
  connect(&m_page, &EffectPage::curvesChanged, m_plot, &CResponsePlotWin::RecomputeAll);
  // A negative index means every parameter is redrawn.
  connect(&m_page, &EffectPage::paramChanged, this, [this](int index) {
    if (index >= 0) {
      ShowParam(index);
    } else {
      for (const ParamControls& p : m_params) ShowParam(p.index);
    }
  });
  connect(&m_page, &EffectPage::lpfChanged, this, &CEffectDlg::ShowLpf);

  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CEffectDlg::Relabel);

  // The first fill: band texts, parameters, low-pass row, the plot's curves and the selected band,
  // then the labels in the interface language, replacing the Chinese captions they were built
  // with.
  m_columns->ShowAllBands();
  for (const ParamControls& p : m_params) ShowParam(p.index);
  ShowLpf();
  m_plot->RecomputeAll();
  ShowSelectedBand(bands.CurrentBand());
  Relabel();
  // Layout is also called directly, so the children are placed even if no resize event arrives for
  // the new size.
  resize(sizeHint());
  Layout();
}

CEffectDlg::~CEffectDlg() {
  // Children first lose their links to this widget and the band columns, then the page's signals
  // lose this widget and the plot, so nothing reaches the page or a half-destroyed widget while
  // the children go.
  DetachChildren();
  m_page.disconnect(this);
  m_page.disconnect(m_plot);
}

QSize CEffectDlg::sizeHint() const {
  return QSize(kEqPageWidth, kEqPageHeight);
}

void CEffectDlg::BuildLpfRow() {
  m_lpfCaption = new CLumoStatic(Tr("effect_dlg", "LPF").Q(IsChineseInterface()), 0, this);
  m_lpfCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  m_lpfType = new CLumoComboBox(this);
  for (const PassTypeInfo& type : PassTypes()) m_lpfType->addItem(QString::fromLatin1(type.label));
  m_lpfType->SetDroppedWidth(kLpfListDroppedWidth);
  m_lpfType->SetItemHeight(kListItemHeight);
  GuardListWheel(m_lpfType);
  // activated comes only from the user's choice, also when the same item is picked again; ShowLpf
  // sets the index with signals blocked.
  connect(m_lpfType, &QComboBox::activated, this, [this](int type) {
    m_page.OnLpfTypeChanged(type);
    ShowLpf();  // an unchanged type shows the record's again
  });

  m_lpfFreq = new CFreqEdit(this);
  m_lpfFreq->SetLimits(kEffectLpfFreqMin, kEffectLpfFreqMax);
  m_lpfFreq->setAlignment(Qt::AlignCenter);
  RouteEntryErrors(m_lpfFreq);
  connect(m_lpfFreq, &CEntryEdit::ValueCommitted, this,
          [this](int index) { m_page.OnLpfFreqEntered(index); });
  // Leaving the entry shows the record's frequency again, replacing text that did not commit.
  connect(m_lpfFreq, &CEntryEdit::Left, this, [this] { ShowLpf(); });
  ApplyToolTips({{m_lpfType, "effect.lpfType"}, {m_lpfFreq, "effect.lpfFreq"}});
  // The entry's index argument is ignored; only the direction matters.
  connect(m_lpfFreq, &CEntryEdit::StepRequested, this,
          [this](int, bool up) { m_page.StepLpfFreq(up); });
}

QString CEffectDlg::ParamCaption(int index, bool chinese) const {
  // The colon is added here, for both languages.
  return QString::fromStdString(EffectParamCaption(m_layout.family, index, chinese) + ":");
}

void CEffectDlg::BuildParam(const EffectParamRow& row, int column, int position) {
  ParamControls p;
  p.index = row.index;
  p.column = column;
  p.row = position;
  // Starts with the Chinese caption; the constructor's Relabel call sets the interface language's.
  p.label = new CLumoStatic(ParamCaption(row.index, true), 0, this);
  p.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  const EffectParamRange range = m_page.Range(row.index);
  p.slider = new CBitmapSlider(this);
  p.slider->SetVertical(false);
  // The slider runs from range.sliderMin to range.max, while the entry below accepts 0 to
  // range.max.
  p.slider->SetRange(range.sliderMin, range.max);
  p.slider->SetActiveChannel(true);
  // Copied so the lambdas hold the index itself, not the layout row.
  const int index = row.index;
  // Moving, released and stepped all set the parameter alike.
  connect(p.slider, &CBitmapSlider::Notified, this,
          [this, index](int, int, int pos) { m_page.OnParamSlider(index, pos); });

  p.entry = new CLumoEdit(this);
  p.entry->SetLimits(0, range.max);
  p.entry->setAlignment(Qt::AlignCenter);
  RouteEntryErrors(p.entry);
  connect(p.entry, &CEntryEdit::ValueCommitted, this,
          [this, index](int value) { m_page.OnParamEntered(index, value); });
  connect(p.entry, &CEntryEdit::StepRequested, this,
          [this, index](int, bool up) { m_page.StepParam(index, up); });
  ApplyToolTips({{p.slider, row.tip}, {p.entry, row.tip}});
  // Stored by value: the pointers are Qt children of this widget, which owns them.
  m_params.push_back(p);
}

// Linear search over m_params; with a repeated index the first row wins, and nullptr comes back
// when the page shows no such parameter.
const CEffectDlg::ParamControls* CEffectDlg::Controls(int index) const {
  for (const ParamControls& p : m_params) {
    if (p.index == index) return &p;
  }
  return nullptr;
}

CBitmapSlider* CEffectDlg::ParamSlider(int index) const {
  const ParamControls* p = Controls(index);
  return p != nullptr ? p->slider : nullptr;
}

CLumoEdit* CEffectDlg::ParamEntry(int index) const {
  const ParamControls* p = Controls(index);
  return p != nullptr ? p->entry : nullptr;
}

CLumoStatic* CEffectDlg::ParamLabel(int index) const {
  const ParamControls* p = Controls(index);
  return p != nullptr ? p->label : nullptr;
}

// ---- layout ----------------------------------------------------------------------------------

void CEffectDlg::resizeEvent(QResizeEvent*) {
  Layout();
}

void CEffectDlg::Layout() {
  const int w = width();
  const int h = height();
  // The title takes the left half of the page in the title strip.
  m_title->setGeometry(10, 0, std::max(0, w / 2), kTitleStripHeight);
  const int plotWidth = m_plot->sizeHint().width();
  // The plot keeps its preferred width and is centred; on a page narrower than the plot, x stays 0
  // and the plot runs past the right edge.
  m_plot->setGeometry(std::max(0, (w - plotWidth) / 2), kPlotTop, plotWidth, kPlotHeight);

  m_columns->setGeometry(0, kLowerTop, kBandBlockWidth, CEqBandColumns::kRowsHeight);
  const int listLeft = CEqBandColumns::kCaptionWidth + 3;
  m_lpfCaption->setGeometry(2, kLpfRowTop, CEqBandColumns::kCaptionWidth - 6, kRowHeight);
  m_lpfType->setGeometry(listLeft, kLpfRowTop, 150, kRowHeight);
  // The frequency entry fills the rest of the band block after the 150-px list and a 6-px gap,
  // ending 6 px before the block's right edge (300 − 6 = 294).
  m_lpfFreq->setGeometry(listLeft + 156, kLpfRowTop + 1, kBandBlockWidth - listLeft - 162, 20);
  // Reset sits under the low-pass list, 8 px below the row.
  m_reset->setGeometry(listLeft, kLpfRowTop + kRowHeight + 8, kResetWidth, kResetHeight);

  // At least one column, so an empty layout never divides by zero.
  const int columns = std::max<int>(1, static_cast<int>(m_layout.columns.size()));
  const int areaWidth = w - kParamsLeft - 6;
  const int columnWidth = areaWidth / columns;
  // Example with a width of 984: the area is 984 − 312 − 6 = 666; echo's 2 columns get 333 px, so
  // labels sit beside sliders; reverb's 3 get 222, so labels go above.
  const bool beside = columnWidth >= kBesideMinWidth;
  for (const ParamControls& p : m_params) {
    const int x = kParamsLeft + p.column * columnWidth + 4;
    const int inner = columnWidth - 12;
    // Beside, with 333-px columns: inner is 321, the label 118, the slider starts at x + 122 and
    // is 143 px wide, the entry sits at x + 271 for 50 px; rows are 36 px apart.
    if (beside) {
      const int y = kParamsTop + p.row * kBesidePitch;
      p.label->setGeometry(x, y, kLabelWidth, kRowHeight);
      const int sliderLeft = x + kLabelWidth + 4;
      p.slider->setGeometry(sliderLeft, y + 1, inner - kLabelWidth - kEntryWidth - 10,
                            kSliderHeight);
      p.entry->setGeometry(x + inner - kEntryWidth, y, kEntryWidth, kRowHeight);
    } else {
      // Above, with 222-px columns: inner is 210, the label spans the column, the slider below it
      // is 154 px wide, the entry sits at x + 160; rows are 46 px apart.
      const int y = kParamsTop + p.row * kAbovePitch;
      p.label->setGeometry(x, y, inner, 18);
      p.slider->setGeometry(x, y + 20, inner - kEntryWidth - 6, kSliderHeight);
      p.entry->setGeometry(x + inner - kEntryWidth, y + 19, kEntryWidth, kRowHeight);
    }
  }
  // Two panels, the band block and the parameter area, both from just above the band rows to the
  // bottom.
  SetPanels({QRect(2, kLowerTop - 2, kBandBlockWidth, h - kLowerTop),
             QRect(kParamsLeft - 4, kLowerTop - 2, w - kParamsLeft + 2, h - kLowerTop)});
  update();
}

void CEffectDlg::Relabel() {
  const bool chinese = IsChineseInterface();
  m_title->SetText(m_layout.title());
  m_plot->SetChinese(chinese);
  m_lpfCaption->SetText(Tr("effect_dlg", "LPF").Q(chinese));
  // Only item 0 of the low-pass list gets a translated name; the other items keep the Latin labels
  // from PassTypes.
  m_lpfType->setItemText(0, QString::fromStdString(PassTypeText(0, chinese)));
  NameBandTypes(*m_columns, chinese);
  for (const ParamControls& p : m_params) p.label->SetText(ParamCaption(p.index, chinese));
}

// ---- redraw and stepping ---------------------------------------------------------------------

void CEffectDlg::ShowParam(int index) {
  const ParamControls* p = Controls(index);
  // An index this page has no row for is ignored.
  if (p == nullptr) return;
  const EffectParamView& view = m_page.ParamView(index);
  p->entry->setText(QString::fromStdString(view.text));
  p->slider->SetPos(view.sliderPos);
}

void CEffectDlg::ShowLpf() {
  const EffectLpfView& view = m_page.LpfView();
  {
    // Blocked so showing the record's type sends nothing back to the page.
    const QSignalBlocker block(m_lpfType);
    m_lpfType->setCurrentIndex(view.typeIndex);
  }
  m_lpfFreq->setText(QString::fromStdString(view.freqText));
}

void CEffectDlg::ShowSelectedBand(int band) {
  m_columns->ShowSelectedBand(band);
  // A negative band means none: the columns drop their highlight, but the plot keeps its previous
  // selection.
  if (band >= 0) m_plot->SetSelectedBand(band);
}

bool CEffectDlg::StepFocused(bool up) {
  // Band entries come first, then the low-pass frequency, then the parameters; false lets the
  // wheel go on to the main page (CEqPageDlg::wheelEvent).
  if (m_columns->StepFocused(up)) return true;
  if (m_lpfFreq->HasEntryFocus()) {
    m_page.StepLpfFreq(up);
    return true;
  }
  for (const ParamControls& p : m_params) {
    if (p.entry->HasEntryFocus()) {
      m_page.StepParam(p.index, up);
      return true;
    }
  }
  return false;
}

// ---- the two pages ---------------------------------------------------------------------------

namespace {

// Echo: left parameters in the first column, right ones in the second, five rows each, so matching
// rows line up side by side.
EffectDlgLayout EchoLayout() {
  EffectDlgLayout layout;
  layout.title = &CDlyDlg::TitleFor;
  layout.family = Param::EchoParam;
  layout.columns = {
      {{kEchoLeftPreGain, "echo.leftPreGain"},
       {kEchoLeftPreTime, "echo.leftPreTime"},
       {kEchoLeftGain, "echo.leftGain"},
       {kEchoLeftTime, "echo.leftTime"},
       {kEchoLeftRepeat, "echo.leftRepeat"}},
      {{kEchoRightPreGain, "echo.rightPreGain"},
       {kEchoRightPreTime, "echo.rightPreTime"},
       {kEchoRightGain, "echo.rightGain"},
       {kEchoRightTime, "echo.rightTime"},
       {kEchoRightRepeat, "echo.rightRepeat"}},
  };
  // The second band's list names code 4 "Notch".
  layout.bandOptions.typeLabels = {{}, {"Peak", "Losh", "Hish", "Pass", "Notch"}};
  return layout;
}

// Reverb: three columns of 4, 3 and 4 rows; the bands keep the default type names.
EffectDlgLayout ReverbLayout() {
  EffectDlgLayout layout;
  layout.title = &CRevDlg::TitleFor;
  layout.family = Param::ReverbParam;
  layout.columns = {
      {{kReverbLeftPreTime, "reverb.leftPreTime"},
       {kReverbLeftPreGain, "reverb.leftPreGain"},
       {kReverbDecay, "reverb.decay"},
       {kReverbDirect, "reverb.direct"}},
      {{kReverbRightPreTime, "reverb.rightPreTime"},
       {kReverbRightPreGain, "reverb.rightPreGain"},
       {kReverbColour, "reverb.colour"}},
      {{kReverbEarlyDiffuser, "reverb.earlyDiffuser"},
       {kReverbDecayDiffuser, "reverb.decayDiffuser"},
       {kReverbDamping, "reverb.damping"},
       {kReverbWet, "reverb.wet"}},
  };
  return layout;
}

}  // namespace

// Each page makes its own plot class and hands it to CEffectDlg, which takes it over.
CDlyDlg::CDlyDlg(EchoPage& page, QWidget* parent)
    : CEffectDlg(page, new CDlyPlotWin, EchoLayout(), parent) {}

QString CDlyDlg::TitleFor() {
  return Tr("effect_dlg", "MIC ECHO").Q(IsChineseInterface());
}

CRevDlg::CRevDlg(ReverbPage& page, QWidget* parent)
    : CEffectDlg(page, new CRevPlotWin, ReverbLayout(), parent) {}

QString CRevDlg::TitleFor() {
  return Tr("effect_dlg", "MIC reverb").Q(IsChineseInterface());
}

void AddEffectPages(CVemoraFormView& view, EditorSession& session) {
  // qobject_cast gives nullptr unless the view holds a page of this class, so only such a page is
  // deleted before the new one takes its place; deleting nullptr does nothing.
  delete qobject_cast<CDlyDlg*>(view.SubPageWidget(SubPage::Echo));
  view.AddSubPage(new CDlyDlg(session.Echo()), SubPage::Echo);
  delete qobject_cast<CRevDlg*>(view.SubPageWidget(SubPage::Reverb));
  view.AddSubPage(new CRevDlg(session.Reverb()), SubPage::Reverb);
}

}  // namespace vemora
