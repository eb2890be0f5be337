/*
 * Keeps one output channel's mix gains and the view shown for each input. A fader move, a typed
 * level or a step clamps the gain, writes it into the first- or second-group parameter that holds
 * it, then rebuilds that input's view and emits textsChanged. The views are built from the
 * editor's record. The constructor fills them and binds both group parameters, so a change made
 * elsewhere rebuilds every view. The group frames are encoded straight from the record's mix
 * array.
 */
#include "pages/matrix_page.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace vemora {
namespace {

// Gain code that shows as 0 dB: FormatMixGain prints code minus this value.
constexpr int kUnityGain = 100;

// Indexed in record order (MixInput), which differs from the left-to-right order on screen.
constexpr std::array<const char*, kMixGainCount> kLabels = {
    "FL",   "FR",   "SUB",  "CEN",  "RL",   "RR",   "EffL", "EffR", "MicDL", "aux1",
    "aux2", "aux3", "aux4", "aux5", "aux6", "bt_l", "bt_r", "aux7", "aux8"};

bool InFirstGroup(int input) {
  return MixGroupOf(input) == 0;
}

}  // namespace

const char* MixInputLabel(int input) {
  // An index outside the table gives an empty string rather than reading past the array.
  return input >= 0 && input < kMixGainCount ? kLabels[input] : "";
}

std::string FormatMixGain(int code) {
  char text[16];
  // The subtraction is done in long long, so an extreme received code cannot overflow.
  const long long db = static_cast<long long>(code) - kUnityGain;
  // A negative result is padded to width 3, so code 99 prints " -1" and code 40 prints "-60". A
  // code of 100 or more prints unpadded, so 112 prints "12".
  std::snprintf(text, sizeof text, code < kUnityGain ? "%3lld" : "%1lld", db);
  return text;
}

MatrixPage::MatrixPage(int channel, SetupEditor& editor)
    : m_channel(std::clamp(channel, 0, kOutputCount - 1)), m_editor(editor) {
  // The views are filled before the bindings exist, so they are valid as soon as the page is
  // built.
  for (int i = 0; i < kMixGainCount; ++i) UpdateView(i);
  for (const Param param : {Param::OutputMixFirst, Param::OutputMixSecond}) {
    // A change to either group parameter of this channel, from any source, rebuilds every view.
    editor.Bindings().Bind(this, ParamRef{param, m_channel},
                           [this](const SetupChange&) { RefreshControls(); });
  }
}

int MatrixPage::Gain(int input) const {
  return Record().mix[std::clamp(input, 0, kMixGainCount - 1)];
}

void MatrixPage::OnFaderMoved(int input, int position) {
  if (!ValidInput(input)) return;
  // The fader runs opposite to the gain, position = kMixFaderSum - gain. Position 46 stores gain
  // 100 (0 dB) when 100 lies within the limits.
  position = std::clamp(position, kMixFaderSum - kMixGainMax, kMixFaderSum - kMixGainMin);
  Store(input, kMixFaderSum - position);
  UpdateView(input);
  PushTexts();
}

void MatrixPage::OnLevelEntered(int input, int code) {
  if (!ValidInput(input)) return;
  code = std::clamp(code, kMixGainMin, kMixGainMax);  // no number (-1) gives -60 dB
  // A value equal to the stored one is not stored, sent or redrawn. StepFocusedValue, by contrast,
  // still sends at a limit.
  if (code == Gain(input)) return;
  Store(input, code);
  UpdateView(input);
  PushTexts();
}

void MatrixPage::StepFocusedValue(int input, bool up) {
  if (!ValidInput(input)) return;
  // Received gains may be anything; the sum is taken wide.
  const int64_t next = static_cast<int64_t>(Gain(input)) + (up ? 1 : -1);
  // At a limit the clamped gain equals the stored one, yet it is stored and sent again.
  const int gain = static_cast<int>(std::clamp<int64_t>(next, kMixGainMin, kMixGainMax));
  Store(input, gain);
  UpdateView(input);
  PushTexts();
}

MixGroupFrame MatrixPage::FirstGroupFrame() const {
  return EncodeMix(FirstGroupCode(), 0, Record().mix);
}

MixGroupFrame MatrixPage::SecondGroupFrame() const {
  return EncodeMix(SecondGroupCode(), 1, Record().mix);
}

void MatrixPage::RefreshControls() {
  for (int i = 0; i < kMixGainCount; ++i) UpdateView(i);
  PushTexts();
}

const MixGainView& MatrixPage::View(int input) const {
  return m_views[std::clamp(input, 0, kMixGainCount - 1)];
}

void MatrixPage::Store(int input, int gain) {
  // A gain goes out with the rest of its frame's group.
  const Param group = InFirstGroup(input) ? Param::OutputMixFirst : Param::OutputMixSecond;
  const ParamRef ref{group, m_channel};
  ParamValue value = m_editor.Value(ref);
  // The group's current value is read whole, so the other gains in the frame go out unchanged.
  // Inputs of the second group are offset by kMixFirstGroupCount to index into its fields.
  value.f[input - (InFirstGroup(input) ? 0 : kMixFirstGroupCount)] = gain;
  m_editor.Apply(m_editor.Change(ref, value));
}

void MatrixPage::UpdateView(int input) {
  MixGainView& v = m_views[input];
  const int gain = Gain(input);
  v.text = FormatMixGain(gain);
  // A received gain outside the limits parks the fader at one end, while the text still shows the
  // raw value.
  v.faderPos = kMixFaderSum - std::clamp(gain, kMixGainMin, kMixGainMax);
}

void MatrixPage::PushTexts() {
  emit textsChanged();
}

}  // namespace vemora
