/*
 * Builds the microphone page on the shared band logic, configured for the microphone band
 * parameter, and forwards that logic's signals unchanged. It also assembles the paced re-send of
 * the microphone record.
 */
#include "pages/mic_page.h"

namespace vemora {

namespace {

EqBandsConfig MicBandsConfig() {
  EqBandsConfig config;
  config.bandParam = Param::MicBand;
  config.bandCount = kMicBandCount;
  config.resetQ = kMicResetQ;
  config.resetFreq = MicBandResetFreq;
  return config;
}

}  // namespace

int MicBandResetFreq(int band) {
  // Gives a frequency index, not hertz. Band 0 gets 100 and band 10 gets 550.
  return 100 + 45 * band;
}

MicPage::MicPage(SetupEditor& editor) : m_state(editor.State()), m_bands(MicBandsConfig(), editor) {
  // Binding the microphone filters lets the plot's total curve include them.
  m_bands.BindPassFilters({Param::MicHpf}, {Param::MicLpf});
  connect(&m_bands, &EqBands::textsChanged, this, &MicPage::textsChanged);
  connect(&m_bands, &EqBands::bandSelected, this, &MicPage::bandSelected);
  connect(&m_bands, &EqBands::curvesChanged, this, &MicPage::curvesChanged);
}

void MicPage::RecomputeCurves() {
  m_bands.RecomputeAll();
  emit curvesChanged();
}

PacedSequence MicPage::BuildSendAllSequence() const {
  const MicRecord& r = m_state.mic;
  PacedSequence seq;
  // The bands go first, each queued rather than sent at once.
  m_bands.AppendSendAll(seq, SendMode::Queue);
  const ParamShape kLong = ParamShape::Long;
  seq.Param(kPacedStepMs, SendMode::Queue, {Param::MicPhase}, WordValue(r.phase), kLong);
  seq.Param(kPacedStepMs, SendMode::Queue, {Param::Feedback}, WordValue(r.feedback), kLong);
  seq.Param(kPacedStepMs, SendMode::Queue, {Param::NoiseGate}, WordValue(r.noiseGate), kLong);
  seq.Param(kPacedStepMs, SendMode::Queue, {Param::MicEffectLevel}, WordValue(r.effectVolume),
            kLong);
  // The sequence ends with one more step gap after the last parameter.
  seq.Pause(kPacedStepMs);
  return seq;
}

}  // namespace vemora
