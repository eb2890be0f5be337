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

bool InFirstGroup(int input) {
  return MixGroupOf(input) == 0;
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
  return EncodeMix(FirstGroupCode(), 0, m_gains);
}

MixGroupFrame MatrixPage::SecondGroupFrame() const {
  return EncodeMix(SecondGroupCode(), 1, m_gains);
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
  m_sink.SendLongCommand(f);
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
