/*
 * Builds the main page of the editor window and keeps it in step with the session's MainPage
 * model. The top bar, the source strips with their crossover column, the mic effect strip and one
 * strip per output channel are created as child widgets of the view's areas. Most user actions go
 * straight to MainPage or its OutputStrips handlers. The page's textsChanged signal brings control
 * back to PushTexts, which copies the page's view state into the widgets and touches only values
 * that differ. The constructor must build the widgets, connect the page, add the matrix sub-pages,
 * set tool tips and tab order, and only then refresh. Wheel events reach eventFilter and are
 * turned into steps of the focused entry through the m_stepTargets table that the builders fill.
 */
#include "app/main_dlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QSignalBlocker>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "app/about_dlg.h"
#include "app/child_frame.h"
#include "app/copy_dlg.h"
#include "app/form_view.h"
#include "app/gang_dlg.h"
#include "app/guide_window.h"
#include "app/history_input.h"
#include "app/matrix_dlg.h"
#include "app/message_service.h"
#include "app/preset_dlgs.h"
#include "controls/accessibility.h"
#include "controls/bitmap_slider.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/look.h"
#include "controls/tool_tips.h"
#include "controls/tra_button.h"
#include "controls/translations.h"
#include "controls/value_edit.h"
#include "model/peq.h"
#include "pages/compare.h"
#include "pages/edit_text.h"
#include "presets/profile_file.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

// ---- geometry (each area's own coordinates) ------------------------------------------------

// Top bar, 620 x 26: system list, preset list and "联调" at the left, the check box at the
// right; the middle stays free for dragging the window.
constexpr QRect kSystemListRect{0, 1, 118, 24};
// Each top-bar rect starts a few pixels after the previous one ends: system 0+118+6 = 124, preset
// 124+150+6 = 280, link 280+72+6 = 358, copy 358+88+6 = 452, then 4 px and 2 px gaps for undo
// (566) and redo (594), which ends at 620, the bar's width.
constexpr QRect kPresetListRect{124, 1, 150, 24};
constexpr QRect kLinkButtonRect{280, 1, 72, 24};
constexpr QRect kCopyButtonRect{358, 1, 88, 24};
constexpr QRect kAutoModeRect{452, 1, 110, 24};
constexpr QRect kUndoRect{566, 1, 26, 24};
constexpr QRect kRedoRect{594, 1, 26, 24};

// Source area, 265 x 223: five source strips, then a column with the source input list and
// the crossover controls of the selected channel.
constexpr int kSourceStripWidth = 36;
// The pitch is one pixel more than the strip width, so neighbouring source panels stand 1 px
// apart.
constexpr int kSourceStripPitch = 37;
constexpr int kSourceLabelTop = 3;
constexpr int kSourceEntryTop = 18;
constexpr int kSourceFaderTop = 39;
constexpr int kSourceMuteTop = 172;
constexpr int kSourcePhaseTop = 196;
constexpr int kSourceButtonHeight = 21;
// The crossover column starts right after the last source strip; for five sources this is 2 + 5 ×
// 37 = 187.
constexpr int kColumnLeft = 2 + kSourceCount * kSourceStripPitch;
constexpr int kListHeight = 22;
constexpr int kCaptionHeight = 16;

// Output area, 716 x 223: the mic effect strip, then twelve output strips.
constexpr int kMicStripWidth = 72;
// The mic panel spans x 2 to 74, so output strips start after a 2 px gap; each output panel is
// kOutputStripPitch - 1 = 52 px wide, leaving 1 px between strips.
constexpr int kOutputStripLeft = 76;
constexpr int kOutputStripPitch = 53;
constexpr int kStripTop = 2;
// Top 2 plus height 219 ends at 221, which leaves a 2 px margin at the bottom of the 223 px output
// area.
constexpr int kStripHeight = 219;
constexpr int kDelayEntryFont = 10;
// The mic effect fader stands upright like the others, +15 dB at the top; its position is the
// level the other way round.
constexpr int kMicFaderMirror = kMicEffectLevelMin + kMicEffectLevelMax;

constexpr int kListItemHeight = 25;
constexpr int kSystemListDroppedWidth = 100;
constexpr int kPresetListDroppedWidth = 180;
constexpr int kInputListDroppedWidth = 100;
constexpr int kTypeListDroppedWidth = 100;
constexpr int kTypeListItemHeight = 20;
constexpr int kSmallEntryFont = 12;
constexpr int kSmallCaptionPoints = 9;

// Source captions by source index (Chinese form; the static text table gives the English).
constexpr std::array<const char*, kSourceCount> kSourceCaptions = {"SPDIF", "ANALOG", "BT", "MIC",
                                                                   "MUSIC"};

// QString::fromStdString reads the bytes as UTF-8, so names and texts from the model keep their
// Chinese characters.
QString FromStd(const std::string& s) {
  return QString::fromStdString(s);
}

// A raised panel behind a group of controls.
class StripPanel : public QWidget {
 public:
  // The accent flag picks the darker fill; it is used for the mic panel and the crossover column.
  explicit StripPanel(QWidget* parent, bool accent = false) : QWidget(parent), m_accent(accent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The shade factors are small on purpose, so strips stand out only slightly from the panel
    // colour.
    const QColor fill = m_accent ? look::PanelFill().darker(112) : look::PanelFill().lighter(108);
    // Shrinking by half a pixel puts the 1 px antialiased border on pixel centres, so it is drawn
    // sharp instead of as a blurred 2 px line.
    look::DrawPanel(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), fill, look::PanelBorder(),
                    3.0);
  }

 private:
  bool m_accent;
};

// Labels let mouse events through, so a click on a caption reaches the widget or panel underneath
// instead of stopping at the label.
CLumoStatic* MakeLabel(const char* text, QWidget* parent, const QRect& rect,
                       Qt::Alignment align = Qt::AlignCenter) {
  auto* label = new CLumoStatic(QString::fromUtf8(text), 0, parent);
  label->setAlignment(align);
  label->setGeometry(rect);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// A null caption leaves the button without text; mute buttons rely on their face, and output
// select buttons get their caption set afterwards.
CCVTraButton* MakeButton(QWidget* parent, const QRect& rect, const char* caption,
                         ButtonFace face = ButtonFace::Plain) {
  auto* button = new CCVTraButton(parent);
  button->setGeometry(rect);
  button->SetStretch(true);
  button->SetFace(face);
  if (caption != nullptr) button->SetCaption(QString::fromUtf8(caption));
  return button;
}

// Every fader is created as an active channel with its range set before it is returned; callers
// pick mirrored ranges where the top should mean the highest level.
CBitmapSlider* MakeFader(QWidget* parent, const QRect& rect, int minimum, int maximum,
                         bool vertical) {
  auto* fader = new CBitmapSlider(parent);
  fader->SetVertical(vertical);
  fader->setGeometry(rect);
  fader->SetRange(minimum, maximum);
  fader->SetActiveChannel(true);
  return fader;
}

// The largest caption font from maxPoints down that shows every label's text whole; the
// labels of a row share it, so one long word does not stand out in a smaller size.
void FitLabelFonts(const std::vector<QLabel*>& labels, int maxPoints, int minPoints) {
  // If no size in the range fits, the loop ends with the minPoints font still in `font`, and that
  // size is applied anyway.
  QFont font;
  for (int points = maxPoints; points >= minPoints; --points) {
    // Sizes are tried from large to small; for example, with 9 down to 6 points, the first size at
    // which every label's text fits its width wins.
    font = look::CaptionFont(points);
    // Slightly narrow letters win a point for the long words of the narrow strips.
    font.setLetterSpacing(QFont::PercentageSpacing, 94);
    // The metrics are taken after the letter spacing is set, so the width test matches what the
    // label will draw.
    const QFontMetrics metrics(font);
    const bool fits = std::all_of(labels.begin(), labels.end(), [&](const QLabel* label) {
      return metrics.horizontalAdvance(label->text()) <= label->width();
    });
    if (fits) break;
  }
  // All labels get the same font, including the ones that would have fitted at a larger size.
  for (QLabel* label : labels) label->setFont(font);
}

// Paints a name entry that is not being edited with its text cut at the end ("…"): a line
// edit would show the tail of a name too long for it.
class NameElider : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning false lets the line edit paint itself normally, which happens when it has focus or
  // its text already fits; returning true after painting here stops the default paint, which would
  // otherwise draw over the elided text.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* entry = qobject_cast<QLineEdit*>(watched);
    if (entry == nullptr || entry->hasFocus()) return false;
    // A 2 px inset on each side keeps the elided text off the frame.
    const QRect box = entry->contentsRect().adjusted(2, 0, -2, 0);
    const QFontMetrics metrics(entry->font());
    if (metrics.horizontalAdvance(entry->text()) <= box.width()) return false;
    QPainter p(entry);
    // The default paint is skipped, so the background must be filled here with the Base colour, or
    // stale pixels would remain behind the text.
    p.fillRect(entry->rect(), entry->palette().color(QPalette::Base));
    p.setFont(entry->font());
    p.setPen(entry->palette().color(QPalette::Text));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(entry->text(), Qt::ElideRight, box.width()));
    return true;
  }
};

