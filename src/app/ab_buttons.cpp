/*
 * Builds a fixed-size row of two slot buttons and one copy button, placed by hand from the
 * constants below, and keeps it in step with the AbSlots object it was given. A click first drops
 * the focus of any widget outside the row, then calls Switch or CopyActiveToOther on the slots.
 * Update runs on every changed signal from the slots: it re-reads CanSwitch and Active, lights the
 * active slot, enables or disables all three buttons together, and turns the copy caption and
 * tooltip to the current direction. AbClearQuestion only builds the text of the question.
 */
#include "app/ab_buttons.h"

#include <QApplication>
#include <algorithm>

#include "controls/look.h"
#include "controls/tool_tips.h"
#include "controls/tra_button.h"
#include "pages/ab_slots.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

// The row's width follows from these values: A at x 6, B at 35, the copy button at 67, and a fixed
// width of 67 + 44 + 6 = 117 by 18 high.
constexpr int kSlotWidth = 26;
constexpr int kCopyWidth = 44;
constexpr int kButtonHeight = 18;
constexpr int kGap = 3;
constexpr int kMargin = 6;

// A click takes no focus: a value still being typed commits here, into the slot it was typed
// for, before a switch or a copy. A button reached with Tab keeps its focus; the entry it came
// from committed when it was left.
void CommitTypedValue(const QWidget* buttons) {
  QWidget* focus = QApplication::focusWidget();
  // A focus widget whose parent is this row is one of these buttons; it keeps its focus, and only
  // a widget elsewhere loses it.
  if (focus != nullptr && focus->parentWidget() != buttons) focus->clearFocus();
}

}  // namespace

CAbButtons::CAbButtons(AbSlots& ab, QWidget* parent) : QWidget(parent), m_slots(ab) {
  const int top = 0;
  int x = kMargin;
  // The slot values index the two-element button array, so they must lie in 0..1.
  for (int slot : {kSlotA, kSlotB}) {
    auto* button = new CCVTraButton(this);
    button->SetFace(ButtonFace::Plain);
    button->SetStretch(true);
    button->setFont(look::CaptionFont(9, true));
    button->SetCaption(QString::fromLatin1(AbSlots::SlotName(slot)));
    button->setGeometry(x, top, kSlotWidth, kButtonHeight);
    x += kSlotWidth + kGap;
    connect(button, &QAbstractButton::clicked, this, [this, slot] {
      CommitTypedValue(this);
      m_slots.Switch(slot);
      Update();  // a click on the active slot leaves it lit
    });
    m_slotButtons[slot] = button;
  }
  x += kGap;
  m_copy = new CCVTraButton(this);
  m_copy->SetFace(ButtonFace::Plain);
  m_copy->SetStretch(true);
  m_copy->setFont(look::CaptionFont(9));
  m_copy->setGeometry(x, top, kCopyWidth, kButtonHeight);
  connect(m_copy, &QAbstractButton::clicked, this, [this] {
    CommitTypedValue(this);
    m_slots.CopyActiveToOther();
  });
  setFixedSize(x + kCopyWidth + kMargin, kButtonHeight);
  // The slot buttons' tooltips never change, so they are set once; the copy button's tooltip
  // depends on the direction and is set in Update.
  ApplyToolTips({{m_slotButtons[kSlotA], "ab.a"}, {m_slotButtons[kSlotB], "ab.b"}});
  connect(&ab, &AbSlots::changed, this, &CAbButtons::Update);
  // Paints the state the slots already hold, before any changed signal arrives.
  Update();
}

CCVTraButton* CAbButtons::SlotButton(int slot) const {
  // The clamp keeps an out-of-range slot inside the array: SlotButton(5) returns B's button and
  // SlotButton(-1) returns A's.
  return m_slotButtons[std::clamp(slot, kSlotA, kSlotB)];
}

void CAbButtons::Update() {
  const bool can = m_slots.CanSwitch();
  const int active = m_slots.Active();
  for (int slot : {kSlotA, kSlotB}) {
    m_slotButtons[slot]->SetOn(slot == active);
    m_slotButtons[slot]->setEnabled(can);
  }
  // The arrow runs from the active slot to the other one: with A active the caption reads "A→B".
  m_copy->SetCaption(QString::fromUtf8(active == kSlotA ? "A→B" : "B→A"));
  m_copy->setEnabled(can);
  ApplyToolTips({{m_copy, active == kSlotA ? "ab.copyToB" : "ab.copyToA"}});
}

QString AbClearQuestion(int activeSlot, bool chinese) {
  const QString active = QString::fromLatin1(AbSlots::SlotName(activeSlot));
  // With the slots at 0 and 1, 1 - activeSlot is the other slot; %1 takes the other slot's name
  // and %2 the active one's.
  const QString other = QString::fromLatin1(AbSlots::SlotName(1 - activeSlot));
  return Tr("ab_buttons",
            "The processor is disconnected. A/B slot %1 holds other settings than the current "
            "slot %2.\n\nClear the slots?\nYes: both become the current settings, A active.\n"
            "No: keep both to compare again after reconnecting.")
      .Q(chinese)
      .arg(other, active);
}

}  // namespace vemora
