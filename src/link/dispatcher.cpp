#include "link/dispatcher.h"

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
    if (!PresetNameOfReply(m.code, name, half)) return {DispatchEvent::Ignored, -1};
    StorePresetHalf(state.presetNames[name], half, m);
    return {DispatchEvent::PresetNameChanged, name};
  }
  const LongCommand reply{m.code, m.flag, m.word1, m.word2, m.word3, m.word4, m.extra};
  // The processor's side keeps what it reported; the working setup follows it (after a sync and
  // when the processor changes outside one), so the two can be told apart only by edits.
  if (!StoreReply(state.processor, *layout, reply)) return {DispatchEvent::Ignored, -1};
  StoreReply(state, *layout, reply);
  if (layout->kind == ParamKind::GangRow) return {DispatchEvent::GangRowChanged, m.word1};
  return {DispatchEvent::ParameterStored, -1, layout->target};
}

DispatchResult Dispatcher::Dispatch(const DeviceMessage& message) {
  const DispatchResult result = ApplyDeviceMessage(m_state, message);
  if (result.event == DispatchEvent::SyncStarted) m_syncStarted = true;
  return result;
}

}  // namespace vemora
