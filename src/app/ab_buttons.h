#pragma once
// The A/B buttons at the status bar's right: "A" and "B" show the active slot (lit) and switch
// to the other, the copy button ("A→B" or "B→A") stores the active slot into the other. They
// sit in the status bar because they act on the whole setup, whatever page shows, and follow
// the session's A/B slots; no behaviour of their own.
#include <QWidget>
#include <array>

namespace vemora {

class AbSlots;
class CCVTraButton;

class CAbButtons : public QWidget {
  Q_OBJECT
 public:
  // The slots must outlive the buttons.
  explicit CAbButtons(AbSlots& ab, QWidget* parent = nullptr);

  CCVTraButton* SlotButton(int slot) const;  // kSlotA or kSlotB, clamped
  CCVTraButton* CopyButton() const { return m_copy; }

 private:
  void Update();

  AbSlots& m_slots;
  std::array<CCVTraButton*, 2> m_slotButtons{};
  CCVTraButton* m_copy = nullptr;
};

// The question when the processor went away while the inactive slot holds other settings:
// yes clears the slots.
QString AbClearQuestion(int activeSlot, bool chinese);

}  // namespace vemora
