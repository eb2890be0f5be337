/*
 * Drop-down lists painted in the dark look. One base class does the painting: it fills the face by
 * look (button, colour or lumo), brightens the face and outline while the pointer is inside, and
 * draws a down arrow with the current text or the placeholder. List behaviour is left to
 * QComboBox. The popup view shares the palette and font, and a delegate reads the item height
 * through a pointer into the base, so SetItemHeight only has to lay the view out again. The three
 * small classes just pass their look to the base.
 */
#include "controls/combo_boxes.h"

#include <QAbstractItemView>
#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <algorithm>

#include "controls/accessibility.h"
#include "controls/look.h"

namespace vemora {

namespace {

// Makes every row exactly the height it points at. It keeps the combo's m_itemHeight by address,
// so each later change is seen at the next layout without a new delegate.
class ItemHeightDelegate : public QStyledItemDelegate {
 public:
  ItemHeightDelegate(const int* height, QObject* parent)
      : QStyledItemDelegate(parent), m_height(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Only the height is replaced. The width still comes from the standard delegate.
    s.setHeight(*m_height);
    return s;
  }

 private:
  const int* m_height;
};

}  // namespace

CComboBase::CComboBase(Look look, QWidget* parent) : QComboBox(parent), m_look(look) {
  setFont(look == Look::Lumo ? look::CaptionPixelFont(12, true) : look::CaptionPixelFont(12));
  QPalette pal = look::DarkPalette();
  setPalette(pal);
  view()->setPalette(pal);
  view()->setFont(font());
  // The delegate is parented to the combo, so it is deleted together with the m_itemHeight it
  // points into.
  setItemDelegate(new ItemHeightDelegate(&m_itemHeight, this));
  // The wheel steps the focused entry on every page; passing over a list must not take the
  // focus from it (which would also commit the entry).
  setFocusPolicy(Qt::StrongFocus);
  InstallAccessibleInterfaces();
}

void CComboBase::SetDroppedWidth(int pixels) {
  m_droppedWidth = pixels;
  view()->setMinimumWidth(pixels);
}

void CComboBase::SetItemHeight(int pixels) {
  // Values below 1 are raised to 1, so rows never collapse. doItemsLayout makes the view ask the
  // delegate for sizes again.
  m_itemHeight = std::max(1, pixels);
  view()->doItemsLayout();
}

void CComboBase::showPopup() {
  // The open list is as wide as the larger of the dropped width and the control. For example, 120
  // on a 90-px combo gives 120, and the default 0 gives 90.
  view()->setMinimumWidth(std::max(m_droppedWidth, width()));
  QComboBox::showPopup();
}

void CComboBase::enterEvent(QEnterEvent* event) {
  QComboBox::enterEvent(event);
  m_hovered = true;
  update();
}

void CComboBase::leaveEvent(QEvent* event) {
  QComboBox::leaveEvent(event);
  m_hovered = false;
  update();
}

void CComboBase::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  QColor fill;
  QColor ink = look::TextNormal();
  switch (m_look) {
    case Look::Button:
      fill = look::PanelFill();
      break;
    case Look::Colour:
      fill = look::EntryFill();
      ink = look::TextFocused();
      break;
    case Look::Lumo:
      fill = look::EntryFill().lighter(140);
      break;
  }
  if (!isEnabled()) {
    ink = look::TextDisabled();
  } else if (m_hovered) {
    // Hover lightens the face only while the control is enabled. A disabled control keeps its
    // look's fill with grey text.
    fill = fill.lighter(140);
  }
  const QColor border = m_hovered && isEnabled() ? look::TextHover() : look::PanelBorder();
  look::DrawPanel(p, rect(), fill, border, 2.0);

  constexpr int kArrowBox = 16;
  // The arrow sits in a 16-px column at the right edge: a triangle 8 px wide and 5 px tall around
  // the column's centre.
  const QRectF arrowBox(width() - kArrowBox, 0, kArrowBox, height());
  QPainterPath arrow;
  const QPointF c = arrowBox.center();
  arrow.moveTo(c + QPointF(-4, -2));
  arrow.lineTo(c + QPointF(4, -2));
  arrow.lineTo(c + QPointF(0, 3));
  arrow.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(m_hovered ? look::TextHover() : look::TextNormal());
  p.drawPath(arrow);

  // A list of commands shows its caption while none is chosen.
  const QString text = currentIndex() < 0 ? placeholderText() : currentText();
  // The text runs from x 5 to 1 px short of the arrow column and is elided when it is longer.
  look::DrawTextInRect(p, QRect(5, 0, width() - kArrowBox - 6, height()), text, ink, font(),
                       Qt::AlignLeft | Qt::AlignVCenter);
  // Uses the fill after hover, so the ring's colours are chosen against the face as it is drawn.
  if (hasFocus()) look::DrawFocusRect(p, rect(), fill);
}

CBtnComboBox::CBtnComboBox(QWidget* parent) : CComboBase(Look::Button, parent) {}
CColorComboBox::CColorComboBox(QWidget* parent) : CComboBase(Look::Colour, parent) {}
CLumoComboBox::CLumoComboBox(QWidget* parent) : CComboBase(Look::Lumo, parent) {}

}  // namespace vemora
