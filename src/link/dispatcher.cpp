#include "link/dispatcher.h"

namespace vemora {

namespace {

constexpr DispatchResult kStored{DispatchEvent::ParameterStored, -1};
constexpr DispatchResult kIgnored{DispatchEvent::Ignored, -1};

int HighByte(int word) {
  return (word >> 8) & 0xFF;
}
int LowByte(int word) {
  return word & 0xFF;
}

void StoreBand(PeqBand& band, const DeviceMessage& m) {
  band.enable = m.flag;
  band.type = m.word1;
  band.q = m.word2;
  band.gain = m.word3;
  band.freq = m.word4;
}

void StoreFilter(PassFilter& filter, const DeviceMessage& m) {
  filter.type = m.word1;
  filter.freq = m.word2;
}

// Eight bytes of the four words, high byte of each word first, from `first` on.
void StoreMixBytes(OutChannelRecord& out, int first, const DeviceMessage& m) {
  const int words[4] = {m.word1, m.word2, m.word3, m.word4};
  for (int w = 0; w < 4; ++w) {
    out.mix[first + 2 * w] = HighByte(words[w]);
    out.mix[first + 2 * w + 1] = LowByte(words[w]);
  }
}

// Per-channel families: code = base + k with k = 1..12; returns channel 0..11.
bool ChannelOf(int code, int base, int& channel) {
  const int k = code - base;
  if (k < 1 || k > kOutputCount) return false;
  channel = k - 1;
  return true;
}

template <size_t N>
int IndexOfCode(const std::array<int, N>& codes, int code) {
  for (size_t i = 0; i < N; ++i) {
    if (codes[i] == code) return static_cast<int>(i);
  }
  return -1;
}

// Name n's first half arrives under 1890 (n = 0) or 1891 + 2n, its second half one code later.
bool PresetHalfOf(int code, int& name, int& half) {
  if (code == 1890 || code == 1891) {
    name = 0;
    half = code - 1890;
    return true;
  }
  if (code < 1893 || code > 1906) return false;
  name = (code - 1893) / 2 + 1;
  half = (code - 1893) % 2;
  return true;
}

void StorePresetHalf(PresetName& name, int half, const DeviceMessage& m) {
  const int words[4] = {m.word1, m.word2, m.word3, m.word4};
  const int first = half * 8;
  for (int w = 0; w < 4; ++w) {
    name[first + 2 * w] = static_cast<uint8_t>(HighByte(words[w]));
    name[first + 2 * w + 1] = static_cast<uint8_t>(LowByte(words[w]));
  }
  if (half == 1) {
    name[kPresetNameChars] = 0;
    name[kPresetNameChars + 1] = 0;
  }
}

DispatchResult ApplyOutputMessage(EditorState& state, const DeviceMessage& m) {
  const int code = m.code;
  int c = 0;
  if (code >= 545 && code <= 544 + 16 * (kOutputBandCount - 1) + kOutputCount) {
    const int offset = code - 544;
    const int k = offset % 16;
    if (k < 1 || k > kOutputCount) return kIgnored;
    StoreBand(state.outputs[k - 1].bands[offset / 16], m);
    return kStored;
  }
  if (ChannelOf(code, 512, c)) {
    state.outputs[c].volume = m.word1;
    state.outputs[c].phase = m.word2;
    return kStored;
  }
  if (ChannelOf(code, 1104, c)) {
    state.outputs[c].mute = m.word1;
    return kStored;
  }
  if (ChannelOf(code, 1136, c)) {
    StoreFilter(state.outputs[c].lpf, m);
    return kStored;
  }
  if (ChannelOf(code, 1152, c)) {
    StoreFilter(state.outputs[c].hpf, m);
    return kStored;
  }
  if (ChannelOf(code, 1168, c)) {
    state.outputs[c].delay = m.word1;
    return kStored;
  }
  if (ChannelOf(code, 1200, c)) {
    StoreMixBytes(state.outputs[c], kMixFL, m);
    state.outputs[c].mix[kMixMicDL] = m.extra;
    return kStored;
  }
  if (ChannelOf(code, 1216, c)) {
    StoreMixBytes(state.outputs[c], kMixAux1, m);
    state.outputs[c].mix[kMixAux7] = m.extra;
    state.outputs[c].mix[kMixAux8] = m.flag;
    return kStored;
  }
  return kIgnored;
}

DispatchResult ApplyEffectMessage(EditorState& state, const DeviceMessage& m) {
  MicRecord& mic = state.mic;
  EchoRecord& echo = state.echo;
  ReverbRecord& rev = state.reverb;
  switch (m.code) {
    case kMicLpfCode:
      StoreFilter(mic.lpf, m);
      return kStored;
    case kMicHpfCode:
      StoreFilter(mic.hpf, m);
      return kStored;
    case kMicEffectLevelCode:
      mic.effectVolume = m.word1;
      return kStored;
    case kFeedbackCode:
      mic.feedback = m.word1;
      return kStored;
    case kNoiseGateCode:
      mic.noiseGate = m.word1;
      return kStored;
    case kEchoLpfCode:
      StoreFilter(echo.lpf, m);
      return kStored;
    case 1345:
      echo.leftEchoGain = m.word1;
      echo.leftEchoTime = m.word2;
      echo.leftEchoRepeat = m.word3;
      return kStored;
    case 1346:
      echo.rightEchoGain = m.word1;
      echo.rightEchoTime = m.word2;
      echo.rightEchoRepeat = m.word3;
      return kStored;
    case 1347:
      echo.leftPredelayGain = m.word1;
      echo.leftPredelayTime = m.word2;
      return kStored;
    case 1348:
      echo.rightPredelayGain = m.word1;
      echo.rightPredelayTime = m.word2;
      return kStored;
    case kReverbLpfCode:
      StoreFilter(rev.lpf, m);
      return kStored;
    case 1361:
      rev.directLevel = m.word1;
      rev.wetLevel = m.word2;
      return kStored;
    case 1362:
      rev.leftPredelayTime = m.word1;
      rev.leftPredelayGain = m.word2;
      return kStored;
    case 1363:
      rev.rightPredelayTime = m.word1;
      rev.rightPredelayGain = m.word2;
      return kStored;
    case 1364:
      rev.decay = m.word1;
      rev.colour = m.word2;
      rev.damping = m.word3;
      return kStored;
    case 1365:
      rev.earlyDiffuser = m.word1;
      rev.earlyDiffuser2 = m.word2;
      return kStored;
    case 1366:
      rev.decayDiffuser = m.word1;
      rev.decayDiffuser2 = m.word2;
      return kStored;
    default:
      break;
  }
  int i = IndexOfCode(kMicBandCodes, m.code);
  if (i >= 0) {
    StoreBand(mic.bands[i], m);
    return kStored;
  }
  i = IndexOfCode(kEchoBandCodes, m.code);
  if (i >= 0) {
    StoreBand(echo.bands[i], m);
    return kStored;
  }
  i = IndexOfCode(kReverbBandCodes, m.code);
  if (i >= 0) {
    StoreBand(rev.bands[i], m);
    return kStored;
  }
  return kIgnored;
}

}  // namespace

DispatchResult ApplyDeviceMessage(EditorState& state, const DeviceMessage& m) {
  switch (m.code) {
    case kSyncStartedCode:
      return {DispatchEvent::SyncStarted, -1};
    case kSyncFinishedCode:
      state.distributionMode = 1;
      return {DispatchEvent::SyncFinished, -1};
    case kCommandCompletedCode:
      return {DispatchEvent::CommandCompleted, -1};
    case kDeviceLockCode:
      state.lock.state = m.word1;
      state.lock.word = m.word2;
      return {DispatchEvent::LockChanged, -1};
    case kAutoModeSwitchingCode:
      state.mainPage.autoModeSwitching = m.word1 != 0 ? 1 : 0;
      return kStored;
    case kGangingEnabledCode:
      state.ganging.enabled = m.word1 != 0 ? 1 : 0;
      return kStored;
    default:
      break;
  }
  if (m.code >= GangRowCode(0) && m.code <= GangRowCode(kGangSize - 1)) {
    // The row comes from word1, not from the code; a row outside the table is dropped.
    const int row = m.word1;
    if (row < 0 || row >= kGangSize) return kIgnored;
    state.ganging.SetRowBits(row, m.word2);
    return {DispatchEvent::GangRowChanged, row};
  }
  int name = 0;
  int half = 0;
  if (PresetHalfOf(m.code, name, half)) {
    StorePresetHalf(state.presetNames[name], half, m);
    return {DispatchEvent::PresetNameChanged, name};
  }
  if (StoreReportedValue(state.inputGain, m.code, m.word1, m.word2)) return kStored;
  const DispatchResult out = ApplyOutputMessage(state, m);
  if (out.event != DispatchEvent::Ignored) return out;
  return ApplyEffectMessage(state, m);
}

DispatchResult Dispatcher::Dispatch(const DeviceMessage& message) {
  const DispatchResult result = ApplyDeviceMessage(m_state, message);
  if (result.event == DispatchEvent::SyncStarted) m_syncStarted = true;
  return result;
}

}  // namespace vemora
