#include "controls/bitmap_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/accessibility.h"
#include "controls/look.h"

namespace vemora {

CBitmapSlider::CBitmapSlider(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  InstallAccessibleInterfaces();
}

void CBitmapSlider::SetRange(int minimum, int maximum) {
  m_min = minimum;
  m_max = maximum;
  m_pos = Clamp(m_pos);
  update();
}

void CBitmapSlider::SetPos(int pos) {
  m_pos = Clamp(pos);
  update();
  AnnounceSliderValue(this);
}

void CBitmapSlider::SetVertical(bool vertical) {
  m_vertical = vertical;
  updateGeometry();
  update();
}

void CBitmapSlider::SetMargin(int left, int top, int right, int bottom) {
  m_marginLeft = left;
  m_marginTop = top;
  m_marginRight = right;
  m_marginBottom = bottom;
  update();
}

void CBitmapSlider::SetChannelSize(const QSize& size) {
  m_channelSize = size;
  if (size.isValid()) setFixedSize(size);
  updateGeometry();
}

void CBitmapSlider::SetThumbSize(const QSize& size) {
  m_thumbSize = size;
  update();
}

QSize CBitmapSlider::ThumbSize() const {
  if (m_thumbSize.isValid()) return m_thumbSize;
  return m_vertical ? QSize(std::min(width(), 26), 12) : QSize(12, std::min(height(), 26));
}

void CBitmapSlider::SetActiveChannel(bool on) {
  m_activeChannel = on;
  update();
}

void CBitmapSlider::Enable(bool on) {
  m_enabled = on;
  if (!on && m_dragging) m_dragging = false;
  update();
}

void CBitmapSlider::SetDrawFocusRect(bool on) {
  m_drawFocusRect = on;
  update();
}

int CBitmapSlider::ThumbLength() const {
  const QSize t = ThumbSize();
  return m_vertical ? t.height() : t.width();
}

int CBitmapSlider::Span() const {
  return Extent() - LowMargin() - HighMargin() - ThumbLength();
}

int CBitmapSlider::Clamp(int pos) const {
  // A range given upside down still yields a position the page can use.
  const int lo = std::min(m_min, m_max);
  const int hi = std::max(m_min, m_max);
  return std::clamp(pos, lo, hi);
}

int CBitmapSlider::ThumbCentre(int pos) const {
  const int base = LowMargin() + ThumbLength() / 2;
  if (m_max == m_min) return base;
  const double fraction = static_cast<double>(pos - m_min) / (m_max - m_min);
  return base + static_cast<int>(std::trunc(fraction * Span()));
}

int CBitmapSlider::PosFromPixel(int pixel) const {
  const int span = Span();
  if (m_max == m_min || span <= 0) return m_min;
  const double v = m_min + static_cast<double>(pixel - LowMargin() - ThumbLength() / 2) / span *
                               (static_cast<double>(m_max) - m_min);
  // Pointer coordinates are bounded by the screen, but keep the conversion defined.
  return static_cast<int>(std::trunc(std::clamp(v, -1e9, 1e9)));
}

bool CBitmapSlider::StepTowards(int centre) {
  centre = std::clamp(centre, LowMargin(), std::max(LowMargin(), Extent() - HighMargin()));
  // Pixels and positions do not map one to one: the pixel the thumb stands on may convert to a
  // neighbouring position, and a thumb that is not moved must keep its value.
  if (centre == ThumbCentre(m_pos)) return false;
  const int target = Clamp(PosFromPixel(centre));
  const int delta = std::clamp(target - m_pos, -kMaxStepPerMouseMessage, kMaxStepPerMouseMessage);
  if (delta == 0) return false;
  m_pos = Clamp(m_pos + delta);
  return true;
}

void CBitmapSlider::Notify(int message) {
  AnnounceSliderValue(this);
  switch (message) {
    case kSliderMoving:
      emit Moving(m_controlId, m_pos);
      break;
    case kSliderMoved:
      emit Moved(m_controlId, m_pos);
      break;
    case kSliderJumped:
      emit Jumped(m_controlId, m_pos);
      break;
    default:
      return;
  }
  emit Notified(message, m_controlId, m_pos);
}

void CBitmapSlider::mousePressEvent(QMouseEvent* event) {
  if (!Usable() || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  setFocus(Qt::MouseFocusReason);
  m_dragging = true;  // the widget holds the mouse until release
  const int pointer = Axis(event->position().toPoint());
  const int offset = pointer - ThumbCentre(m_pos);
  // Grabbed on the thumb: keep the grip; elsewhere the centre runs to the pointer.
  const bool onThumb = std::abs(offset) <= ThumbLength() / 2;
  m_dragOffset = onThumb ? offset : 0;
  m_movedInGesture = !onThumb && StepTowards(pointer);
  update();
  if (m_movedInGesture) Notify(kSliderJumped);
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) {
    event->ignore();
    return;
  }
  if (StepTowards(Axis(event->position().toPoint()) - m_dragOffset)) {
    m_movedInGesture = true;
    update();
    Notify(kSliderMoving);
  }
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_dragging || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  m_dragging = false;
  update();
  // A click that moved nothing has nothing to set.
  if (m_movedInGesture) Notify(kSliderMoved);
}

void CBitmapSlider::keyPressEvent(QKeyEvent* event) {
  if (!Usable()) {
    event->ignore();
    return;
  }
  int pos = m_pos;
  // Up, Right and Page Up raise what the slider sets: a vertical fader has its top (the highest
  // value) at the lowest position, a horizontal slider its highest value at the right end.
  const int raise = m_vertical ? -1 : 1;
  switch (event->key()) {
    case Qt::Key_PageUp:
      pos = m_pos + raise * m_pageSize;
      break;
    case Qt::Key_PageDown:
      pos = m_pos - raise * m_pageSize;
      break;
    case Qt::Key_Home:
      pos = m_min;
      break;
    case Qt::Key_End:
      pos = m_max;
      break;
    case Qt::Key_Up:
    case Qt::Key_Right:
      pos = m_pos + raise;
      break;
    case Qt::Key_Down:
    case Qt::Key_Left:
      pos = m_pos - raise;
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  m_pos = Clamp(pos);
  update();
  Notify(kSliderMoved);
}

void CBitmapSlider::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void CBitmapSlider::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

QSize CBitmapSlider::sizeHint() const {
  if (m_channelSize.isValid()) return m_channelSize;
  return m_vertical ? QSize(32, 160) : QSize(160, 26);
}

void CBitmapSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const bool usable = Usable();
  const QRect area = rect();
  const int lo = LowMargin();
  const int hi = Extent() - HighMargin();
  const int centre = ThumbCentre(m_pos);
  constexpr int kGroove = 6;

  // Channel: a slot along the axis with a scale of ticks beside it.
  // The lit part runs from the low-value end to the thumb, so a low level looks low: every
  // upright fader has its highest value at the top (the lowest position).
  QRectF groove;
  QRectF lit;
  if (m_vertical) {
    const qreal x = area.center().x() - kGroove / 2.0 + 0.5;
    groove = QRectF(x, lo, kGroove, std::max(0, hi - lo));
    lit = QRectF(x, centre, kGroove, std::max(0, hi - centre));
  } else {
    const qreal y = area.center().y() - kGroove / 2.0 + 0.5;
    groove = QRectF(lo, y, std::max(0, hi - lo), kGroove);
    lit = QRectF(lo, y, std::max(0, centre - lo), kGroove);
  }
  p.setPen(QPen(look::PanelBorder(), 1.0));
  for (int i = 0; i <= 10; ++i) {
    const int at =
        ThumbCentre(m_min + static_cast<int>((static_cast<double>(m_max) - m_min) * i / 10.0));
    if (m_vertical) {
      p.drawLine(QPointF(groove.left() - 6, at + 0.5), QPointF(groove.left() - 2, at + 0.5));
      p.drawLine(QPointF(groove.right() + 2, at + 0.5), QPointF(groove.right() + 6, at + 0.5));
    } else {
      p.drawLine(QPointF(at + 0.5, groove.top() - 6), QPointF(at + 0.5, groove.top() - 2));
      p.drawLine(QPointF(at + 0.5, groove.bottom() + 2), QPointF(at + 0.5, groove.bottom() + 6));
    }
  }
  p.setPen(Qt::NoPen);
  p.setBrush(look::FaderTrack());
  p.drawRoundedRect(groove, 3, 3);
  if (m_activeChannel && usable && !lit.isEmpty()) {
    p.setBrush(look::FaderTrackActive());
    p.drawRoundedRect(lit, 3, 3);
  }

  // Thumb.
  const QSize t = ThumbSize();
  QRectF thumb;
  if (m_vertical) {
    thumb = QRectF(area.center().x() - t.width() / 2.0 + 0.5, centre - t.height() / 2, t.width(),
                   t.height());
  } else {
    thumb = QRectF(centre - t.width() / 2, area.center().y() - t.height() / 2.0 + 0.5, t.width(),
                   t.height());
  }
  QColor fill = m_dragging ? look::FaderThumbActive() : look::FaderThumb();
  if (!usable) fill = look::TextDisabled();
  look::DrawPanel(p, thumb, fill, fill.darker(160), 2.0);
  p.setPen(QPen(fill.darker(250), 1.0));
  if (m_vertical) {
    p.drawLine(QPointF(thumb.left() + 2, centre + 0.5), QPointF(thumb.right() - 2, centre + 0.5));
  } else {
    p.drawLine(QPointF(centre + 0.5, thumb.top() + 2), QPointF(centre + 0.5, thumb.bottom() - 2));
  }

  if (m_drawFocusRect && hasFocus()) look::DrawFocusRect(p, area);
}

void CBitmapSlider::MoveTo(int pos) {
  if (!Usable()) return;
  m_pos = Clamp(pos);
  update();
  Notify(kSliderMoved);
}

}  // namespace vemora