// Comparing first matters because QLineEdit::setText moves the cursor and clears the modified
// flag; an unchanged refresh therefore leaves a half-typed entry and its isModified state alone.
void SetEntryText(QLineEdit* entry, const std::string& text) {
  const QString t = FromStd(text);
  if (entry->text() != t) entry->setText(t);
}

// Skipping an equal position avoids a redundant SetPos on every refresh.
void SetFaderPos(CBitmapSlider* fader, int pos) {
  if (fader->GetPos() != pos) fader->SetPos(pos);
}

// The comparison uses the caption translated through the button table, while SetCaption receives
// the untranslated text; an empty caption leaves the button's text untouched and only the on state
// is set.
void SetButtonState(CCVTraButton* button, bool on, const std::string& caption = std::string()) {
  if (button->IsOn() != on) button->SetOn(on);
  if (!caption.empty()) {
    const QString shown = TranslateCaption(CaptionTable::Button, FromStd(caption));
    if (button->Caption() != shown) button->SetCaption(FromStd(caption));
  }
}

// Signals are blocked while the index is set, so a selection made from the page's state sends
// nothing back to the page's handlers.
void SetListIndex(QComboBox* list, int index) {
  if (list->currentIndex() != index) {
    const QSignalBlocker block(list);
    list->setCurrentIndex(index);
  }
}

}  // namespace

// ---- construction --------------------------------------------------------------------------

CMainDlg::CMainDlg(CVemoraChildFrame& frame)
    : QObject(frame.View()), m_frame(frame), m_view(frame.View()), m_page(frame.Session().Main()) {
  // The dialog is a direct QObject child of the view, which is what MainDlgOf relies on when it
  // searches only direct children.
  setObjectName(QStringLiteral("CMainDlg"));
  // One elider, owned by this object, serves every output name entry as an event filter.
  m_nameElider = new NameElider(this);
  BuildTopBar(m_view->TopBar());
  BuildSources(m_view->SourceArea());

  QWidget* outputs = m_view->OutputArea();
  // The mic panel uses the accent fill and sits at x 2, just left of the first output strip.
  auto* micPanel = new StripPanel(outputs, true);
  micPanel->setGeometry(2, kStripTop, kMicStripWidth, kStripHeight);
  BuildMicStrip(micPanel);
  for (int c = 0; c < kOutputCount; ++c) {
    auto* panel = new StripPanel(outputs);
    // Channel c starts at 76 + c × 53; for example, channel 2 starts at x 182.
    panel->setGeometry(kOutputStripLeft + c * kOutputStripPitch, kStripTop, kOutputStripPitch - 1,
                       kStripHeight);
    BuildOutputStrip(panel, c);
  }

  // The page's signals are connected before the refresh calls below, so anything they emit during
  // start-up is already handled.
  ConnectPage();
  BuildMatrixPages();
  ApplyMainToolTips();
  // Tab order is set last because it also collects the controls of the sub-pages added by
  // BuildMatrixPages.
  SetTabOrder();

  connect(&frame, &CVemoraChildFrame::subPageChanged, this, &CMainDlg::OnSubPageChanged);
  connect(&frame, &CVemoraChildFrame::crossoverChanged, this, &CMainDlg::OnCrossoverChanged);

  // Channel names are loaded before the main page is refreshed, so the first PushTexts has names
  // to show.
  m_page.LoadChannelNames();
  m_page.RefreshMainPage();
  // Each matrix page refreshes its own controls, since PushTexts covers only the main strips.
  for (int c = 0; c < kOutputCount; ++c) Matrix(c).RefreshControls();
  // Running the two notice handlers once lights the select buttons and fills the crossover caption
  // before any notice has arrived.
  OnSubPageChanged();
  ShowCrossoverTarget();

  // The view's wheel events go through eventFilter, so scrolling anywhere on the page steps the
  // focused entry.
  m_view->installEventFilter(this);
}

CMainDlg::~CMainDlg() {
  // The matrix widgets live in the view's sub-page area but refer to the session's pages.
  for (int c = 0; c < kOutputCount; ++c) delete m_matrixDlgs[c].data();
  // Dropping every connection from the page to this object keeps page signals emitted during
  // teardown from reaching a partly destroyed dialog.
  m_page.disconnect(this);
}

void CMainDlg::BuildTopBar(QWidget* bar) {
  // The top-bar lists get this object as event filter, so the wheel over them is consumed in
  // eventFilter and never changes their selection.
  m_systemList = new CBtnComboBox(bar);
  m_systemList->setGeometry(kSystemListRect);
  m_systemList->SetDroppedWidth(kSystemListDroppedWidth);
  m_systemList->SetItemHeight(kListItemHeight);
  m_systemList->installEventFilter(this);
  // QComboBox::activated fires only on a user's choice, so the programmatic updates in PushTexts
  // do not loop back into the page.
  connect(m_systemList, &QComboBox::activated, this, &CMainDlg::OnSystemListActivated);

  m_presetList = new CBtnComboBox(bar);
  m_presetList->setGeometry(kPresetListRect);
  m_presetList->SetDroppedWidth(kPresetListDroppedWidth);
  m_presetList->SetItemHeight(kListItemHeight);
  m_presetList->installEventFilter(this);
  connect(m_presetList, &QComboBox::activated, this, &CMainDlg::OnPresetListActivated);

  m_linkButton = MakeButton(bar, kLinkButtonRect, "Link");
  // The link button's click goes to the page; the gang dialog itself is opened from the page's
  // openGangDialog signal through OnLinkButton.
  connect(m_linkButton, &QAbstractButton::clicked, this, [this] { m_page.OnLinkButton(); });

  m_copyButton = MakeButton(bar, kCopyButtonRect, "Copy Parm");
  connect(m_copyButton, &QAbstractButton::clicked, this, [this] { m_page.OnCopyButton(); });

  m_autoMode = new CCheckBox(QString::fromUtf8("AutoSwiMode"), bar);
  m_autoMode->setGeometry(kAutoModeRect);
  m_autoMode->SetBackground(look::TitleStripFill().lighter(109));
  m_autoMode->SetFontPointSize(10);
  connect(m_autoMode, &QAbstractButton::clicked, this,
          [this] { m_page.OnAutoModeSwitchingClicked(); });

  EditorSession& session = m_frame.Session();
  m_undoButton = MakeButton(bar, kUndoRect, "↶");
  m_redoButton = MakeButton(bar, kRedoRect, "↷");
  // The undo and redo lambdas capture the session by reference, so the session must outlive this
  // object's connections.
  connect(m_undoButton, &QAbstractButton::clicked, this, [&session] { session.Undo(); });
  connect(m_redoButton, &QAbstractButton::clicked, this, [&session] { session.Redo(); });
  // The history buttons are updated when the history changes, when a task starts or stops, and
  // when the language changes, because the tool tip texts are translated.
  connect(&session.Editor(), &SetupEditor::historyChanged, this, &CMainDlg::ShowHistory);
  connect(&session, &EditorSession::taskRunningChanged, this, &CMainDlg::ShowHistory);
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CMainDlg::ShowHistory);
  // No pointer to the history input is kept here.
  new CHistoryInput(session, m_view);
  ShowHistory();
}

