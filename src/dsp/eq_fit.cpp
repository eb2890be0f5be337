#include "dsp/eq_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/band_section.h"
#include "model/scales.h"

namespace vemora {
namespace {

constexpr double kNoFit = std::numeric_limits<double>::infinity();
// Limits are compared with this much room for rounding in the curves.
constexpr double kLimitSlackDb = 1e-6;
// A change smaller than this (in summed squared dB) is no improvement; it keeps the search from
// wandering on rounding.
constexpr double kImprovement = 1e-9;
// A band is only worth switching on when it lowers the RMS error by this much (dB): less is
// a band chasing the ripple of a measurement's interpolation.
constexpr double kWorthABandDb = 0.01;

// Effective gains in tenths of dB. A shelf's effective gain below the shelf's floor is played
// as the opposite shelf lifting by as much, with the volume lowered by it: the same curve.
constexpr int kShelfFloor = kShelfGainMin - kFlatGain;  // -60
constexpr int kPeakSpan = kFlatGain - kGainMin;         // 120
constexpr int kShelfSpan = kShelfGainMax - kFlatGain;   // 180

// The coarse search: every sixth frequency (about 1/12 octave), every fourth or fifth Q.
constexpr int kCoarseFreqStep = 6;
constexpr int kCoarsePeakQStep = 4;
constexpr int kCoarseShelfQStep = 5;
// Peaks are centred up to this many grid points outside the range.
constexpr int kPeakMargin = 20;
// The coarse shapes are taken at this gain and scaled.
constexpr int kShapeGain = 60;
// Candidates of the coarse search kept, and how many of them within the limits are polished
// exactly (a shelf steeper than Q 1 overshoots, so its cut may lift where no boost is allowed).
constexpr int kPicks = 12;
constexpr int kPolished = 3;
// Shape values (dB per dB of gain) below this do not limit a coarse candidate's gain: the
// bell's far skirts, which rounding alone moves.
constexpr double kShapeRoomFloor = 1e-3;
constexpr int kMaxRefineSteps = 200;
constexpr int kMaxPasses = 3;

struct Candidate {
  bool on = false;
  int type = kPeak;
  int freq = 0;
  int q = 0;
  int gain = 0;  // effective, tenths of dB
};

int QMaxOf(int type) {
  return IsShelf(type) ? kShelfQMax : kQMax;
}

// The band the processor gets and the volume change (tenths) it needs.
PeqBand Played(const Candidate& c, int& volume) {
  volume = 0;
  PeqBand band{1, c.type, c.q, c.freq, kFlatGain + c.gain};
  if (IsShelf(c.type) && c.gain < kShelfFloor) {
    band.type = c.type == kLosh ? kHish : kLosh;
    band.gain = kFlatGain - c.gain;
    volume = c.gain;
  }
  return band;
}

int VolumeOf(const Candidate& c) {
  int volume = 0;
  if (c.on) Played(c, volume);
  return volume;
}

void CandidateCurve(const Candidate& c, Curve& out) {
  if (!c.on) {
    ClearCurve(out);
    return;
  }
  int volume = 0;
  ComputeBandCurve(Played(c, volume), out);
  if (volume != 0) {
    const double db = volume / 10.0;
    for (int i = 1; i < kFreqCount; ++i) out[static_cast<std::size_t>(i)] += db;
  }
}

// Four sums side by side, so the additions need not wait on each other; the order is fixed, so
// the result is the same on every run.
double Dot(const double* a, const float* b, int n) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    s0 += a[i] * b[i];
    s1 += a[i + 1] * b[i + 1];
    s2 += a[i + 2] * b[i + 2];
    s3 += a[i + 3] * b[i + 3];
  }
  for (; i < n; ++i) s0 += a[i] * b[i];
  return (s0 + s1) + (s2 + s3);
}

