/*
 * Colour, font and drawing helpers of the dark look. Colours come from fixed functions that return
 * them by value. The contrast helpers use the sRGB relative-luminance ratio, and for a face drawn
 * by DrawPanel they take the worst of the flat fill and both ends of its gradient. ReadableInk and
 * FocusRingOn use that figure to keep a preferred colour or switch to a light or dark one.
 * DrawPanel and DrawTextInRect save and restore the painter. DrawFocusRect only fills rectangles,
 * so it changes no painter state.
 */
#include "controls/look.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace vemora::look {

QColor WindowBackground() {
  return QColor(0x1E, 0x23, 0x2B);
}
QColor PanelFill() {
  return QColor(0x2E, 0x36, 0x42);
}
QColor PanelFillHover() {
  return QColor(0x3C, 0x47, 0x57);
}
QColor PanelFillPressed() {
  return QColor(0x22, 0x29, 0x33);
}
QColor PanelBorder() {
  return QColor(0x55, 0x62, 0x75);
}
QColor EntryFill() {
  return QColor(0x12, 0x16, 0x1C);
}
QColor GroupFill() {
  return QColor(97, 119, 143);
}
QColor TitleStripFill() {
  return QColor(0x2A, 0x3A, 0x4F);
}

QColor TextNormal() {
  return QColor(0xFF, 0xFF, 0xFF);
}
QColor TextFocused() {
  return QColor(0xF6, 0xBE, 0x38);
}
QColor TextDisabled() {
  return QColor(0x7A, 0x80, 0x8A);
}
QColor TextHover() {
  return QColor(0xFF, 0xE7, 0xA8);
}

QColor StateOn() {
  return QColor(0x2F, 0x8F, 0xD8);
}
QColor StateMuted() {
  return QColor(0xD0, 0x3A, 0x3A);
}
QColor StateSounding() {
  return QColor(0x3C, 0xA0, 0x5A);
}
QColor StatePhaseNormal() {
  return QColor(0x4A, 0x78, 0xA8);
}
QColor StatePhaseInverted() {
  return QColor(0xE0, 0x8A, 0x1E);
}
QColor StateConnected() {
  return QColor(0x2E, 0xB0, 0x5C);
}
QColor StateDisconnected() {
  return QColor(0x8C, 0x3B, 0x3B);
}

QColor FaderTrack() {
  return QColor(0x0E, 0x11, 0x16);
}
QColor FaderTrackActive() {
  return QColor(0x2F, 0x8F, 0xD8);
}
QColor FaderThumb() {
  return QColor(0xB8, 0xC2, 0xCE);
}
QColor FaderThumbActive() {
  return QColor(0xF6, 0xBE, 0x38);
}

namespace {

double Linear(double channel) {
  // Turns one gamma-encoded channel in 0..1 into linear light. For example, 0.5 becomes ((0.5 +
  // 0.055) / 1.055)^2.4, about 0.214, and values up to 0.03928 are divided by 12.92.
  return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
  // The weights add up to 1, so white has luminance 1 and black has 0.
  return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

// The two ends of DrawPanel's gradient.
QColor PanelTop(const QColor& fill) {
  return fill.lighter(118);
}
QColor PanelBottom(const QColor& fill) {
  return fill.darker(112);
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // Does not depend on argument order. White on black gives 1.05 / 0.05 = 21, and two equal
  // colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double ContrastOnPanel(const QColor& ink, const QColor& fill) {
  // Text can sit anywhere on the gradient, so the lowest of the three ratios is the one that
  // counts.
  return std::min({ContrastRatio(ink, PanelTop(fill)), ContrastRatio(ink, fill),
                   ContrastRatio(ink, PanelBottom(fill))});
}

QColor ReadableInk(const QColor& preferred, const QColor& fill, double minRatio) {
  if (ContrastOnPanel(preferred, fill) >= minRatio) return preferred;
  const QColor light = TextNormal();
  const QColor dark(0x14, 0x16, 0x1A);
  // On a tie the light ink wins.
  return ContrastOnPanel(light, fill) >= ContrastOnPanel(dark, fill) ? light : dark;
}

QStringList CjkFamilies() {
  return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
          QStringLiteral("Source Han Sans SC"), QStringLiteral("sans-serif")};
}

QFont CaptionFont(int pointSize, bool bold) {
  QFont f;
  f.setFamilies(CjkFamilies());
  f.setStyleHint(QFont::SansSerif);
  // A size of zero or less falls back to 9 points.
  f.setPointSize(pointSize > 0 ? pointSize : 9);
  f.setBold(bold);
  return f;
}

QFont CaptionPixelFont(int pixelHeight, bool bold) {
  // Starts from CaptionFont so the families and weight match. Setting a pixel size then replaces
  // the point size; zero or less gives 12 px.
  QFont f = CaptionFont(9, bold);
  f.setPixelSize(pixelHeight > 0 ? pixelHeight : 12);
  return f;
}

QFont EntryFont(int pixelHeight) {
  // Starts from the platform's fixed-pitch font; the style hint and fixed pitch ask for a
  // monospace face if that font lacks one.
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setStyleHint(QFont::Monospace);
  f.setFixedPitch(true);
  f.setPixelSize(pixelHeight > 0 ? pixelHeight : 14);
  f.setBold(true);
  return f;
}

QPalette DarkPalette() {
  QPalette pal;
  pal.setColor(QPalette::Window, WindowBackground());
  pal.setColor(QPalette::WindowText, TextNormal());
  pal.setColor(QPalette::Base, EntryFill());
  pal.setColor(QPalette::AlternateBase, PanelFill());
  pal.setColor(QPalette::Text, TextNormal());
  pal.setColor(QPalette::Button, PanelFill());
  pal.setColor(QPalette::ButtonText, TextNormal());
  pal.setColor(QPalette::Highlight, StateOn());
  pal.setColor(QPalette::HighlightedText, TextNormal());
  pal.setColor(QPalette::ToolTipBase, PanelFill());
  pal.setColor(QPalette::ToolTipText, TextNormal());
  pal.setColor(QPalette::PlaceholderText, TextDisabled());
  // Only the three text roles get a disabled colour. Fills stay the same when a widget is
  // disabled.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    pal.setColor(QPalette::Disabled, role, TextDisabled());
  }
  return pal;
}

