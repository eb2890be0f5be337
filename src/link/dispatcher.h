#pragma once
// Writes each reply of the processor into the editor's records, under the code
// of the command that sets the same parameter, and tells the caller about the
// replies that drive the connection. Touches no user interface.
#include "link/device_message.h"
#include "model/param_map.h"
#include "model/records.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace vemora {

enum class DispatchEvent {
  Ignored,            // code not handled, or a reply that would write outside a record
  ParameterStored,    // a record field took the reply's value
  SyncStarted,        // 8438: the processor acknowledged the sync request
  SyncFinished,       // 8435: every parameter has arrived; the working setup follows it
  CommandCompleted,   // 8440: no visible effect
  LockChanged,        // 1543: state.lock was written
  GangRowChanged,     // a ganging table row was written; index = row
  PresetNameChanged,  // half a preset name was written; index = name 0..7
};

struct DispatchResult {
  constexpr DispatchResult(DispatchEvent e = DispatchEvent::Ignored, int i = -1, ParamRef r = {})
      : event(e), index(i), ref(r) {}
  DispatchEvent event = DispatchEvent::Ignored;
  int index = -1;   // row or name number where the event has one
  ParamRef ref;     // ParameterStored: the parameter the reply reports (its first value)
  int layout = -1;  // ParameterStored, GangRowChanged: index of the reply's layout
  // The event and its index; ref is extra detail for the receive side.
  bool operator==(const DispatchResult& o) const { return event == o.event && index == o.index; }
  bool operator!=(const DispatchResult& o) const { return !(*this == o); }
};

// Values are stored as received (words 0..65535, flag and extra 0..255), into the processor's
// side and, when `workingFollows`, into the working setup too.
DispatchResult ApplyDeviceMessage(EditorState& state, const DeviceMessage& message,
                                  bool workingFollows = true);

// The receive side's dispatcher: applies replies in arrival order and keeps the
// sync-started state, which the preset dialogs consult.
class Dispatcher {
 public:
  explicit Dispatcher(EditorState& state) : m_state(state) {}
  // Replies outside a sync land in both setups at once. During a sync they land in the
  // processor's side only, and the working setup takes every reported parameter when the sync
  // ends: one copy instead of a second store per reply.
  DispatchResult Dispatch(const DeviceMessage& message);
  // A sync that ended without its end marker (stalled, or the processor went away): the
  // working setup takes what was reported so far.
  void EndSync();
  bool InSync() const { return m_inSync; }
  // Set by the processor's acknowledgement; not cleared on disconnect.
  bool SyncStarted() const { return m_syncStarted; }
  // Parameters whose working values a sync's end leaves as they are instead of taking the
  // processor's (edits no processor has heard of yet); kept until set again.
  void KeepWorking(std::vector<ParamRef> refs) { m_keep = std::move(refs); }
  EditorState& State() { return m_state; }

 private:
  void FollowReported();

  EditorState& m_state;
  bool m_syncStarted = false;
  bool m_inSync = false;
  std::vector<uint8_t> m_reported;  // by reply layout index, during a sync
  int m_reportedRows = 0;           // gang rows reported, bit r = row r
  std::vector<ParamRef> m_keep;
};

}  // namespace vemora
