/*
 * Tests CBitmapSlider's mapping between positions and pixels, its pointer drag, its keys, its
 * range clamping and its painting. Mouse sends events straight to the widget, and QSignalSpy
 * records the Jumped, Moving, Moved and Notified signals each action emits, with the control id
 * first. The HorizontalSlider fixture sets a 120 px channel with 5 px margins and a 10 px thumb,
 * so the span is 100 px and one pixel is one position. A press far from the thumb jumps, moves
 * while the button is held emit Moving, and the release emits Moved. Each key press emits one
 * Moved and one Notified.
 */
#include "controls/bitmap_slider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "controls/look.h"

namespace vemora {
namespace {

// sendEvent delivers the event synchronously, so the slider has handled it when Mouse returns and
// no shown window is needed.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  // On release no button is held any more; on a press or a move the given button is held.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  // For a move the event's own button is NoButton, as Qt reports moves, while the held buttons
  // still carry the dragging one.
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)),
                type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// 120 px wide, 5 px margins each side, 10 px thumb: span 100 px for 0..100.
class HorizontalSlider : public ::testing::Test {
 protected:
  void SetUp() override {
    // 4242 is the first argument of every signal checked in the fixture's tests.
    slider.SetControlId(4242);
    slider.SetChannelSize(QSize(120, 24));
    slider.SetThumbSize(QSize(10, 20));
    slider.SetMargin(5, 0, 5, 0);
    slider.SetRange(0, 100);
  }
  // y = 12 is the middle of the 24 px channel.
  QPoint AtX(int x) const { return QPoint(x, 12); }
  CBitmapSlider slider;
};

// Horizontal centre = left margin + half thumb + (pos - min) * span / (max - min): 0..100 at 50
// gives 5 + 5 + 50 = 60; 0..300 at 100 gives 10 + 33 = 43. Vertical span 200 - 10 - 20 - 20 = 150,
// so 730 gives 10 + 10 + 330 * 150 / 660 = 95.
TEST(SliderGeometry, CentreAndPointerMapping) {
  struct Case {
    bool vertical;
    QSize channel, thumb;
    int l, t, r, b, min, max, pos, centre;
  };
  const Case cases[] = {
      {false, {120, 24}, {10, 20}, 5, 0, 5, 0, 0, 100, 0, 10},
      {false, {120, 24}, {10, 20}, 5, 0, 5, 0, 0, 100, 50, 60},
      {false, {120, 24}, {10, 20}, 5, 0, 5, 0, 0, 100, 100, 110},
      {false, {120, 24}, {10, 20}, 5, 0, 5, 0, 0, 300, 100, 43},  // 33.3 px truncated
      // Vertical: y, top and bottom margins, thumb height; minimum at the top.
      {true, {30, 200}, {24, 20}, 0, 10, 0, 20, 400, 1060, 400, 20},
      {true, {30, 200}, {24, 20}, 0, 10, 0, 20, 400, 1060, 730, 95},
      {true, {30, 200}, {24, 20}, 0, 10, 0, 20, 400, 1060, 1060, 170},
      {true, {30, 200}, {24, 20}, 50, 10, 50, 20, 400, 1060, 1060, 170},  // x margins unused
  };
  for (const Case& c : cases) {
    CBitmapSlider s;
    s.SetVertical(c.vertical);
    s.SetChannelSize(c.channel);
    s.SetThumbSize(c.thumb);
    s.SetMargin(c.l, c.t, c.r, c.b);
    s.SetRange(c.min, c.max);
    EXPECT_EQ(s.ThumbCentre(c.pos), c.centre) << c.vertical << " pos " << c.pos;
  }
  // PosFromPixel inverts the vertical case: (95 - 20) * 660 / 150 + 400 = 730, and pixel 10 gives
  // (10 - 20) * 4.4 + 400 = 356, outside the range.
  CBitmapSlider v;
  v.SetVertical(true);
  v.SetChannelSize({30, 200});
  v.SetThumbSize({24, 20});
  v.SetMargin(0, 10, 0, 20);
  v.SetRange(400, 1060);
  EXPECT_EQ(v.PosFromPixel(95), 730);
  EXPECT_EQ(v.PosFromPixel(20), 400);
  EXPECT_EQ(v.PosFromPixel(170), 1060);
  EXPECT_EQ(v.PosFromPixel(10), 400 - 44);  // beyond the margin: the caller clamps
}

// With min equal to max there is no span to divide by: every pixel maps to 7, and the centre is
// half the thumb width.
TEST(SliderGeometry, EqualLimitsDoNotDivide) {
  CBitmapSlider s;
  s.SetChannelSize({100, 20});
  s.SetRange(7, 7);
  EXPECT_EQ(s.GetPos(), 7);
  EXPECT_EQ(s.PosFromPixel(80), 7);
  EXPECT_EQ(s.ThumbCentre(7), s.ThumbSize().width() / 2);
}

