#pragma once
// A/B: two whole setups to flip between by ear. The active slot is the working setup itself, so
// it follows every edit; the other slot is a stored copy. A switch stores the working setup in
// the slot it leaves, applies the other slot as one edit group, refreshes every page and sends
// only the parameters the two setups differ in, paced, as one task.
#include <QObject>
#include <array>
#include <string>

#include "link/device_link.h"
#include "model/records.h"

namespace vemora {

class EditorSession;

constexpr int kSlotA = 0;
constexpr int kSlotB = 1;

class AbSlots : public QObject {
  Q_OBJECT

 public:
  // The session must outlive the slots. Both slots start as the working setup, A active.
  explicit AbSlots(EditorSession& session, QObject* parent = nullptr);

  int Active() const { return m_active; }
  int Other() const { return 1 - m_active; }
  // What a slot holds: the working setup for the active one.
  const Setup& Stored(int slot) const;
  // The inactive slot holds other values than the working setup.
  bool OtherDiffers() const;
  // A switch or a copy happened since the slots were last cleared: the inactive slot holds
  // something the user put there.
  bool InUse() const { return m_inUse; }
  // Switching and copying need a synced processor and no running task.
  bool CanSwitch() const;

  // Makes `slot` the working setup and sends what differs. False, and nothing changes, when
  // the slot is already active or CanSwitch() is false.
  bool Switch(int slot);
  // The working setup into the inactive slot; false when CanSwitch() is false.
  bool CopyActiveToOther();
  // Both slots become the working setup, A active; nothing is sent.
  void Clear();
  // Clear() unless the user put something in the inactive slot.
  void ClearIfUnused() {
    if (!m_inUse) Clear();
  }

  static const char* SlotName(int slot) { return slot == kSlotB ? "B" : "A"; }
  // The status bar's word after a switch: "B: 14 settings sent".
  static std::string SwitchNote(int slot, int sent, bool chinese);
  // The status bar's word after a copy: "A copied to B".
  static std::string CopyNote(int from, int to, bool chinese);
  // The running switch's name beside its progress.
  static std::string SwitchTaskName(int slot, bool chinese);

 signals:
  // The active slot, what a slot holds, or whether switching is possible changed.
  void changed();
  // A switch finished: every page shows the slot and its `sent` parameters have left (none
  // when the two setups did not differ in anything the processor takes).
  void switched(int slot, int sent);
  // The active slot `from` was copied into the other, `to`.
  void copied(int from, int to);
  // The processor went away while the inactive slot holds a setup the user put there: the
  // slots stay as they are unless the user clears them (Clear()).
  void keepOrClearAsked();

 private:
  void OnConnectionChanged(ConnectionState state);
  void OnSyncFinished();

  EditorSession& m_session;
  std::array<Setup, 2> m_slots;
  int m_active = kSlotA;
  bool m_inUse = false;
  bool m_wasConnected = false;
};

}  // namespace vemora
