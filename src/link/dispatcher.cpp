#include "link/dispatcher.h"

#include <algorithm>
#include <utility>

#include "model/setup.h"
#include "model/state_fields.h"

namespace vemora {

namespace {

void StorePresetHalf(PresetName& name, int half, const DeviceMessage& m) {
  const int words[4] = {m.word1, m.word2, m.word3, m.word4};
  const int first = half * 8;
  for (int w = 0; w < 4; ++w) {
    name[first + 2 * w] = static_cast<uint8_t>((words[w] >> 8) & 0xFF);
    name[first + 2 * w + 1] = static_cast<uint8_t>(words[w] & 0xFF);
  }
  if (half == 1) {
    name[kPresetNameChars] = 0;
    name[kPresetNameChars + 1] = 0;
  }
}

}  // namespace

DispatchResult ApplyDeviceMessage(EditorState& state, const DeviceMessage& m, bool workingFollows) {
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
    if (!PresetNameOfReply(m.code, name, half)) return {DispatchEvent::Ignored, -1};
    StorePresetHalf(state.presetNames[name], half, m);
    return {DispatchEvent::PresetNameChanged, name};
  }
  const LongCommand reply{m.code, m.flag, m.word1, m.word2, m.word3, m.word4, m.extra};
  // The processor's side keeps what it reported; the working setup follows it (after a sync and
  // when the processor changes outside one), so the two can be told apart only by edits.
  if (!StoreReply(state.processor, *layout, reply)) return {DispatchEvent::Ignored, -1};
  if (workingFollows) StoreReply(state, *layout, reply);
  DispatchResult result = layout->kind == ParamKind::GangRow
                              ? DispatchResult{DispatchEvent::GangRowChanged, m.word1}
                              : DispatchResult{DispatchEvent::ParameterStored, -1, layout->target};
  result.layout = layout->index;
  return result;
}

DispatchResult Dispatcher::Dispatch(const DeviceMessage& message) {
  const DispatchResult result = ApplyDeviceMessage(m_state, message, !m_inSync);
  switch (result.event) {
    case DispatchEvent::SyncStarted:
      m_syncStarted = true;
      if (m_inSync) FollowReported();  // a new sync before the last one ended
      m_inSync = true;
      m_reported.resize(static_cast<std::size_t>(ReplyLayoutCount()));
      std::fill(m_reported.begin(), m_reported.end(), uint8_t{0});
      m_reportedRows = 0;
      break;
    case DispatchEvent::SyncFinished:
      EndSync();
      break;
    case DispatchEvent::ParameterStored:
    case DispatchEvent::GangRowChanged:
      // Marked only; counted once when the sync ends, off the per-reply path.
      if (m_inSync) {
        m_reported[static_cast<std::size_t>(result.layout)] = 1;
        if (result.event == DispatchEvent::GangRowChanged) m_reportedRows |= 1 << result.index;
      }
      break;
    default:
      break;
  }
  return result;
}

void Dispatcher::EndSync() {
  if (!m_inSync) return;
  m_inSync = false;
  FollowReported();
}

void Dispatcher::FollowReported() {
  Setup& working = m_state;
  const Setup& processor = m_state.processor;
  const int layouts = ReplyLayoutCount();
  // What no processor has heard of yet stays the user's.
  std::vector<std::pair<ParamRef, ParamValue>> held;
  held.reserve(m_keep.size());
  for (const ParamRef& ref : m_keep) held.emplace_back(ref, GetParam(working, ref));
  const bool whole =
      std::find(m_reported.begin(), m_reported.end(), uint8_t{0}) == m_reported.end();
  if (whole && m_reportedRows == (1 << kGangSize) - 1) {
    // A whole sync: one copy; what no reply carries stays as it was.
    const Setup kept = working;
    working = processor;
    for (const ParamRef& ref : UnreportedParams()) SetParam(working, ref, GetParam(kept, ref));
    CopyFileOnlyFields(kept, working);
  } else {
    for (int i = 0; i < layouts; ++i) {
      if (m_reported[static_cast<std::size_t>(i)] == 0) continue;
      const ReplyLayout& layout = ReplyLayoutAt(i);
      if (layout.kind == ParamKind::GangRow) continue;
      if (layout.kind != ParamKind::Value) {
        SetParam(working, layout.target, GetParam(processor, layout.target));
        continue;
      }
      for (const auto& value : layout.values) {
        if (value) SetParam(working, *value, GetParam(processor, *value));
      }
    }
    for (int r = 0; r < kGangSize; ++r) {
      if (m_reportedRows >> r & 1) working.ganging.cells[r] = processor.ganging.cells[r];
    }
  }
  for (const auto& [ref, value] : held) SetParam(working, ref, value);
  std::fill(m_reported.begin(), m_reported.end(), uint8_t{0});
  m_reportedRows = 0;
}

}  // namespace vemora
