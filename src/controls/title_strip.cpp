/*
 * Draws a caption bar for a dialog: a filled strip with a bottom border line, a title label at the
 * left and a close button at the right whose click is forwarded as CloseRequested. Pressing the
 * left button on the strip and dragging moves the whole top-level window. m_dragging is set on
 * press and cleared on release, and m_grip holds the pointer's offset from the window's corner in
 * between. When the dialog is shown, the strip gives the first focus to a control other than the
 * close button.
 */
#include "controls/title_strip.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/caption_controls.h"
#include "controls/look.h"
#include "controls/tra_button.h"

namespace vemora {

namespace {
constexpr int kCloseWidth = 43;
constexpr int kCloseHeight = 26;
}  // namespace

CDialogTitleStrip::CDialogTitleStrip(QWidget* parent)
    : QWidget(parent),
      m_title(new CLumoStatic(QString(), kTitleTextId, this)),
      m_close(new CCVTraButton(this)) {
  setFixedHeight(kTitleStripHeight);
  // The label lets mouse events pass through, so a press on the title text still reaches the strip
  // and starts a drag.
  m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_close->SetControlId(kCloseButtonId);
  m_close->SetImage(button_image::kClose, kCloseWidth);
  connect(m_close, &QAbstractButton::clicked, this, &CDialogTitleStrip::CloseRequested);
}

void CDialogTitleStrip::SetTitle(const QString& title) {
  m_title->SetText(title);
}

QString CDialogTitleStrip::Title() const {
  return m_title->text();
}

QSize CDialogTitleStrip::sizeHint() const {
  return QSize(300, kTitleStripHeight);
}

void CDialogTitleStrip::resizeEvent(QResizeEvent*) {
  // The close button sits 4 px from the right edge and is centred vertically; for a 300 by 34
  // strip it is placed at x 253, y 4.
  m_close->setGeometry(width() - kCloseWidth - 4, (height() - kCloseHeight) / 2, kCloseWidth,
                       kCloseHeight);
  // The title starts at x 10 and is clamped to zero width on very narrow strips; at width 300 it
  // is 237 px wide and ends 6 px before the button.
  m_title->setGeometry(10, 0, std::max(0, width() - kCloseWidth - 20), height());
}

void CDialogTitleStrip::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A dialog that opens gives its focus to its first control, never to the close button, which
  // comes first in its tab chain (and so last when going round).
  QWidget* dialog = window();
  // Focus that some control already holds is left alone.
  if (dialog->focusWidget() != nullptr) return;
  // The walk starts after the window itself and stops once the chain wraps back round to it.
  for (QWidget* w = dialog->nextInFocusChain(); w != dialog; w = w->nextInFocusChain()) {
    if (w != m_close && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
        w->isVisibleTo(dialog)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void CDialogTitleStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), look::TitleStripFill());
  p.setPen(look::PanelBorder());
  p.drawLine(0, height() - 1, width(), height() - 1);
}

void CDialogTitleStrip::mousePressEvent(QMouseEvent* event) {
  // Other buttons are ignored, so the press goes on to the parent widget.
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  m_dragging = true;
  // The offset is kept so that the window does not jump under the pointer when the drag starts.
  m_grip = event->globalPosition().toPoint() - window()->pos();
}

void CDialogTitleStrip::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) {
    event->ignore();
    return;
  }
  window()->move(event->globalPosition().toPoint() - m_grip);
}

void CDialogTitleStrip::mouseReleaseEvent(QMouseEvent* event) {
  // Only a left-button release ends the drag; releasing any other button leaves it going.
  if (event->button() == Qt::LeftButton) m_dragging = false;
}

}  // namespace vemora
