#pragma once
// Painted drop-down lists in the editor's colours: they light up under the pointer
// and add nothing to the standard list's behaviour but the dropped width and item height.
#include <QComboBox>

namespace vemora {

class CComboBase : public QComboBox {
  Q_OBJECT
 public:
  // Width of the open list (at least the control's own width).
  void SetDroppedWidth(int pixels);
  int DroppedWidth() const { return m_droppedWidth; }
  void SetItemHeight(int pixels);
  int ItemHeight() const { return m_itemHeight; }
  bool IsHovered() const { return m_hovered; }

 protected:
  enum class Look { Button, Colour, Lumo };
  CComboBase(Look look, QWidget* parent);

  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void showPopup() override;

 private:
  Look m_look;
  int m_droppedWidth = 0;
  int m_itemHeight = 20;
  bool m_hovered = false;
};

// Menu-like lists of the main page's top bar (system list, preset list).
class CBtnComboBox : public CComboBase {
  Q_OBJECT
 public:
  explicit CBtnComboBox(QWidget* parent = nullptr);
};

// Short value lists (band type, feedback level).
class CColorComboBox : public CComboBase {
  Q_OBJECT
 public:
  explicit CColorComboBox(QWidget* parent = nullptr);
};

// Source and filter type lists; bold 12-pixel captions.
class CLumoComboBox : public CComboBase {
  Q_OBJECT
 public:
  explicit CLumoComboBox(QWidget* parent = nullptr);
};

}  // namespace vemora
