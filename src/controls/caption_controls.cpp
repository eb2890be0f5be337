/*
 * Three Qt controls that run their own caption through TranslateCaption with their own table: a
 * check box painted by hand, a group box with a flat fill and its title, and a plain-text label
 * whose font size follows its control id. Each one connects its Relabel to the LanguageNotifier
 * singleton when it is built, so a language change retranslates the text it holds. Each one also
 * relabels while painting, and the label does so on every event, so text set through the base
 * class setter is translated before it is shown. Relabel writes the text back only when the
 * translation differs from it.
 */
#include "controls/caption_controls.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "controls/language.h"
#include "controls/look.h"
#include "controls/translations.h"

namespace vemora {

// ---------------------------------------------------------------------------

CCheckBox::CCheckBox(QWidget* parent) : CCheckBox(QString(), parent) {}

CCheckBox::CCheckBox(const QString& caption, QWidget* parent)
    : QAbstractButton(parent),
      m_textColour(look::TextNormal()),
      m_background(look::WindowBackground()) {
  setCheckable(true);
  setFont(look::CaptionFont(9));
  SetCaption(caption);
  // The control is the context of this connection, so Qt drops the connection when the control is
  // destroyed.
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CCheckBox::Relabel);
}

void CCheckBox::SetCaption(const QString& caption) {
  setText(TranslateCaption(CaptionTable::CheckBox, caption));
  update();
}

void CCheckBox::Relabel() {
  const QString translated = TranslateCaption(CaptionTable::CheckBox, text());
  // Writes only on a real change, so a language switch that leaves the caption as it is does not
  // touch the button's text.
  if (translated != text()) setText(translated);
}

void CCheckBox::SetTextColour(const QColor& colour) {
  m_textColour = colour;
  update();
}

void CCheckBox::SetFontPointSize(int points) {
  setFont(look::CaptionFont(points));
  updateGeometry();
  update();
}

void CCheckBox::SetBackground(const QColor& colour) {
  m_background = colour;
  update();
}

QSize CCheckBox::sizeHint() const {
  const QFontMetrics fm(font());
  // The 24 extra pixels hold the 13-pixel box and its gap. The height is at least 18. For example,
  // a caption 60 px wide in a font 16 px high asks for 84 x 20.
  return QSize(fm.horizontalAdvance(text()) + 24, std::max(18, fm.height() + 4));
}

void CCheckBox::paintEvent(QPaintEvent*) {
  // Runs before drawing, so text given through the inherited setText is shown already translated.
  Relabel();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(rect(), m_background);

  constexpr int kBox = 13;
  // The box is centred vertically and starts at x 1.5, so its 1-pixel antialiased outline lies on
  // pixel centres. For example, a height of 20 puts its top at 3.5.
  const QRectF box(1.5, (height() - kBox) / 2.0, kBox, kBox);
  const bool checked = isChecked();
  p.setPen(QPen(checked ? look::StateOn().lighter(130) : look::PanelBorder(), 1.0));
  p.setBrush(checked ? look::StateOn() : look::EntryFill());
  p.drawRoundedRect(box, 2, 2);
  if (checked) {
    QPainterPath tick;
    // The tick runs from the middle of the left side, down near the bottom, then up to the top
    // right corner, inset by 2.5 to 5.5 px.
    tick.moveTo(box.left() + 3, box.center().y());
    tick.lineTo(box.left() + 5.5, box.bottom() - 3);
    tick.lineTo(box.right() - 2.5, box.top() + 3);
    p.setPen(QPen(look::TextNormal(), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
  }
  // The caption starts 19 px in (box plus 6) and takes the rest of the width. DrawTextInRect
  // elides it if it is too long.
  const QRect textRect(kBox + 6, 0, width() - kBox - 6, height());
  const QColor ink = isEnabled() ? m_textColour : look::TextDisabled();
  look::DrawTextInRect(p, textRect, text(), ink, font(), Qt::AlignLeft | Qt::AlignVCenter);
  // The focus mark is drawn last, over the caption, and is given the background as its face, so
  // its colours are chosen against that fill.
  if (hasFocus()) look::DrawFocusRect(p, rect(), m_background);
}

// ---------------------------------------------------------------------------

CGroupBox::CGroupBox(QWidget* parent) : CGroupBox(QString(), parent) {}

CGroupBox::CGroupBox(const QString& caption, QWidget* parent) : QGroupBox(parent) {
  setFont(look::CaptionFont(9));
  SetCaption(caption);
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CGroupBox::Relabel);
}

void CGroupBox::SetCaption(const QString& caption) {
  setTitle(TranslateCaption(CaptionTable::GroupBox, caption));
  update();
}

void CGroupBox::Relabel() {
  const QString translated = TranslateCaption(CaptionTable::GroupBox, title());
  if (translated != title()) setTitle(translated);
}

void CGroupBox::paintEvent(QPaintEvent*) {
  Relabel();
  QPainter p(this);
  p.fillRect(rect(), look::GroupFill());
  const QFontMetrics fm(font());
  // QGroupBox::paintEvent is never called, so the style draws no frame: only the fill and the
  // title strip, 6 px in from each side and one font line plus 2 px high.
  look::DrawTextInRect(p, QRect(6, 2, width() - 12, fm.height() + 2), title(),
                       isEnabled() ? look::TextNormal() : look::TextDisabled(), font(),
                       Qt::AlignLeft | Qt::AlignVCenter);
}

// ---------------------------------------------------------------------------

CLumoStatic::CLumoStatic(QWidget* parent) : CLumoStatic(QString(), 0, parent) {}

CLumoStatic::CLumoStatic(const QString& text, int controlId, QWidget* parent) : QLabel(parent) {
  SetTextColour(look::TextNormal());
  SetControlId(controlId);
  setTextFormat(Qt::PlainText);
  SetText(text);
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CLumoStatic::Relabel);
}

void CLumoStatic::SetControlId(int id) {
  m_controlId = id;
  const bool large = id == kTitleTextId || id == kHeadingTextId;
  // Ids kTitleTextId and kHeadingTextId get 13 points and all others 11. The font is set again on
  // each call, so changing the id later resizes the text.
  setFont(look::CaptionFont(large ? 13 : 11));
}

void CLumoStatic::SetTextColour(const QColor& colour) {
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, colour);
  setPalette(pal);
}

void CLumoStatic::SetText(const QString& text) {
  setText(text);
  Relabel();
}

void CLumoStatic::Relabel() {
  // setText below can deliver events to this label, and event() calls Relabel again. The flag
  // makes such a nested call return at once.
  if (m_relabelling) return;
  m_relabelling = true;
  const QString translated = TranslateCaption(CaptionTable::LumoStatic, text());
  if (translated != text()) setText(translated);
  m_relabelling = false;
}

// The text is translated before the control handles anything, as its own text may
// have been set by a page in either language.
bool CLumoStatic::event(QEvent* e) {
  Relabel();
  return QLabel::event(e);
}

}  // namespace vemora