void CMainDlg::ShowHistory() {
  const EditorSession& session = m_frame.Session();
  const bool chinese = IsChineseInterface();
  // The enabled state comes straight from CanUndo and CanRedo; the tool tips add the shortcut keys
  // after the session's description of the next step.
  m_undoButton->setEnabled(session.CanUndo());
  m_redoButton->setEnabled(session.CanRedo());
  m_undoButton->setToolTip(QString::fromStdString(session.UndoText(chinese)) +
                           QStringLiteral("  (Ctrl+Z)"));
  m_redoButton->setToolTip(QString::fromStdString(session.RedoText(chinese)) +
                           QStringLiteral("  (Ctrl+Shift+Z, Ctrl+Y)"));
}

void CMainDlg::BuildSources(QWidget* area) {
  // Two pixels of margin at the top and bottom; a 223 px area gives 219 px strips.
  const int stripHeight = area->height() - 4;
  for (int position = 0; position < kSourceCount; ++position) {
    // kSourceScreenOrder maps the screen position to a source index, so the panel's x follows the
    // position while m_sources is indexed by source; position 1, for example, sits at x 39
    // whatever source it holds.
    const int source = kSourceScreenOrder[position];
    auto* panel = new StripPanel(area);
    panel->setGeometry(2 + position * kSourceStripPitch, 2, kSourceStripWidth, stripHeight);
    SourceStrip& strip = m_sources[source];
    const int w = kSourceStripWidth;

    // The caption is chosen by source index, so each label names its source and not its screen
    // slot.
    strip.label = MakeLabel(kSourceCaptions[source], panel, QRect(0, kSourceLabelTop, w, 14));

    strip.level = new CVolEdit(panel);
    strip.level->setFont(look::EntryFont(kSmallEntryFont - 1));
    strip.level->SetLimits(kSourceEntryMinDb, kSourceEntryMaxDb);
    strip.level->setAlignment(Qt::AlignCenter);
    strip.level->setGeometry(1, kSourceEntryTop, w - 2, 17);
    // A typed level is committed to the page; ConnectValueEntry below adds the stepping, the
    // refresh when the entry is left and the error routing.
    connect(strip.level, &CEntryEdit::ValueCommitted, this,
            [this, source](int code) { m_page.OnSourceLevelEntered(source, code); });
    ConnectValueEntry(strip.level, MainControl::SourceLevel, source);

    // The fader is centred at x (36 - 22) / 2 = 7 and is 172 - 39 - 3 = 130 px high; its range is
    // the level range mirrored about kSourceFaderSum, and the raw position is handed to the page.
    strip.fader = MakeFader(
        panel, QRect((w - 22) / 2, kSourceFaderTop, 22, kSourceMuteTop - kSourceFaderTop - 3),
        kSourceFaderSum - kSourceLevelMax, kSourceFaderSum - kSourceLevelMin, true);
    connect(strip.fader, &CBitmapSlider::Notified, this,
            [this, source](int, int, int pos) { m_page.OnSourceFader(source, pos); });

    // The mute button has no caption, so its face alone shows its meaning.
    strip.mute = MakeButton(panel, QRect(2, kSourceMuteTop, w - 4, kSourceButtonHeight), nullptr,
                            ButtonFace::Mute);
    connect(strip.mute, &QAbstractButton::clicked, this,
            [this, source] { m_page.OnSourceMuteClicked(source); });
    strip.phase = MakeButton(panel, QRect(2, kSourcePhaseTop, w - 4, kSourceButtonHeight),
                             kPhaseNormalText, ButtonFace::Phase);
    strip.phase->setFont(look::CaptionFont(kSmallCaptionPoints));
    connect(strip.phase, &QAbstractButton::clicked, this,
            [this, source] { m_page.OnSourcePhaseClicked(source); });
  }

  // "ANALOG" needs a smaller font than "模拟" in the narrow strip; the other captions follow it.
  std::vector<QLabel*> captions;
  // The captions are collected in m_sources order; the fitting does not depend on screen order.
  for (const SourceStrip& strip : m_sources) captions.push_back(strip.label);
  // The lambda holds its own copy of the label list, so it stays usable after BuildSources
  // returns; it is run again on each language change because the caption texts, and so their
  // widths, change.
  const auto fit = [captions] {
    FitLabelFonts(captions, kSmallCaptionPoints, kSmallCaptionPoints - 3);
  };
  fit();
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this, fit);

  // The source input list and the crossover controls of the selected channel.
  auto* column = new StripPanel(area, true);
  // The column takes the rest of the area; with a 265 px area and a column at 187 the width is 265
  // - 187 - 2 = 76.
  column->setGeometry(kColumnLeft, 2, area->width() - kColumnLeft - 2, stripHeight);
  const int w = column->width();
  const auto caption = [column, w](const char* text, int y) {
    CLumoStatic* label = MakeLabel(text, column, QRect(3, y, w - 6, kCaptionHeight),
                                   Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(look::CaptionFont(kSmallCaptionPoints));
    return label;
  };
  caption("Audio in", 4);
  // The input list sits at y 21, just below the 16 px "Audio in" caption at y 4.
  m_inputList = new CLumoComboBox(column);
  m_inputList->setGeometry(3, 21, w - 6, kListHeight);
  m_inputList->SetDroppedWidth(kInputListDroppedWidth);
  m_inputList->SetItemHeight(kListItemHeight);
  m_inputList->installEventFilter(this);
  connect(m_inputList, &QComboBox::activated, this,
          [this](int item) { m_page.OnInputListSelected(item); });

  // The OutputStrips reference is captured by reference in the filter lambdas below, so it must
  // stay valid while those connections live.
  OutputStrips& strips = m_page.Strips();
  // Each row describes one filter: where it starts, which members receive its list and entry, the
  // entry's index limits and the control it steps.
  const struct {
    const char* caption;
    int top;
    CLumoComboBox** list;
    CFreqEdit** entry;
    int minIndex;
    int maxIndex;
    MainControl control;
  } filters[] = {
      {"HP filter", 54, &m_hpfType, &m_hpfFreq, kMainHpfFreqMin, kMainHpfFreqMax,
       MainControl::HpfFreq},
      {"LP filter", 134, &m_lpfType, &m_lpfFreq, kMainLpfFreqMin, kMainLpfFreqMax,
       MainControl::LpfFreq},
  };
  for (const auto& f : filters) {
    // Within a row, the caption sits at top, the type list at top + 17 and the frequency entry at
    // top + 43; the high-pass filter therefore uses 54, 71 and 97.
    caption(f.caption, f.top);
    auto* list = new CLumoComboBox(column);
    list->setGeometry(3, f.top + 17, w - 6, kListHeight);
    list->setFont(look::CaptionPixelFont(11));
    // The list's item index is the pass-type index handed to the type handlers below; item 0's
    // label is replaced by nameFlatType.
    for (const PassTypeInfo& type : PassTypes()) list->addItem(QString::fromLatin1(type.label));
    list->SetDroppedWidth(kTypeListDroppedWidth);
    list->SetItemHeight(kTypeListItemHeight);
    list->installEventFilter(this);
    *f.list = list;

    auto* entry = new CFreqEdit(column);
    entry->SetLimits(f.minIndex, f.maxIndex);
    entry->setAlignment(Qt::AlignCenter);
    // The entry leaves 26 px at the right for the "Hz" label at w - 22.
    entry->setGeometry(3, f.top + 43, w - 26, 19);
    MakeLabel("Hz", column, QRect(w - 22, f.top + 43, 20, 19), Qt::AlignLeft | Qt::AlignVCenter)
        ->setFont(look::CaptionFont(kSmallCaptionPoints));
    *f.entry = entry;
    // Index 0 is passed because the crossover controls follow the selected channel rather than a
    // fixed one.
    ConnectValueEntry(entry, f.control, 0);
  }
  // Which channel the filters belong to, under them.
  m_crossoverTarget = new QLabel(column);
  // This label sits below the low-pass entry, which ends at 177 + 19 = 196.
  m_crossoverTarget->setGeometry(3, 198, w - 6, kCaptionHeight);
  m_crossoverTarget->setAlignment(Qt::AlignCenter);
  m_crossoverTarget->setFont(look::CaptionFont(kSmallCaptionPoints, true));
  QPalette accent = m_crossoverTarget->palette();
  accent.setColor(QPalette::WindowText, look::TextFocused());
  m_crossoverTarget->setPalette(accent);
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CMainDlg::ShowCrossoverTarget);
  // "By pass" is a word; the slopes' labels stay as the processor names them.
  const auto nameFlatType = [this] {
    // Only item 0 is renamed with PassTypeText in the current language; the other items keep the
    // labels from PassTypes.
    for (CLumoComboBox* list : {m_hpfType, m_lpfType})
      list->setItemText(0, QString::fromStdString(PassTypeText(0, IsChineseInterface())));
  };
  nameFlatType();
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this, nameFlatType);

  connect(m_hpfType, &QComboBox::activated, this,
          [&strips](int type) { strips.OnHpfTypeSelected(type); });
  connect(m_lpfType, &QComboBox::activated, this,
          [&strips](int type) { strips.OnLpfTypeSelected(type); });
  connect(m_hpfFreq, &CEntryEdit::ValueCommitted, this,
          [&strips](int index) { strips.OnHpfFreqEntered(index); });
  connect(m_lpfFreq, &CEntryEdit::ValueCommitted, this,
          [&strips](int index) { strips.OnLpfFreqEntered(index); });
}