class Fitter {
 public:
  explicit Fitter(const BandFitInput& in)
      : m_in(in),
        m_first(std::clamp(in.first, 1, kFreqCount - 1)),
        m_last(std::clamp(in.last, m_first, kFreqCount - 1)),
        m_n(m_last - m_first + 1),
        m_boost(static_cast<int>(std::floor(std::max(0.0, in.limits.maxBoostDb) * 10.0 + 1e-6))),
        m_cut(static_cast<int>(std::floor(std::max(0.0, in.limits.maxCutDb) * 10.0 + 1e-6))),
        m_bands(static_cast<std::size_t>(std::max(0, in.bandCount))),
        m_curves(m_bands.size()),
        m_need(static_cast<std::size_t>(m_n)),
        m_resid(static_cast<std::size_t>(m_n)),
        m_up(static_cast<std::size_t>(m_n)),
        m_down(static_cast<std::size_t>(m_n)) {
    for (int i = 0; i < m_n; ++i) {
      const auto k = static_cast<std::size_t>(m_first + i);
      m_need[static_cast<std::size_t>(i)] = m_in.target[k] - m_in.fixed[k];
    }
    for (Curve& c : m_curves) ClearCurve(c);
    ClearCurve(m_sum);
  }

  BandFitOutput Run() {
    BandFitOutput out;
    if (!m_bands.empty() && (m_boost > 0 || m_cut > 0)) {
      BuildShapes();
      Greedy();
      for (int pass = 0; pass < kMaxPasses; ++pass) {
        if (!Pass()) break;
      }
    }
    for (const Candidate& c : m_bands) {
      int volume = 0;
      PeqBand band = Played(c, volume);
      if (!c.on) band = PeqBand{0, kPeak, 0, kBandFreqMin, kFlatGain};
      out.bands.push_back(band);
      out.volumeChange += volume;
    }
    out.total = m_sum;
    return out;
  }

 private:
  struct Shape {
    int type;
    int freq;
    int q;
    double power;  // sum of squares over the range
  };

  // The fitted bands other than k, and what is left for band k to meet.
  void Isolate(std::size_t k) {
    for (int i = 0; i < kFreqCount; ++i) {
      const auto p = static_cast<std::size_t>(i);
      m_others[p] = m_sum[p] - m_curves[k][p];
    }
    for (int i = 0; i < m_n; ++i) {
      const auto r = static_cast<std::size_t>(i);
      m_resid[r] = m_need[r] - m_others[static_cast<std::size_t>(m_first + i)];
    }
    m_volumeLeft = m_in.volumeRoom;
    for (std::size_t j = 0; j < m_bands.size(); ++j) {
      if (j != k) m_volumeLeft += VolumeOf(m_bands[j]);
    }
  }

  void Place(std::size_t k, const Candidate& c) {
    m_bands[k] = c;
    CandidateCurve(c, m_curves[k]);
    for (int i = 0; i < kFreqCount; ++i) {
      const auto p = static_cast<std::size_t>(i);
      m_sum[p] = m_others[p] + m_curves[k][p];
    }
  }

  void GainBounds(int type, int& lo, int& hi) const {
    if (IsShelf(type)) {
      hi = std::min(kShelfSpan, m_boost);
      const int swap = std::clamp(m_volumeLeft, 0, kShelfSpan);
      lo = -std::min(m_cut, std::max(-kShelfFloor, swap));
    } else {
      hi = std::min(kPeakSpan, m_boost);
      lo = -std::min(kPeakSpan, m_cut);
    }
  }

  // Summed squared error with band k as `c` (its curve left in m_trial); kNoFit beyond limits.
  double Evaluate(const Candidate& c) {
    CandidateCurve(c, m_trial);
    const double top = m_boost / 10.0 + kLimitSlackDb;
    const double bottom = -m_cut / 10.0 - kLimitSlackDb;
    for (int i = 1; i < kFreqCount; ++i) {
      const auto p = static_cast<std::size_t>(i);
      const double total = m_others[p] + m_trial[p];
      if (total > top || total < bottom) return kNoFit;
    }
    double sum = 0.0;
    for (int i = 0; i < m_n; ++i) {
      const double e =
          m_resid[static_cast<std::size_t>(i)] - m_trial[static_cast<std::size_t>(m_first + i)];
      sum += e * e;
    }
    return sum;
  }