// The thumb starts at 0 with its centre at x = 10, so a press at x = 110 lands well off the thumb
// and moves it only 10 toward the pointer.
TEST_F(HorizontalSlider, FarPressJumpsTenThenTenPerMoveMessage) {
  QSignalSpy jumped(&slider, &CBitmapSlider::Jumped);
  QSignalSpy moving(&slider, &CBitmapSlider::Moving);
  QSignalSpy moved(&slider, &CBitmapSlider::Moved);
  Mouse(&slider, QEvent::MouseButtonPress, AtX(110));
  EXPECT_EQ(slider.GetPos(), 10);
  ASSERT_EQ(jumped.count(), 1);
  EXPECT_EQ(jumped.at(0), (QList<QVariant>{4242, 10}));
  EXPECT_TRUE(slider.IsDragging());

  // Each move while held steps another 10 toward the pointer, even though the pointer stays where
  // it is.
  for (int expected : {20, 30, 40}) {
    Mouse(&slider, QEvent::MouseMove, AtX(110));
    EXPECT_EQ(slider.GetPos(), expected);
  }
  ASSERT_EQ(moving.count(), 3);
  EXPECT_EQ(moving.at(2), (QList<QVariant>{4242, 40}));
  // Nothing is reported as Moved while dragging; that waits for the release.
  EXPECT_EQ(moved.count(), 0);

  Mouse(&slider, QEvent::MouseButtonRelease, AtX(110));
  EXPECT_FALSE(slider.IsDragging());
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved.at(0), (QList<QVariant>{4242, 40}));
  // After the release the pointer no longer drags.
  Mouse(&slider, QEvent::MouseMove, AtX(110));
  EXPECT_EQ(slider.GetPos(), 40);
}

// Position 50 puts the thumb over x = 55..65, so a press at 63 grabs it 3 px right of its centre
// and does not jump.
TEST_F(HorizontalSlider, GrabbedThumbKeepsItsOffset) {
  slider.SetPos(50);  // centre at x = 60
  QSignalSpy jumped(&slider, &CBitmapSlider::Jumped);
  QSignalSpy moving(&slider, &CBitmapSlider::Moving);
  Mouse(&slider, QEvent::MouseButtonPress, AtX(63));
  EXPECT_EQ(slider.GetPos(), 50);
  EXPECT_EQ(jumped.count(), 0);
  Mouse(&slider, QEvent::MouseMove, AtX(63));  // no change, no notification
  EXPECT_EQ(moving.count(), 0);
  // The 3 px offset is kept: pointer 68 puts the centre at 65, which is position 55.
  Mouse(&slider, QEvent::MouseMove, AtX(68));  // centre to 65
  EXPECT_EQ(slider.GetPos(), 55);
  ASSERT_EQ(moving.count(), 1);
  EXPECT_EQ(moving.at(0).at(1).toInt(), 55);
}

// Where pixels and positions do not map one to one, the pixel under the thumb may convert to
// a neighbouring position: a click on the thumb must still keep the value and tell nothing.
TEST(SliderThumbClick, KeepsTheValueWhateverThePixelsPerPosition) {
  struct Case {
    bool vertical;
    int min, max;
  };
  // Ranges from 7 to 1000 positions over 170 px give both more and fewer than one pixel per
  // position.
  const Case cases[] = {{false, 0, 300}, {false, 20, 97},   {false, 0, 1000},
                        {true, 0, 240},  {true, 400, 1060}, {true, 0, 7}};
  for (const Case& c : cases) {
    CBitmapSlider s;
    s.SetVertical(c.vertical);
    s.SetChannelSize(c.vertical ? QSize(26, 170) : QSize(170, 26));
    s.SetRange(c.min, c.max);
    // The step is (max - min) / 37 but at least 1, e.g. 27 for 0..1000, and 1 for 0..7, which
    // tries all eight positions.
    for (int pos = c.min; pos <= c.max; pos += std::max(1, (c.max - c.min) / 37)) {
      s.SetPos(pos);
      QSignalSpy notified(&s, &CBitmapSlider::Notified);
      // The centre and 3 px either side all lie on the thumb; a whole press, move and release
      // there must leave the position as it was.
      for (int off : {0, 3, -3}) {
        const int along = s.ThumbCentre(pos) + off;
        const QPoint at = c.vertical ? QPoint(13, along) : QPoint(along, 13);
        Mouse(&s, QEvent::MouseButtonPress, at);
        Mouse(&s, QEvent::MouseMove, at);
        Mouse(&s, QEvent::MouseButtonRelease, at);
        EXPECT_EQ(s.GetPos(), pos) << c.vertical << " " << c.max << " off " << off;
      }
      EXPECT_EQ(notified.count(), 0) << c.vertical << " " << c.max << " at " << pos;
    }
  }
}

