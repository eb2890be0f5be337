/*
 * Keeps an equaliser page's band columns, the band records in the editor's state and the band
 * curves in step. A control edit copies the band's record and changes one field; Commit then
 * applies it through the editor, selects the band, recomputes its curve, refreshes its view and
 * emits bandChanged. Stores that come from elsewhere reach OnBandStored through the editor's
 * bindings, and m_drawn lets it skip bands this object has already designed. m_lastSent holds the
 * last band frame sent, so a plot drag sends only when its encoded frame differs; ForgetLastSent
 * and RecomputeAll clear it after outside rewrites.
 */
#include "pages/eq_bands.h"

#include <algorithm>

#include "model/state_fields.h"
#include "model/values.h"

namespace vemora {
namespace {

// Pass and Noch bands have no gain of their own, so their gain entry and fader are refused and
// their views show the gain disabled.
bool IsFlatType(int type) {
  return type == kPass || type == kNoch;
}

}  // namespace

EqBands::EqBands(EqBandsConfig config, SetupEditor& editor)
    : m_config(std::move(config)), m_editor(editor), m_bands(BandField(editor.State(), Ref(0))) {
  // The count is clamped before anything is sized from it, so a config asking for more than
  // kMaxResponseBands sizes the views, m_drawn and the response set to that limit.
  m_config.bandCount = std::clamp(m_config.bandCount, 0, kMaxResponseBands);
  m_views.resize(static_cast<std::size_t>(m_config.bandCount));
  m_responses.BindBands(m_bands, m_config.bandCount);
  // m_drawn starts as a copy of the records, so the first store notification of an unchanged band
  // redraws nothing.
  m_drawn.assign(m_bands, m_bands + m_config.bandCount);
  for (int b = 0; b < m_config.bandCount; ++b) {
    UpdateView(b);
    // The lambda captures this and b, so a store of band b's parameter by the editor is routed to
    // OnBandStored(b).
    editor.Bindings().Bind(this, Ref(b), [this, b](const SetupChange&) { OnBandStored(b); });
  }
}

void EqBands::BindPassFilters(const ParamRef& hpf, const ParamRef& lpf) {
  PassFilter* h = FilterField(m_editor.State(), hpf);
  PassFilter* l = FilterField(m_editor.State(), lpf);
  // Both refs must resolve to filters; if either does not, nothing is bound and the members keep
  // their earlier values.
  if (h == nullptr || l == nullptr) return;
  m_hpf = h;
  m_lpf = l;
  m_drawnHpf = *h;
  m_drawnLpf = *l;
  m_responses.BindPassFilters(h, l);
  // The loop runs once for the high-pass ref and once for the low-pass ref, and the captured high
  // flag picks the pointer, the drawn copy and the recompute each binding uses.
  for (const bool high : {true, false}) {
    m_editor.Bindings().Bind(this, high ? hpf : lpf, [this, high](const SetupChange&) {
      const PassFilter& now = high ? *m_hpf : *m_lpf;
      PassFilter& drawn = high ? m_drawnHpf : m_drawnLpf;
      // A store that leaves the filter as it was last designed is ignored, so repeated stores of
      // the same value cause no recompute or redraw.
      if (now == drawn) return;
      drawn = now;
      if (high) {
        m_responses.RecomputeHighPass();
      } else {
        m_responses.RecomputeLowPass();
      }
      CurvesChanged();
    });
  }
}

void EqBands::OnBandStored(int band) {
  // This logic's own edit has drawn the band already.
  if (m_drawn[static_cast<std::size_t>(band)] == m_bands[band]) return;
  // Otherwise the change did not come through this object's commit: the curve is redesigned,
  // m_drawn updated and m_lastSent dropped if it held this band's frame.
  BandChangedElsewhere(band);
  PushTexts(band);
  CurvesChanged();
}

int EqBands::Code(int band) const {
  return CommandCode(Ref(band));
}

ParamRef EqBands::Ref(int band) const {
  // Output bands are addressed by channel and band; every other family is addressed by the band
  // alone.
  if (m_config.bandParam == Param::OutputBand) {
    return ParamRef{m_config.bandParam, m_config.channel, band};
  }
  return ParamRef{m_config.bandParam, band};
}

// ---- band edits ------------------------------------------------------------------------------

bool EqBands::OnTypeChanged(int band, int type) {
  // A type with no label is refused, as is choosing the type the band already has.
  if (!Valid(band) || BandTypeLabel(type) == nullptr) return false;
  PeqBand rec = m_bands[band];
  if (rec.type == type) return false;
  ApplyBandTypeChange(rec, type);
  Commit(band, rec);
  return true;
}

bool EqBands::OnFreqEntered(int band, int index) {
  if (!Valid(band)) return false;
  // The entered index is normalised and capped at kBandFreqMax; if the result equals the stored
  // frequency, the entry's text is restored from the record and nothing is sent.
  index = std::min(NormaliseEnteredFreq(index), kBandFreqMax);
  PeqBand rec = m_bands[band];
  if (index == rec.freq) {
    PushTexts(band);
    return false;
  }
  rec.freq = index;
  Commit(band, rec);
  return true;
}

bool EqBands::OnQEntered(int band, int index) {
  if (!Valid(band)) return false;
  PeqBand rec = m_bands[band];
  // The equality test comes before the shelf limit, as the entry always did.
  index = std::clamp(index, 0, kQMax);
  if (index == rec.q) {
    PushTexts(band);
    return false;
  }
  rec.q = NormaliseEnteredQ(index, rec.type);
  Commit(band, rec);
  return true;
}

bool EqBands::OnGainEntered(int band, int gain) {
  if (!Valid(band)) return false;
  PeqBand rec = m_bands[band];
  if (IsFlatType(rec.type)) {
    PushTexts(band);
    return false;
  }
  // Limited to the band type first, so a value that lands on the stored gain sends nothing.
  gain = NormaliseEnteredGain(gain, rec.type);
  if (gain == rec.gain) {
    PushTexts(band);
    return false;
  }
  rec.gain = gain;
  Commit(band, rec);
  return true;
}

bool EqBands::OnGainSlider(int band, int position) {
  if (!Valid(band)) return false;
  // The fader follows the gain entry: a Pass or Noch band keeps its flat gain and sends nothing.
  if (IsFlatType(m_bands[band].type)) {
    PushTexts(band);
    return false;
  }
  PeqBand rec = m_bands[band];
  // The inverse of the view's slider position: the position is clamped to 0..kGainSliderMax first,
  // so 200 stores gain 40 and 300 stores gain 0.
  rec.gain = kGainSliderMax - std::clamp(position, 0, kGainSliderMax);
  Commit(band, rec);
  return true;
}

bool EqBands::OnEnableChanged(int band, bool on) {
  if (!Valid(band)) return false;
  PeqBand rec = m_bands[band];
  const int enable = on ? 1 : 0;
  // Any non-zero byte received counts as on.
  if ((rec.enable != 0) == on) {
    PushTexts(band);
    return false;
  }
  rec.enable = enable;
  Commit(band, rec);
  return true;
}

bool EqBands::StepFocusedValue(Field field, int band, bool up) {
  if (!Valid(band)) return false;
  PeqBand rec = m_bands[band];
  const int dir = up ? 1 : -1;
  switch (field) {
    case Field::Freq:
      // Only the Q and gain steps are given the band's type, so their limits can depend on it; the
      // frequency step does not.
      rec.freq = StepBandFreq(rec.freq, dir);
      break;
    case Field::Q:
      rec.q = StepBandQ(rec.q, rec.type, dir);
      break;
    case Field::Gain:
      rec.gain = StepBandGain(rec.gain, rec.type, dir);
      break;
  }
  Commit(band, rec);
  return true;
}

void EqBands::SelectBand(int band) {
  // Reselecting the current band emits nothing, so repeated edits of one band do not signal a new
  // selection each time.
  if (!Valid(band) || band == m_currentBand) return;
  m_currentBand = band;
  emit bandSelected(band);
}

// ---- plot drags ------------------------------------------------------------------------------

void EqBands::OnPlotBandMoved(int band) {
  if (!Valid(band)) return;
  RecomputeBand(band);  // nothing left to do when the plot shares the page's curves
  // The whole frame is compared, so a drag that only switches a band on still goes out.
  if (m_lastSent != EncodeBand(Code(band), m_bands[band])) ApplyBand(band, m_bands[band]);
  emit bandChanged(band);
}

void EqBands::OnPlotBandProposed(int band, const PeqBand& proposed) {
  if (!Valid(band)) return;
  EditScope scope(&m_editor);
  if (m_lastSent != EncodeBand(Code(band), proposed)) ApplyBand(band, proposed);
  // Here the proposal is applied before the curve is recomputed, so the curve is designed from the
  // stored record, not from the proposal as passed.
  RecomputeBand(band);
  emit bandChanged(band);
}

void EqBands::OnPlotBandQChanged(int band) {
  // A Q drag is handled like any other move of the band.
  OnPlotBandMoved(band);
}

void EqBands::RefreshBand(int band) {
  if (!Valid(band)) return;
  PushTexts(band);
}

// ---- whole page ------------------------------------------------------------------------------

void EqBands::Reset() {
  // One edit: every band is stored, then sent in order, as the reset always did.
  EditScope scope(&m_editor);
  EditGroup group;
  for (int b = 0; b < m_config.bandCount; ++b) {
    // Without a resetFreq each band keeps its present frequency; every band comes back enabled, as
    // a peak, with resetQ and flat gain.
    const int freq = m_config.resetFreq ? m_config.resetFreq(b) : m_bands[b].freq;
    group.edits.push_back(
        m_editor.Change(Ref(b), BandValue(PeqBand{1, kPeak, m_config.resetQ, freq, kFlatGain})));
  }
  m_editor.Apply(group);
  if (m_config.bandCount > 0) {
    // With the bands sent in order, the last band's frame is the one remembered; with zero bands
    // m_lastSent is left as it was.
    m_lastSent = EncodeBand(Code(m_config.bandCount - 1), m_bands[m_config.bandCount - 1]);
  }
  for (int b = 0; b < m_config.bandCount; ++b) {
    m_responses.RecomputeBand(b);
    emit bandChanged(b);
  }
  // curvesChanged is emitted once after the loop rather than per band, as RecomputeBand would do.
  CurvesChanged();
  RefreshViews();
}

void EqBands::RefreshViews() {
  for (int b = 0; b < m_config.bandCount; ++b) UpdateView(b);
  emit textsChanged(-1);
}

void EqBands::RecomputeAll() {
  ForgetLastSent();
  m_responses.RecomputeAll();
  // The drawn copies are retaken from the records, so later store notifications carrying these
  // same values redraw nothing.
  m_drawn.assign(m_bands, m_bands + m_config.bandCount);
  if (m_hpf != nullptr) m_drawnHpf = *m_hpf;
  if (m_lpf != nullptr) m_drawnLpf = *m_lpf;
}

void EqBands::BandChangedElsewhere(int band) {
  if (!Valid(band)) return;
  // Only a remembered frame of this band is forgotten; a frame of another band still suppresses an
  // identical drag send.
  if (m_lastSent && m_lastSent->code == Code(band)) ForgetLastSent();
  m_responses.RecomputeBand(band);
  m_drawn[static_cast<std::size_t>(band)] = m_bands[band];
}

const EqBandView& EqBands::View(int band) const {
  static const EqBandView kNone;
  // With no bands there is no index to clamp to, so a shared default view is returned; otherwise
  // out-of-range bands are clamped, e.g. -3 reads band 0 and 12 of 8 reads band 7.
  if (m_views.empty()) return kNone;
  return m_views[static_cast<std::size_t>(std::clamp(band, 0, m_config.bandCount - 1))];
}

ResponseHandle EqBands::Handle(int band) const {
  // std::max keeps the upper bound at 0 when there are no bands, so std::clamp is never given a
  // high below its low.
  return m_responses.Handle(std::clamp(band, 0, std::max(0, m_config.bandCount - 1)));
}

const Curve& EqBands::BandCurve(int band) const {
  return m_responses.BandCurve(std::clamp(band, 0, std::max(0, m_config.bandCount - 1)));
}

void EqBands::AppendSendAll(PacedSequence& seq, SendMode mode) const {
  for (int b = 0; b < m_config.bandCount; ++b) {
    // As the record holds it: a bypassed band stays bypassed in the processor, as it shows.
    seq.Param(kPacedStepMs, mode, Ref(b), BandValue(m_bands[b]));
  }
}

// ---- helpers ---------------------------------------------------------------------------------

void EqBands::ApplyBand(int band, const PeqBand& next) {
  m_editor.Apply(m_editor.Change(Ref(band), BandValue(next)));
  // m_lastSent is encoded from the record after the editor applied it, so it holds the stored
  // values rather than `next` as passed.
  m_lastSent = EncodeBand(Code(band), m_bands[band]);
}

void EqBands::Commit(int band, const PeqBand& next) {
  // The gang partners' copies the notification brings join this edit.
  EditScope scope(&m_editor);
  // The apply comes first so that the select, recompute and view update all read the stored
  // record.
  ApplyBand(band, next);
  SelectBand(band);
  RecomputeBand(band);
  PushTexts(band);
  emit bandChanged(band);
}

void EqBands::RecomputeBand(int band) {
  m_responses.RecomputeBand(band);
  // Recording the designed band here is what lets OnBandStored skip the notification that this
  // object's own edit produces.
  m_drawn[static_cast<std::size_t>(band)] = m_bands[band];
  CurvesChanged();
}

void EqBands::CurvesChanged() {
  emit curvesChanged();
}

void EqBands::UpdateView(int band) {
  const PeqBand& rec = m_bands[band];
  EqBandView& v = m_views[static_cast<std::size_t>(band)];
  v.typeIndex = BandTypeLabel(rec.type) != nullptr ? rec.type : -1;
  v.freqText = FormatFreq(rec.freq);
  v.qText = FormatQ(rec.q);
  v.gainText = FormatGain(rec.gain);
  // The slider is the gain inverted and clamped: gain 40 gives position 200, and a gain above
  // kGainSliderMax gives 0.
  v.sliderPos = std::clamp(kGainSliderMax - rec.gain, 0, kGainSliderMax);
  v.gainEnabled = !IsFlatType(rec.type);
  v.bypassed = rec.enable == 0;
}

void EqBands::PushTexts(int band) {
  UpdateView(band);
  emit textsChanged(band);
}

}  // namespace vemora