void CMainDlg::BuildMicStrip(QWidget* panel) {
  // For the 72 px mic panel, labels are 31 px wide and entries start at x 32, which makes them 72
  // - 32 - 2 = 38 px wide.
  const int w = panel->width();
  m_mic.select = MakeButton(panel, QRect(2, 3, w - 4, 20), "MIC");
  // The select, echo and reverb buttons only switch sub-pages; OnSubPageChanged lights the
  // matching button.
  connect(m_mic.select, &QAbstractButton::clicked, this,
          [this] { m_view->ShowSubPage(SubPage::Mic); });

  const int labelWidth = 31;
  const int entryLeft = labelWidth + 1;
  const auto label = [panel](const char* text, int y, int height) {
    MakeLabel(text, panel, QRect(2, y, labelWidth, height), Qt::AlignLeft | Qt::AlignVCenter)
        ->setFont(look::CaptionFont(kSmallCaptionPoints));
  };
  label("DC", 27, 18);
  m_mic.level = new CVolEdit(panel);
  m_mic.level->setFont(look::EntryFont(kSmallEntryFont - 1));
  m_mic.level->SetLimits(kMicEffectEntryMinDb, kMicEffectEntryMaxDb);
  m_mic.level->setAlignment(Qt::AlignCenter);
  m_mic.level->setGeometry(entryLeft, 27, w - entryLeft - 2, 18);
  connect(m_mic.level, &CEntryEdit::ValueCommitted, this,
          [this](int code) { m_page.OnMicEffectLevelEntered(code); });
  ConnectValueEntry(m_mic.level, MainControl::MicEffectLevel, 0);

  label("noise", 49, 18);
  m_mic.noiseGate = new CLineVolEdit(panel);
  m_mic.noiseGate->setFont(look::EntryFont(kSmallEntryFont - 1));
  m_mic.noiseGate->SetLimits(kNoiseGateEntryMinDb, kNoiseGateEntryMaxDb);
  m_mic.noiseGate->setAlignment(Qt::AlignCenter);
  m_mic.noiseGate->setGeometry(entryLeft, 49, w - entryLeft - 2, 18);
  connect(m_mic.noiseGate, &CEntryEdit::ValueCommitted, this,
          [this](int code) { m_page.OnNoiseGateEntered(code); });
  ConnectValueEntry(m_mic.noiseGate, MainControl::NoiseGate, 0);

  label("feeb", 71, 20);
  // The feedback list starts empty; PushTexts fills it from the page's feedbackList.
  m_mic.feedback = new CColorComboBox(panel);
  m_mic.feedback->setGeometry(entryLeft, 71, w - entryLeft - 2, 20);
  m_mic.feedback->SetItemHeight(kTypeListItemHeight);
  m_mic.feedback->installEventFilter(this);
  connect(m_mic.feedback, &QComboBox::activated, this,
          [this](int level) { m_page.OnFeedbackSelected(level); });

  const int lower = 96;
  // The fader starts at y 96 and is 219 - 96 - 3 = 120 px high, with the level range as its range.
  m_mic.fader = MakeFader(panel, QRect(2, lower, 20, kStripHeight - lower - 3), kMicEffectLevelMin,
                          kMicEffectLevelMax, true);
  connect(m_mic.fader, &CBitmapSlider::Notified, this,
          [this](int, int, int pos) { m_page.OnMicEffectFader(kMicFaderMirror - pos); });
  m_mic.phase =
      MakeButton(panel, QRect(24, lower, w - 26, 22), kPhaseNormalText, ButtonFace::Phase);
  m_mic.phase->setFont(look::CaptionFont(kSmallCaptionPoints));
  connect(m_mic.phase, &QAbstractButton::clicked, this, [this] { m_page.OnMicPhaseClicked(); });

  // The effect pages of the microphone, beside the fader below the phase button.
  const int effectTop = lower + 22 + 8;
  const int effectHeight = 24;
  // The effect buttons start at 96 + 22 + 8 = 126; echo spans 126 to 150 and reverb 156 to 180.
  m_mic.echo = MakeButton(panel, QRect(24, effectTop, w - 26, effectHeight), "echo");
  m_mic.echo->setFont(look::CaptionFont(kSmallCaptionPoints));
  connect(m_mic.echo, &QAbstractButton::clicked, this,
          [this] { m_view->ShowSubPage(SubPage::Echo); });
  m_mic.reverb =
      MakeButton(panel, QRect(24, effectTop + effectHeight + 6, w - 26, effectHeight), "reveb");
  m_mic.reverb->setFont(look::CaptionFont(kSmallCaptionPoints));
  connect(m_mic.reverb, &QAbstractButton::clicked, this,
          [this] { m_view->ShowSubPage(SubPage::Reverb); });
}