  double ErrorWithout() const {
    double sum = 0.0;
    for (double r : m_resid) sum += r * r;
    return sum;
  }

  // Sets c's gain for its shape: scaled from the curve at its present gain, then stepped.
  double FitGain(Candidate& c) {
    int lo = 0, hi = 0;
    GainBounds(c.type, lo, hi);
    c.gain = std::clamp(c.gain, lo, hi);
    if (c.gain == 0) c.gain = hi > 0 ? std::min(hi, kShapeGain) : std::max(lo, -kShapeGain);
    if (c.gain == 0) return kNoFit;
    double err = Evaluate(c);
    // Within the limits first: halve the gain until the sum of the bands stays inside them.
    while (err == kNoFit && std::abs(c.gain) > 1) {
      c.gain /= 2;
      err = Evaluate(c);
    }
    if (err == kNoFit) return kNoFit;
    // The curve in dB is nearly proportional to the gain.
    double dot = 0.0, power = 0.0;
    for (int i = 0; i < m_n; ++i) {
      const double v = m_trial[static_cast<std::size_t>(m_first + i)];
      dot += m_resid[static_cast<std::size_t>(i)] * v;
      power += v * v;
    }
    if (power > 0.0) {
      Candidate scaled = c;
      scaled.gain = std::clamp(static_cast<int>(std::lround(c.gain * dot / power)), lo, hi);
      if (scaled.gain != 0 && scaled.gain != c.gain) {
        const double e = Evaluate(scaled);
        if (e < err) {
          err = e;
          c = scaled;
        }
      }
    }
    for (int step : {5, 1}) {
      for (;;) {
        bool moved = false;
        for (int dir : {1, -1}) {
          Candidate next = c;
          next.gain = c.gain + dir * step;
          if (next.gain < lo || next.gain > hi || next.gain == 0) continue;
          const double e = Evaluate(next);
          if (e < err - kImprovement) {
            err = e;
            c = next;
            moved = true;
            break;
          }
        }
        if (!moved) break;
      }
    }
    return err;
  }

