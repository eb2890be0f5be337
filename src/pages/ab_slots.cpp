/*
 * Keeps two whole setups for A/B comparison. The active slot is read live from the session's
 * working state, and the other slot is a stored copy. A switch saves the working state into the
 * slot it leaves, applies the target as one undo step, and pushes only the parameters that differ
 * as a paced task. Losing the processor and finishing a sync decide whether the slots are reset to
 * the working setup.
 */
#include "pages/ab_slots.h"

#include <QPointer>
#include <utility>
#include <vector>

#include "model/setup.h"
#include "pages/editor_session.h"
#include "texts/ui_text.h"

namespace vemora {

AbSlots::AbSlots(EditorSession& session, QObject* parent) : QObject(parent), m_session(session) {
  m_slots.fill(session.State());
  connect(&session.Link(), &DeviceLink::connectionChanged, this, &AbSlots::OnConnectionChanged);
  connect(&session, &EditorSession::pagesRefreshed, this, &AbSlots::OnSyncFinished);
  // CanSwitch() depends on the running task, so each change in it is announced as a change of the
  // slots.
  connect(&session, &EditorSession::taskRunningChanged, this, &AbSlots::changed);
}

const Setup& AbSlots::Stored(int slot) const {
  // Only the inactive slot reads its stored copy. Any index other than kSlotB reads slot A.
  return slot == m_active ? m_session.State() : m_slots[slot == kSlotB ? kSlotB : kSlotA];
}

bool AbSlots::OtherDiffers() const {
  // Compared as a Setup, so only the setup part of the working state counts.
  return m_slots[Other()] != static_cast<const Setup&>(m_session.State());
}

bool AbSlots::CanSwitch() const {
  return m_session.Link().MainConnected() && !m_session.TaskRunning();
}

bool AbSlots::Switch(int slot) {
  if (slot != kSlotA && slot != kSlotB) return false;
  if (slot == m_active || !CanSwitch()) return false;
  EditorState& state = m_session.State();
  // A copy of the setup being left: the later diff compares it with what the edit group actually
  // stored after limits.
  const Setup left = state;
  m_slots[m_active] = left;
  // Copied by value, so the target cannot change while the edit group is built and applied.
  const Setup target = m_slots[slot];
  // Stored at once and sent below as one paced push, not frame by frame as edits.
  SetupEditor& editor = m_session.Editor();
  EditGroup group = editor.EditsTo(target);
  for (Edit& edit : group.edits) edit.send = EditSend::None;
  // One undo step of its own (a gesture merges with no earlier edit), undone as a paced push.
  const HistoryStep* top = editor.NextUndo();
  editor.BeginGesture();
  editor.Apply(group, Origin::Ab);
  editor.EndGesture();
  // An unchanged NextUndo means the two setups did not differ and no step was recorded, so there
  // is nothing to mark.
  if (editor.NextUndo() != top) editor.MarkLastStepPaced();
  CopyFileOnlyFields(target, state);
  m_active = slot;
  m_inUse = true;

  // What the edit group stored, after limiting, among what the processor takes.
  std::vector<ParamRef> params;
  // Parameters without a command code are only stored, so they are not counted in `sent`.
  for (const ParamRef& ref : DifferingParams(left, state)) {
    if (HasCommand(ref)) params.push_back(ref);
  }
  const int sent = static_cast<int>(params.size());
  PacedSequence push = m_session.BuildPushOf(params);
  // The switch has already happened; with nothing to send, both signals go out at once and no task
  // runs.
  if (push.Empty()) {
    emit changed();
    emit switched(slot, 0);
    return true;
  }
  const bool chinese = IsChineseLcid(m_session.Main().Language());
  // The task may finish after this object is gone. The guard skips the signal then, while the
  // session is captured by reference because it must outlive the slots.
  QPointer<AbSlots> self(this);
  EditorSession& session = m_session;
  m_session.RunTask(SwitchTaskName(slot, chinese), std::move(push),
                    [self, &session, slot, sent, chinese](bool completed) {
                      // An interrupted push leaves m_active on the new slot but posts no note and
                      // emits no switched().
                      if (!completed) return;
                      session.SetTaskResult(SwitchNote(slot, sent, chinese));
                      if (self) emit self->switched(slot, sent);
                    });
  emit changed();
  return true;
}

bool AbSlots::CopyActiveToOther() {
  if (!CanSwitch()) return false;
  m_slots[Other()] = m_session.State();
  m_inUse = true;
  emit changed();
  emit copied(Active(), Other());
  return true;
}

void AbSlots::Clear() {
  m_slots.fill(m_session.State());
  m_active = kSlotA;
  m_inUse = false;
  emit changed();
}

void AbSlots::OnConnectionChanged(ConnectionState state) {
  // Records a real connection, so that a loss reported before any connection neither asks nor
  // clears.
  if (state == ConnectionState::Connected) m_wasConnected = true;
  const bool gone = state == ConnectionState::NotConnected || state == ConnectionState::Removed;
  if (gone && m_wasConnected) {
    // Reset before the branches, so a second loss report without a new connection is ignored.
    m_wasConnected = false;
    // A setup the user stored is theirs to drop; one nobody touched goes without asking.
    if (m_inUse && OtherDiffers()) {
      emit changed();
      emit keepOrClearAsked();
      return;
    }
    Clear();
    return;
  }
  // Any other state may change MainConnected() and with it CanSwitch().
  emit changed();
}

void AbSlots::OnSyncFinished() {
  // Untouched slots start from what the processor runs; kept ones stay for comparing.
  ClearIfUnused();
}

std::string AbSlots::SwitchNote(int slot, int sent, bool chinese) {
  const std::string name = SlotName(slot);
  // Only a count of exactly 1 uses the singular text; 0 takes the plural form.
  if (sent == 1) return Tr("ab", "%1: 1 setting sent").Fill(chinese, name);
  return Tr("ab", "%1: %2 settings sent").Fill(chinese, name, std::to_string(sent));
}

std::string AbSlots::CopyNote(int from, int to, bool chinese) {
  return Tr("ab", "%1 copied to %2")
      .Fill(chinese, std::string(SlotName(from)), std::string(SlotName(to)));
}

std::string AbSlots::SwitchTaskName(int slot, bool chinese) {
  const std::string name = SlotName(slot);
  return Tr("ab", "Switching to %1").Fill(chinese, name);
}

}  // namespace vemora