void CMainDlg::BuildOutputStrip(QWidget* panel, int c) {
  OutputStrip& strip = m_outputs[c];
  OutputStrips& strips = m_page.Strips();
  // Output panels are kOutputStripPitch - 1 = 52 px wide.
  const int w = panel->width();

  strip.select = MakeButton(panel, QRect(2, 3, w - 4, 19), nullptr);
  strip.select->setFont(look::CaptionFont(kSmallCaptionPoints, true));
  // Captions count from one, so channel 0 shows "CH1".
  strip.select->SetCaption(QStringLiteral("CH%1").arg(c + 1));
  connect(strip.select, &QAbstractButton::clicked, this,
          [this, c] { m_view->ShowSubPage(SubPage::OutEq, c); });

  strip.name = new CNameEdit(panel);
  strip.name->setFont(look::CaptionFont(kSmallCaptionPoints));
  strip.name->setGeometry(2, 24, w - 4, 17);
  strip.name->setMaxLength(kChannelNameMaxChars);
  strip.name->setAlignment(Qt::AlignCenter);
  strip.name->SetIdleTextColour(look::TextFocused().lighter(130));
  // The elider paints long names cut at the end while the entry has no focus.
  strip.name->installEventFilter(m_nameElider);
  // The name is handed to the page each time the entry is left, whether or not it changed.
  connect(strip.name, &CEntryEdit::Left, this,
          [this, c] { m_page.OnNameEntered(c, m_outputs[c].name->text().toStdString()); });

  MakeLabel("delay", panel, QRect(0, 42, w, 14))->setFont(look::CaptionFont(kSmallCaptionPoints));
  strip.delayMs = new COutDelaymsEdit(panel);
  strip.delayMs->setFont(look::EntryFont(kDelayEntryFont));
  strip.delayMs->setGeometry(1, 56, w - 2, 16);
  strip.delayMs->setAlignment(Qt::AlignCenter);
  // A typed delay in milliseconds goes to OutputStrips together with the channel.
  connect(strip.delayMs, &CEntryEdit::ValueCommitted, this,
          [&strips, c](int code) { strips.OnDelayMsEntered(c, code); });
  ConnectValueEntry(strip.delayMs, MainControl::OutputDelayMs, c);

  strip.delayMetres = new COutDelaymmEdit(panel);
  strip.delayMetres->setFont(look::EntryFont(kDelayEntryFont));
  strip.delayMetres->setGeometry(1, 74, w - 2, 16);
  strip.delayMetres->setAlignment(Qt::AlignCenter);
  // The metres entry parses nothing itself; a distance typed is read when it is left. Passing
  // through it with Tab changes nothing, as for the other entries.
  connect(strip.delayMetres, &CEntryEdit::Left, this, [this, c] {
    // The entry is looked up again through m_outputs instead of being captured, which keeps the
    // lambda tied to the channel index.
    COutDelaymmEdit* entry = m_outputs[c].delayMetres;
    // isModified is set only by user edits, because SetEntryText does not call setText when the
    // text is unchanged; leaving without typing sends nothing.
    if (!entry->isModified()) return;
    // The flag is cleared before sending, so a second pass through the entry does not send the
    // same distance again.
    entry->setModified(false);
    // Only the number at the start of the text is read, so a unit typed after it does not stop the
    // entry.
    m_page.Strips().OnDelayMetresEntered(c, LeadingNumber(entry->text()));
  });
  // The metres entry is registered directly so the wheel filter can step it; its Left signal is
  // handled by the lambda above instead of ConnectValueEntry's refresh.
  m_stepTargets.emplace_back(strip.delayMetres, FocusedControl{MainControl::OutputDelayMetres, c});

  MakeLabel("vol", panel, QRect(0, 92, w, 14))->setFont(look::CaptionFont(kSmallCaptionPoints));
  strip.volume = new CVolEdit(panel);
  strip.volume->setFont(look::EntryFont(kSmallEntryFont));
  strip.volume->SetLimits(kOutputEntryMinDb, kOutputEntryMaxDb);
  strip.volume->setAlignment(Qt::AlignCenter);
  strip.volume->setGeometry(4, 106, w - 8, 17);
  connect(strip.volume, &CEntryEdit::ValueCommitted, this,
          [&strips, c](int code) { strips.OnVolumeEntered(c, code); });
  ConnectValueEntry(strip.volume, MainControl::OutputVolume, c);

  const int lower = 127;
  // The fader starts at y 127 and is 219 - 127 - 3 = 89 px high, with the volume range mirrored
  // about kOutputFaderSum.
  strip.fader =
      MakeFader(panel, QRect(1, lower, 20, kStripHeight - lower - 3),
                kOutputFaderSum - kOutputVolumeMax, kOutputFaderSum - kOutputVolumeMin, true);
  connect(strip.fader, &CBitmapSlider::Notified, this,
          [&strips, c](int, int, int pos) { strips.OnVolumeFader(c, pos); });

  const int x = 22;
  const int bw = w - x - 2;
  const int bh = 26;
  // Three 26 px buttons share the fader's 89 px: gap = (89 - 78) / 2 = 5, so they sit at 127, 158
  // and 189, and the last ends at 215.
  const int gap = (kStripHeight - lower - 3 - 3 * bh) / 2;
  strip.matrix = MakeButton(panel, QRect(x, lower, bw, bh), "MIX");
  strip.matrix->setFont(look::CaptionFont(kSmallCaptionPoints));
  connect(strip.matrix, &QAbstractButton::clicked, this,
          [this, c] { m_view->ShowSubPage(SubPage::Matrix, c); });
  strip.mute = MakeButton(panel, QRect(x, lower + bh + gap, bw, bh), nullptr, ButtonFace::Mute);
  connect(strip.mute, &QAbstractButton::clicked, this, [&strips, c] { strips.OnMuteClicked(c); });
  strip.phase = MakeButton(panel, QRect(x, lower + 2 * (bh + gap), bw, bh), kPhaseNormalText,
                           ButtonFace::Phase);
  strip.phase->setFont(look::CaptionFont(kSmallCaptionPoints));
  connect(strip.phase, &QAbstractButton::clicked, this, [&strips, c] { strips.OnPhaseClicked(c); });
}

void CMainDlg::BuildMatrixPages() {
  for (int c = 0; c < kOutputCount; ++c) {
    // Each dialog works on the session's matrix page for its channel and is added to the view
    // under (Matrix, c); m_matrixDlgs keeps it for deletion in the destructor.
    auto* dlg = new CMaxtrixGainDlg(Matrix(c));
    m_matrixDlgs[c] = dlg;
    m_view->AddSubPage(dlg, SubPage::Matrix, c);
  }
}

