#pragma once
// The fader of every page: a painted channel and thumb, dragged with the mouse at
// most 10 positions per mouse message, stepped with the keys, telling its page each
// change with the three fader notifications.
#include <QSize>
#include <QWidget>

namespace vemora {

// Fader notifications (first parameter the control id, second the position).
constexpr int kSliderMoving = 0x28D1;  // while dragged, each time the position changes
constexpr int kSliderMoved = 0x28D2;   // mouse released after a change, or after a key
constexpr int kSliderJumped = 0x28D3;  // a mouse press moved the thumb

class CBitmapSlider : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxStepPerMouseMessage = 10;

  explicit CBitmapSlider(QWidget* parent = nullptr);

  void SetControlId(int id) { m_controlId = id; }
  int ControlId() const { return m_controlId; }

  // The position is clamped into the range again; no notification is sent.
  void SetRange(int minimum, int maximum);
  int RangeMin() const { return m_min; }
  int RangeMax() const { return m_max; }
  void SetPos(int pos);
  int GetPos() const { return m_pos; }
  // Moves as the keys do: clamped, and the page hears kSliderMoved (a screen reader setting the
  // value). Nothing while the fader is disabled.
  void MoveTo(int pos);
  void SetPageSize(int size) { m_pageSize = size; }
  int PageSize() const { return m_pageSize; }

  // Position min is at the top (vertical) or left (horizontal).
  void SetVertical(bool vertical);
  bool IsVertical() const { return m_vertical; }
  // Pixels at each side that the thumb centre never enters.
  void SetMargin(int left, int top, int right, int bottom);
  // The control takes the size of its channel.
  void SetChannelSize(const QSize& size);
  void SetThumbSize(const QSize& size);
  QSize ThumbSize() const;
  // Light the channel from its low-value end to the thumb: from the bottom of an upright
  // fader (top is the highest value), from the left of a horizontal one.
  void SetActiveChannel(bool on);

  // A disabled fader ignores mouse and keys and shows the plain channel.
  void Enable(bool on);
  bool IsSliderEnabled() const { return m_enabled; }
  void SetDrawFocusRect(bool on);
  bool IsDragging() const { return m_dragging; }

  // Geometry along the fader's axis (x for horizontal, y for vertical).
  int ThumbCentre(int pos) const;
  // Position under a thumb centre, not yet clamped to the range.
  int PosFromPixel(int pixel) const;

  QSize sizeHint() const override;

 signals:
  void Moving(int controlId, int pos);
  void Moved(int controlId, int pos);
  void Jumped(int controlId, int pos);
  // Every notification with its message number, for pages that treat them alike.
  void Notified(int message, int controlId, int pos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool Usable() const { return m_enabled && isEnabled(); }
  int Axis(const QPoint& p) const { return m_vertical ? p.y() : p.x(); }
  int Extent() const { return m_vertical ? height() : width(); }
  int LowMargin() const { return m_vertical ? m_marginTop : m_marginLeft; }
  int HighMargin() const { return m_vertical ? m_marginBottom : m_marginRight; }
  int ThumbLength() const;
  int Span() const;
  int Clamp(int pos) const;
  // Moves at most kMaxStepPerMouseMessage towards the position under the centre.
  bool StepTowards(int centre);
  void Notify(int message);

  int m_controlId = 0;
  int m_min = 0;
  int m_max = 100;
  int m_pos = 0;
  int m_pageSize = 20;
  bool m_vertical = false;
  int m_marginLeft = 0;
  int m_marginTop = 0;
  int m_marginRight = 0;
  int m_marginBottom = 0;
  QSize m_channelSize;  // invalid: the widget's own size
  QSize m_thumbSize;    // invalid: a default for the orientation
  bool m_activeChannel = false;
  bool m_enabled = true;
  bool m_drawFocusRect = true;
  bool m_dragging = false;
  int m_dragOffset = 0;
  bool m_movedInGesture = false;  // the press or a move of this drag changed the position
};

}  // namespace vemora
