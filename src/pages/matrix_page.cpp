#include "pages/matrix_page.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace vemora {
namespace {

constexpr int kUnityGain = 100;

constexpr std::array<const char*, kMixGainCount> kLabels = {
    "FL",   "FR",   "SUB",  "CEN",  "RL",   "RR",   "EffL", "EffR", "MicDL", "aux1",
    "aux2", "aux3", "aux4", "aux5", "aux6", "bt_l", "bt_r", "aux7", "aux8"};

int Byte(int value) {
  return value & 0xFF;
}

bool InFirstGroup(int input) {
  return input < kMixFirstGroupCount;
}

}  // namespace

const char* MixInputLabel(int input) {
  return input >= 0 && input < kMixGainCount ? kLabels[input] : "";
}

std::string FormatMixGain(int code) {
  char text[16];
  const long long db = static_cast<long long>(code) - kUnityGain;
  std::snprintf(text, sizeof text, code < kUnityGain ? "%3lld" : "%1lld", db);
  return text;
}

MatrixPage::MatrixPage(int channel, OutChannelRecord& record, CommandSink& sink)
    : m_channel(std::clamp(channel, 0, kOutputCount - 1)), m_record(record), m_sink(sink) {
  m_gains.fill(kUnityGain);
  for (int i = 0; i < kMixGainCount; ++i) UpdateView(i);
}

int MatrixPage::Gain(int input) const {
  return m_gains[std::clamp(input, 0, kMixGainCount - 1)];
}

void MatrixPage::LoadFromRecord() {
  m_gains = m_record.mix;
}

void MatrixPage::StoreToRecord() const {
  m_record.mix = m_gains;
}

void MatrixPage::OnFaderMoved(int input, int position) {
  if (!ValidInput(input)) return;
  position = std::clamp(position, kMixFaderSum - kMixGainMax, kMixFaderSum - kMixGainMin);
  Store(input, kMixFaderSum - position);
  UpdateView(input);
  SendGroupOf(input);
  PushTexts();
}

void MatrixPage::OnLevelEntered(int input, int code) {
  if (!ValidInput(input)) return;
  code = std::clamp(code, kMixGainMin, kMixGainMax);  // no number (-1) gives -60 dB
  if (code == m_gains[input]) return;
  Store(input, code);
  SendGroupOf(input);
  UpdateView(input);
  PushTexts();
}

void MatrixPage::StepFocusedValue(int input, bool up) {
  if (!ValidInput(input)) return;
  // Received gains may be anything; the sum is taken wide.
  const int64_t next = static_cast<int64_t>(m_gains[input]) + (up ? 1 : -1);
  const int gain = static_cast<int>(std::clamp<int64_t>(next, kMixGainMin, kMixGainMax));
  Store(input, gain);
  UpdateView(input);
  SendGroupOf(input);
  PushTexts();
}

MixGroupFrame MatrixPage::FirstGroupFrame() const {
  const auto& g = m_gains;
  MixGroupFrame f;
  f.code = FirstGroupCode();
  f.flag = 0;
  f.word1 = Byte(g[kMixFL]) * 256 + Byte(g[kMixFR]);
  f.word2 = Byte(g[kMixSUB]) * 256 + Byte(g[kMixCEN]);
  f.word3 = Byte(g[kMixRL]) * 256 + Byte(g[kMixRR]);
  f.word4 = Byte(g[kMixEffL]) * 256 + Byte(g[kMixEffR]);
  f.extra = Byte(g[kMixMicDL]);
  return f;
}

MixGroupFrame MatrixPage::SecondGroupFrame() const {
  const auto& g = m_gains;
  MixGroupFrame f;
  f.code = SecondGroupCode();
  f.flag = Byte(g[kMixAux8]);
  f.word1 = Byte(g[kMixAux1]) * 256 + Byte(g[kMixAux2]);
  f.word2 = Byte(g[kMixAux3]) * 256 + Byte(g[kMixAux4]);
  f.word3 = Byte(g[kMixAux5]) * 256 + Byte(g[kMixAux6]);
  f.word4 = Byte(g[kMixBtL]) * 256 + Byte(g[kMixBtR]);
  f.extra = Byte(g[kMixAux7]);
  return f;
}

void MatrixPage::RefreshControls() {
  for (int i = 0; i < kMixGainCount; ++i) UpdateView(i);
  PushTexts();
}

const MixGainView& MatrixPage::View(int input) const {
  return m_views[std::clamp(input, 0, kMixGainCount - 1)];
}

void MatrixPage::Store(int input, int gain) {
  m_gains[input] = gain;
}

void MatrixPage::SendGroupOf(int input) {
  const MixGroupFrame f = InFirstGroup(input) ? FirstGroupFrame() : SecondGroupFrame();
  m_sink.SendLongCommand(f.code, f.flag, f.word1, f.word2, f.word3, f.word4, f.extra);
  // What was sent is what the processor now holds: the channel record takes the whole group,
  // so a channel copy or a send-all of the channel never sends older gains.
  const int first = InFirstGroup(input) ? 0 : kMixFirstGroupCount;
  const int last = InFirstGroup(input) ? kMixFirstGroupCount : kMixGainCount;
  for (int i = first; i < last; ++i) m_record.mix[i] = m_gains[i];
}

void MatrixPage::UpdateView(int input) {
  MixGainView& v = m_views[input];
  const int gain = m_gains[input];
  v.text = FormatMixGain(gain);
  v.faderPos = kMixFaderSum - std::clamp(gain, kMixGainMin, kMixGainMax);
}

void MatrixPage::PushTexts() {
  if (m_callbacks.textsChanged) m_callbacks.textsChanged();
}

}  // namespace vemora
