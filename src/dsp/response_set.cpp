/*
 * Keeps one channel's band and high/low-pass curves and their summed total, redesigning only what
 * changed. The records are bound by pointer and stay owned by the caller; each slot keeps a copy
 * of the record it was last designed from, so the Recompute calls compare against it and skip
 * unchanged records. Any real redesign rebuilds the total in dB and in plot units and bumps the
 * revision.
 */
#include "dsp/response_set.h"

#include <algorithm>
#include <cmath>

#include "model/scales.h"

namespace vemora {
namespace {

const Curve& FlatCurve() {
  // One static flat curve answers for unbound or out-of-range curves, so the returned reference
  // stays valid.
  static const Curve flat{};
  return flat;
}

ResponseHandle HandleOf(const PeqBand& rec, const Curve& level) {
  ResponseHandle h;
  // Received records may hold anything; clamp only for drawing.
  h.freqIndex = std::clamp(rec.freq, 0, kFreqCount - 1);
  // A larger Q index gives a smaller span.
  h.qSpan = kQHandleBase - std::clamp(rec.q, 0, kQCount - 1);
  // A bypassed band's curve is flat; its handle still shows its gain, so grabbing it does not
  // throw the gain away.
  const double db = rec.enable != 0 ? level[h.freqIndex] : BandLevelIfOnAt(rec, h.freqIndex);
  // dB to plot units, kept finite and within the plot's limits.
  const int lift = static_cast<int>(LimitPlotUnits(db * kPlotUnitsPerDb));
  if (IsShelf(rec.type)) {
    // Pass and notch bands keep their handle at zero lift.
    h.lift = 2 * lift;  // a shelf passes half its gain at the corner frequency
  } else if (rec.type == kPass || rec.type == kNoch) {
    h.lift = 0;
  } else {
    h.lift = lift;
  }
  return h;
}

}  // namespace

double LimitPlotUnits(double units) {
  // NaN becomes 0 so the integer cast above never sees it.
  if (std::isnan(units)) return 0.0;
  return std::clamp(units, -10000.0, 10000.0);
}

void ResponseSet::BindBands(PeqBand* bands, int count) {
  m_bands = bands;
  // A null array binds zero bands; counts are clamped to the slot array.
  m_bandCount = bands != nullptr ? std::clamp(count, 0, kMaxResponseBands) : 0;
  // Every slot is marked undesigned, even past count, so a rebind always redesigns instead of
  // matching the old copy.
  for (BandSlot& slot : m_bandSlots) {
    slot.designed = false;
    slot.handle = ResponseHandle{};
  }
  for (int b = 0; b < m_bandCount; ++b) DesignBand(b);
  RecomputeTotal();
}

void ResponseSet::BindPassFilters(const PassFilter* highPass, const PassFilter* lowPass) {
  m_highPass.record = highPass;
  // Cleared so the next DesignPass redesigns even for an equal record.
  m_highPass.designed = false;
  m_lowPass.record = lowPass;
  m_lowPass.designed = false;
  DesignPass(m_highPass);
  DesignPass(m_lowPass);
  RecomputeTotal();
}

bool ResponseSet::RecomputeBand(int band) {
  if (!ValidBand(band) || !DesignBand(band)) return false;
  RecomputeTotal();
  return true;
}

bool ResponseSet::RecomputeHighPass() {
  if (!DesignPass(m_highPass)) return false;
  RecomputeTotal();
  return true;
}

bool ResponseSet::RecomputeLowPass() {
  if (!DesignPass(m_lowPass)) return false;
  RecomputeTotal();
  return true;
}

bool ResponseSet::RecomputeAll() {
  bool designed = false;
  // The |= keeps every band and filter being checked, where || would stop at the first redesign.
  for (int b = 0; b < m_bandCount; ++b) designed |= DesignBand(b);
  designed |= DesignPass(m_highPass);
  designed |= DesignPass(m_lowPass);
  if (designed) RecomputeTotal();
  return designed;
}

const Curve& ResponseSet::BandCurve(int band) const {
  return ValidBand(band) ? m_bandSlots[band].section.Level() : FlatCurve();
}

const Curve& ResponseSet::HighPassCurve() const {
  return m_highPass.record != nullptr ? m_highPass.designer.Level() : FlatCurve();
}

const Curve& ResponseSet::LowPassCurve() const {
  return m_lowPass.record != nullptr ? m_lowPass.designer.Level() : FlatCurve();
}

ResponseHandle ResponseSet::Handle(int band) const {
  return ValidBand(band) ? m_bandSlots[band].handle : ResponseHandle{};
}

bool ResponseSet::DesignBand(int band) {
  const PeqBand& rec = m_bands[band];
  BandSlot& slot = m_bandSlots[band];
  // An equal copy means the curve and handle are current, and the total need not change.
  if (slot.designed && slot.designedFrom == rec) return false;
  slot.section.Design(rec);
  slot.designedFrom = rec;
  slot.designed = true;
  slot.handle = HandleOf(rec, slot.section.Level());
  ++m_designCount;
  return true;
}

bool ResponseSet::DesignPass(PassSlot& slot) {
  if (slot.record == nullptr) return false;
  if (slot.designed && slot.designedFrom == *slot.record) return false;
  slot.designer.Design(*slot.record);
  slot.designedFrom = *slot.record;
  slot.designed = true;
  ++m_designCount;
  return true;
}

void ResponseSet::RecomputeTotal() {
  // Levels in dB add because cascaded responses multiply; unbound pass filters add nothing.
  ClearCurve(m_total);
  for (int b = 0; b < m_bandCount; ++b) AddCurve(m_total, m_bandSlots[b].section.Level());
  if (m_highPass.record != nullptr) AddCurve(m_total, m_highPass.designer.Level());
  if (m_lowPass.record != nullptr) AddCurve(m_total, m_lowPass.designer.Level());
  for (int i = 0; i < kFreqCount; ++i) m_totalUnits[i] = m_total[i] * kPlotUnitsPerDb;
  // A new revision tells readers the total and its plot units have changed.
  ++m_revision;
}

}  // namespace vemora
