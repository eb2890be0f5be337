/*
 * Paints a custom button whose look follows its control id. ButtonImagesFor maps the id and width
 * to a set of image ids for hover or normal, on or off. m_imageId is switched among these as the
 * pointer enters and leaves and as SetOn changes the state, and ImageShowsOn reads the on state
 * back from the current image. Face resolves a drawing style from an explicit face or the id, and
 * ButtonColoursFor turns face and state into fill, ink and border colours. paintEvent then draws a
 * panel, an optional glyph and the translated caption. Captions are translated again on each
 * language switch, and on/off changes are announced for screen readers.
 */
#include "controls/tra_button.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "controls/accessibility.h"
#include "controls/language.h"
#include "controls/look.h"
#include "controls/translations.h"

namespace vemora {

namespace {

// Ids in this list get the toggle image set and the Toggle face; the search is linear.
constexpr int kToggleButtonIds[] = {4021, 4023, 4067, 4095, 4123, 4149, 4165, 4183, 4185,
                                    4201, 4203, 4221, 4223, 4243, 4245, 4259, 4273};

bool IsToggleId(int id) {
  return std::find(std::begin(kToggleButtonIds), std::end(kToggleButtonIds), id) !=
         std::end(kToggleButtonIds);
}

// Separator ids get no image set and the Separator face, which takes no focus.
bool IsSeparatorId(int id) {
  return id == 40035 || (id >= 60037 && id <= 60039);
}

// Draws the speaker inside a square of side s, centred in the box, with every point given as a
// fraction of s. A muted speaker gets a cross; a sounding one gets two arcs.
void DrawSpeaker(QPainter& p, const QRectF& box, const QColor& colour, bool muted) {
  const qreal s = std::min(box.width(), box.height());
  const QPointF o(box.center().x() - s / 2, box.center().y() - s / 2);
  QPainterPath body;
  body.moveTo(o + QPointF(0.08 * s, 0.36 * s));
  body.lineTo(o + QPointF(0.28 * s, 0.36 * s));
  body.lineTo(o + QPointF(0.52 * s, 0.14 * s));
  body.lineTo(o + QPointF(0.52 * s, 0.86 * s));
  body.lineTo(o + QPointF(0.28 * s, 0.64 * s));
  body.lineTo(o + QPointF(0.08 * s, 0.64 * s));
  body.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(body);
  // The pen is 9% of the side but never below 1.5 px; a 16 px glyph gives 1.44, which is raised to
  // 1.5.
  QPen pen(colour, std::max<qreal>(1.5, s * 0.09), Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  if (muted) {
    p.drawLine(o + QPointF(0.62 * s, 0.34 * s), o + QPointF(0.92 * s, 0.66 * s));
    p.drawLine(o + QPointF(0.62 * s, 0.66 * s), o + QPointF(0.92 * s, 0.34 * s));
  } else {
    // Qt arc angles are in sixteenths of a degree, so each arc spans -50 to +50 degrees, opening
    // to the right of the cone.
    p.drawArc(QRectF(o + QPointF(0.38 * s, 0.30 * s), QSizeF(0.36 * s, 0.40 * s)), -50 * 16,
              100 * 16);
    p.drawArc(QRectF(o + QPointF(0.40 * s, 0.14 * s), QSizeF(0.54 * s, 0.72 * s)), -50 * 16,
              100 * 16);
  }
}

// One period of a sine; upside down for inverted polarity.
void DrawWave(QPainter& p, const QRectF& box, const QColor& colour, bool inverted) {
  QPainterPath path;
  const int steps = 24;
  for (int i = 0; i <= steps; ++i) {
    const qreal t = static_cast<qreal>(i) / steps;
    // Screen y grows downward, so the normal wave is negated and rises first, while the inverted
    // wave falls first.
    const qreal y = std::sin(t * 2 * 3.14159265358979323846) * (inverted ? 1 : -1);
    const QPointF pt(box.left() + t * box.width(), box.center().y() + y * box.height() / 2);
    if (i == 0) {
      path.moveTo(pt);
    } else {
      path.lineTo(pt);
    }
  }
  p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// A lit lamp draws a translucent halo 2 px wider and then a solid disc; an unlit lamp is a dark
// disc with a light outline.
void DrawLamp(QPainter& p, const QPointF& centre, qreal r, bool lit) {
  if (lit) {
    p.setPen(Qt::NoPen);
    QColor glow = QColor(0x7C, 0xFF, 0x9E);
    glow.setAlpha(90);
    p.setBrush(glow);
    p.drawEllipse(centre, r + 2, r + 2);
    p.setBrush(QColor(0x7C, 0xFF, 0x9E));
    p.drawEllipse(centre, r, r);
  } else {
    p.setPen(QPen(QColor(0xFF, 0x8A, 0x8A), 1.5));
    p.setBrush(QColor(0x3A, 0x1A, 0x1A));
    p.drawEllipse(centre, r, r);
  }
}

}  // namespace

// The checks run in a fixed order: toggle ids, then the fixed ids in the switch, then separators,
// then a choice by width. Any other id at width 60 or less gets the small set with a 40 px frame,
// and at width 61 or more the wide set with an 81 px frame.
std::optional<ButtonImages> ButtonImagesFor(int controlId, int width) {
  using namespace button_image;
  if (IsToggleId(controlId))
    return ButtonImages{kToggleHoverOn, kToggleHoverOff, kToggleOn, kToggleOff, 40};
  switch (controlId) {
    case kMinimiseButtonId:
      return ButtonImages{kMinimiseHover, kMinimiseHover, kMinimise, kMinimise, 32};
    case kCloseButtonId:
      return ButtonImages{kCloseHover, kCloseHover, kClose, kClose, 43};
    case kConnectButtonId:
      return ButtonImages{kConnectHover, kConnectHover, kConnected, kDisconnected, 77};
    case 60043:
    case 60044:
      return ButtonImages{kPairHover, kPairHover, kPairNormal, kPairNormal, 71};
    default:
      break;
  }
  // With no image set, ShowNormalImage and enterEvent leave m_imageId and the frame size
  // unchanged.
  if (IsSeparatorId(controlId)) return std::nullopt;
  if (width <= 60) return ButtonImages{kSmallHover, kSmallHover, kSmallOn, kSmallOff, 40};
  return ButtonImages{kWideHover, kWideHover, kWideOn, kWideOff, 81};
}

// Image ids not listed here, such as the shared hover images of the plain sets, give no answer,
// and ShowsOn then falls back to m_on.
std::optional<bool> ImageShowsOn(int imageId) {
  using namespace button_image;
  switch (imageId) {
    case kWideOn:
    case kToggleHoverOn:
    case kToggleOn:
    case kSmallOn:
    case kConnected:
      return true;
    case kWideOff:
    case kToggleHoverOff:
    case kToggleOff:
    case kSmallOff:
    case kDisconnected:
      return false;
    default:
      return std::nullopt;
  }
}

// Fill comes first from face and on state, then is adjusted for press and hover, and is finally
// darkened until some ink can be read on it.
ButtonColours ButtonColoursFor(ButtonFace face, bool on, bool hovered, bool pressed, bool enabled) {
  QColor fill;
  switch (face) {
    case ButtonFace::Mute:
      fill = on ? look::StateMuted() : look::StateSounding().darker(150);
      break;
    case ButtonFace::Phase:
      fill = on ? look::StatePhaseInverted() : look::StatePhaseNormal();
      break;
    case ButtonFace::Connect:
      fill = on ? look::StateConnected().darker(170) : look::StateDisconnected();
      break;
    case ButtonFace::Close:
      fill = hovered ? look::StateMuted() : look::TitleStripFill();
      break;
    case ButtonFace::Separator:
      fill = look::PanelFill().darker(130);
      break;
    case ButtonFace::Toggle:
    case ButtonFace::Plain:
    case ButtonFace::Minimise:
    case ButtonFace::Auto:
      fill = on ? look::StateOn() : look::PanelFill();
      break;
  }
  // A disabled button always gets the same greyed colours, whatever its face, on, hover or pressed
  // state.
  if (!enabled) {
    return {look::PanelFill().darker(120), look::TextDisabled(), look::PanelBorder()};
  }
  if (pressed) {
    fill = fill.darker(125);
  } else if (hovered && face != ButtonFace::Close) {
    fill = fill.lighter(125);
  }
  QColor preferred = look::TextNormal();
  // Pressed, or on and hovered, asks for the focused ink; hovered alone asks for the hover ink;
  // anything else asks for the normal ink.
  if (pressed || (on && hovered)) {
    preferred = look::TextFocused();
  } else if (hovered) {
    preferred = look::TextHover();
  }
  // Lit faces (amber, light blue) would swallow the orange and pale hover inks; a face on which
  // no ink reads is deepened until white does.
  QColor ink = look::ReadableInk(preferred, fill, look::kMinTextContrast);
  // Each pass darkens the fill by 10% and chooses the ink again. The loop stops after 12 passes at
  // most, and the last fill and ink are used even if they still fall short.
  for (int i = 0; i < 12 && look::ContrastOnPanel(ink, fill) < look::kMinTextContrast; ++i) {
    fill = fill.darker(110);
    ink = look::ReadableInk(preferred, fill, look::kMinTextContrast);
  }
  // A separator's border matches its fill, so no outline shows.
  const QColor border = face == ButtonFace::Separator ? fill
                        : hovered                     ? look::TextHover()
                                                      : look::PanelBorder();
  return {fill, ink, border};
}

CCVTraButton::CCVTraButton(QWidget* parent) : QAbstractButton(parent) {
  // The button follows every language switch by translating its caption again in Relabel.
  setFont(look::CaptionFont(10));
  // Tab reaches every button; a click leaves the focus where it was, so an entry being typed in
  // keeps it and the wheel still steps it.
  setFocusPolicy(Qt::TabFocus);
  InstallAccessibleInterfaces();
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CCVTraButton::Relabel);
}

void CCVTraButton::SetControlId(int id) {
  m_controlId = id;
  // The face can depend on the id, so the focus policy is worked out again here; the image is not
  // changed.
  FollowFace();
  update();
}

// A separator is no control: nothing to tab to.
void CCVTraButton::FollowFace() {
  setFocusPolicy(Face() == ButtonFace::Separator ? Qt::NoFocus : Qt::TabFocus);
}

// A frame height of 0 means the face uses the full widget height, as paintEvent reads it.
void CCVTraButton::SetImage(int resourceId, int frameWidth, int frameHeight) {
  m_imageId = resourceId;
  m_frameWidth = frameWidth;
  m_frameHeight = frameHeight;
  // Only an image that implies an on state different from m_on changes it and is announced. kClose
  // is not listed in ImageShowsOn, for example, so setting it leaves the state alone.
  if (const auto on = ImageShowsOn(resourceId); on && *on != m_on) {
    m_on = *on;
    AnnounceButtonState(this);
  }
  update();
}

void CCVTraButton::SetCaption(const QString& caption) {
  // The caption is stored already translated; Relabel later runs whatever text is current through
  // the same table.
  setText(TranslateCaption(CaptionTable::Button, caption));
  update();
}

void CCVTraButton::Relabel() {
  const QString translated = TranslateCaption(CaptionTable::Button, text());
  // The text is set only when the translation differs, so an unchanged caption is not assigned
  // again.
  if (translated != text()) setText(translated);
  update();
}

void CCVTraButton::SetOn(bool on) {
  const bool changed = on != m_on;
  m_on = on;
  // While the pointer is over the button, the hover image for the new state is shown and the frame
  // size is kept; otherwise the normal image is restored.
  if (m_hovered) {
    if (const auto images = ButtonImagesFor(m_controlId, width())) {
      m_imageId = on ? images->hoverOn : images->hoverOff;
    }
  } else {
    ShowNormalImage();
  }
  update();
  // Only a real change is announced, so calling SetOn with the current state stays silent.
  if (changed) AnnounceButtonState(this);
}

void CCVTraButton::SetStretch(bool on) {
  m_stretch = on;
  update();
}

void CCVTraButton::SetFace(ButtonFace face) {
  m_face = face;
  FollowFace();
  update();
}

ButtonFace CCVTraButton::Face() const {
  // An explicit face wins; Auto is resolved from the id in this fixed order.
  if (m_face != ButtonFace::Auto) return m_face;
  if (m_controlId == kConnectButtonId) return ButtonFace::Connect;
  if (m_controlId == kCloseButtonId) return ButtonFace::Close;
  if (m_controlId == kMinimiseButtonId) return ButtonFace::Minimise;
  if (IsSeparatorId(m_controlId)) return ButtonFace::Separator;
  if (IsToggleId(m_controlId)) return ButtonFace::Toggle;
  return ButtonFace::Plain;
}

void CCVTraButton::ShowNormalImage() {
  if (const auto images = ButtonImagesFor(m_controlId, width())) {
    m_imageId = m_on ? images->normalOn : images->normalOff;
    m_frameWidth = images->frameWidth;
    // The height is reset to 0, so the face again uses the full widget height.
    m_frameHeight = 0;
  }
}

bool CCVTraButton::ShowsOn() const {
  return ImageShowsOn(m_imageId).value_or(m_on);
}

void CCVTraButton::keyPressEvent(QKeyEvent* event) {
  // Enter acts like Space, at once: a keyboard user's click.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (!event->isAutoRepeat()) click();
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void CCVTraButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  m_hovered = true;
  if (const auto images = ButtonImagesFor(m_controlId, width())) {
    m_imageId = m_on ? images->hoverOn : images->hoverOff;
    m_frameWidth = images->frameWidth;
    m_frameHeight = 0;
  }
  update();
}

void CCVTraButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  m_hovered = false;
  ShowNormalImage();
  update();
}

QSize CCVTraButton::sizeHint() const {
  const QFontMetrics fm(font());
  // The width is the caption plus 20 px of padding, never below 40; the height is the font height
  // plus 8, never below 24.
  const int w =
      std::max(40, fm.horizontalAdvance(TranslateCaption(CaptionTable::Button, text())) + 20);
  return QSize(w, std::max(24, fm.height() + 8));
}

void CCVTraButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);

  QRect face = rect();
  // Unless stretched, the face is the frame centred in the widget; for a 60 px wide widget and a
  // 43 px frame it starts at x 8 and is 43 px wide.
  if (!m_stretch && m_frameWidth > 0) {
    const int w = std::min(m_frameWidth, width());
    const int h = m_frameHeight > 0 ? std::min(m_frameHeight, height()) : height();
    face = QRect((width() - w) / 2, (height() - h) / 2, w, h);
  }

  const ButtonFace kind = Face();
  const bool on = ShowsOn();
  const bool enabled = isEnabled();
  const bool pressed = isDown();

  const ButtonColours colours = ButtonColoursFor(kind, on, m_hovered, pressed, enabled);
  look::DrawPanel(p, face, colours.fill, colours.border);
  const QColor ink = colours.ink;

  const QString caption = TranslateCaption(CaptionTable::Button, text());
  const bool hasCaption = !caption.trimmed().isEmpty();
  const QFontMetrics fm(font());
  const int textWidth = hasCaption ? fm.horizontalAdvance(caption) : 0;
  // The glyph is the face height less 6, capped at 16; a 20 px face gives 14 and a 26 px face
  // gives 16.
  const qreal glyph = std::min<qreal>(face.height() - 6, 16);
  // A glyph goes left of the caption when both fit, or alone in the middle.
  const bool hasGlyph =
      kind == ButtonFace::Mute || kind == ButtonFace::Phase || kind == ButtonFace::Connect;
  // A glyph goes beside the caption only if the caption, the glyph and 14 px all fit. Otherwise
  // glyphBox stays empty, and the isEmpty checks below draw only the caption.
  const bool glyphBeside = hasGlyph && hasCaption && face.width() >= textWidth + glyph + 14;
  QRectF glyphBox;
  if (!hasCaption) {
    glyphBox = QRectF(face.center().x() - glyph / 2 + 0.5, face.center().y() - glyph / 2 + 0.5,
                      glyph, glyph);
  } else if (glyphBeside) {
    glyphBox = QRectF(face.left() + 5, face.center().y() - glyph / 2 + 0.5, glyph, glyph);
  }
  QRect textRect = face;
  // The caption starts 2 px right of the glyph.
  if (glyphBeside) textRect.setLeft(static_cast<int>(glyphBox.right()) + 2);

  switch (kind) {
    case ButtonFace::Mute:
      if (!glyphBox.isEmpty()) DrawSpeaker(p, glyphBox, ink, on);
      break;
    case ButtonFace::Phase:
      if (!glyphBox.isEmpty()) DrawWave(p, glyphBox.adjusted(0, 3, 0, -3), ink, on);
      break;
    case ButtonFace::Connect:
      if (!glyphBox.isEmpty()) DrawLamp(p, glyphBox.center(), glyph / 4, on);
      break;
    case ButtonFace::Close:
      // Close and Minimise draw their glyph only when there is no caption; with a caption they
      // show text alone.
      if (!hasCaption) {
        const QRectF x = glyphBox.adjusted(glyph / 4, glyph / 4, -glyph / 4, -glyph / 4);
        p.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
      }
      break;
    case ButtonFace::Minimise:
      if (!hasCaption) {
        p.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap));
        const qreal y = glyphBox.center().y() + glyph / 4;
        p.drawLine(QPointF(glyphBox.left() + glyph / 4, y),
                   QPointF(glyphBox.right() - glyph / 4, y));
      }
      break;
    default:
      break;
  }

  if (hasCaption) look::DrawTextInRect(p, textRect, caption, ink, font(), Qt::AlignCenter);
  // The focus rectangle is drawn last, so it sits on top of the panel, glyph and caption.
  if (hasFocus()) look::DrawFocusRect(p, face, colours.fill);
}

}  // namespace vemora
