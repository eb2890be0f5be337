/*
 * Turns decoded replies into changes to the editor's records and into reports of which parameters
 * changed. ApplyDeviceMessage picks a route by code: the connection codes only return an event,
 * the lock code writes state.lock, a code with a reply layout is stored through StoreReply, and
 * any other code is tried as half a preset name. Dispatcher runs every reply through it, keeps the
 * sync flags, and marks each stored layout and gang row. Those marks become a ProcessorReport when
 * a sync ends, or when TakeReports is called outside a sync.
 */
#include "link/dispatcher.h"

#include <algorithm>
#include <utility>

#include "model/setup.h"
#include "model/state_fields.h"

namespace vemora {

namespace {

// Half 0 fills characters 0..7 and half 1 fills 8..15, two per word, high byte first; a word1 of
// 0x4142 gives 'A','B'.
void StorePresetHalf(PresetName& name, int half, const DeviceMessage& m) {
  const int words[4] = {m.word1, m.word2, m.word3, m.word4};
  const int first = half * 8;
  for (int w = 0; w < 4; ++w) {
    name[first + 2 * w] = static_cast<uint8_t>((words[w] >> 8) & 0xFF);
    name[first + 2 * w + 1] = static_cast<uint8_t>(words[w] & 0xFF);
  }
  // Only the second half ends the name, so the two bytes after its characters are set to 0.
  if (half == 1) {
    name[kPresetNameChars] = 0;
    name[kPresetNameChars + 1] = 0;
  }
}

}  // namespace

DispatchResult ApplyDeviceMessage(EditorState& state, const DeviceMessage& m) {
  switch (m.code) {
    case kSyncStartedCode:
      return {DispatchEvent::SyncStarted, -1};
    case kSyncFinishedCode:
      return {DispatchEvent::SyncFinished, -1};
    case kCommandCompletedCode:
      return {DispatchEvent::CommandCompleted, -1};
    case kDeviceLockCode:
      state.lock.state = m.word1;
      state.lock.word = m.word2;
      return {DispatchEvent::LockChanged, -1};
    default:
      break;
  }
  const ReplyLayout* layout = FindReply(m.code);
  if (layout == nullptr) {
    int name = 0;
    int half = 0;
    // A code that has neither a layout nor a preset-name meaning is dropped without touching
    // state.
    if (!PresetNameOfReply(m.code, name, half)) return {DispatchEvent::Ignored, -1};
    StorePresetHalf(state.presetNames[name], half, m);
    return {DispatchEvent::PresetNameChanged, name};
  }
  const LongCommand reply{m.code, m.flag, m.word1, m.word2, m.word3, m.word4, m.extra};
  if (!StoreReply(state.processor, *layout, reply)) return {DispatchEvent::Ignored, -1};
  // For a gang row, word1 is taken as the row number; any other layout reports its target as the
  // stored parameter.
  DispatchResult result = layout->kind == ParamKind::GangRow
                              ? DispatchResult{DispatchEvent::GangRowChanged, m.word1}
                              : DispatchResult{DispatchEvent::ParameterStored, -1, layout->target};
  result.layout = layout->index;
  return result;
}

Dispatcher::Dispatcher(EditorState& state)
    : m_state(state), m_reported(static_cast<std::size_t>(ReplyLayoutCount()), 0) {}

DispatchResult Dispatcher::Dispatch(const DeviceMessage& message) {
  const DispatchResult result = ApplyDeviceMessage(m_state, message);
  switch (result.event) {
    case DispatchEvent::SyncStarted:
      m_syncStarted = true;
      // What came before belongs to the last sync, or to no sync.
      if (m_marked) Report(m_inSync);
      m_inSync = true;
      break;
    case DispatchEvent::SyncFinished:
      EndSync();
      break;
    case DispatchEvent::ParameterStored:
    case DispatchEvent::GangRowChanged:
      // Marked only; turned into parameters once per report, off the per-reply path.
      m_reported[static_cast<std::size_t>(result.layout)] = 1;
      if (result.event == DispatchEvent::GangRowChanged) m_reportedRows |= 1 << result.index;
      m_marked = true;
      break;
    default:
      break;
  }
  return result;
}

void Dispatcher::EndSync() {
  // Does nothing outside a sync, so a sync is never reported as ended twice.
  if (!m_inSync) return;
  m_inSync = false;
  Report(true);
}

std::vector<ProcessorReport> Dispatcher::TakeReports() {
  // Only outside a sync do pending marks become a report here; during a sync they wait for its
  // end.
  if (!m_inSync && m_marked) Report(false);
  std::vector<ProcessorReport> out;
  out.swap(m_reports);
  return out;
}

void Dispatcher::Report(bool endOfSync) {
  ProcessorReport report;
  report.endOfSync = endOfSync;
  // Whole needs every layout slot marked and every row bit set; with 4 rows the mask is 15.
  report.whole = std::find(m_reported.begin(), m_reported.end(), uint8_t{0}) == m_reported.end() &&
                 m_reportedRows == (1 << kGangSize) - 1;
  const int layouts = ReplyLayoutCount();
  for (int i = 0; i < layouts; ++i) {
    if (m_reported[static_cast<std::size_t>(i)] == 0) continue;
    const ReplyLayout& layout = ReplyLayoutAt(i);
    // Gang-row layouts are skipped here and reported per row from the bit mask below.
    if (layout.kind == ParamKind::GangRow) continue;
    if (layout.kind != ParamKind::Value) {
      report.refs.push_back(layout.target);
      continue;
    }
    for (const auto& value : layout.values) {
      if (value) report.refs.push_back(*value);
    }
  }
  for (int r = 0; r < kGangSize; ++r) {
    if (m_reportedRows >> r & 1) report.refs.push_back(ParamRef{Param::GangRow, r});
  }
  // Clearing the marks makes the next report count only what arrives from now on.
  std::fill(m_reported.begin(), m_reported.end(), uint8_t{0});
  m_reportedRows = 0;
  m_marked = false;
  // At the end of a sync, a report is kept even when empty so the caller still learns that the
  // sync ended.
  if (endOfSync || !report.refs.empty()) m_reports.push_back(std::move(report));
}

}  // namespace vemora
