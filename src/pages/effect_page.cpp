/*
 * Shared logic of the echo and reverb pages, which differ only in the configuration built by
 * EchoConfig and ReverbConfig. Each page keeps a reference to its low-pass record in the editor's
 * state, an EqBands for its bands, and cached views of its raw parameters. Gestures apply values
 * through the SetupEditor. Bindings made in the constructor redraw views and emit signals after
 * any change to those values, so undo, import or sync reach the page the same way a gesture does.
 * BuildSendAllSequence turns the stored values into a paced re-send.
 */
#include "pages/effect_page.h"

#include <algorithm>

#include "model/setup.h"
#include "model/state_fields.h"
#include "model/values.h"

namespace vemora {

namespace {

// Takes the band family and reset-frequency function from the page config; band count and reset Q
// are the same for both pages.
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
  c.sliderMin.assign(kEchoParamCount, 0);
  c.sendAllOrder = {kEchoLeftPreGain, kEchoLeftPreTime,  kEchoLeftGain,     kEchoLeftTime,
                    kEchoLeftRepeat,  kEchoRightPreGain, kEchoRightPreTime, kEchoRightGain,
                    kEchoRightTime,   kEchoRightRepeat};
  // The echo's re-send ends with one paced step of pause, the reverb's with two.
  c.sendAllFinalPauseMs = kPacedStepMs;
  return c;
}

EffectPageConfig ReverbConfig() {
  EffectPageConfig c;
  c.bandParam = Param::ReverbBand;
  c.lpfParam = Param::ReverbLpf;
  c.valueParam = Param::ReverbParam;
  c.resetFreq = ReverbBandResetFreq;
  // The size of sliderMin sets ParamCount, so the reverb page shows and binds only its commanded
  // parameters.
  c.sliderMin.assign(kReverbCommandedParamCount, 0);
  // The diffuser sliders start at 20 while their entries go down to 0.
  for (int i : {kReverbEarlyDiffuser, kReverbDecayDiffuser}) c.sliderMin[i] = 20;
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

// Members initialize in declaration order, so m_config already holds the moved config when m_lpf
// and m_bands read it.
EffectPage::EffectPage(EffectPageConfig config, SetupEditor& editor)
    : m_config(std::move(config)),
      m_editor(editor),
      m_lpf(*FilterField(editor.State(), ParamRef{m_config.lpfParam})),
      m_bands(EffectBandsConfig(m_config), editor) {
  m_bands.Responses().BindPassFilters(nullptr, &m_lpf);
  // The views must be sized before UpdateParamView, which indexes them without a bounds check.
  m_paramViews.resize(m_config.sliderMin.size());
  for (int i = 0; i < ParamCount(); ++i) UpdateParamView(i);
  UpdateLpfView();
  connect(&m_bands, &EqBands::textsChanged, this, &EffectPage::textsChanged);
  connect(&m_bands, &EqBands::bandSelected, this, &EffectPage::bandSelected);
  connect(&m_bands, &EqBands::curvesChanged, this, &EffectPage::curvesChanged);
  // Marks the current low-pass as drawn so the binding below can tell a new filter from one
  // already shown.
  m_drawnLpf = m_lpf;
  // What the page shows follows the setup, whoever changed it.
  for (int i = 0; i < ParamCount(); ++i) {
    editor.Bindings().Bind(this, ParamRef{m_config.valueParam, i}, [this, i](const SetupChange&) {
      // A redraw signal goes out only when the text or slider position actually changed.
      const EffectParamView before = m_paramViews[static_cast<std::size_t>(i)];
      UpdateParamView(i);
      if (m_paramViews[static_cast<std::size_t>(i)] != before) emit paramChanged(i);
    });
  }
  editor.Bindings().Bind(this, ParamRef{m_config.lpfParam}, [this](const SetupChange&) {
    // Redraws only a low-pass not yet drawn, such as one set by undo or import.
    if (m_lpf != m_drawnLpf) LpfCommitted();
  });
}

EffectParamRange EffectPage::Range(int index) const {
  if (!ValidParam(index)) return EffectParamRange{};
  return EffectParamRange{ValueParamRange(ParamRef{m_config.valueParam, index}).hi,
                          m_config.sliderMin[static_cast<std::size_t>(index)]};
}

int EffectPage::Value(int index) const {
  if (!ValidParam(index)) return 0;
  return m_editor.Word(ParamRef{m_config.valueParam, index});
}

// ---- parameters ------------------------------------------------------------------------------

void EffectPage::OnParamSlider(int index, int position) {
  if (!ValidParam(index)) return;
  const EffectParamRange r = Range(index);
  // Clamping to the slider range means, for example, that position 5 on a reverb diffuser (slider
  // minimum 20) stores and sends 20.
  StoreAndSendParam(index, std::clamp(position, r.sliderMin, r.max));
}

void EffectPage::OnParamEntered(int index, int value) {
  if (!ValidParam(index)) return;
  // The entry limits what it stores; a text that was no number counts as 0.
  StoreAndSendParam(index, value < 0 ? 0 : std::min(value, Range(index).max));
}

void EffectPage::StepParam(int index, bool up) {
  if (!ValidParam(index)) return;
  // Steps move within 0..max, not the slider range; at max, an up step sends max again.
  StoreAndSendParam(index, std::clamp(Value(index) + (up ? 1 : -1), 0, Range(index).max));
}

void EffectPage::StoreAndSendParam(int index, int value) {
  const EffectParamView before = m_paramViews[static_cast<std::size_t>(index)];
  m_editor.ApplyWord(ParamRef{m_config.valueParam, index}, value);
  // The binding has redrawn a changed value; an unchanged one still puts the entry's text back.
  if (m_paramViews[static_cast<std::size_t>(index)] != before) return;
  UpdateParamView(index);
  emit paramChanged(index);
}

// ---- low-pass --------------------------------------------------------------------------------

bool EffectPage::OnLpfTypeChanged(int type) {
  // An unknown type or the current type sends nothing and leaves the frequency as it is.
  if (FindPassType(type) == nullptr || type == m_lpf.type) return false;
  ApplyLpf(PassFilter{type, m_lpf.freq});
  LpfCommitted();
  return true;
}

bool EffectPage::OnLpfFreqEntered(int index) {
  // An entry equal to the stored frequency sends nothing but redraws the row, so the entry shows
  // the stored text again.
  index = std::clamp(index, kEffectLpfFreqMin, kEffectLpfFreqMax);
  if (index == m_lpf.freq) {
    UpdateLpfView();
    emit lpfChanged();
    return false;
  }
  ApplyLpf(PassFilter{m_lpf.type, index});
  LpfCommitted();
  return true;
}

void EffectPage::StepLpfFreq(bool up) {
  // Unlike an entry, a step does not check for an unchanged frequency, so it always applies and
  // redraws.
  ApplyLpf(PassFilter{m_lpf.type, StepLowPassFreq(m_lpf.freq, up ? 1 : -1)});
  LpfCommitted();
}

void EffectPage::LpfCommitted() {
  // The filter counts as drawn from here on, so the binding skips it.
  m_drawnLpf = m_lpf;
  Responses().RecomputeLowPass();
  UpdateLpfView();
  emit lpfChanged();
  emit curvesChanged();
}

void EffectPage::ApplyLpf(const PassFilter& next) {
  m_editor.Apply(m_editor.Change(ParamRef{m_config.lpfParam}, FilterValue(next)));
}

// ---- whole page ------------------------------------------------------------------------------

void EffectPage::RefreshControls() {
  m_bands.RefreshViews();
  for (int i = 0; i < ParamCount(); ++i) UpdateParamView(i);
  UpdateLpfView();
  // Index -1 tells listeners that every parameter's view changed.
  emit paramChanged(-1);
  emit lpfChanged();
}

void EffectPage::RecomputeCurves() {
  m_bands.RecomputeAll();
  emit curvesChanged();
}

const EffectParamView& EffectPage::ParamView(int index) const {
  static const EffectParamView kNone;
  // An out-of-range index gets one shared empty view.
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
  // The frequency index is clamped before formatting, so a record value outside the table still
  // gives a text.
  m_lpfView.freqText = FormatFreq(std::clamp(m_lpf.freq, 0, kFreqCount - 1));
}

PacedSequence EffectPage::BuildSendAllSequence() const {
  PacedSequence seq;
  // The bands go first and are sent at once; the low-pass filter is never part of this sequence.
  m_bands.AppendSendAll(seq, SendMode::Now);
  for (int index : m_config.sendAllOrder) {
    // Each value is read from the editor's setup at build time and queued one paced step after the
    // last.
    seq.Param(kPacedStepMs, SendMode::Queue, {m_config.valueParam, index}, WordValue(Value(index)));
  }
  seq.Pause(m_config.sendAllFinalPauseMs);
  return seq;
}

// ---- the two pages ---------------------------------------------------------------------------

EchoPage::EchoPage(SetupEditor& editor)
    : EffectPage(EchoConfig(), editor), m_record(editor.State().echo) {}

ReverbPage::ReverbPage(SetupEditor& editor)
    : EffectPage(ReverbConfig(), editor), m_record(editor.State().reverb) {}

}  // namespace vemora