void CMainDlg::ConnectValueEntry(CEntryEdit* entry, MainControl control, int index) {
  // Each registered entry gets an entry in m_stepTargets, which FocusedMainControl searches for
  // the wheel.
  const FocusedControl focus{control, index};
  m_stepTargets.emplace_back(entry, focus);
  // A step request from the entry goes to the page with the same control and index that the wheel
  // would use.
  connect(entry, &CEntryEdit::StepRequested, this,
          [this, focus](int, bool up) { m_page.StepFocusedValue(focus, up); });
  // A text that did not parse shows the record's value again.
  connect(entry, &CEntryEdit::Left, this, [this] { PushTexts(); });
  RouteEntryErrors(entry);
}

void CMainDlg::ConnectPage() {
  MainPage* page = &m_page;
  connect(page, &MainPage::textsChanged, this, &CMainDlg::PushTexts);
  connect(page, &MainPage::messageBox, this,
          [](const std::string& text) { Messages().ShowMessage(QString::fromStdString(text)); });
  // The page's crossover changes go to the frame's host, which applies them to the given channel.
  connect(page, &MainPage::applyCrossover, this, [this](CrossoverFilter filter, int channel) {
    m_frame.Host().ApplyCrossover(filter, channel);
  });
  connect(page, &MainPage::languageChanged, this, [](int lcid) { SetInterfaceLanguage(lcid); });
  connect(page, &MainPage::showAbout, this, &CMainDlg::ShowAbout);
  connect(page, &MainPage::factoryResetAsked, this, [this] {
    // The factory setup is recalled only after the question is answered with Yes.
    if (ConfirmFactoryReset()) m_page.RecallFactorySetup();
  });
  // The page's request goes through OnLinkButton so the link button is shown off first.
  connect(page, &MainPage::openGangDialog, this, &CMainDlg::OnLinkButton);
  connect(page, &MainPage::recallFromDevice, this,
          [this] { OpenRecallDialog(m_view->window(), m_frame.Session(), m_frame.NameCodec()); });
  connect(page, &MainPage::storeToDevice, this, [this] {
    const QString outcome =
        OpenStoreDialog(m_view->window(), m_frame.Session(), m_frame.NameCodec());
    CStatusBar* bar = m_frame.StatusBar();
    // A note is shown only when the store dialog returns text and a status bar exists.
    if (bar != nullptr && !outcome.isEmpty()) bar->ShowNote(outcome);
  });
  connect(page, &MainPage::importEffectFile, this, &CMainDlg::ImportEffectFile);
  connect(page, &MainPage::exportEffectFile, this, &CMainDlg::ExportEffectFile);
  connect(page, &MainPage::openCopyDialog, this,
          [this] { OpenCopyDialog(m_view->window(), m_frame.Session()); });
  // The connect button is the view's and drives the link itself.
}

void CMainDlg::ApplyMainToolTips() {
  // Each pair joins a widget to its tool-tip key; ApplyToolTips sets all of them at once.
  std::vector<ToolTipFor> tips = {
      {m_systemList, "main.system"},    {m_presetList, "main.presets"},
      {m_linkButton, "main.link"},      {m_copyButton, "main.copy"},
      {m_autoMode, "main.autoMode"},    {m_inputList, "main.input"},
      {m_hpfType, "cross.hpfType"},     {m_hpfFreq, "cross.hpfFreq"},
      {m_lpfType, "cross.lpfType"},     {m_lpfFreq, "cross.lpfFreq"},
      {m_mic.select, "mic.select"},     {m_mic.level, "mic.level"},
      {m_mic.fader, "mic.fader"},       {m_mic.noiseGate, "mic.noise"},
      {m_mic.feedback, "mic.feedback"}, {m_mic.phase, "mic.phase"},
      {m_mic.echo, "mic.echo"},         {m_mic.reverb, "mic.reverb"},
  };
  for (const SourceStrip& strip : m_sources) {
    tips.push_back({strip.level, "source.level"});
    tips.push_back({strip.fader, "source.fader"});
    tips.push_back({strip.mute, "source.mute"});
    tips.push_back({strip.phase, "source.phase"});
  }
  for (int c = 0; c < kOutputCount; ++c) {
    const OutputStrip& strip = m_outputs[c];
    for (const auto& [widget, key] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {strip.select, "out.select"},
             {strip.name, "out.name"},
             {strip.volume, "out.volume"},
             {strip.delayMs, "out.delayMs"},
             {strip.delayMetres, "out.delayMetres"},
             {strip.fader, "out.fader"},
             {strip.matrix, "out.mix"},
             {strip.mute, "out.mute"},
             {strip.phase, "out.phase"}}) {
      // The channel number (c + 1) is passed with each output tip, so the same key serves every
      // channel.
      tips.push_back({widget, key, c + 1});
    }
  }
  ApplyToolTips(tips);

  // The names the tips cannot give: which source, and the arrow buttons.
  std::vector<AccessibleNameFor> names = {{m_undoButton, "history.undo"},
                                          {m_redoButton, "history.redo"}};
  for (int source = 0; source < kSourceCount; ++source) {
    const SourceStrip& strip = m_sources[source];
    const char* caption = kSourceCaptions[source];
    for (const auto& [widget, key] :
         std::initializer_list<std::pair<QWidget*, const char*>>{{strip.level, "source.level"},
                                                                 {strip.fader, "source.fader"},
                                                                 {strip.mute, "source.mute"},
                                                                 {strip.phase, "source.phase"}}) {
      // The source caption is passed with each source name so otherwise identical controls can be
      // told apart; the two -1 values leave the numeric fields unused.
      names.push_back({widget, key, -1, -1, caption});
    }
  }
  ApplyAccessibleNames(names);
}

// Tab goes through the top bar and the title band's buttons from left to right, then the source
// strips and the crossover column, the mic strip, the output strips from left to right, and
// last the sub-page shown; each strip from top to bottom.
void CMainDlg::SetTabOrder() {
  // The title strip's buttons come after the top bar's because they sit to the right of it on the
  // screen.
  CMainTitleStrip* title = m_view->TitleStrip();
  std::vector<QWidget*> order = {m_systemList,
                                 m_presetList,
                                 m_linkButton,
                                 m_copyButton,
                                 m_autoMode,
                                 m_undoButton,
                                 m_redoButton,
                                 title->ConnectButton(),
                                 title->MinimiseButton(),
                                 title->QuitButton()};
  // Sources are walked in screen order through kSourceScreenOrder, so Tab follows what is seen and
  // not the source index.
  for (int position = 0; position < kSourceCount; ++position) {
    const SourceStrip& strip = m_sources[kSourceScreenOrder[position]];
    order.insert(order.end(), {strip.level, strip.fader, strip.mute, strip.phase});
  }
  order.insert(order.end(), {m_inputList, m_hpfType, m_hpfFreq, m_lpfType, m_lpfFreq});
  order.insert(order.end(), {m_mic.select, m_mic.level, m_mic.noiseGate, m_mic.feedback,
                             m_mic.fader, m_mic.phase, m_mic.echo, m_mic.reverb});
  for (const OutputStrip& strip : m_outputs) {
    order.insert(order.end(), {strip.select, strip.name, strip.delayMs, strip.delayMetres,
                               strip.volume, strip.fader, strip.matrix, strip.mute, strip.phase});
  }
  // The sub-pages keep the order their controls have among themselves.
  QWidget* window = m_view->window();
  QWidget* subPages = m_view->SubPageArea();
  // The walk goes once around the window's focus chain, back to the window, keeping only the
  // sub-page widgets that take Tab focus, in their current chain order.
  for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && subPages->isAncestorOf(w)) order.push_back(w);
  }
  // Chaining each neighbouring pair builds the whole order; a list with one widget or none sets
  // nothing.
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// ---- top bar -------------------------------------------------------------------------------

