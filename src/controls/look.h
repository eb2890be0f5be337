#pragma once
// The editor's dark look: palette, fonts and the small drawing helpers shared by
// every painted control (entries, faders, buttons, plots).
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <Qt>

class QPainter;
class QWidget;

namespace vemora::look {

// Surfaces.
QColor WindowBackground();  // page background
QColor PanelFill();         // raised panels, button faces
QColor PanelFillHover();    // button face under the pointer
QColor PanelFillPressed();  // button face while pressed
QColor PanelBorder();       // outline of panels and buttons
QColor EntryFill();         // background of value entries
QColor GroupFill();         // group box fill, RGB 97, 119, 143
QColor TitleStripFill();    // top strip of dialogs

// Text.
QColor TextNormal();    // white
QColor TextFocused();   // orange #F6BE38, an entry with the focus
QColor TextDisabled();  // greyed captions
QColor TextHover();     // caption under the pointer

// States that must be told apart at a glance.
QColor StateOn();             // lit toggle (generic "on")
QColor StateMuted();          // red: a muted channel
QColor StateSounding();       // green: a channel that plays
QColor StatePhaseNormal();    // steel blue: normal polarity
QColor StatePhaseInverted();  // amber: inverted polarity
QColor StateConnected();      // green: processor connected
QColor StateDisconnected();   // red-grey: no processor

// Faders.
QColor FaderTrack();
QColor FaderTrackActive();  // part of the track on the value side of the thumb
QColor FaderThumb();
QColor FaderThumbActive();  // thumb while dragged

// Contrast ratio of two colours by relative luminance, 1 (same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
// Least contrast of text on a face filled by DrawPanel with `fill` (its gradient runs from
// lighter to darker).
double ContrastOnPanel(const QColor& ink, const QColor& fill);
// The preferred ink when it reaches minRatio on a DrawPanel face of `fill`; otherwise white or
// near-black, whichever reads better there.
QColor ReadableInk(const QColor& preferred, const QColor& fill, double minRatio);
// Least contrast of captions: enabled text, and disabled text (dimmed on purpose).
constexpr double kMinTextContrast = 4.5;
constexpr double kMinDisabledTextContrast = 3.0;

// Families tried in order for Chinese and mixed captions.
QStringList CjkFamilies();
// Caption font: a CJK face at the given point size.
QFont CaptionFont(int pointSize, bool bold = false);
// Same with a pixel height (entries and combo boxes are specified in pixels).
QFont CaptionPixelFont(int pixelHeight, bool bold = false);
// Fixed-pitch bold font of the value entries (14 px, 12 px for the delay entries).
QFont EntryFont(int pixelHeight);

// Palette for the whole application or one top-level window.
QPalette DarkPalette();

// The focus mark of a control: a 2 px ring inset by 2 px with a hairline outside it. The ring is
// orange #F6BE38 with a dark hairline on the dark faces; where orange would not stand out it is
// dark with an orange hairline (amber faces) or white with a dark one (mid-tone red, green, blue).
void DrawFocusRect(QPainter& p, const QRect& r, const QColor& face = PanelFill());
QColor FocusMark();      // orange #F6BE38
QColor FocusMarkEdge();  // the dark hairline
// The ring's colour on a DrawPanel face of `fill`.
QColor FocusRingOn(const QColor& fill);
// Least contrast of a focus ring on the face around it.
constexpr double kMinFocusMarkContrast = 3.0;
// Rounded, slightly shaded face with an outline.
void DrawPanel(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border,
               qreal radius = 3.0);
// One line of text inside r with the given alignment, elided if it does not fit.
void DrawTextInRect(QPainter& p, const QRect& r, const QString& text, const QColor& colour,
                    const QFont& font, Qt::Alignment align = Qt::AlignCenter);

}  // namespace vemora::look
