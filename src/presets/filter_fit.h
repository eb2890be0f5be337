#pragma once
// Fitting a filter list onto one channel's EQ (an output channel's twelve bands or the
// microphone's eleven, with the channel's high-pass and low-pass), and the channel's EQ as a
// filter list again.
//
// The file's numbers describe textbook filters; the processor's bands are shaped otherwise (a
// Peak is broader than its Q says, a shelf takes its Q as a slope, a Noch is a -36 dB dip). Each
// filter is turned into the band of the same shape first, then every value takes the nearest
// entry of the processor's tables within the parameter map's limits; exporting turns a band back
// into the textbook filter of the same shape, so export and import give the same bands.
#include <string>
#include <vector>

#include "model/setup.h"
#include "presets/filter_file.h"

namespace vemora {

constexpr int kFilterMicChannel = kMicSelected;  // channel number of the microphone

// 12 for an output channel, 11 for the microphone, 0 for anything else.
int FilterBandCount(int channel);

// Something the fit had to change beyond rounding to the processor's steps.
struct FitNote {
  enum class Kind {
    FreqLimited,      // asked/used in Hz
    QLimited,         // in the file's Q (for shelves: the slope the file's Q comes to)
    GainLimited,      // in dB
    VolumeLimited,    // the preamp: asked/used channel volume in dB
    PassTypeNearest,  // a pass filter's Q: asked Q, used the Q of `passType`
    ExtraPassFilter,  // a further high-pass or low-pass the channel has no room for: ignored
    // A shelf cut below the shelves' floor played as the opposite shelf boosting by as much,
    // the volume lowered by the cut: the same curve. Asked: the file's gain; used: the boost.
    ShelfMirrored,
  };
  Kind kind = Kind::FreqLimited;
  // Index into FilterFile::filters; -1 for the preamp (VolumeLimited without a preamp: the
  // first shelf mirrored into the volume).
  int filter = -1;
  // QLimited of a shelf given by its slope ("LS 6dB"): asked and used in dB per octave.
  double asked = 0.0;
  double used = 0.0;
  int passType = 0;  // PassTypeNearest: the pass-filter type code used
};

// One usable filter of the file and where it went.
struct FittedFilter {
  int filter = 0;  // index into FilterFile::filters
  ParamRef ref;    // the band, or the high-pass or low-pass filter
  ParamValue value;
  double volumeDb = 0.0;  // a mirrored shelf: the volume change it asks for (negative)
};

enum class FitProblem {
  None,
  NoChannel,     // the channel number is neither 0..11 nor the microphone
  NoFilter,      // the file holds no usable filter
  TooManyBands,  // more band filters than the channel has bands: nothing changes
};

struct FilterFit {
  FitProblem problem = FitProblem::None;
  int channel = 0;
  int bandFilters = 0;  // band filters in the file (TooManyBands: more than bandCount)
  int bandCount = 0;
  std::vector<FittedFilter> fitted;  // file order
  // Every parameter the import sets, values limited: all bands (unused ones switched off, their
  // other fields kept), the pass filters the file names, the volume when the preamp applies or
  // a shelf was mirrored.
  std::vector<std::pair<ParamRef, ParamValue>> values;
  std::vector<FitNote> notes;
  bool preampApplied = false;   // the file's preamp is in the volume
  double volumeChangeDb = 0.0;  // the volume's change, limited: preamp and mirrored shelves
  bool Ok() const { return problem == FitProblem::None; }
};

// Fits the file onto channel `channel` (0..11, or kFilterMicChannel) of `setup`. With
// `applyPreamp`, the file's preamp is added to the channel's volume (an output channel's volume,
// the microphone's source level). A shelf cut below the shelves' floor becomes the opposite
// shelf and a lower volume where that plays closer than the floor would.
FilterFit FitFilters(const FilterFile& file, const Setup& setup, int channel, bool applyPreamp);

// The parameter the preamp changes for a channel.
ParamRef VolumeRefOf(int channel);

// The channel's bands, then its high-pass and low-pass, as textbook filters: one per band (a
// switched-off band is `on = false`), one per pass filter that is not "By pass". A steep pass
// filter is written as the second-order sections it is made of, which FitFilters reads back as
// that type; a type whose sections are not all second order is written as the second-order
// type of its family and listed in `approximated` (pass-filter type codes).
std::vector<FileFilter> FiltersOfChannel(const Setup& setup, int channel,
                                         std::vector<int>* approximated = nullptr);

// The Q a file's filter is designed with: its own, or the one its type implies without one
// (a shelf's slope 0.9 by the cookbook relation, a notch's 30, a pass filter's Butterworth); a
// shelf given by its slope has the Q of that slope at its gain.
double TextbookQ(const FileFilter& filter);

// The frequency the filter is designed at: Fc, except for a shelf given by its corner
// ("LS 6dB", "HS 12dB"), whose centre (the processor's shelf frequency) lies 10^(|gain| / 80 S)
// above that corner for a low shelf and below it for a high shelf.
double CentreHz(const FileFilter& filter);

// Beyond these a file's values describe no filter anyone plays; the preview designs the file's
// filters with them limited, so its curves stay numbers.
constexpr double kDesignGainLimitDb = 60.0;
constexpr double kDesignHzMin = 1e-3;
constexpr double kDesignHzMax = 1e6;
constexpr double kDesignQMin = 1e-3;
constexpr double kDesignQMax = 1e4;
FileFilter DesignLimited(const FileFilter& filter);

// A note as the user reads it, in English or Chinese.
std::string FitNoteText(const FitNote& note, const FilterFile& file, bool chinese);
// Why a fit was refused, in English or Chinese.
std::string FitProblemText(const FilterFit& fit, bool chinese);

}  // namespace vemora