QColor FocusMark() {
  return TextFocused();
}

QColor FocusMarkEdge() {
  return QColor(0x10, 0x12, 0x16);
}

QColor FocusRingOn(const QColor& fill) {
  if (ContrastOnPanel(FocusMark(), fill) >= kMinFocusMarkContrast) return FocusMark();
  // Mid-tone faces (pressed red or green, a lit blue) take neither orange nor the dark edge.
  const QColor light = TextNormal();
  // On a tie the dark edge wins over white.
  return ContrastOnPanel(FocusMarkEdge(), fill) >= ContrastOnPanel(light, fill) ? FocusMarkEdge()
                                                                                : light;
}

void DrawFocusRect(QPainter& p, const QRect& r, const QColor& face) {
  // Rectangles under 10 px either way get no mark: insets of 1 and 2 px plus a 2-px ring would
  // leave almost no room inside.
  if (r.width() < 10 || r.height() < 10) return;
  // Filled strips, not pens: whole pixels however the painter is set.
  const auto frame = [&p](const QRect& box, int thickness, const QColor& colour) {
    p.fillRect(QRect(box.left(), box.top(), box.width(), thickness), colour);
    // QRect::bottom is top + height - 1, hence the +1. For example, top 2 and height 16 give
    // bottom 17, so a 2-px strip covers rows 16 and 17.
    p.fillRect(QRect(box.left(), box.bottom() - thickness + 1, box.width(), thickness), colour);
    p.fillRect(QRect(box.left(), box.top(), thickness, box.height()), colour);
    p.fillRect(QRect(box.right() - thickness + 1, box.top(), thickness, box.height()), colour);
  };
  const QColor ring = FocusRingOn(face);
  // The hairline takes the opposite of the ring: orange when the ring is the dark edge, and the
  // dark edge when the ring is orange or white.
  frame(r.adjusted(1, 1, -1, -1), 1, ring == FocusMarkEdge() ? FocusMark() : FocusMarkEdge());
  // The hairline is 1 px at inset 1, and the ring is 2 px just inside it, at inset 2.
  frame(r.adjusted(2, 2, -2, -2), 2, ring);
}

void DrawPanel(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border,
               qreal radius) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0.0, PanelTop(fill));
  g.setColorAt(1.0, PanelBottom(fill));
  p.setBrush(g);
  p.setPen(QPen(border, 1.0));
  // The half-pixel inset puts the 1-pixel outline on pixel centres inside r.
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.restore();
}

void DrawTextInRect(QPainter& p, const QRect& r, const QString& text, const QColor& colour,
                    const QFont& font, Qt::Alignment align) {
  p.save();
  p.setFont(font);
  p.setPen(colour);
  const QFontMetrics fm(font);
  // The text is forced onto one line and elided on the right to r's width. Text that fits is drawn
  // as it is.
  p.drawText(r, static_cast<int>(align | Qt::TextSingleLine),
             fm.elidedText(text, Qt::ElideRight, r.width()));
  p.restore();
}

}  // namespace vemora::look
