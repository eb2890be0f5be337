#pragma once
// Fitting a channel's bands to a target: the values of the processor's own tables (frequency
// index, Q index, 0.1 dB gain codes) and its own band shapes, chosen so that the measurement plus
// the channel's whole EQ and crossover comes closest to the target over a range. The result is
// values to apply, never edits; the same input gives the same bands.
#include <utility>
#include <vector>

#include "dsp/curves.h"
#include "dsp/measured_curve.h"
#include "model/peq.h"
#include "model/setup.h"

namespace vemora {

struct FitLimits {
  double maxBoostDb = 6.0;  // no band, and no sum of the fitted bands, lifts more
  double maxCutDb = 12.0;   // nor lowers more
};

// The difference of prediction and target over the fitted range.
struct FitError {
  double rmsDb = 0.0;
  double largestDb = 0.0;  // by magnitude
  double atHz = 0.0;       // where the largest lies
};

// The fit on its own: `bandCount` bands on top of `fixed` (the measurement with everything the
// fit leaves alone), to meet `target` over grid points first..last.
struct BandFitInput {
  Curve fixed{};
  Curve target{};
  int first = 1;
  int last = kFreqCount - 1;
  int bandCount = 0;
  FitLimits limits;
  // Tenths of dB the channel's volume may be lowered by: a shelf cut beyond the shelf's floor
  // is played as the opposite shelf with the volume lowered by the cut.
  int volumeRoom = 0;
};

struct BandFitOutput {
  std::vector<PeqBand> bands;  // bandCount of them; one the fit had no use for is switched off
  int volumeChange = 0;        // tenths of dB (never above 0)
  Curve total{};               // the fitted bands' curve with the volume change
  FitError error;
};

BandFitOutput FitBands(const BandFitInput& input);

// ---- One channel of a setup ----------------------------------------------------------------

constexpr int kFitMicChannel = kMicSelected;

// 12 for an output channel (0..11), 11 for the microphone, 0 for anything else.
int FitBandCount(int channel);

// The channel's bands with its high-pass and low-pass, as the plot draws their total.
void ChannelResponse(const Setup& setup, int channel, Curve& out);

// The parameter holding the channel's volume (the microphone's: its source level).
ParamRef ChannelVolumeRef(int channel);

struct ChannelFitOptions {
  double lowHz = 20.0;
  double highHz = 16000.0;
  FitLimits limits;
  std::vector<int> bands;  // the bands (0-based) the fit may set; empty: all
};

enum class ChannelFitProblem {
  None,
  NoChannel,  // neither an output channel nor the microphone
  BadBand,    // a band number the channel does not have
  NoRange,    // the range holds no point both the measurement and the target cover
};

struct ChannelFit {
  ChannelFitProblem problem = ChannelFitProblem::None;
  int channel = 0;
  GridSpan span;                // the grid points the error is taken over
  std::vector<PeqBand> before;  // every band of the channel
  std::vector<PeqBand> after;   // the same, with the fitted ones
  std::vector<bool> chosen;     // the bands the fit could set
  int volumeBefore = 0;         // codes
  int volumeAfter = 0;
  FitError errorBefore;  // measurement plus the channel as it is
  FitError errorAfter;   // ... as fitted (equal to before when nothing better was found)
  Curve predictedBefore{};
  Curve predictedAfter{};
  // What the fit sets, limited: each chosen band, and the volume when it changes.
  std::vector<std::pair<ParamRef, ParamValue>> values;
  bool Ok() const { return problem == ChannelFitProblem::None; }
};

// `measurement` must be lined up with `target` already (AlignmentOffset).
ChannelFit FitChannel(const Setup& setup, int channel, const MeasuredCurve& measurement,
                      const MeasuredCurve& target, const ChannelFitOptions& options);

}  // namespace vemora
