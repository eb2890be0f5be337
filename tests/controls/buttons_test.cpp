/*
 * Tests the custom buttons, labels, check box, group box, combo boxes and dialog title strip. They
 * drive the controls with synthetic events and read back image ids, captions, rendered pixels,
 * focus and emitted signals. Enter and Leave put a widget into and out of hover without moving the
 * real pointer, and MeanColour reduces a grab to one average colour so that states can be compared
 * by hue. SetInterfaceLanguage sets a process-wide language that stays in force across tests.
 * Captions and titles are read back after each language change. Tests that use keyboard focus
 * first show a window and wait until it is active.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/look.h"
#include "controls/title_strip.h"
#include "controls/tra_button.h"

namespace vemora {
namespace {

// Sends the enter event straight to the widget, which runs its hover handling even if the widget
// was never shown; the global point is mapped from the same local (2,2).
void Enter(QWidget* w) {
  QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(w, &e);
}

// A bare Leave event carries no position, and it is enough to end hover.
void Leave(QWidget* w) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(w, &e);
}

// Mean colour of a rendered control, to tell states apart by hue.
QColor MeanColour(QWidget* w) {
  // Converting to RGB32 gives every grab the same pixel format before the channels are summed.
  const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  qint64 r = 0, g = 0, b = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      r += qRed(c);
      g += qGreen(c);
      b += qBlue(c);
    }
  }
  // The average uses integer division, so each channel is truncated; for a 77x26 grab n is 2002.
  const qint64 n = static_cast<qint64>(img.width()) * img.height();
  return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

// Each row gives a control id and a width, then the ids expected in the order hoverOn, hoverOff,
// normalOn, normalOff, plus the frame width. Rows marked unknown must give an empty optional. Id
// 1000 at width 60 gets frame width 40, but at 61 it gets 81 and another set of pictures. Some ids
// share one hover picture for on and off.
TEST(ButtonImages, ChosenByIdWidthAndState) {
  struct Case {
    int id, width;
    bool known;
    ButtonImages images;
  };
  const Case cases[] = {
      {4021, 40, true, {40010, 40028, 40011, 40029, 40}},
      {4273, 90, true, {40010, 40028, 40011, 40029, 40}},
      {60005, 32, true, {60001, 60001, 60002, 60002, 32}},
      {60006, 43, true, {60003, 60003, 60004, 60004, 43}},
      {60031, 77, true, {60035, 60035, 60034, 60033, 77}},
      {60043, 71, true, {60046, 60046, 60045, 60045, 71}},
      {60044, 71, true, {60046, 60046, 60045, 60045, 71}},
      {40035, 20, false, {}},
      {60037, 20, false, {}},
      {60039, 20, false, {}},
      {1000, 60, true, {40033, 40033, 40014, 40015, 40}},
      {1000, 61, true, {40034, 40034, 40008, 40009, 81}},
      {4022, 81, true, {40034, 40034, 40008, 40009, 81}},
  };
  for (const Case& c : cases) {
    const auto got = ButtonImagesFor(c.id, c.width);
    // ASSERT stops at the first row whose known-ness is wrong, so the field checks never read an
    // empty optional; the id is streamed out to name the row.
    ASSERT_EQ(got.has_value(), c.known) << c.id;
    if (!got) continue;
    EXPECT_EQ(got->hoverOn, c.images.hoverOn) << c.id;
    EXPECT_EQ(got->hoverOff, c.images.hoverOff) << c.id;
    EXPECT_EQ(got->normalOn, c.images.normalOn) << c.id;
    EXPECT_EQ(got->normalOff, c.images.normalOff) << c.id;
    EXPECT_EQ(got->frameWidth, c.images.frameWidth) << c.id;
  }
}

// The ids expected here are hover 60035, normal on 60034 and normal off 60033. Hover shows the
// same picture whether the link is up or down.
TEST(Button, ConnectButtonHoverAndLeave) {
  CCVTraButton b;
  b.resize(77, 30);
  b.SetControlId(kConnectButtonId);
  // Setting the disconnected picture leaves the button off, as the next line checks.
  b.SetImage(button_image::kDisconnected, 77);
  EXPECT_FALSE(b.IsOn());
  Enter(&b);
  EXPECT_TRUE(b.IsHovered());
  EXPECT_EQ(b.ImageId(), 60035);
  Leave(&b);
  EXPECT_EQ(b.ImageId(), 60033);

  // The link shows the connected picture; the state survives a hover.
  b.SetImage(button_image::kConnected, 77);
  EXPECT_TRUE(b.IsOn());
  Enter(&b);
  EXPECT_EQ(b.ImageId(), 60035);
  Leave(&b);
  EXPECT_EQ(b.ImageId(), 60034);
  // Switching off while not hovered goes straight to the normal-off picture.
  b.SetOn(false);
  EXPECT_EQ(b.ImageId(), 60033);
}

// For id 4021 the picture follows both flags: on 40011, hovered on 40010, hovered off 40028, off
// 40029. It is recomputed whenever either flag changes.
TEST(Button, TogglePicturesFollowOnStateAndHover) {
  CCVTraButton b;
  b.resize(40, 20);
  b.SetControlId(4021);
  b.SetOn(true);
  EXPECT_EQ(b.ImageId(), 40011);
  Enter(&b);
  EXPECT_EQ(b.ImageId(), 40010);
  b.SetOn(false);  // toggled while the pointer is over it
  EXPECT_EQ(b.ImageId(), 40028);
  Leave(&b);
  EXPECT_EQ(b.ImageId(), 40029);
}

// Id 60038 gives a separator face; the picture passed to SetImage stays in place through enter and
// leave.
TEST(Button, SeparatorsKeepTheirPicture) {
  CCVTraButton b;
  b.SetControlId(60038);
  b.SetImage(777, 10);
  Enter(&b);
  EXPECT_EQ(b.ImageId(), 777);
  Leave(&b);
  EXPECT_EQ(b.ImageId(), 777);
  EXPECT_EQ(b.Face(), ButtonFace::Separator);
}

// The caption keeps the text it was given and shows it translated into the current language.
// English text shows in Chinese, Chinese text shows in English, and text in no table is shown as
// given in both languages.
TEST(Button, CaptionFollowsTheLanguage) {
  SetInterfaceLanguage(kLcidChinese);
  CCVTraButton b;
  b.SetCaption("Connected");
  EXPECT_EQ(b.Caption(), "已连接");
  SetInterfaceLanguage(kLcidEnglishUs);
  EXPECT_EQ(b.Caption(), "Connected");
  b.SetCaption("同步中,稍候");
  EXPECT_EQ(b.Caption(), "Sync,wait");
  b.SetCaption("Rescan");  // in no table
  EXPECT_EQ(b.Caption(), "Rescan");
  SetInterfaceLanguage(kLcidChinese);
  EXPECT_EQ(b.Caption(), "Rescan");
}

// Each face is rendered off and then on. The two grabs must differ, and their mean colours must
// lean toward the hue named in each case.
TEST(Button, StatesAreToldApartByColour) {
  struct Case {
    ButtonFace face;
    int id;
    const char* caption;
  };
  const Case cases[] = {
      {ButtonFace::Mute, 0, ""},
      {ButtonFace::Phase, 0, "正相"},
      {ButtonFace::Connect, kConnectButtonId, "已连接"},
  };
  for (const Case& c : cases) {
    CCVTraButton b;
    b.resize(77, 26);
    b.SetControlId(c.id);
    b.SetFace(c.face);
    b.SetCaption(c.caption);
    b.SetOn(false);
    const QImage off = b.grab().toImage();
    const QColor offMean = MeanColour(&b);
    b.SetOn(true);
    const QImage on = b.grab().toImage();
    const QColor onMean = MeanColour(&b);
    EXPECT_NE(on, off);
    // The default branch covers the Connect case.
    switch (c.face) {
      case ButtonFace::Mute:  // muted red, sounding green
        EXPECT_GT(onMean.red(), onMean.green());
        EXPECT_GT(offMean.green(), offMean.red());
        break;
      case ButtonFace::Phase:  // inverted amber, normal blue
        EXPECT_GT(onMean.red(), onMean.blue());
        EXPECT_GT(offMean.blue(), offMean.red());
        break;
      default:  // connected green, not connected red
        EXPECT_GT(onMean.green(), onMean.red());
        EXPECT_GT(offMean.red(), offMean.green());
        break;
    }
  }
}

// A plain button with only a caption must look different when hovered, and different again when
// pressed with setDown.
TEST(Button, HoverAndPressChangeTheLook) {
  CCVTraButton b;
  b.resize(81, 26);
  b.SetCaption("OK");
  const QImage normal = b.grab().toImage();
  Enter(&b);
  const QImage hovered = b.grab().toImage();
  EXPECT_NE(normal, hovered);
  b.setDown(true);
  EXPECT_NE(b.grab().toImage(), hovered);
}

// Checks every face in all 16 states: bit 0 is on, bit 1 hovered, bit 2 pressed and bit 3 enabled.
// State 9, for example, is on and enabled but neither hovered nor pressed. Disabled states are
// held to the lower contrast floor.
TEST(Button, CaptionReadsOnItsFaceInEveryState) {
  const ButtonFace faces[] = {ButtonFace::Plain,    ButtonFace::Toggle,   ButtonFace::Mute,
                              ButtonFace::Phase,    ButtonFace::Connect,  ButtonFace::Close,
                              ButtonFace::Minimise, ButtonFace::Separator};
  for (ButtonFace face : faces) {
    for (int state = 0; state < 16; ++state) {
      const bool on = state & 1, hovered = state & 2, pressed = state & 4, enabled = state & 8;
      const ButtonColours c = ButtonColoursFor(face, on, hovered, pressed, enabled);
      const double least = enabled ? look::kMinTextContrast : look::kMinDisabledTextContrast;
      EXPECT_GE(look::ContrastOnPanel(c.ink, c.fill), least)
          << "face " << static_cast<int>(face) << " on " << on << " hovered " << hovered
          << " pressed " << pressed << " enabled " << enabled << " ink "
          << c.ink.name().toStdString() << " fill " << c.fill.name().toStdString();
    }
  }
  // The two states that used to vanish: an inverted phase button and a lit channel button,
  // each under the pointer.
  for (ButtonFace face : {ButtonFace::Phase, ButtonFace::Plain}) {
    // The arguments are on, hovered, not pressed and enabled; for these two faces the ink must not
    // fall back to TextFocused.
    const ButtonColours hovered = ButtonColoursFor(face, true, true, false, true);
    EXPECT_NE(hovered.ink, look::TextFocused()) << static_cast<int>(face);
  }
  // Where the marking ink does read, hover still shows it.
  EXPECT_EQ(ButtonColoursFor(ButtonFace::Plain, false, true, false, true).ink, look::TextHover());
}

// The expected values are those of the WCAG contrast ratio: 21 for black on white, 1 for equal
// colours, about 4.54 for white on 0x76 grey.
TEST(Look, ContrastRatioEnds) {
  EXPECT_NEAR(look::ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
  EXPECT_NEAR(look::ContrastRatio(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)), 1.0, 1e-9);
  EXPECT_NEAR(look::ContrastRatio(Qt::white, QColor(0x76, 0x76, 0x76)), 4.54, 0.02);
  // A light face gets dark ink, a dark face keeps the preferred light one.
  EXPECT_EQ(look::ReadableInk(look::TextFocused(), QColor(0xF0, 0xA0, 0x40), 4.5).lightness() < 64,
            true);
  // When the preferred ink already reaches 4.5 on the panel fill, ReadableInk returns it
  // unchanged; on a light amber it returns a dark ink instead.
  EXPECT_EQ(look::ReadableInk(look::TextHover(), look::PanelFill(), 4.5), look::TextHover());
}

// A caption of spaces must render pixel for pixel the same as a button with no caption.
TEST(Button, BlankCaptionIsNotDrawn) {
  CCVTraButton blank, empty;
  for (CCVTraButton* b : {&blank, &empty}) b->resize(81, 26);
  blank.SetCaption("   ");
  EXPECT_EQ(blank.grab().toImage(), empty.grab().toImage());
}

TEST(Button, ClickEmitsClicked) {
  CCVTraButton b;
  b.resize(40, 20);
  QSignalSpy clicked(&b, &QAbstractButton::clicked);
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicked.count(), 1);
}

// Tab reaches a button, a click leaves the focus in the entry being typed in, and Space and
// Enter click a focused button; a separator is no stop.
TEST(Button, TabReachesItAndSpaceOrEnterClicksIt) {
  // Focus and key presses need a real window that is shown and active, so the test waits for
  // activation before any input.
  QWidget window;
  auto* entry = new QLineEdit(&window);
  auto* button = new CCVTraButton(&window);
  entry->setGeometry(0, 0, 80, 20);
  button->setGeometry(0, 30, 81, 26);
  button->SetCaption("OK");
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QSignalSpy clicked(button, &QAbstractButton::clicked);

  // Clicking the button still counts as a click, but it must not take the focus away from the
  // entry.
  entry->setFocus();
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_TRUE(entry->hasFocus());

  QTest::keyClick(entry, Qt::Key_Tab);
  ASSERT_TRUE(button->hasFocus());
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{Qt::Key_Space, Qt::NoModifier},
              {Qt::Key_Return, Qt::NoModifier},
              {Qt::Key_Enter, Qt::KeypadModifier}};
  // Starts at 1 because the mouse click above is already counted.
  int expected = 1;
  for (const auto& k : keys) {
    QTest::keyClick(button, k.key, k.modifiers);
    EXPECT_EQ(clicked.count(), ++expected) << k.key;
  }
  // Enter with a modifier is some other command's.
  QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(clicked.count(), expected);

  // The separator is never shown; its focus policy alone shows that Tab skips it.
  CCVTraButton separator;
  separator.SetControlId(60038);
  EXPECT_EQ(separator.focusPolicy(), Qt::NoFocus);
}

// The ring is checked against the panel and entry fills and lightened versions of them. It is also
// checked against every fill of the seven clickable faces in all 16 states, a further 112 colours.
TEST(Look, FocusRingStandsOutOnEveryFace) {
  std::vector<QColor> fills = {look::PanelFill(),
                               look::EntryFill(),
                               look::EntryFill().lighter(140),
                               look::PanelFill().lighter(140),
                               look::GroupFill(),
                               look::WindowBackground(),
                               look::TitleStripFill().lighter(109),
                               look::PanelFillPressed(),
                               look::PanelFillHover()};
  const ButtonFace faces[] = {ButtonFace::Plain,   ButtonFace::Toggle,  ButtonFace::Mute,
                              ButtonFace::Phase,   ButtonFace::Connect, ButtonFace::Close,
                              ButtonFace::Minimise};
  for (ButtonFace face : faces) {
    for (int state = 0; state < 16; ++state) {
      fills.push_back(ButtonColoursFor(face, state & 1, state & 2, state & 4, state & 8).fill);
    }
  }
  for (const QColor& fill : fills) {
    const QColor ring = look::FocusRingOn(fill);
    EXPECT_GE(look::ContrastOnPanel(ring, fill), look::kMinFocusMarkContrast)
        << "fill " << fill.name().toStdString() << " ring " << ring.name().toStdString();
  }
  // Orange where it reads, which is on the dark faces.
  EXPECT_EQ(look::FocusRingOn(look::PanelFill()), look::FocusMark());
  EXPECT_EQ(look::FocusMark(), QColor(0xF6, 0xBE, 0x38));
  // On the inverted phase fill the ring switches away from the orange mark.
  EXPECT_NE(look::FocusRingOn(look::StatePhaseInverted()), look::FocusMark());
}

// The ring lies 2 px inside the face, 2 px wide, with the hairline outside it.
TEST(Button, AFocusedButtonShowsTheRing) {
  // On the amber face, ring and edge swap colours so that the ring still stands out.
  const struct {
    ButtonFace face;
    bool on;
    QColor ring;
    QColor edge;
  } cases[] = {
      {ButtonFace::Plain, false, look::FocusMark(), look::FocusMarkEdge()},
      {ButtonFace::Phase, true, look::FocusMarkEdge(), look::FocusMark()},  // amber face
  };
  for (const auto& c : cases) {
    QWidget window;
    auto* entry = new QLineEdit(&window);
    auto* button = new CCVTraButton(&window);
    button->setGeometry(0, 30, 81, 26);
    button->SetFace(c.face);
    button->SetOn(c.on);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    entry->setFocus();
    const QImage unfocused = button->grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    const QImage focused = button->grab().toImage();
    // Row 13 is the middle of the 26 px face. Column 1 holds the hairline, and columns 2 and 3 the
    // 2 px ring. Column 77 mirrors column 3 on the right edge of the 81 px face, row 2 is the top
    // of the ring, and column 4 already lies inside it.
    const int y = 13;
    EXPECT_EQ(QColor(focused.pixel(1, y)), c.edge);
    EXPECT_EQ(QColor(focused.pixel(2, y)), c.ring);
    EXPECT_EQ(QColor(focused.pixel(3, y)), c.ring);
    EXPECT_EQ(QColor(focused.pixel(80 - 3, y)), c.ring);
    EXPECT_EQ(QColor(focused.pixel(40, 2)), c.ring);
    EXPECT_NE(QColor(unfocused.pixel(2, y)), c.ring);
    EXPECT_NE(QColor(focused.pixel(4, y)), c.ring);
  }
}

// ---------------------------------------------------------------------------

TEST(LumoStatic, TranslatesBeforeHandlingAnything) {
  // The label translates at construction and again whenever the language changes.
  SetInterfaceLanguage(kLcidChinese);
  CLumoStatic label("HP filter", 0);
  EXPECT_EQ(label.text(), "高通滤波器");
  SetInterfaceLanguage(kLcidEnglishUs);
  EXPECT_EQ(label.text(), "HP filter");

  // A page sets its text behind its back; the next event translates it.
  SetInterfaceLanguage(kLcidChinese);
  // setText skips translation; sending any event, here UpdateRequest, makes the label translate
  // its text again.
  label.setText("vol");
  QEvent poke(QEvent::UpdateRequest);
  QApplication::sendEvent(&label, &poke);
  EXPECT_EQ(label.text(), "音量");
}

// Text from the long channel form shows in English when built in English, and in the short form
// once the language turns Chinese.
TEST(LumoStatic, LongChannelFormBecomesTheShortForm) {
  SetInterfaceLanguage(kLcidEnglishUs);
  CLumoStatic label("右通道预延时时间:", 0);
  EXPECT_EQ(label.text(), "R Predelay time:");
  SetInterfaceLanguage(kLcidChinese);
  EXPECT_EQ(label.text(), "右预延时时间:");

  CLumoStatic untouched("右通道预延时时间:", 0);  // Chinese mode leaves it alone
  EXPECT_EQ(untouched.text(), "右通道预延时时间:");
}

// Ids kTitleTextId and kHeadingTextId get 13 pt, and any other id gets 11 pt.
TEST(LumoStatic, TitlesAndHeadingsUseTheLargerFont) {
  CLumoStatic title("x", kTitleTextId), heading("x", kHeadingTextId), other("x", 1234);
  EXPECT_EQ(title.font().pointSize(), 13);
  EXPECT_EQ(heading.font().pointSize(), 13);
  EXPECT_EQ(other.font().pointSize(), 11);
  EXPECT_TRUE(title.font().families().contains("Noto Sans CJK SC"));
}

TEST(CheckBox, TranslatesAndDrawsItsState) {
  SetInterfaceLanguage(kLcidChinese);
  CCheckBox box("AutoSwiMode");
  box.resize(140, 20);
  EXPECT_EQ(box.text(), "模式自动切换");
  SetInterfaceLanguage(kLcidEnglishUs);
  EXPECT_EQ(box.text(), "AutoSwiMode");

  const QImage unchecked = box.grab().toImage();
  QSignalSpy toggled(&box, &QAbstractButton::toggled);
  // The click at (5,10) lands on the left end of the 140 px box, where the indicator sits.
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(toggled.count(), 1);
  EXPECT_NE(box.grab().toImage(), unchecked);
}

TEST(GroupBox, FillsWithItsColourAndTranslates) {
  SetInterfaceLanguage(kLcidChinese);
  CGroupBox group("Destination");
  group.resize(200, 100);
  EXPECT_EQ(group.title(), "目标通道");
  const QImage img = group.grab().toImage();
  // The pixel at (190,90), near the bottom-right corner, must be the group's fill colour.
  EXPECT_EQ(QColor(img.pixel(190, 90)), QColor(97, 119, 143));
  SetInterfaceLanguage(kLcidEnglishUs);
  EXPECT_EQ(group.title(), "Destination");
}

// ---------------------------------------------------------------------------

TEST(ComboBoxes, DroppedWidthItemHeightAndHover) {
  CLumoComboBox lumo;
  CBtnComboBox btn;
  CColorComboBox colour;
  // All three combo types are driven through CComboBase. The dropped width becomes the popup
  // view's minimum width, and the item height becomes its row size hint. Hover must change the
  // rendering, and leaving must restore it exactly.
  for (CComboBase* c : std::initializer_list<CComboBase*>{&lumo, &btn, &colour}) {
    c->resize(80, 22);
    c->addItems({"Peak", "Losh", "Hish"});
    c->SetDroppedWidth(180);
    c->SetItemHeight(25);
    EXPECT_EQ(c->view()->minimumWidth(), 180);
    const QModelIndex first = c->model()->index(0, 0);
    EXPECT_EQ(c->view()->sizeHintForRow(first.row()), 25);
    const QImage idle = c->grab().toImage();
    Enter(c);
    EXPECT_TRUE(c->IsHovered());
    EXPECT_NE(c->grab().toImage(), idle);
    Leave(c);
    EXPECT_FALSE(c->IsHovered());
    EXPECT_EQ(c->grab().toImage(), idle);
  }
  EXPECT_TRUE(lumo.font().bold());
  EXPECT_EQ(lumo.font().pixelSize(), 12);
}

// ---------------------------------------------------------------------------

TEST(TitleStrip, TranslatedTitleCloseAndDrag) {
  SetInterfaceLanguage(kLcidChinese);
  QWidget dialog;
  dialog.resize(300, 200);
  dialog.move(100, 100);
  auto* strip = new CDialogTitleStrip(&dialog);
  strip->setGeometry(0, 0, 300, kTitleStripHeight);
  strip->SetTitle("Link Setup");
  EXPECT_EQ(strip->Title(), "输出关联设置");
  EXPECT_EQ(strip->TitleText()->font().pointSize(), 13);
  // The strip must end up 34 px tall.
  EXPECT_EQ(strip->height(), 34);

  QSignalSpy close(strip, &CDialogTitleStrip::CloseRequested);
  QTest::mouseClick(strip->CloseButton(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(close.count(), 1);

  const QPoint start = dialog.pos();
  const QPoint grip(50, 10);
  // Each mouse event's global position is the dialog's starting position plus the local point.
  // Moves carry NoButton as the event's button and report the held buttons separately.
  auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(local), QPointF(start + local),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(strip, &e);
  };
  send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
  // Moving 30,20 with the button held must move the dialog by the same amount.
  send(QEvent::MouseMove, grip + QPoint(30, 20), Qt::LeftButton);
  EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));
  send(QEvent::MouseButtonRelease, grip + QPoint(30, 20), Qt::NoButton);
  // After release, a move must not drag the dialog any further.
  send(QEvent::MouseMove, grip + QPoint(90, 90), Qt::NoButton);
  EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));
}

}  // namespace
}  // namespace vemora