  // Moves c's frequency and Q (its gain fitted anew at each) while that lowers the error.
  double Refine(Candidate& c, double err) {
    static constexpr int kMoves[][2] = {{1, 0}, {-1, 0}, {2, 0}, {-2, 0},  {4, 0},  {-4, 0},
                                        {8, 0}, {-8, 0}, {0, 1}, {0, -1},  {0, 2},  {0, -2},
                                        {0, 4}, {0, -4}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (int step = 0; step < kMaxRefineSteps; ++step) {
      Candidate best = c;
      double bestErr = err;
      for (const auto& move : kMoves) {
        Candidate next = c;
        next.freq = c.freq + move[0];
        next.q = c.q + move[1];
        if (next.freq < kBandFreqMin || next.freq > kBandFreqMax || next.q < 0 ||
            next.q > QMaxOf(c.type)) {
          continue;
        }
        const double e = FitGain(next);
        if (e < bestErr - kImprovement) {
          bestErr = e;
          best = next;
        }
      }
      if (!(bestErr < err)) break;
      c = best;
      err = bestErr;
    }
    return err;
  }

  void BuildShapes() {
    const int peakLo = std::max(kBandFreqMin, m_first - kPeakMargin);
    const int peakHi = std::min(kBandFreqMax, m_last + kPeakMargin);
    const auto add = [this](int type, int freq, int q) {
      Curve curve;
      ComputeBandCurve(PeqBand{1, type, q, freq, kFlatGain + kShapeGain}, curve);
      double power = 0.0;
      for (int i = 0; i < m_n; ++i) {
        const double v = curve[static_cast<std::size_t>(m_first + i)] * (10.0 / kShapeGain);
        m_shapeData.push_back(static_cast<float>(v));
        power += v * v;
      }
      m_shapes.push_back({type, freq, q, power});
    };
    for (int f = peakLo; f <= peakHi; f += kCoarseFreqStep) {
      for (int q = 0; q <= kQMax; q += kCoarsePeakQStep) add(kPeak, f, q);
    }
    for (int type : {kLosh, kHish}) {
      for (int f = kBandFreqMin; f <= kBandFreqMax; f += kCoarseFreqStep) {
        for (int q = 0; q <= kShelfQMax; q += kCoarseShelfQStep) add(type, f, q);
      }
    }
  }

  // The best band for what is left (m_resid), by the coarse shapes, then polished.
  double BestNew(Candidate& out) {
    struct Pick {
      double gain = 0.0;  // dB
      double gained = 0.0;
      std::size_t shape = 0;
    };
    Pick picks[kPicks];
    int peakLo = 0, peakHi = 0, shelfLo = 0, shelfHi = 0;
    GainBounds(kPeak, peakLo, peakHi);
    GainBounds(kLosh, shelfLo, shelfHi);
    // Room the other bands leave for this one over the range, either way.
    const double top = m_boost / 10.0;
    const double bottom = -m_cut / 10.0;
    for (int i = 0; i < m_n; ++i) {
      const double others = m_others[static_cast<std::size_t>(m_first + i)];
      m_up[static_cast<std::size_t>(i)] = top - others;
      m_down[static_cast<std::size_t>(i)] = bottom - others;
    }
    for (std::size_t s = 0; s < m_shapes.size(); ++s) {
      const Shape& shape = m_shapes[s];
      if (shape.power <= 0.0) continue;
      const float* v = m_shapeData.data() + s * static_cast<std::size_t>(m_n);
      const bool shelf = IsShelf(shape.type);
      double lo = (shelf ? shelfLo : peakLo) / 10.0;
      double hi = (shelf ? shelfHi : peakHi) / 10.0;
      const double dot = Dot(m_resid.data(), v, m_n);
      // The room left by the other bands only lowers what a shape can gain: worked out only
      // for shapes that could make the list without it.
      const double free = std::clamp(dot / shape.power, lo, hi);
      if (2.0 * free * dot - free * free * shape.power <= picks[kPicks - 1].gained) continue;
      for (int i = 0; i < m_n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Wherever the shape moves at all, the gain may take it only as far as the others
        // leave room.
        if (v[i] > kShapeRoomFloor) {
          hi = std::min(hi, m_up[k] / v[i]);
          lo = std::max(lo, m_down[k] / v[i]);
        } else if (v[i] < -kShapeRoomFloor) {
          lo = std::max(lo, m_up[k] / v[i]);
          hi = std::min(hi, m_down[k] / v[i]);
        }
      }
      if (lo > hi) continue;
      const double gain = std::clamp(dot / shape.power, lo, hi);
      const double gained = 2.0 * gain * dot - gain * gain * shape.power;
      if (gained <= picks[kPicks - 1].gained) continue;
      int at = kPicks - 1;
      while (at > 0 && gained > picks[at - 1].gained) {
        picks[at] = picks[at - 1];
        --at;
      }
      picks[at] = {gain, gained, s};
    }
    double bestErr = kNoFit;
    int polished = 0;
    for (const Pick& pick : picks) {
      if (pick.gained <= 0.0 || polished == kPolished) break;
      const Shape& shape = m_shapes[pick.shape];
      Candidate c{true, shape.type, shape.freq, shape.q,
                  static_cast<int>(std::lround(pick.gain * 10.0))};
      const double e = FitGain(c);
      if (e == kNoFit) continue;
      ++polished;
      if (e < bestErr) {
        bestErr = e;
        out = c;
      }
    }
    if (bestErr == kNoFit) return kNoFit;
    return Refine(out, bestErr);
  }

  // Whether a band that brings the summed squared error from `without` to `with` is worth it.
  bool WorthABand(double with, double without) const {
    return with < without - kImprovement &&
           std::sqrt(without / m_n) - std::sqrt(std::max(0.0, with) / m_n) >= kWorthABandDb;
  }

  void Greedy() {
    for (std::size_t k = 0; k < m_bands.size(); ++k) {
      Isolate(k);
      Candidate c;
      const double e = BestNew(c);
      if (!WorthABand(e, ErrorWithout())) break;
      Place(k, c);
    }
  }

  // Each band in turn: polished where it is, or replaced by the best band for what the others
  // leave. True when anything improved.
  bool Pass() {
    bool improved = false;
    for (std::size_t k = 0; k < m_bands.size(); ++k) {
      Isolate(k);
      Candidate current = m_bands[k];
      double err = current.on ? Evaluate(current) : ErrorWithout();
      const double start = err;
      if (current.on) err = Refine(current, err);
      Candidate fresh;
      const double e = BestNew(fresh);
      if (current.on ? e < err - kImprovement : WorthABand(e, err)) {
        err = e;
        current = fresh;
      }
      if (err < start - kImprovement) {
        Place(k, current);
        improved = true;
      }
    }
    return improved;
  }

  const BandFitInput& m_in;
  const int m_first;
  const int m_last;
  const int m_n;
  const int m_boost;  // tenths
  const int m_cut;
  std::vector<Candidate> m_bands;
  std::vector<Curve> m_curves;
  Curve m_sum{};
  Curve m_others{};
  Curve m_trial{};
  std::vector<double> m_need;
  std::vector<double> m_resid;
  std::vector<double> m_up;    // room above the other bands over the range
  std::vector<double> m_down;  // and below them
  int m_volumeLeft = 0;
  std::vector<Shape> m_shapes;
  std::vector<float> m_shapeData;
};

FitError ErrorOf(const Curve& predicted, const Curve& target, GridSpan span) {
  FitError e;
  if (span.last < span.first) return e;
  const auto& hz = FreqScale();
  double sum = 0.0;
  for (int i = span.first; i <= span.last; ++i) {
    const auto p = static_cast<std::size_t>(i);
    const double d = predicted[p] - target[p];
    sum += d * d;
    if (std::abs(d) > std::abs(e.largestDb)) {
      e.largestDb = d;
      e.atHz = hz[p];
    }
  }
  e.rmsDb = std::sqrt(sum / (span.last - span.first + 1));
  return e;
}

bool IsMic(int channel) {
  return channel == kFitMicChannel;
}

ParamRef BandRef(int channel, int band) {
  return IsMic(channel) ? ParamRef{Param::MicBand, band, 0}
                        : ParamRef{Param::OutputBand, channel, band};
}

std::vector<PeqBand> BandsOf(const Setup& setup, int channel) {
  if (IsMic(channel)) return {setup.mic.bands.begin(), setup.mic.bands.end()};
  const OutChannelRecord& out = setup.outputs[static_cast<std::size_t>(channel)];
  return {out.bands.begin(), out.bands.end()};
}

void AddPassCurves(const Setup& setup, int channel, Curve& total) {
  const PassFilter& hpf =
      IsMic(channel) ? setup.mic.hpf : setup.outputs[static_cast<std::size_t>(channel)].hpf;
  const PassFilter& lpf =
      IsMic(channel) ? setup.mic.lpf : setup.outputs[static_cast<std::size_t>(channel)].lpf;
  Curve level;
  ComputePassCurve(hpf, true, level);
  AddCurve(total, level);
  ComputePassCurve(lpf, false, level);
  AddCurve(total, level);
}

}  // namespace

