#include "pages/effect_page.h"

#include <algorithm>

#include "model/state_fields.h"
#include "model/values.h"

namespace vemora {

namespace {

EqBandsConfig EffectBandsConfig(const EffectPageConfig& config) {
  EqBandsConfig bands;
  bands.bandParam = config.bandParam;
  bands.bandCount = kEffectBandCount;
  bands.resetQ = kEffectResetQ;
  bands.resetFreq = config.resetFreq;
  return bands;
}

EffectPageConfig EchoConfig() {
  EffectPageConfig c;
  c.bandParam = Param::EchoBand;
  c.lpfParam = Param::EchoLpf;
  c.valueParam = Param::EchoParam;
  c.resetFreq = EchoBandResetFreq;
  c.ranges.resize(kEchoParamCount);
  for (int i : {kEchoLeftGain, kEchoRightGain, kEchoLeftPreGain, kEchoRightPreGain}) {
    c.ranges[i] = {160, 0};
  }
  for (int i : {kEchoLeftPreTime, kEchoRightPreTime}) c.ranges[i] = {600, 0};
  for (int i : {kEchoLeftTime, kEchoRightTime}) c.ranges[i] = {800, 0};
  for (int i : {kEchoLeftRepeat, kEchoRightRepeat}) c.ranges[i] = {128, 0};
  c.sendAllOrder = {kEchoLeftPreGain, kEchoLeftPreTime,  kEchoLeftGain,     kEchoLeftTime,
                    kEchoLeftRepeat,  kEchoRightPreGain, kEchoRightPreTime, kEchoRightGain,
                    kEchoRightTime,   kEchoRightRepeat};
  c.sendAllFinalPauseMs = kPacedStepMs;
  return c;
}

EffectPageConfig ReverbConfig() {
  EffectPageConfig c;
  c.bandParam = Param::ReverbBand;
  c.lpfParam = Param::ReverbLpf;
  c.valueParam = Param::ReverbParam;
  c.resetFreq = ReverbBandResetFreq;
  c.ranges.resize(kReverbCommandedParamCount);
  for (int i : {kReverbLeftPreTime, kReverbRightPreTime, kReverbDecay, kReverbDirect, kReverbWet}) {
    c.ranges[i] = {250, 0};
  }
  for (int i : {kReverbLeftPreGain, kReverbRightPreGain}) c.ranges[i] = {128, 0};
  for (int i : {kReverbColour, kReverbDamping}) c.ranges[i] = {200, 0};
  // The diffuser sliders start at 20 while their entries go down to 0.
  for (int i : {kReverbEarlyDiffuser, kReverbDecayDiffuser}) c.ranges[i] = {255, 20};
  // The direct and wet levels are not re-sent.
  c.sendAllOrder = {kReverbLeftPreTime,  kReverbLeftPreGain,   kReverbRightPreTime,
                    kReverbRightPreGain, kReverbDecay,         kReverbColour,
                    kReverbDamping,      kReverbEarlyDiffuser, kReverbDecayDiffuser};
  c.sendAllFinalPauseMs = 2 * kPacedStepMs;
  return c;
}

}  // namespace

int EchoBandResetFreq(int band) {
  return 100 + 80 * band;
}

int ReverbBandResetFreq(int band) {
  return 200 + 200 * band;
}

EffectPage::EffectPage(EffectPageConfig config, PeqBand* bands, PassFilter& lpf, ParamField field,
                       CommandSink& sink)
    : m_config(std::move(config)),
      m_lpf(lpf),
      m_field(std::move(field)),
      m_sink(sink),
      m_bands(EffectBandsConfig(m_config), bands, sink) {
  m_bands.Responses().BindPassFilters(nullptr, &m_lpf);
  m_paramViews.resize(m_config.ranges.size());
  for (int i = 0; i < ParamCount(); ++i) UpdateParamView(i);
  UpdateLpfView();
}

void EffectPage::SetCallbacks(EffectPageCallbacks callbacks) {
  m_callbacks = std::move(callbacks);
  m_bands.SetCallbacks(m_callbacks.bands);
}

EffectParamRange EffectPage::Range(int index) const {
  return ValidParam(index) ? m_config.ranges[static_cast<std::size_t>(index)] : EffectParamRange{};
}

int EffectPage::Value(int index) const {
  if (!ValidParam(index)) return 0;
  const int32_t* field = m_field(index);
  return field != nullptr ? *field : 0;
}

// ---- parameters ------------------------------------------------------------------------------

void EffectPage::OnParamSlider(int index, int position) {
  if (!ValidParam(index)) return;
  const EffectParamRange r = Range(index);
  StoreAndSendParam(index, std::clamp(position, r.sliderMin, r.max));
}

void EffectPage::OnParamEntered(int index, int value) {
  if (!ValidParam(index)) return;
  // The entry limits what it stores; a text that was no number counts as 0.
  StoreAndSendParam(index, value < 0 ? 0 : std::min(value, Range(index).max));
}

void EffectPage::StepParam(int index, bool up) {
  if (!ValidParam(index)) return;
  StoreAndSendParam(index, std::clamp(Value(index) + (up ? 1 : -1), 0, Range(index).max));
}

void EffectPage::StoreAndSendParam(int index, int value) {
  int32_t* field = m_field(index);
  if (field == nullptr) return;
  const ParamRef ref{m_config.valueParam, index};
  if (m_editor != nullptr) {
    m_editor->ApplyWord(ref, value);
  } else {
    *field = ValueParamRange(ref).Limit(value);
    m_sink.SendShortCommand(CommandCode(ref), *field);
  }
  UpdateParamView(index);
  if (m_callbacks.paramChanged) m_callbacks.paramChanged(index);
}

// ---- low-pass --------------------------------------------------------------------------------

bool EffectPage::OnLpfTypeChanged(int type) {
  if (FindPassType(type) == nullptr || type == m_lpf.type) return false;
  ApplyLpf(PassFilter{type, m_lpf.freq});
  LpfCommitted();
  return true;
}

bool EffectPage::OnLpfFreqEntered(int index) {
  index = std::clamp(index, kEffectLpfFreqMin, kEffectLpfFreqMax);
  if (index == m_lpf.freq) {
    UpdateLpfView();
    if (m_callbacks.lpfChanged) m_callbacks.lpfChanged();
    return false;
  }
  ApplyLpf(PassFilter{m_lpf.type, index});
  LpfCommitted();
  return true;
}

void EffectPage::StepLpfFreq(bool up) {
  ApplyLpf(PassFilter{m_lpf.type, StepLowPassFreq(m_lpf.freq, up ? 1 : -1)});
  LpfCommitted();
}

void EffectPage::LpfCommitted() {
  Responses().RecomputeLowPass();
  UpdateLpfView();
  if (m_callbacks.lpfChanged) m_callbacks.lpfChanged();
  if (m_callbacks.bands.curvesChanged) m_callbacks.bands.curvesChanged();
}

void EffectPage::ApplyLpf(const PassFilter& next) {
  const ParamRef ref{m_config.lpfParam};
  ParamValue value;
  value.f[kFilterType] = next.type;
  value.f[kFilterFreq] = next.freq;
  if (m_editor != nullptr) {
    m_editor->Apply(m_editor->Change(ref, value));
    return;
  }
  const ParamValue used = LimitToRange(ref, value);
  m_lpf = PassFilter{used.f[kFilterType], used.f[kFilterFreq]};
  m_sink.SendLongCommand(EncodeFilter(CommandCode(ref), m_lpf));
}

// ---- whole page ------------------------------------------------------------------------------

void EffectPage::RefreshControls() {
  m_bands.RefreshViews();
  for (int i = 0; i < ParamCount(); ++i) UpdateParamView(i);
  UpdateLpfView();
  if (m_callbacks.paramChanged) m_callbacks.paramChanged(-1);
  if (m_callbacks.lpfChanged) m_callbacks.lpfChanged();
}

void EffectPage::RecomputeCurves() {
  m_bands.RecomputeAll();
  if (m_callbacks.bands.curvesChanged) m_callbacks.bands.curvesChanged();
}

const EffectParamView& EffectPage::ParamView(int index) const {
  static const EffectParamView kNone;
  return ValidParam(index) ? m_paramViews[static_cast<std::size_t>(index)] : kNone;
}

void EffectPage::UpdateParamView(int index) {
  const EffectParamRange r = Range(index);
  const int value = Value(index);
  EffectParamView& v = m_paramViews[static_cast<std::size_t>(index)];
  v.text = FormatRaw(value);
  // A value below the slider's range parks it at its lower end.
  v.sliderPos = std::clamp(value, r.sliderMin, r.max);
}

void EffectPage::UpdateLpfView() {
  m_lpfView.typeIndex = FindPassType(m_lpf.type) != nullptr ? m_lpf.type : -1;
  m_lpfView.freqText = FormatFreq(std::clamp(m_lpf.freq, 0, kFreqCount - 1));
}

PacedSequence EffectPage::BuildSendAllSequence() const {
  PacedSequence seq;
  m_bands.AppendSendAll(seq, SendMode::Now);
  for (int index : m_config.sendAllOrder) {
    seq.Param(kPacedStepMs, SendMode::Queue, {m_config.valueParam, index}, WordValue(Value(index)));
  }
  seq.Pause(m_config.sendAllFinalPauseMs);
  return seq;
}

// ---- the two pages ---------------------------------------------------------------------------

EchoPage::EchoPage(EchoRecord& record, CommandSink& sink)
    : EffectPage(
          EchoConfig(), record.bands.data(), record.lpf,
          [&record](int index) { return EchoParamField(record, index); }, sink),
      m_record(record) {}

ReverbPage::ReverbPage(ReverbRecord& record, CommandSink& sink)
    : EffectPage(
          ReverbConfig(), record.bands.data(), record.lpf,
          [&record](int index) { return ReverbParamField(record, index); }, sink),
      m_record(record) {}

}  // namespace vemora