TEST_F(HorizontalSlider, PressOutsideTheThumbAimsTheCentreAndClampsToMargins) {
  // Position 4 puts the centre at 14; the press at x = 0, inside the left margin, ends at the
  // minimum 0 and not below it.
  slider.SetPos(4);
  QSignalSpy jumped(&slider, &CBitmapSlider::Jumped);
  Mouse(&slider, QEvent::MouseButtonPress, AtX(0));
  EXPECT_EQ(slider.GetPos(), 0);
  ASSERT_EQ(jumped.count(), 1);
  EXPECT_EQ(jumped.at(0).at(1).toInt(), 0);
  // Dragging far beyond the right end stops at the maximum.
  for (int i = 0; i < 12; ++i) Mouse(&slider, QEvent::MouseMove, AtX(500));
  EXPECT_EQ(slider.GetPos(), 100);
}

TEST_F(HorizontalSlider, DisabledIgnoresMouseAndKeys) {
  slider.SetPos(50);
  slider.Enable(false);
  QSignalSpy notified(&slider, &CBitmapSlider::Notified);
  Mouse(&slider, QEvent::MouseButtonPress, AtX(110));
  Mouse(&slider, QEvent::MouseMove, AtX(110));
  Mouse(&slider, QEvent::MouseButtonRelease, AtX(110));
  // End would move to 100 if it were handled; the later End after enabling shows the key is
  // ignored only while disabled.
  QTest::keyClick(&slider, Qt::Key_End);
  EXPECT_EQ(slider.GetPos(), 50);
  EXPECT_EQ(notified.count(), 0);
  slider.Enable(true);
  QTest::keyClick(&slider, Qt::Key_End);
  EXPECT_EQ(slider.GetPos(), 100);
}

// Only the left button starts a drag: a right press and a move leave the position and send
// nothing.
TEST_F(HorizontalSlider, RightButtonDoesNotDrag) {
  QSignalSpy notified(&slider, &CBitmapSlider::Notified);
  Mouse(&slider, QEvent::MouseButtonPress, AtX(110), Qt::RightButton);
  Mouse(&slider, QEvent::MouseMove, AtX(110), Qt::RightButton);
  EXPECT_EQ(slider.GetPos(), 0);
  EXPECT_EQ(notified.count(), 0);
}

// Line keys step 1 and page keys 20; a vertical fader rises toward position 0. Even a key clamped
// at an end, such as Up at 0, still emits one Moved and one Notified.
TEST(SliderKeys, StepAndPostMoved) {
  struct Case {
    bool vertical;
    int start;
    Qt::Key key;
    int expected;
  };
  // A vertical fader rises to the top (position 0); a horizontal slider to the right, and Up
  // and Page Up raise it too.
  const Case cases[] = {
      {true, 50, Qt::Key_PageUp, 30},  {true, 50, Qt::Key_PageDown, 70},
      {true, 10, Qt::Key_PageUp, 0},   {true, 95, Qt::Key_PageDown, 100},
      {true, 50, Qt::Key_Home, 0},     {true, 50, Qt::Key_End, 100},
      {true, 50, Qt::Key_Up, 49},      {true, 0, Qt::Key_Up, 0},
      {true, 50, Qt::Key_Down, 51},    {true, 100, Qt::Key_Down, 100},
      {true, 50, Qt::Key_Right, 49},   {true, 50, Qt::Key_Left, 51},
      {false, 50, Qt::Key_Right, 51},  {false, 50, Qt::Key_Left, 49},
      {false, 50, Qt::Key_Up, 51},     {false, 50, Qt::Key_Down, 49},
      {false, 100, Qt::Key_Up, 100},   {false, 0, Qt::Key_Down, 0},
      {false, 50, Qt::Key_PageUp, 70}, {false, 50, Qt::Key_PageDown, 30},
      {false, 50, Qt::Key_End, 100},
  };
  for (const Case& c : cases) {
    CBitmapSlider s;
    s.SetControlId(7);
    s.SetVertical(c.vertical);
    s.SetRange(0, 100);
    s.SetPos(c.start);
    QSignalSpy moved(&s, &CBitmapSlider::Moved);
    QSignalSpy notified(&s, &CBitmapSlider::Notified);
    QTest::keyClick(&s, c.key);
    EXPECT_EQ(s.GetPos(), c.expected) << c.vertical << " " << c.key;
    ASSERT_EQ(moved.count(), 1) << c.key;
    EXPECT_EQ(moved.at(0), (QList<QVariant>{7, c.expected}));
    ASSERT_EQ(notified.count(), 1);
    EXPECT_EQ(notified.at(0), (QList<QVariant>{kSliderMoved, 7, c.expected}));
  }
}

