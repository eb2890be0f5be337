/*
 * Wraps the shared band logic configured for one output channel and forwards every band edit and
 * plot action to it. It relays the logic's signals, and it turns each band change into
 * gangSourceEdited so the host can copy the change across the gang. Filter edits go straight
 * through the editor inside an EditScope and also emit gangSourceEdited. The paced re-send turns
 * the channel's whole record into a single sequence.
 */
#include "pages/out_eq_page.h"

#include <algorithm>

namespace vemora {

namespace {

EqBandsConfig OutputBandsConfig(int channel) {
  EqBandsConfig config;
  config.bandParam = Param::OutputBand;
  config.channel = channel;
  config.bandCount = kOutputBandCount;
  // Reset Q index for output bands; the microphone uses kMicResetQ.
  config.resetQ = 38;
  config.resetFreq = OutputBandInitialFreq;
  return config;
}

}  // namespace

// The initialisers rely on the declaration order: m_channel is clamped first, and m_record and
// m_bands both index with it.
OutEqPage::OutEqPage(int channel, SetupEditor& editor)
    : m_channel(std::clamp(channel, 0, kOutputCount - 1)),
      m_editor(editor),
      m_record(editor.State().outputs[m_channel]),
      m_bands(OutputBandsConfig(m_channel), editor) {
  // The filters are bound per channel, so the total curve includes this channel's HPF and LPF.
  m_bands.BindPassFilters({Param::OutputHpf, m_channel}, {Param::OutputLpf, m_channel});
  connect(&m_bands, &EqBands::textsChanged, this, &OutEqPage::textsChanged);
  connect(&m_bands, &EqBands::bandSelected, this, &OutEqPage::bandSelected);
  connect(&m_bands, &EqBands::curvesChanged, this, &OutEqPage::curvesChanged);
  // The band logic's bandChanged becomes a gang request that names this channel and the band.
  connect(&m_bands, &EqBands::bandChanged, this, [this](int band) {
    emit gangSourceEdited(ParamRef{Param::OutputBand, m_channel, band});
  });
}

// ---- band edits: the shared band logic -------------------------------------------------------

bool OutEqPage::OnTypeChanged(int band, int type) {
  // The band methods return the band logic's own result, so true still means the band commit ran.
  return m_bands.OnTypeChanged(band, type);
}
bool OutEqPage::OnFreqEntered(int band, int index) {
  return m_bands.OnFreqEntered(band, index);
}
bool OutEqPage::OnQEntered(int band, int index) {
  return m_bands.OnQEntered(band, index);
}
bool OutEqPage::OnGainEntered(int band, int gain) {
  return m_bands.OnGainEntered(band, gain);
}
bool OutEqPage::OnGainSlider(int band, int position) {
  return m_bands.OnGainSlider(band, position);
}
bool OutEqPage::StepFocusedValue(Field field, int band, bool up) {
  return m_bands.StepFocusedValue(field, band, up);
}
void OutEqPage::SelectBand(int band) {
  m_bands.SelectBand(band);
}
void OutEqPage::OnPlotBandMoved(int band) {
  m_bands.OnPlotBandMoved(band);
}
void OutEqPage::OnPlotBandQChanged(int band) {
  m_bands.OnPlotBandQChanged(band);
}
void OutEqPage::RefreshBand(int band) {
  m_bands.RefreshBand(band);
}
void OutEqPage::ResetEq() {
  m_bands.Reset();
}
const OutEqBandView& OutEqPage::BandView(int band) const {
  return m_bands.View(band);
}
OutEqHandle OutEqPage::BandHandle(int band) const {
  return m_bands.Handle(band);
}
const Curve& OutEqPage::BandCurve(int band) const {
  return m_bands.BandCurve(band);
}

// ---- what is particular to an output channel -------------------------------------------------

void OutEqPage::ApplyFilter(Param param, const PassFilter& filter) {
  // Opens no EditScope and emits nothing. SetHpf and SetLpf add both around it.
  m_editor.Apply(m_editor.Change(ParamRef{param, m_channel}, FilterValue(filter)));
}

void OutEqPage::SetHpf(const PassFilter& filter) {
  EditScope scope(&m_editor);
  ApplyFilter(Param::OutputHpf, filter);
  // Emitted while the scope is still open.
  emit gangSourceEdited(ParamRef{Param::OutputHpf, m_channel});
}

void OutEqPage::SetLpf(const PassFilter& filter) {
  EditScope scope(&m_editor);
  ApplyFilter(Param::OutputLpf, filter);
  emit gangSourceEdited(ParamRef{Param::OutputLpf, m_channel});
}

void OutEqPage::RefreshControls() {
  m_bands.RefreshViews();
}

void OutEqPage::RecomputeCurves() {
  m_bands.RecomputeAll();
  emit curvesChanged();
}

// ---- paced re-send ---------------------------------------------------------------------------

OutEqPage::MixFrame OutEqPage::FirstMixFrame() const {
  // Group index 0 selects the first frame's slice of the mix array; SecondMixFrame passes 1.
  return EncodeMix(OutputMixFirstCode(m_channel), 0, m_record.mix);
}

OutEqPage::MixFrame OutEqPage::SecondMixFrame() const {
  return EncodeMix(OutputMixSecondCode(m_channel), 1, m_record.mix);
}

PacedSequence OutEqPage::BuildSendAllSequence() const {
  const int c = m_channel;
  const OutChannelRecord& r = m_record;
  PacedSequence seq;
  // Flag 1 whatever the enable holds: the processor gets every band switched on.
  m_bands.AppendSendAll(seq);
  const ParamShape kLong = ParamShape::Long;
  // Volume, delay, filters and phase go out at once. Only the mix frames below are queued.
  seq.Param(kPacedStepMs, SendMode::Now, {Param::OutputVolume, c}, WordValue(r.volume), kLong);
  seq.Param(kPacedStepMs, SendMode::Now, {Param::OutputDelay, c}, WordValue(r.delay), kLong);
  seq.Param(kPacedStepMs, SendMode::Now, {Param::OutputHpf, c}, FilterValue(r.hpf), kLong);
  seq.Param(kPacedStepMs, SendMode::Now, {Param::OutputLpf, c}, FilterValue(r.lpf), kLong);
  seq.Param(kPacedStepMs, SendMode::Now, {Param::OutputPhase, c}, WordValue(r.phase), kLong);
  for (const Param mix : {Param::OutputMixFirst, Param::OutputMixSecond}) {
    ParamValue gains;
    // The second frame starts at record index kMixFirstGroupCount. FieldCount(mix) gains are
    // copied from that point into the frame's fields.
    const int first = mix == Param::OutputMixFirst ? 0 : kMixFirstGroupCount;
    for (int i = 0; i < FieldCount(mix); ++i) gains.f[i] = r.mix[first + i];
    seq.Param(kPacedStepMs, SendMode::Queue, {mix, c}, gains, kLong);
  }
  // The sequence ends with one more step gap after the last frame.
  seq.Pause(kPacedStepMs);
  return seq;
}

bool OutEqPage::SendAllPaced(PacedExecutor& executor, PacedExecutor::DoneFn onDone) {
  // Returns the executor's answer on whether the sequence started. onDone is handed over to it.
  return executor.Start(BuildSendAllSequence(), std::move(onDone));
}

}  // namespace vemora
