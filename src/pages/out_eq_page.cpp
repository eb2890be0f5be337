#include "pages/out_eq_page.h"

#include <algorithm>

#include "model/values.h"

namespace vemora {
namespace {

constexpr int kBandFreqMax = 772;
constexpr int kQIndexMax = 105;
constexpr int kResetQ = 38;
constexpr int kFlatGain = 120;
constexpr int kNegativeGainReplacement = 100;  // -2.0 dB, what an unreadable entry yields

bool IsFlatType(int type) {
  return type == kPass || type == kNoch;
}

int Byte(int value) {
  return value & 0xFF;
}

}  // namespace

OutEqPage::OutEqPage(int channel, OutChannelRecord& record, CommandSink& sink)
    : m_channel(channel), m_record(record), m_sink(sink) {
  m_responses.BindBands(m_record.bands.data(), kOutputBandCount);
  m_responses.BindPassFilters(&m_record.hpf, &m_record.lpf);
  for (int b = 0; b < kOutputBandCount; ++b) UpdateView(b);
}

// ---- band edits ------------------------------------------------------------------------------

bool OutEqPage::OnTypeChanged(int band, int type) {
  if (!ValidBand(band) || BandTypeLabel(type) == nullptr) return false;
  PeqBand& rec = m_record.bands[band];
  if (rec.type == type) return false;
  ApplyBandTypeChange(rec, type);
  CommitBand(band);
  return true;
}

bool OutEqPage::OnFreqEntered(int band, int index) {
  if (!ValidBand(band)) return false;
  index = std::min(NormaliseEnteredFreq(index), kBandFreqMax);
  PeqBand& rec = m_record.bands[band];
  if (index == rec.freq) {
    PushTexts(band);
    return false;
  }
  rec.freq = index;
  CommitBand(band);
  return true;
}

bool OutEqPage::OnQEntered(int band, int index) {
  if (!ValidBand(band)) return false;
  PeqBand& rec = m_record.bands[band];
  // The equality test comes before the shelf limit, as the entry always did.
  index = std::clamp(index, 0, kQIndexMax);
  if (index == rec.q) {
    PushTexts(band);
    return false;
  }
  rec.q = NormaliseEnteredQ(index, rec.type);
  CommitBand(band);
  return true;
}

bool OutEqPage::OnGainEntered(int band, int gain) {
  if (!ValidBand(band)) return false;
  PeqBand& rec = m_record.bands[band];
  if (IsFlatType(rec.type)) {
    PushTexts(band);
    return false;
  }
  if (gain < 0) gain = kNegativeGainReplacement;
  if (gain == rec.gain) {
    PushTexts(band);
    return false;
  }
  rec.gain = NormaliseEnteredGain(gain, rec.type);
  CommitBand(band);
  return true;
}

bool OutEqPage::OnGainSlider(int band, int position) {
  if (!ValidBand(band)) return false;
  m_record.bands[band].gain = kGainSliderMax - std::clamp(position, 0, kGainSliderMax);
  CommitBand(band);
  return true;
}

bool OutEqPage::StepFocusedValue(Field field, int band, bool up) {
  if (!ValidBand(band)) return false;
  PeqBand& rec = m_record.bands[band];
  const int dir = up ? 1 : -1;
  switch (field) {
    case Field::Freq:
      rec.freq = StepBandFreq(rec.freq, dir);
      break;
    case Field::Q:
      rec.q = StepBandQ(rec.q, rec.type, dir);
      break;
    case Field::Gain:
      rec.gain = StepBandGain(rec.gain, rec.type, dir);
      break;
  }
  CommitBand(band);
  return true;
}

void OutEqPage::SelectBand(int band) {
  if (!ValidBand(band) || band == m_currentBand) return;
  m_currentBand = band;
  if (m_callbacks.bandSelected) m_callbacks.bandSelected(band);
}

// ---- plot drags ------------------------------------------------------------------------------

void OutEqPage::OnPlotBandMoved(int band) {
  if (!ValidBand(band)) return;
  RecomputeBand(band);  // nothing left to do when the plot shares the page's curves
  const PeqBand& rec = m_record.bands[band];
  if (band != m_lastBand || rec.freq != m_lastFreq || rec.gain != m_lastGain) SendBand(band);
  Notify(kItemBandFirst + band, 0);
  m_lastFreq = rec.freq;
  m_lastGain = rec.gain;
  m_lastBand = band;
}

void OutEqPage::OnPlotBandQChanged(int band) {
  if (!ValidBand(band)) return;
  RecomputeBand(band);
  const PeqBand& rec = m_record.bands[band];
  if (band != m_lastBand || rec.q != m_lastQ) SendBand(band);
  Notify(kItemBandFirst + band, 0);
  m_lastQ = rec.q;
}

void OutEqPage::RefreshBand(int band) {
  if (!ValidBand(band)) return;
  PushTexts(band);
}

// ---- whole page ------------------------------------------------------------------------------

void OutEqPage::ResetEq() {
  for (int b = 0; b < kOutputBandCount; ++b) {
    m_record.bands[b] = PeqBand{1, kPeak, kResetQ, OutputBandInitialFreq(b), kFlatGain};
  }
  for (int b = 0; b < kOutputBandCount; ++b) {
    SendBand(b);
    m_responses.RecomputeBand(b);
    Notify(kItemBandFirst + b, 0);
  }
  CurvesChanged();
  RefreshControls();
}

void OutEqPage::SetHpf(const PassFilter& filter) {
  m_record.hpf = filter;
  m_sink.SendLongCommand4(OutputHpfCode(m_channel), filter.type, filter.freq, 0, 0);
  RecomputeItemCurve(kItemHpf);
  Notify(kItemHpf, 0);
}

void OutEqPage::SetLpf(const PassFilter& filter) {
  m_record.lpf = filter;
  m_sink.SendLongCommand4(OutputLpfCode(m_channel), filter.type, filter.freq, 0, 0);
  RecomputeItemCurve(kItemLpf);
  Notify(kItemLpf, 0);
}

void OutEqPage::RefreshControls() {
  for (int b = 0; b < kOutputBandCount; ++b) UpdateView(b);
  if (m_callbacks.textsChanged) m_callbacks.textsChanged(-1);
}

void OutEqPage::RecomputeCurves() {
  // The record was rewritten from outside (sync, import, copy): the next drag sends afresh.
  ForgetLastSent();
  m_responses.RecomputeAll();
  CurvesChanged();
}

void OutEqPage::RecomputeItemCurve(int item) {
  if (item == kItemHpf) {
    m_responses.RecomputeHighPass();
  } else if (item == kItemLpf) {
    m_responses.RecomputeLowPass();
  } else if (item >= kItemBandFirst && item < kItemBandFirst + kOutputBandCount) {
    // A ganged channel's band changed without a frame of this channel.
    if (item - kItemBandFirst == m_lastBand) ForgetLastSent();
    m_responses.RecomputeBand(item - kItemBandFirst);
  } else {
    return;
  }
  CurvesChanged();
}

const OutEqBandView& OutEqPage::BandView(int band) const {
  return m_views[std::clamp(band, 0, kOutputBandCount - 1)];
}

OutEqHandle OutEqPage::BandHandle(int band) const {
  return m_responses.Handle(std::clamp(band, 0, kOutputBandCount - 1));
}

const Curve& OutEqPage::BandCurve(int band) const {
  return m_responses.BandCurve(std::clamp(band, 0, kOutputBandCount - 1));
}

// ---- paced re-send ---------------------------------------------------------------------------

OutEqPage::MixFrame OutEqPage::FirstMixFrame() const {
  const auto& m = m_record.mix;
  return MixFrame{OutputMixFirstCode(m_channel),
                  0,
                  Byte(m[kMixFL]) * 256 + Byte(m[kMixFR]),
                  Byte(m[kMixSUB]) * 256 + Byte(m[kMixCEN]),
                  Byte(m[kMixRL]) * 256 + Byte(m[kMixRR]),
                  Byte(m[kMixEffL]) * 256 + Byte(m[kMixEffR]),
                  Byte(m[kMixMicDL])};
}

OutEqPage::MixFrame OutEqPage::SecondMixFrame() const {
  const auto& m = m_record.mix;
  return MixFrame{OutputMixSecondCode(m_channel),
                  Byte(m[kMixAux8]),
                  Byte(m[kMixAux1]) * 256 + Byte(m[kMixAux2]),
                  Byte(m[kMixAux3]) * 256 + Byte(m[kMixAux4]),
                  Byte(m[kMixAux5]) * 256 + Byte(m[kMixAux6]),
                  Byte(m[kMixBtL]) * 256 + Byte(m[kMixBtR]),
                  Byte(m[kMixAux7])};
}

PacedSequence OutEqPage::BuildSendAllSequence() const {
  const int c = m_channel;
  const OutChannelRecord& r = m_record;
  PacedSequence seq;
  for (int b = 0; b < kOutputBandCount; ++b) {
    const PeqBand& band = r.bands[b];
    // Flag 1 whatever the enable holds: the processor gets every band switched on.
    seq.Long(kPacedStepMs, SendMode::Now, OutputBandCode(c, b), 1, band.type, band.q, band.gain,
             band.freq, 0);
  }
  seq.Long4(kPacedStepMs, SendMode::Now, OutputVolumeCode(c), r.volume, 0, 0, 0);
  seq.Long4(kPacedStepMs, SendMode::Now, OutputDelayCode(c), r.delay, 0, 0, 0);
  seq.Long4(kPacedStepMs, SendMode::Now, OutputHpfCode(c), r.hpf.type, r.hpf.freq, 0, 0);
  seq.Long4(kPacedStepMs, SendMode::Now, OutputLpfCode(c), r.lpf.type, r.lpf.freq, 0, 0);
  seq.Long4(kPacedStepMs, SendMode::Now, OutputPhaseCode(c), r.phase, 0, 0, 0);
  const MixFrame first = FirstMixFrame();
  const MixFrame second = SecondMixFrame();
  seq.Long(kPacedStepMs, SendMode::Queue, first.code, first.flag, first.word1, first.word2,
           first.word3, first.word4, first.extra);
  seq.Long(kPacedStepMs, SendMode::Queue, second.code, second.flag, second.word1, second.word2,
           second.word3, second.word4, second.extra);
  seq.Pause(kPacedStepMs);
  return seq;
}

bool OutEqPage::SendAllPaced(PacedExecutor& executor, PacedExecutor::DoneFn onDone) {
  return executor.Start(BuildSendAllSequence(), std::move(onDone));
}

// ---- helpers ---------------------------------------------------------------------------------

void OutEqPage::SendBand(int band) {
  const PeqBand& rec = m_record.bands[band];
  m_sink.SendLongCommand(OutputBandCode(m_channel, band), rec.enable, rec.type, rec.q, rec.gain,
                         rec.freq, 0);
  // Drags compare with the last band frame sent, whichever control sent it.
  m_lastBand = band;
  m_lastQ = rec.q;
  m_lastFreq = rec.freq;
  m_lastGain = rec.gain;
}

void OutEqPage::ForgetLastSent() {
  m_lastBand = -1;
}

void OutEqPage::CommitBand(int band) {
  SendBand(band);
  SelectBand(band);
  RecomputeBand(band);
  PushTexts(band);
  Notify(kItemBandFirst + band, 0);
}

void OutEqPage::RecomputeBand(int band) {
  m_responses.RecomputeBand(band);
  CurvesChanged();
}

void OutEqPage::CurvesChanged() {
  if (m_callbacks.curvesChanged) m_callbacks.curvesChanged();
}

void OutEqPage::UpdateView(int band) {
  const PeqBand& rec = m_record.bands[band];
  OutEqBandView& v = m_views[band];
  v.typeIndex = BandTypeLabel(rec.type) != nullptr ? rec.type : -1;
  v.freqText = FormatFreq(rec.freq);
  v.qText = FormatQ(rec.q);
  v.gainText = FormatGain(rec.gain);
  v.sliderPos = std::clamp(kGainSliderMax - rec.gain, 0, kGainSliderMax);
  v.gainEnabled = !IsFlatType(rec.type);
}

void OutEqPage::PushTexts(int band) {
  UpdateView(band);
  if (m_callbacks.textsChanged) m_callbacks.textsChanged(band);
}

void OutEqPage::Notify(int item, int value) {
  if (m_notify) m_notify(m_channel, item, value);
}

}  // namespace vemora