// An unhandled key is left unaccepted, so Qt passes it on to the parent widget.
TEST(SliderKeys, OtherKeysAreNotConsumed) {
  CBitmapSlider s;
  QSignalSpy notified(&s, &CBitmapSlider::Notified);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(&s, &key);
  EXPECT_FALSE(key.isAccepted());
  EXPECT_EQ(notified.count(), 0);
}

// SetRange pulls the current position into the new range: 0 becomes 400, and 1060 becomes 240 when
// the range shrinks.
TEST(SliderRange, PositionStaysWithinRange) {
  CBitmapSlider s;
  s.SetRange(400, 1060);
  EXPECT_EQ(s.GetPos(), 400);
  s.SetPos(2000);
  EXPECT_EQ(s.GetPos(), 1060);
  s.SetRange(0, 240);
  EXPECT_EQ(s.GetPos(), 240);
  s.SetPos(-5);
  EXPECT_EQ(s.GetPos(), 0);
}

TEST(SliderPaint, FocusRectangleOnlyWhileFocusedAndWanted) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* slider = new CBitmapSlider;
  auto* other = new CBitmapSlider;
  layout->addWidget(slider);
  layout->addWidget(other);
  slider->SetChannelSize({40, 160});
  slider->SetVertical(true);
  window.show();
  // Only the active window's widgets can take focus, so without this setFocus would not give the
  // slider focus.
  QApplication::setActiveWindow(&window);

  other->setFocus();
  const QImage idle = slider->grab().toImage();
  slider->setFocus();
  ASSERT_TRUE(slider->hasFocus());
  const QImage focused = slider->grab().toImage();
  EXPECT_NE(idle, focused);
  // With the focus rectangle turned off, the focused slider paints exactly like the idle one.
  slider->SetDrawFocusRect(false);
  EXPECT_EQ(slider->grab().toImage(), idle);
}

// Pixels of the lit channel along the slider's axis through its middle.
std::vector<int> LitAlongAxis(CBitmapSlider& s) {
  // RGB32 gives every pixel the same layout, whatever format grab() returns.
  const QImage img = s.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor lit = look::FaderTrackActive();
  std::vector<int> at;
  const int n = s.IsVertical() ? img.height() : img.width();
  for (int i = 0; i < n; ++i) {
    const QColor c =
        s.IsVertical() ? img.pixelColor(img.width() / 2, i) : img.pixelColor(i, img.height() / 2);
    // A pixel counts as lit if its red, green and blue differences from the lit colour sum to less
    // than 12, which lets slightly blended pixels count.
    if (std::abs(c.red() - lit.red()) + std::abs(c.green() - lit.green()) +
            std::abs(c.blue() - lit.blue()) <
        12) {
      at.push_back(i);
    }
  }
  return at;
}

TEST(SliderPaint, LitChannelRunsFromTheLowValueEndToTheThumb) {
  struct Case {
    bool vertical;
    int pos;
  };
  // Upright faders have their highest value at the top (position 0).
  const Case cases[] = {{true, 5}, {true, 50}, {true, 95}, {false, 5}, {false, 50}, {false, 95}};
  for (const Case& c : cases) {
    CBitmapSlider s;
    s.SetVertical(c.vertical);
    s.SetChannelSize(c.vertical ? QSize(30, 200) : QSize(200, 30));
    s.SetRange(0, 100);
    s.SetActiveChannel(true);
    s.SetPos(c.pos);
    const std::vector<int> lit = LitAlongAxis(s);
    ASSERT_FALSE(lit.empty()) << c.vertical << " " << c.pos;
    const int thumb = s.ThumbCentre(c.pos);
    const int extent = 200;
    const int half = (c.vertical ? s.ThumbSize().height() : s.ThumbSize().width()) / 2;
    if (c.vertical) {
      EXPECT_GE(lit.front(), thumb - half) << c.pos;  // nothing lit above the thumb
      // The lit run must reach within 8 px of the bottom, the low-value end of an upright fader.
      EXPECT_GE(lit.back(), extent - 8) << c.pos;     // lit down to the bottom
    } else {
      EXPECT_LE(lit.front(), 8) << c.pos;            // lit from the left end
      EXPECT_LE(lit.back(), thumb + half) << c.pos;  // nothing lit right of the thumb
    }
    // The lit length follows the value the fader shows.
    const double value = c.vertical ? 100 - c.pos : c.pos;
    // For an upright fader the value is 100 - pos, so at position 5 about 190 of the 200 pixels
    // should be lit, within 12 %.
    EXPECT_NEAR(static_cast<double>(lit.size()) / extent, value / 100.0, 0.12) << c.pos;
  }
}

}  // namespace
}  // namespace vemora
