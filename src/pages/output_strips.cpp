/*
 * Handles the main page's per-output strips (volume, delay, mute, phase) and the crossover column,
 * which edits the selected channel's filters. Volume, delay and filter edits become a difference
 * from the current value, while mute and phase become the new value. ApplyToGang resolves the
 * channel's gang and collects one change per member into a single edit under one EditScope. Filter
 * frequencies are stored unsent, and the applyCrossover signal then asks the host to send each
 * filter. Most edits end by rebuilding the strip views and emitting textsChanged. The crossover
 * column's view is rebuilt from the main-page record.
 */
#include "pages/output_strips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/state_fields.h"
#include "model/values.h"
#include "pages/ganging.h"

namespace vemora {
namespace {

// About 141.18 samples per metre.
constexpr double kSamplesPerMetre = 48000.0 / 340.0;

// Records hold whatever the processor reported, so differences and sums are taken wide.
int Difference(int to, int from) {
  const int64_t d = static_cast<int64_t>(to) - from;
  // Saturates at the int range instead of wrapping. to = INT_MAX with from = -1 gives INT_MAX.
  return static_cast<int>(
      std::clamp<int64_t>(d, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int AddLimited(int value, int amount, int lo, int hi) {
  // The sum is taken in 64 bits before clamping, so amount = INT_MAX on value 10 with hi = 50
  // gives 50.
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(value) + amount, lo, hi));
}

// A step that would leave the limits becomes 0: the value stays and is sent again.
int StepAmount(int value, int step, int lo, int hi) {
  const int64_t next = static_cast<int64_t>(value) + step;
  // A value at hi stepped by +1 returns 0, not 1.
  return next >= lo && next <= hi ? step : 0;
}

int PassTypeIndex(int type) {
  // Returns -1 when the type is not in the pass-type table.
  return FindPassType(type) != nullptr ? type : -1;
}

}  // namespace

int DelayCodeFromMetres(double metres) {
  // A NaN distance gives code 1.
  if (std::isnan(metres)) return 1;
  const double samples = metres * kSamplesPerMetre;
  if (samples >= OutputDelayMax() - 1) return OutputDelayMax();
  if (samples <= OutputDelayMin() - 1) return OutputDelayMin();
  // Sample counts are offset by one. 1 metre is about 141.18 samples, which rounds to 141 and
  // gives code 142. Distances near either end snap to that limit.
  return static_cast<int>(std::lround(samples)) + 1;
}

OutputStrips::OutputStrips(SetupEditor& editor) : m_editor(editor), m_state(editor.State()) {
  for (int c = 0; c < kOutputCount; ++c) UpdateStrip(c);
  RefreshCrossover();
}

// ---- strips ----------------------------------------------------------------------------------

void OutputStrips::OnVolumeEntered(int c, int code) {
  if (!ValidChannel(c)) return;
  // An unreadable entry (-1) lands on the lower limit, like every level entry.
  code = std::clamp(code, kOutputVolumeMin, kOutputVolumeMax);
  // An entry equal to the stored volume only re-shows the strip.
  if (code == m_state.outputs[c].volume) {
    KeepShown(c);
    return;
  }
  // Passing a difference moves every gang member by the same amount, each limited to its own
  // range.
  ApplyToGang(c, Param::OutputVolume, Difference(code, m_state.outputs[c].volume));
}

void OutputStrips::OnVolumeFader(int c, int position) {
  if (!ValidChannel(c)) return;
  // The fader is inverted, volume = kOutputFaderSum - position. No equality check is made, so an
  // unchanged position still goes through the gang with amount 0.
  const int volume = kOutputFaderSum - std::clamp(position, kOutputFaderSum - kOutputVolumeMax,
                                                  kOutputFaderSum - kOutputVolumeMin);
  ApplyToGang(c, Param::OutputVolume, Difference(volume, m_state.outputs[c].volume));
}

void OutputStrips::OnDelayMsEntered(int c, int code) {
  if (!ValidChannel(c)) return;
  code = std::clamp(code, OutputDelayMin(), OutputDelayMax());
  if (code == m_state.outputs[c].delay) {
    KeepShown(c);
    return;
  }
  ApplyToGang(c, Param::OutputDelay, Difference(code, m_state.outputs[c].delay));
}

// An entry that yields the stored value sends nothing; it shows that value again.
void OutputStrips::KeepShown(int c) {
  UpdateStrip(c);
  PushTexts();
}

void OutputStrips::OnDelayMetresEntered(int c, double metres) {
  if (!ValidChannel(c)) return;
  // A hundredth of a metre spans one or two samples: a distance that shows as the current
  // delay's is that delay, and leaves it unsent.
  const int code = DelayCodeFromMetres(metres);
  // Compares the two codes by their metre text. When the texts match, only the texts are pushed
  // and nothing is sent.
  if (FormatDelayMetres(code) == FormatDelayMetres(m_state.outputs[c].delay)) {
    PushTexts();
    return;
  }
  // Applied to channel c alone, not through ApplyToGang.
  m_editor.ApplyWord({Param::OutputDelay, c}, code);
  UpdateStrip(c);
  PushTexts();
}

void OutputStrips::OnMuteClicked(int c) {
  if (!ValidChannel(c)) return;
  // Any nonzero mute toggles to 0, and 0 toggles to 1. The new value itself is passed as the
  // amount.
  const int mute = m_state.outputs[c].mute != 0 ? 0 : 1;
  // A refused gang change reaches neither the records nor the processor.
  ApplyToGang(c, Param::OutputMute, mute);
}

void OutputStrips::OnPhaseClicked(int c) {
  if (!ValidChannel(c)) return;
  const int phase = m_state.outputs[c].phase != 0 ? 0 : 1;
  // A gang lookup error is reported here, and the phase is then left unchanged.
  if (ResolveGang(m_state.ganging, c).status == GangResolution::Status::NoGang) {
    MessageBox(GangLookupErrorText());
    return;
  }
  ApplyToGang(c, Param::OutputPhase, phase);
}

void OutputStrips::StepVolume(int c, int step) {
  if (!ValidChannel(c)) return;
  const int volume = m_state.outputs[c].volume;
  // At a limit StepAmount gives 0, so every gang member's current volume is applied again.
  ApplyToGang(c, Param::OutputVolume, StepAmount(volume, step, kOutputVolumeMin, kOutputVolumeMax));
}

void OutputStrips::StepDelayMs(int c, int step) {
  if (!ValidChannel(c)) return;
  const int delay = m_state.outputs[c].delay;
  ApplyToGang(c, Param::OutputDelay, StepAmount(delay, step, OutputDelayMin(), OutputDelayMax()));
}

// ---- crossover column ------------------------------------------------------------------------

void OutputStrips::OnHpfTypeSelected(int type) {
  // An unknown type, or the type already selected, is ignored.
  if (FindPassType(type) == nullptr || type == m_state.mainPage.selectedHpfType) return;
  m_state.mainPage.selectedHpfType = type;
  // Only the column's type is stored. The host's crossover handler sends it for the selected
  // channel.
  ApplyCrossover(CrossoverFilter::Hpf, m_state.selectedChannel);
  RefreshCrossover();
  PushTexts();
}

void OutputStrips::OnLpfTypeSelected(int type) {
  if (FindPassType(type) == nullptr || type == m_state.mainPage.selectedLpfType) return;
  m_state.mainPage.selectedLpfType = type;
  ApplyCrossover(CrossoverFilter::Lpf, m_state.selectedChannel);
  RefreshCrossover();
  PushTexts();
}

void OutputStrips::OnHpfFreqEntered(int index) {
  // The entry is clamped to the column's frequency range before the gang is applied.
  ApplyFilterFreq(CrossoverFilter::Hpf, std::clamp(index, kMainHpfFreqMin, kMainHpfFreqMax));
}

void OutputStrips::OnLpfFreqEntered(int index) {
  ApplyFilterFreq(CrossoverFilter::Lpf, std::clamp(index, kMainLpfFreqMin, kMainLpfFreqMax));
}

void OutputStrips::StepHpfFreq(int step) {
  const int freq = m_state.mainPage.selectedHpfFreq;
  // A step past a limit becomes 0, so the current frequency is applied again.
  const int amount = StepAmount(freq, step, kMainHpfFreqMin, kMainHpfFreqMax);
  ApplyFilterFreq(CrossoverFilter::Hpf, AddLimited(freq, amount, kMainHpfFreqMin, kMainHpfFreqMax));
}

void OutputStrips::StepLpfFreq(int step) {
  const int freq = m_state.mainPage.selectedLpfFreq;
  const int amount = StepAmount(freq, step, kMainLpfFreqMin, kMainLpfFreqMax);
  ApplyFilterFreq(CrossoverFilter::Lpf, AddLimited(freq, amount, kMainLpfFreqMin, kMainLpfFreqMax));
}

void OutputStrips::StoreFilterFreq(const ParamRef& ref, int freq) {
  // The crossover that follows sends the filter, its type taken from the column.
  const PassFilter& now = *FilterField(m_state, ref);
  m_editor.Apply(m_editor.Change(ref, FilterValue({now.type, freq}), EditSend::None));
}

// Returns false when nothing was applied: on a gang error, or when neither an output nor the
// microphone is selected.
bool OutputStrips::ApplyFilterFreq(CrossoverFilter filter, int index) {
  EditScope scope(&m_editor);
  const bool high = filter == CrossoverFilter::Hpf;
  MainPageRecord& main = m_state.mainPage;
  int32_t& selected = high ? main.selectedHpfFreq : main.selectedLpfFreq;
  const int s = m_state.selectedChannel;
  if (ValidChannel(s)) {
    // The gang moves by the difference from the column's value, not from each channel's own
    // frequency. With the column at 20 and an entry of 25, every member's frequency goes up by 5,
    // each limited separately.
    if (!ApplyToGang(s, high ? Param::OutputHpf : Param::OutputLpf, Difference(index, selected)))
      return false;
    // The column value changes only after the gang accepted the edit.
    selected = index;
  } else if (s == kMicSelected) {
    // The microphone has no gang: its own filter takes the frequency and is sent, as its type
    // list already does.
    StoreFilterFreq({high ? Param::MicHpf : Param::MicLpf}, index);
    selected = index;
    ApplyCrossover(filter, s);
  } else {
    // Neither an output nor the microphone is selected, so nothing is stored or redrawn.
    return false;
  }
  RefreshCrossover();
  PushTexts();
  return true;
}

// ---- ganging ---------------------------------------------------------------------------------

bool OutputStrips::ApplyToGang(int c, Param item, int amount) {
  // The gang status decides the targets. Disabled edits channel c alone, NoGang shows a message
  // and edits nothing, and Ganged edits every member channel.
  const GangResolution gang = ResolveGang(m_state.ganging, c);
  // Every channel of the gang, crossovers included, is one edit.
  EditScope scope(&m_editor);
  EditGroup group;
  switch (gang.status) {
    case GangResolution::Status::Disabled:
      ApplyToChannel(c, item, amount, true, group);
      break;
    case GangResolution::Status::NoGang:
      MessageBox(GangLookupErrorText());
      return false;
    case GangResolution::Status::Ganged:
      for (int j = 0; j < kOutputCount; ++j) {
        // Only the channel the user touched gets sendsFrame true.
        if (gang.Contains(j)) ApplyToChannel(j, item, amount, j == c, group);
      }
      break;
  }
  // Filter changes never enter the group: StoreFilterFreq applies them directly inside the open
  // scope. For a filter edit the group stays empty.
  if (!group.Empty()) m_editor.Apply(group);
  // Every strip is rebuilt, since any gang member may have changed.
  for (int j = 0; j < kOutputCount; ++j) UpdateStrip(j);
  PushTexts();
  return true;
}

void OutputStrips::ApplyToChannel(int j, Param item, int amount, bool sendsFrame,
                                  EditGroup& group) {
  // An invalid channel adds nothing to the group.
  if (!ValidChannel(j)) return;
  const OutChannelRecord& out = m_state.outputs[j];
  switch (item) {
    case Param::OutputVolume:
      group.edits.push_back(
          m_editor.ChangeWord({Param::OutputVolume, j},
                              AddLimited(out.volume, amount, kOutputVolumeMin, kOutputVolumeMax)));
      break;
    case Param::OutputHpf:
      // Each member's own filter frequency is shifted and limited, and its crossover is then
      // requested.
      StoreFilterFreq({Param::OutputHpf, j},
                      AddLimited(out.hpf.freq, amount, kMainHpfFreqMin, kMainHpfFreqMax));
      ApplyCrossover(CrossoverFilter::Hpf, j);
      break;
    case Param::OutputLpf:
      StoreFilterFreq({Param::OutputLpf, j},
                      AddLimited(out.lpf.freq, amount, kMainLpfFreqMin, kMainLpfFreqMax));
      ApplyCrossover(CrossoverFilter::Lpf, j);
      break;
    case Param::OutputDelay:
      group.edits.push_back(
          m_editor.ChangeWord({Param::OutputDelay, j},
                              AddLimited(out.delay, amount, OutputDelayMin(), OutputDelayMax())));
      break;
    case Param::OutputPhase:
    // For phase and mute the amount is the new value (0 or 1), not a difference.
    case Param::OutputMute:
      // Only the channel the user changed is sent; the processor copies it to its gang.
      group.edits.push_back(m_editor.ChangeWord(
          {item == Param::OutputPhase ? Param::OutputPhase : Param::OutputMute, j}, amount,
          sendsFrame ? EditSend::Queue : EditSend::None));
      break;
    default:
      // Any other parameter adds no edit.
      return;
  }
}

void OutputStrips::ApplyCrossover(CrossoverFilter filter, int channel) {
  emit applyCrossover(filter, channel);
}

// ---- views -----------------------------------------------------------------------------------

void OutputStrips::Refresh() {
  for (int c = 0; c < kOutputCount; ++c) UpdateStrip(c);
  RefreshCrossover();
}

void OutputStrips::RefreshCrossover() {
  const MainPageRecord& main = m_state.mainPage;
  m_crossover.hpfTypeIndex = PassTypeIndex(main.selectedHpfType);
  m_crossover.lpfTypeIndex = PassTypeIndex(main.selectedLpfType);
  m_crossover.hpfFreqText = FormatFreq(main.selectedHpfFreq);
  m_crossover.lpfFreqText = FormatFreq(main.selectedLpfFreq);
}

const OutputStripView& OutputStrips::Strip(int c) const {
  // A channel outside the range reads the nearest end strip.
  return m_strips[std::clamp(c, 0, kOutputCount - 1)];
}

void OutputStrips::UpdateStrip(int c) {
  const OutChannelRecord& out = m_state.outputs[c];
  OutputStripView& v = m_strips[c];
  const int volume = out.volume;
  v.volumeText = FormatVolume(volume);
  // A received volume outside the limits parks the fader at an end, while the text shows the raw
  // value.
  v.faderPos = kOutputFaderSum - std::clamp(volume, kOutputVolumeMin, kOutputVolumeMax);
  v.delayMsText = FormatDelayMs(out.delay);
  v.delayMetresText = FormatDelayMetres(out.delay);
  v.muted = out.mute != 0;
  v.inverted = out.phase != 0;
  v.phaseText = v.inverted ? kPhaseInvertedText : kPhaseNormalText;
}

void OutputStrips::PushTexts() {
  emit textsChanged();
}

void OutputStrips::MessageBox(const std::string& text) {
  emit messageBox(text);
}

}  // namespace vemora
