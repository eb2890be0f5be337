#pragma once
// Writes each reply of the processor into the processor's side of the editor's records, under
// the code of the command that sets the same parameter, says which parameters it reported, and
// tells the caller about the replies that drive the connection. The working setup is the
// editor's to change: it follows a report through the editor. Touches no user interface.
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

// Values are stored as received (words 0..65535, flag and extra 0..255) into the processor's
// side; the lock and the preset names beside the setups.
DispatchResult ApplyDeviceMessage(EditorState& state, const DeviceMessage& message);

// Parameters the processor reported: outside a sync a batch of replies, or what a sync brought
// when it ended (with its marker, stalled, or cut off).
struct ProcessorReport {
  bool endOfSync = false;
  // Every reply layout and every gang row arrived: the processor's side is whole.
  bool whole = false;
  std::vector<ParamRef> refs;  // in map order, each once
};

// The receive side's dispatcher: applies replies in arrival order and keeps the
// sync-started state, which the preset dialogs consult.
class Dispatcher {
 public:
  explicit Dispatcher(EditorState& state);
  // Every reply lands in the processor's side and is marked. Outside a sync the marks become a
  // report when the caller takes them (once per batch); during a sync, when the sync ends.
  DispatchResult Dispatch(const DeviceMessage& message);
  // A sync that ended without its end marker (stalled, or the processor went away): what was
  // reported so far becomes its report.
  void EndSync();
  bool InSync() const { return m_inSync; }
  // Set by the processor's acknowledgement; not cleared on disconnect.
  bool SyncStarted() const { return m_syncStarted; }
  // The reports made so far, oldest first; replies outside a sync not yet reported become one.
  bool HasReports() const { return !m_reports.empty() || (!m_inSync && m_marked); }
  std::vector<ProcessorReport> TakeReports();
  EditorState& State() { return m_state; }

 private:
  void Report(bool endOfSync);

  EditorState& m_state;
  bool m_syncStarted = false;
  bool m_inSync = false;
  bool m_marked = false;
  std::vector<uint8_t> m_reported;  // by reply layout index, since the last report
  int m_reportedRows = 0;           // gang rows reported, bit r = row r
  std::vector<ProcessorReport> m_reports;
};

}  // namespace vemora
