/*
 * Builds the main window's surface: a title strip that draws the wordmark, holds the connect,
 * minimise and quit buttons and drags the window, and a form view that lays out fixed, transparent
 * areas for the page widgets. AttachFrame ties the view to a child frame: it routes the link's and
 * session's signals to the connect button, has the frame's host add the output EQ, microphone and
 * effect pages, and hooks each EQ page's filter import, export and fit requests to their dialogs,
 * whose notes go to the frame's status bar. Sub-page widgets sit in a fixed slot array, and the
 * page host alone decides which one shows; SyncVisibleSubPage then shows that one and hides the
 * rest. Without a frame, actions that need it show a message and change nothing.
 */
#include "app/form_view.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include "app/child_frame.h"
#include "app/curve_overlays.h"
#include "app/effect_dlg.h"
#include "app/filter_dlg.h"
#include "app/message_service.h"
#include "app/mic_dlg.h"
#include "app/out_eq_dlg.h"
#include "app/status_bar.h"
#include "controls/accessibility.h"
#include "controls/language.h"
#include "controls/look.h"
#include "controls/tool_tips.h"
#include "controls/tra_button.h"
#include "link/device_link.h"
#include "pages/connection_texts.h"

namespace vemora {

namespace {

// Title-strip button sizes in pixels; the constructor places the buttons from the strip's right
// edge inward using these widths.
constexpr int kButtonHeight = 26;
constexpr int kConnectWidth = 120;
constexpr int kMinimiseWidth = 32;
constexpr int kQuitWidth = 43;

// Areas the page widgets fill; transparent, so the surface's panels show through.
QWidget* MakeArea(QWidget* parent, const QRect& rect) {
  auto* area = new QWidget(parent);
  area->setGeometry(rect);
  return area;
}

// The bars are 4 pixels wide at 6-pixel steps and end 7 pixels below the box's centre; the middle
// and tallest one takes the focused-text colour. The name starts 24 pixels in, clear of the 16
// pixels the bars take.
void DrawWordmark(QPainter& p, const QRect& box) {
  // Three bars of a level meter, then the name.
  const int base = box.center().y() + 7;
  const int heights[] = {8, 14, 11};
  for (int i = 0; i < 3; ++i) {
    QColor c = i == 1 ? look::TextFocused() : look::StateOn();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(box.left() + i * 6, base - heights[i], 4, heights[i]), 1, 1);
  }
  QFont font = look::CaptionFont(13, true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
  look::DrawTextInRect(p, box.adjusted(24, 0, 0, 0), QStringLiteral("VEMORA"), look::TextNormal(),
                       font, Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace

// ---- title strip -----------------------------------------------------------------------------

CMainTitleStrip::CMainTitleStrip(QWidget* parent)
    : QWidget(parent),
      m_topBar(MakeArea(this, kTopBarRect)),
      m_connect(new CCVTraButton(this)),
      m_minimise(new CCVTraButton(this)),
      m_quit(new CCVTraButton(this)) {
  setGeometry(0, 0, kMainPageWidth, kMainTitleHeight);
  // Right to left: quit 4 pixels from the edge, minimise 2 before it, connect 10 before that, all
  // centred vertically. With the header's sizes, y = (34 - 26) / 2 = 4, quitX = 990 - 4 - 43 =
  // 943, minimiseX = 943 - 2 - 32 = 909 and connectX = 909 - 10 - 120 = 779, just right of the top
  // bar, which ends at 770.
  const int y = (kMainTitleHeight - kButtonHeight) / 2;
  const int quitX = kMainPageWidth - 4 - kQuitWidth;
  const int minimiseX = quitX - 2 - kMinimiseWidth;
  const int connectX = minimiseX - 10 - kConnectWidth;

  m_connect->SetControlId(kConnectButtonId);
  m_connect->setGeometry(connectX, y, kConnectWidth, kButtonHeight);
  m_connect->SetStretch(true);
  // The starting look is the not-connected one; UpdateConnectButton replaces it once a frame is
  // attached or the language changes.
  const ConnectButtonLook look = ConnectButtonFor(ConnectionState::NotConnected, true);
  m_connect->SetImage(look.image);
  m_connect->SetCaption(QString::fromStdString(look.caption));

  m_minimise->SetControlId(kMinimiseButtonId);
  m_minimise->setGeometry(minimiseX, y, kMinimiseWidth, kButtonHeight);
  m_minimise->SetImage(button_image::kMinimise, kMinimiseWidth);

  // The quit button wears the close picture: it ends the application.
  m_quit->SetControlId(kCloseButtonId);
  m_quit->setGeometry(quitX, y, kQuitWidth, kButtonHeight);
  m_quit->SetImage(button_image::kClose, kQuitWidth);
  ApplyToolTips({{m_minimise, "title.minimise"}, {m_quit, "title.quit"}});
  // Its caption tells the state, its tip what a click does.
  ApplyAccessibleNames({{m_connect, "title.connect"}});
}

void CMainTitleStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Fill runs from 18% lighter than the strip colour at the top down to the plain colour, with a
  // border line on the bottom pixel row.
  QLinearGradient fill(0, 0, 0, height());
  fill.setColorAt(0.0, look::TitleStripFill().lighter(118));
  fill.setColorAt(1.0, look::TitleStripFill());
  p.fillRect(rect(), fill);
  p.setPen(look::PanelBorder());
  p.drawLine(0, height() - 1, width(), height() - 1);
  // The wordmark gets the space from x = 10 up to 4 pixels before the top bar, 150 - 14 = 136
  // pixels wide.
  DrawWordmark(p, QRect(10, 0, kTopBarRect.left() - 14, height()));
}

void CMainTitleStrip::mousePressEvent(QMouseEvent* event) {
  // Other buttons are ignored so the press propagates to the parent.
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // The window system moves the window where it can (Wayland allows nothing else); the
  // window follows the pointer itself where it cannot.
  if (QWindow* handle = window()->windowHandle(); handle != nullptr && handle->startSystemMove())
    return;
  // Manual fallback: the grip is the pointer's offset from the window's corner, so the window
  // keeps the same spot under the pointer while it moves.
  m_dragging = true;
  m_grip = event->globalPosition().toPoint() - window()->pos();
}

void CMainTitleStrip::mouseMoveEvent(QMouseEvent* event) {
  // Only a manual drag moves the window here; a system move never sets m_dragging, so this does
  // nothing then.
  if (!m_dragging) {
    event->ignore();
    return;
  }
  window()->move(event->globalPosition().toPoint() - m_grip);
}

void CMainTitleStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dragging = false;
}

// ---- form view -------------------------------------------------------------------------------

CVemoraFormView::CVemoraFormView(QWidget* parent)
    : QWidget(parent),
      m_title(new CMainTitleStrip(this)),
      m_subPageArea(MakeArea(this, kSubPageRect)),
      m_sourceArea(MakeArea(this, kSourceAreaRect)),
      m_outputArea(MakeArea(this, kOutputAreaRect)) {
  // The size is fixed because every area is placed at a constant rectangle in surface coordinates.
  // Click focus lets mousePressEvent take the focus from an entry field; the background is not
  // auto-filled because paintEvent paints the whole surface.
  setFixedSize(kMainPageWidth, kMainPageHeight);
  setFocusPolicy(Qt::ClickFocus);
  setPalette(look::DarkPalette());
  setAutoFillBackground(false);
  setWindowTitle(QStringLiteral("Vemora"));
  connect(m_title->ConnectButton(), &QAbstractButton::clicked, this,
          &CVemoraFormView::OnConnectClicked);
  connect(m_title->MinimiseButton(), &QAbstractButton::clicked, this,
          [this] { window()->showMinimized(); });
  connect(m_title->QuitButton(), &QAbstractButton::clicked, this, &CVemoraFormView::quitRequested);
  // A language change re-runs UpdateConnectButton so the caption and tip follow the new language.
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CVemoraFormView::UpdateConnectButton);
}

CVemoraFormView::~CVemoraFormView() = default;

void CVemoraFormView::AttachFrame(CVemoraChildFrame* frame) {
  // The old frame's link and session are disconnected from this view so their signals no longer
  // drive the connect button; a null frame only detaches.
  if (m_frame != nullptr) {
    m_frame->Link().disconnect(this);
    m_frame->Session().disconnect(this);
  }
  m_frame = frame;
  if (frame == nullptr) return;
  DeviceLink& link = frame->Link();
  connect(&link, &DeviceLink::connectionChanged, this, &CVemoraFormView::UpdateConnectButton);
  connect(&frame->Session(), &EditorSession::taskRunningChanged, this,
          &CVemoraFormView::UpdateConnectButton);
  // Filter buttons are hooked only after the output EQ and microphone pages are added, because
  // SubPageWidget finds a page only once it is in its slot. qobject_cast gives null for a widget
  // that is not an EQ page, and ConnectFilterButtons skips a null page. The final sync shows
  // whichever page the host already has visible.
  UpdateConnectButton();
  AddOutEqPages(*this, frame->Host());
  AddMicPage(*this, frame->Session());
  for (int c = 0; c < kOutputCount; ++c) {
    ConnectFilterButtons(qobject_cast<CEqPageDlg*>(SubPageWidget(SubPage::OutEq, c)), c);
  }
  ConnectFilterButtons(qobject_cast<CEqPageDlg*>(SubPageWidget(SubPage::Mic)), kFilterMicChannel);
  AddEffectPages(*this, frame->Session());
  SyncVisibleSubPage();
}

void CVemoraFormView::ConnectFilterButtons(CEqPageDlg* page, int channel) {
  if (page == nullptr) return;
  // The lambdas read m_frame when clicked, not when connected, since the frame can be detached
  // later. An empty note, returned when no file was chosen, leaves the status bar as it is.
  const auto note = [this](const QString& text) {
    if (text.isEmpty() || m_frame == nullptr) return;
    if (CStatusBar* bar = m_frame->StatusBar()) bar->ShowNote(text);
  };
  connect(page, &CEqPageDlg::importFiltersAsked, this, [this, channel, note] {
    if (m_frame != nullptr) note(ImportFiltersWithDialog(window(), m_frame->Session(), channel));
  });
  connect(page, &CEqPageDlg::exportFiltersAsked, this, [this, channel, note] {
    if (m_frame != nullptr) note(ExportFiltersWithDialog(window(), m_frame->Session(), channel));
  });
  connect(page, &CEqPageDlg::fitToTargetAsked, this, [this, page, channel, note] {
    // Fitting needs the page's curve overlays, whose state is the target passed on; without
    // overlays the request does nothing.
    if (m_frame == nullptr || page->Overlays() == nullptr) return;
    note(FitToTargetWithDialog(window(), m_frame->Session(), channel,
                               page->Overlays()->State().State()));
  });
}

QWidget* CVemoraFormView::TopBar() const {
  return m_title->TopBar();
}

CCVTraButton* CVemoraFormView::ConnectButton() const {
  return m_title->ConnectButton();
}

void CVemoraFormView::OnConnectClicked() {
  if (m_frame == nullptr) {
    Messages().ShowMessage(QString::fromLatin1(kNoFrameText));
    return;
  }
  // The button is not changed here; its look follows through the link's connectionChanged signal.
  m_frame->Link().ToggleConnection();
}

void CVemoraFormView::UpdateConnectButton() {
  const ConnectionState state =
      m_frame != nullptr ? m_frame->Link().Connection() : ConnectionState::NotConnected;
  const bool chinese = IsChineseInterface();
  ConnectButtonLook look = ConnectButtonFor(state, chinese);
  // A running session task that has a caption takes over the button: the on image and the task's
  // caption replace the connection look, while the tip still describes the connection state.
  if (m_frame != nullptr && m_frame->Session().TaskRunning() &&
      !m_frame->Session().TaskCaption().empty()) {
    look = {kConnectImageOn, m_frame->Session().TaskCaption()};
  }
  CCVTraButton* button = m_title->ConnectButton();
  button->SetImage(look.image);
  button->SetCaption(QString::fromStdString(look.caption));
  button->setToolTip(QString::fromStdString(ConnectButtonTip(state, chinese)));
}

// ---- sub-pages -------------------------------------------------------------------------------

int CVemoraFormView::SlotOf(SubPage kind, int channel) {
  // Slot layout: 0 mic, 1 echo, 2 reverb, then one output EQ slot per output, then one matrix slot
  // per output, giving kSubPageSlots = 3 + 2 * kOutputCount. For example OutEq channel 2 maps to
  // slot 5 and Matrix channel 0 to slot 3 + kOutputCount. The channel is ignored for mic, echo and
  // reverb; an out-of-range output channel gives -1.
  switch (kind) {
    case SubPage::Mic:
      return 0;
    case SubPage::Echo:
      return 1;
    case SubPage::Reverb:
      return 2;
    case SubPage::OutEq:
      return channel >= 0 && channel < kOutputCount ? 3 + channel : -1;
    case SubPage::Matrix:
      return channel >= 0 && channel < kOutputCount ? 3 + kOutputCount + channel : -1;
  }
  return -1;
}

bool CVemoraFormView::AddSubPage(QWidget* page, SubPage kind, int channel) {
  const int slot = SlotOf(kind, channel);
  if (slot < 0 || page == nullptr) return false;
  // Slots hold QPointers, so a page deleted elsewhere reads as null instead of dangling. A
  // replaced page is only hidden and keeps its parent; it is not deleted.
  QPointer<QWidget>& held = m_subPages[slot];
  if (held && held != page) held->hide();
  held = page;
  page->setParent(m_subPageArea);
  page->setGeometry(0, 0, kSubPageRect.width(), kSubPageRect.height());
  // Syncing afterwards shows the new page only if the host has its slot visible.
  SyncVisibleSubPage();
  return true;
}

QWidget* CVemoraFormView::SubPageWidget(SubPage kind, int channel) const {
  const int slot = SlotOf(kind, channel);
  return slot < 0 ? nullptr : m_subPages[slot].data();
}

void CVemoraFormView::ShowSubPage(SubPage kind, int channel) {
  if (m_frame == nullptr) {
    Messages().ShowMessage(QString::fromLatin1(kNoFrameText));
    return;
  }
  // The host tells the view through its sub-page callback, which lands in SyncVisibleSubPage.
  m_frame->Host().ShowSubPage(kind, channel);
}

void CVemoraFormView::SyncVisibleSubPage() {
  // Every held page other than the visible one is hidden; raise keeps the visible one above any
  // other child of the sub-page area.
  QWidget* visible = VisibleSubPageWidget();
  for (const QPointer<QWidget>& page : m_subPages) {
    if (page && page != visible) page->hide();
  }
  if (visible != nullptr) {
    visible->show();
    visible->raise();
  }
}

QWidget* CVemoraFormView::VisibleSubPageWidget() const {
  // Null without a frame, or when the host's visible reference maps to an invalid or empty slot.
  if (m_frame == nullptr) return nullptr;
  const SubPageRef ref = m_frame->Host().VisibleSubPage();
  return SubPageWidget(ref.kind, ref.channel);
}

// ---- surface ---------------------------------------------------------------------------------

void CVemoraFormView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Background runs from 8% lighter to 12% darker. Each panel is drawn 1.5 pixels outside its area
  // so its border stays visible around the widget that fills the area exactly.
  QLinearGradient fill(0, 0, 0, height());
  fill.setColorAt(0.0, look::WindowBackground().lighter(108));
  fill.setColorAt(1.0, look::WindowBackground().darker(112));
  p.fillRect(rect(), fill);
  // Recessed wells under the areas, so the page reads as one instrument panel.
  const QColor well = look::WindowBackground().darker(125);
  const QColor edge = look::PanelBorder().darker(140);
  look::DrawPanel(p, QRectF(kSubPageRect).adjusted(-1.5, -1.5, 1.5, 1.5), well, edge, 4.0);
  look::DrawPanel(p, QRectF(kSourceAreaRect).adjusted(-1.5, -1.5, 1.5, 1.5), look::PanelFill(),
                  look::PanelBorder(), 4.0);
  look::DrawPanel(p, QRectF(kOutputAreaRect).adjusted(-1.5, -1.5, 1.5, 1.5), look::PanelFill(),
                  look::PanelBorder(), 4.0);
}

void CVemoraFormView::mousePressEvent(QMouseEvent* event) {
  // A click on the background takes the focus, so a pending entry commits on leaving.
  if (event->button() == Qt::LeftButton) setFocus(Qt::MouseFocusReason);
  // The press is still passed on to the base class after taking the focus.
  QWidget::mousePressEvent(event);
}

void CVemoraFormView::keyPressEvent(QKeyEvent* event) {
  // Enter moves on like Tab and so commits the entry that had the focus.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  // All other keys keep the base class's handling.
  QWidget::keyPressEvent(event);
}

}  // namespace vemora