BandFitOutput FitBands(const BandFitInput& input) {
  Fitter fitter(input);
  BandFitOutput out = fitter.Run();
  Curve predicted = input.fixed;
  AddCurve(predicted, out.total);
  const int first = std::clamp(input.first, 1, kFreqCount - 1);
  out.error =
      ErrorOf(predicted, input.target, {first, std::clamp(input.last, first, kFreqCount - 1)});
  return out;
}

int FitBandCount(int channel) {
  if (IsMic(channel)) return kMicBandCount;
  return channel >= 0 && channel < kOutputCount ? kOutputBandCount : 0;
}

void ChannelResponse(const Setup& setup, int channel, Curve& out) {
  ClearCurve(out);
  if (FitBandCount(channel) == 0) return;
  Curve level;
  for (const PeqBand& band : BandsOf(setup, channel)) {
    ComputeBandCurve(band, level);
    AddCurve(out, level);
  }
  AddPassCurves(setup, channel, out);
}

ParamRef ChannelVolumeRef(int channel) {
  return IsMic(channel) ? ParamRef{Param::SourceLevel, kSourceMic, 0}
                        : ParamRef{Param::OutputVolume, channel, 0};
}

ChannelFit FitChannel(const Setup& setup, int channel, const MeasuredCurve& measurement,
                      const MeasuredCurve& target, const ChannelFitOptions& options) {
  ChannelFit fit;
  fit.channel = channel;
  const int count = FitBandCount(channel);
  if (count == 0) {
    fit.problem = ChannelFitProblem::NoChannel;
    return fit;
  }
  fit.before = BandsOf(setup, channel);
  fit.after = fit.before;
  fit.chosen.assign(static_cast<std::size_t>(count), options.bands.empty());
  for (int band : options.bands) {
    if (band < 0 || band >= count) {
      fit.problem = ChannelFitProblem::BadBand;
      return fit;
    }
    fit.chosen[static_cast<std::size_t>(band)] = true;
  }
  const ParamRef volumeRef = ChannelVolumeRef(channel);
  fit.volumeBefore = fit.volumeAfter = GetParam(setup, volumeRef).f[0];
  const std::optional<GridSpan> span =
      CommonSpan(measurement, target, options.lowHz, options.highHz);
  if (!span) {
    fit.problem = ChannelFitProblem::NoRange;
    return fit;
  }
  fit.span = *span;

  BandFitInput input;
  input.fixed = measurement.db;
  AddPassCurves(setup, channel, input.fixed);
  Curve chosenNow{};
  Curve level;
  for (int b = 0; b < count; ++b) {
    ComputeBandCurve(fit.before[static_cast<std::size_t>(b)], level);
    AddCurve(fit.chosen[static_cast<std::size_t>(b)] ? chosenNow : input.fixed, level);
    if (fit.chosen[static_cast<std::size_t>(b)]) ++input.bandCount;
  }
  input.target = target.db;
  input.first = span->first;
  input.last = span->last;
  input.limits = options.limits;
  input.volumeRoom = std::max(0, fit.volumeBefore - ValueParamRange(volumeRef).lo);

  fit.predictedBefore = input.fixed;
  AddCurve(fit.predictedBefore, chosenNow);
  fit.errorBefore = ErrorOf(fit.predictedBefore, target.db, fit.span);
  fit.errorAfter = fit.errorBefore;
  fit.predictedAfter = fit.predictedBefore;

  BandFitOutput out = FitBands(input);
  // The bands in use from low to high, as a person would set them, then those switched off.
  std::stable_sort(out.bands.begin(), out.bands.end(), [](const PeqBand& a, const PeqBand& b) {
    if (a.enable != b.enable) return a.enable > b.enable;
    return a.enable != 0 && a.freq < b.freq;
  });
  if (out.error.rmsDb < fit.errorBefore.rmsDb) {
    std::size_t next = 0;
    for (int b = 0; b < count; ++b) {
      if (!fit.chosen[static_cast<std::size_t>(b)]) continue;
      const PeqBand& fitted = out.bands[next++];
      PeqBand& band = fit.after[static_cast<std::size_t>(b)];
      // A band the fit has no use for is switched off with its other values kept.
      if (fitted.enable == 0) {
        band.enable = 0;
      } else {
        band = fitted;
      }
    }
    fit.volumeAfter = fit.volumeBefore + out.volumeChange;
    fit.errorAfter = out.error;
    fit.predictedAfter = input.fixed;
    AddCurve(fit.predictedAfter, out.total);
  }
  for (int b = 0; b < count; ++b) {
    if (!fit.chosen[static_cast<std::size_t>(b)]) continue;
    const ParamRef ref = BandRef(channel, b);
    fit.values.emplace_back(ref,
                            LimitToRange(ref, BandValue(fit.after[static_cast<std::size_t>(b)])));
  }
  if (fit.volumeAfter != fit.volumeBefore) {
    fit.values.emplace_back(volumeRef, LimitToRange(volumeRef, WordValue(fit.volumeAfter)));
  }
  return fit;
}

}  // namespace vemora