void CMainDlg::OnSystemListActivated(int entry) {
  // The page handles the choice first; for the help entry the user guide is opened as well.
  m_page.OnSystemListSelected(entry);
  if (entry == kSystemListHelp) OpenUserGuide();
  // Refreshing after the page has handled the choice makes the list show the selection the page
  // keeps.
  PushTexts();  // the list shows what the page keeps selected
}

void CMainDlg::OnPresetListActivated(int entry) {
  // The refresh puts back the preset the page keeps selected after handling the choice.
  m_page.OnPresetListSelected(entry);
  PushTexts();
}

void CMainDlg::OnLinkButton() {
  // The button is switched off before the dialog opens, so it never stays lit from the click.
  m_linkButton->SetOn(false);
  OpenGangDialog(m_view->window(), m_frame.Session().Editor());
}

QString CMainDlg::ChooseEffectFile(bool save) {
  // When m_fileChooser is set it replaces the dialog entirely, and its result is returned as is.
  if (m_fileChooser) return m_fileChooser(save);
  const QString filter = QString::fromLatin1(kEffectFileFilter);
  QFileDialog dialog(m_view->window(), QString(), QString(), filter);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts a new name, while opening accepts only an existing file; the default suffix is
  // added when the typed name has none.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QString::fromLatin1(kEffectFileSuffix));
  // Saving over a file keeps its other lines, so the platform's question adds nothing.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // A cancelled dialog, or one with no selection, returns an empty path, and the callers then do
  // nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void CMainDlg::ImportEffectFile() {
  const QString path = ChooseEffectFile(false);
  // An empty path from a cancelled dialog ends the import before anything is loaded.
  if (path.isEmpty()) return;
  OpenEffectFile(path, false);
}

void CMainDlg::OpenEffectFile(const QString& path, bool askBeforeSending) {
  // Values the file holds in another form than a plain integer, or outside their ranges, are
  // told once the push ends: input is blocked while it runs.
  auto report = std::make_shared<QString>();
  // With no processor to send to, the file only becomes the working values (one undo step);
  // they are compared with the processor's once one connects.
  const bool offline = !ProcessorListens(m_frame.Link());
  const bool chinese = IsChineseInterface();
  // A file handed in from outside (the file manager, a second start) replaces the processor's
  // setup only when the user says so here; a file chosen in the editor's own dialog was asked
  // for.
  if (!offline && askBeforeSending &&
      !Confirm(Tr("main_dlg",
                  "Send the effect file to the processor?\n%1\nEvery value it holds replaces the "
                  "processor's setup now.")
                   .Q(chinese)
                   .arg(QString::fromStdString(
                       EscapedText(QDir::toNativeSeparators(path).toStdString())))))
    return;
  // The callback is created before the report text exists; the shared pointer lets it read the
  // text filled in after ImportEffectFile returns, even once this function has ended.
  const EffectFileResult result =
      offline ? m_frame.Session().LoadEffectFile(path.toStdString())
              : m_frame.Session().ImportEffectFile(path.toStdString(), [report](bool) {
                  if (!report->isEmpty()) Messages().ShowMessage(*report);
                });
  // On success the report text is set; an empty report shows no message.
  if (result.ok) {
    *report = QString::fromStdString(EffectFileReportText(result, chinese));
    if (offline) {
      if (CStatusBar* bar = m_frame.StatusBar()) {
        bar->ShowNote(
            Tr("main_dlg", "Loaded, not sent: compared with the processor when one connects")
                .Q(chinese));
      }
      if (!report->isEmpty()) Messages().ShowMessage(*report);
    }
  } else {
    // On failure no callback message is prepared; the reason comes from result.Message in the
    // current language.
    Messages().ShowMessage(
        Tr("main_dlg",
           "The effect file cannot be loaded:\n%1\nNothing was imported; the processor keeps "
           "its setup.")
            .Q(chinese)
            .arg(QString::fromStdString(result.Message(chinese))));
  }
}

void CMainDlg::ExportEffectFile() {
  // Export writes the session's values to the chosen path; nothing happens when the dialog is
  // cancelled.
  const QString path = ChooseEffectFile(true);
  if (path.isEmpty()) return;
  const EffectFileResult result = m_frame.Session().ExportEffectFile(path.toStdString());
  const bool chinese = IsChineseInterface();
  // The status note appears on success and on failure, while a message box appears only on
  // failure.
  if (CStatusBar* bar = m_frame.StatusBar()) {
    bar->ShowNote(result.ok
                      ? Tr("main_dlg", "Saved: ").Q(chinese) + QString::fromStdString(result.path)
                      : Tr("main_dlg", "Not saved").Q(chinese));
  }
  if (!result.ok) {
    Messages().ShowMessage(
        Tr("main_dlg",
           "The effect file cannot be saved:\n%1\nNothing was written; a file already there is "
           "left as it is.")
            .Q(chinese)
            .arg(QString::fromStdString(result.Message(chinese))));
  }
}

bool CMainDlg::ConfirmFactoryReset() {
  const bool chinese = IsChineseInterface();
  // The question is built in the current interface language each time it is asked.
  const QString text = Tr("main_dlg",
                          "Restore the factory settings?\nEvery parameter of the processor returns "
                          "to its factory value.")
                           .Q(chinese);
  return Confirm(text);
}

bool CMainDlg::Confirm(const QString& text) {
  // When m_confirm is set it answers instead of the message box.
  if (m_confirm) return m_confirm(text);
  QMessageBox box(QMessageBox::Question, QStringLiteral("Vemora"), text,
                  QMessageBox::Yes | QMessageBox::No, m_view->window());
  // No is the default button, so pressing Enter declines.
  box.setDefaultButton(QMessageBox::No);
  box.setPalette(look::DarkPalette());
  box.setFont(look::CaptionFont(10));
  return box.exec() == QMessageBox::Yes;
}

void CMainDlg::ShowAbout() {
  ShowAboutBox(m_view->window());
}

void CMainDlg::OpenUserGuide() {
  // The guide window is created once, on first use, and then reused.
  if (!m_guide) m_guide = new CGuideWindow(m_guideDirectories, m_view->window());
  // When the guide cannot be shown, the text explaining that it was not found is shown in the
  // current language.
  if (!m_guide->ShowGuide()) Messages().ShowMessage(m_guide->NotFoundText(IsChineseInterface()));
}

// ---- page host notices ---------------------------------------------------------------------

void CMainDlg::OnSubPageChanged() {
  // Output buttons match on both kind and channel, so only the button of the shown channel is lit;
  // the mic buttons match on kind alone.
  const SubPageRef visible = m_frame.Host().VisibleSubPage();
  for (int c = 0; c < kOutputCount; ++c) {
    SetButtonState(m_outputs[c].select, visible == SubPageRef{SubPage::OutEq, c});
    SetButtonState(m_outputs[c].matrix, visible == SubPageRef{SubPage::Matrix, c});
  }
  SetButtonState(m_mic.select, visible.kind == SubPage::Mic);
  SetButtonState(m_mic.echo, visible.kind == SubPage::Echo);
  SetButtonState(m_mic.reverb, visible.kind == SubPage::Reverb);
}

void CMainDlg::OnCrossoverChanged() {
  // The crossover view is rebuilt before PushTexts copies it into the type lists and frequency
  // entries.
  m_page.Strips().RefreshCrossover();
  PushTexts();
  ShowCrossoverTarget();
}

QString CMainDlg::CrossoverTargetText(int selected, bool chinese) {
  QString target;
  // A channel index gives "CH" with a one-based number, so 2 gives "CH3"; kMicSelected gives the
  // translated "MIC"; any other value gives an empty text, which blanks the label.
  if (selected >= 0 && selected < kOutputCount) {
    target = QStringLiteral("CH%1").arg(selected + 1);
  } else if (selected == kMicSelected) {
    target = Tr("main_dlg", "MIC").Q(chinese);
  } else {
    return QString();
  }
  return Tr("main_dlg", "for %1").Q(chinese).arg(target);
}

void CMainDlg::ShowCrossoverTarget() {
  const bool chinese = IsChineseInterface();
  const int selected = m_frame.Host().SelectedChannel();
  m_crossoverTarget->setText(CrossoverTargetText(selected, chinese));
  // An empty target text also leaves the tool tip empty; otherwise the tip names the microphone or
  // the channel.
  const QString tip =
      CrossoverTargetText(selected, chinese).isEmpty()
          ? QString()
          : Tr("main_dlg", "The high-pass and low-pass filters above belong to %1")
                .Q(chinese)
                .arg(selected == kMicSelected ? Tr("main_dlg", "the microphone").Q(chinese)
                                              : QStringLiteral("CH%1").arg(selected + 1));
  m_crossoverTarget->setToolTip(tip);
}

// ---- drawing from the views ----------------------------------------------------------------

void CMainDlg::FillList(QComboBox* list, const std::vector<std::string>& entries, int selection) {
  // The list is rebuilt only when its length or any item text differs from the entries, so
  // repeated refreshes keep the open popup and the items as they are.
  bool same = list->count() == static_cast<int>(entries.size());
  for (int i = 0; same && i < list->count(); ++i) same = list->itemText(i) == FromStd(entries[i]);
  if (!same) {
    // Signals stay blocked while the list is cleared and refilled, so the index changes this
    // causes reach no handler.
    const QSignalBlocker block(list);
    list->clear();
    for (const std::string& e : entries) list->addItem(FromStd(e));
  }
  SetListIndex(list, selection);
}

void CMainDlg::PushTexts() {
  const MainPageView& view = m_page.View();
  FillList(m_systemList, view.systemList, view.systemListSelection);
  FillList(m_presetList, view.presetList, view.presetListSelection);
  // The placeholder is what the preset list shows when it has no current item.
  if (m_presetList->placeholderText() != FromStd(view.presetListCaption))
    m_presetList->setPlaceholderText(FromStd(view.presetListCaption));
  if (m_autoMode->isChecked() != view.autoModeSwitching)
    m_autoMode->setChecked(view.autoModeSwitching);

  for (int s = 0; s < kSourceCount; ++s) {
    const SourceStripView& v = view.sources[s];
    SourceStrip& strip = m_sources[s];
    SetEntryText(strip.level, v.levelText);
    // The page gives the fader position directly, so no mirroring is done here for sources.
    SetFaderPos(strip.fader, v.faderPos);
    SetButtonState(strip.mute, v.muted);
    SetButtonState(strip.phase, v.inverted, v.phaseText);
  }
  FillList(m_inputList, view.inputList, view.inputListIndex);

  const CrossoverView& cross = m_page.Strips().Crossover();
  SetListIndex(m_hpfType, cross.hpfTypeIndex);
  SetListIndex(m_lpfType, cross.lpfTypeIndex);
  SetEntryText(m_hpfFreq, cross.hpfFreqText);
  SetEntryText(m_lpfFreq, cross.lpfFreqText);

  const MicStripView& mic = view.mic;
  SetEntryText(m_mic.level, mic.levelText);
  // The mic fader is mirrored here as in BuildMicStrip, so a position from the page puts the
  // highest level at the top.
  SetFaderPos(m_mic.fader, kMicFaderMirror - mic.faderPos);
  SetEntryText(m_mic.noiseGate, mic.noiseGateText);
  FillList(m_mic.feedback, view.feedbackList, mic.feedbackIndex);
  SetButtonState(m_mic.phase, mic.inverted, mic.phaseText);

  for (int c = 0; c < kOutputCount; ++c) {
    const OutputStripView& v = m_page.Strips().Strip(c);
    OutputStrip& strip = m_outputs[c];
    SetEntryText(strip.volume, v.volumeText);
    // Outputs, like sources, take the fader position from the page as it is.
    SetFaderPos(strip.fader, v.faderPos);
    SetEntryText(strip.delayMs, v.delayMsText);
    SetEntryText(strip.delayMetres, v.delayMetresText);
    SetButtonState(strip.mute, v.muted);
    SetButtonState(strip.phase, v.inverted, v.phaseText);
    // A name being typed is not overwritten by a refresh.
    if (!strip.name->hasFocus()) SetEntryText(strip.name, view.channelNames[c]);
  }
}

// ---- stepping ------------------------------------------------------------------------------

FocusedControl CMainDlg::FocusedMainControl() const {
  // With no focused widget, or a focused widget that is not a registered entry, an empty
  // FocusedControl is returned; the search is linear over m_stepTargets.
  const QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return {};
  for (const auto& [widget, control] : m_stepTargets) {
    if (widget == focus) return control;
  }
  return {};
}

bool CMainDlg::eventFilter(QObject* watched, QEvent* event) {
  // Every event other than the wheel goes to the base filter, which lets it pass.
  if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
  // The wheel steps the focused entry; it never flips one of the page's lists.
  const bool list = watched != m_view;
  const FocusedControl focus = FocusedMainControl();
  // With no entry focused, the wheel is consumed over a list, so its selection never flips, but
  // passed on over the view.
  if (focus.control == MainControl::None) return list;
  auto* wheel = static_cast<QWheelEvent*>(event);
  const QPoint delta = wheel->angleDelta();
  // The vertical delta is preferred, and the horizontal one is used when it is zero; each event
  // makes one step whatever its size, so deltas of 120 and 240 both step once up.
  const int distance = delta.y() != 0 ? delta.y() : delta.x();
  if (distance != 0) m_page.StepFocusedValue(focus, distance > 0);
  // The event is accepted and consumed, so the list or view underneath does not scroll.
  wheel->accept();
  return true;
}

// ---- access --------------------------------------------------------------------------------

MatrixPage& CMainDlg::Matrix(int channel) {
  // The matrix page comes from the session, not from the dialogs kept here.
  return m_frame.Session().Matrix(channel);
}

CMaxtrixGainDlg* CMainDlg::MatrixDlg(int channel) const {
  // Out-of-range channels are clamped, so -1 gives channel 0 and a channel past the end gives the
  // last one.
  return m_matrixDlgs[std::clamp(channel, 0, kOutputCount - 1)].data();
}

const CMainDlg::SourceStrip& CMainDlg::Source(int source) const {
  // The source is clamped to the valid range like the channel accessors.
  return m_sources[std::clamp(source, 0, kSourceCount - 1)];
}

const CMainDlg::OutputStrip& CMainDlg::Output(int channel) const {
  // The channel is clamped, so any index returns a strip.
  return m_outputs[std::clamp(channel, 0, kOutputCount - 1)];
}

CMainDlg* MainDlgOf(const CVemoraFormView* view) {
  // A null view gives null; only direct children are searched, which matches the constructor that
  // makes the view this object's parent.
  return view == nullptr ? nullptr
                         : view->findChild<CMainDlg*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace vemora
