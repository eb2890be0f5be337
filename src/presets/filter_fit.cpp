#include "presets/filter_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "model/scales.h"
#include "model/values.h"
#include "texts/ui_text.h"

namespace vemora {
namespace {

// The slope a shelf without Q is designed with.
constexpr double kDefaultShelfSlope = 0.9;
// A notch without Q.
constexpr double kDefaultNotchQ = 30.0;
// Q of the second-order Butterworth, what "HP" and "LP" without Q mean.
const double kButterworthQ = 1.0 / std::sqrt(2.0);
constexpr double kPi = 3.14159265358979323846;
// Qs closer than this are the same design (files print two or three decimals).
constexpr double kSameQ = 0.012;
// Frequencies of a steep filter's sections closer than this ratio are one corner.
constexpr double kSameCorner = 0.01;

bool IsMic(int channel) {
  return channel == kFilterMicChannel;
}

ParamRef BandRef(int channel, int band) {
  return IsMic(channel) ? ParamRef{Param::MicBand, band, 0}
                        : ParamRef{Param::OutputBand, channel, band};
}

ParamRef PassRef(int channel, bool highPass) {
  if (IsMic(channel)) return {highPass ? Param::MicHpf : Param::MicLpf, 0, 0};
  return {highPass ? Param::OutputHpf : Param::OutputLpf, channel, 0};
}

// Amplitude factor A of a shelf's gain.
double ShelfA(double gainDb) {
  return std::pow(10.0, gainDb / 40.0);
}

// The textbook shelf's Q and the processor's slope of the same shape (the cookbook relation
// 1/Q^2 = (A + 1/A)(1/S - 1) + 2). A slope the relation cannot reach is infinite.
double SlopeOfShelfQ(double q, double A) {
  const double inverse = 1.0 + (1.0 / (q * q) - 2.0) / (A + 1.0 / A);
  return inverse > 0.0 ? 1.0 / inverse : HUGE_VAL;
}
double ShelfQOfSlope(double slope, double A) {
  const double square = (A + 1.0 / A) * (1.0 / slope - 1.0) + 2.0;
  return square > 0.0 ? 1.0 / std::sqrt(square) : HUGE_VAL;
}

// The processor's Peak of Q index value q has the textbook bell of this Q.
double PeakQOfBand(double bandQ) {
  return bandQ * kPeakAlphaDivisor / 2.0;
}
// Its Noch has the -3 dB width of the textbook notch of this Q: a bell of depth A^2 and
// bandwidth Q_b is 3 dB down where |x| = sqrt(1/A^2 - 2 A^2) / Q_b, the notch where |x| = 1/Q.
double NotchQOfBand(double bandQ) {
  const double a2 = std::pow(10.0, 2.0 * kNotchAExponent);
  return bandQ * kNotchNarrowing / std::sqrt(1.0 / a2 - 2.0 * a2);
}

// ---- pass filters as second-order sections ----

// One second-order section of a pass type: its corner relative to the type's frequency (for a
// low-pass; a high-pass mirrors it) and its Q.
struct Section {
  double corner;
  double q;
};
struct PassSections {
  int code = 0;
  std::vector<Section> sections;  // empty: not all of the type's sections are second order
};

// Butterworth of order n: pairs at the corner with Q = 1 / (2 sin((2k-1) pi / 2n)); an odd
// order adds a first-order section.
std::vector<Section> ButterworthPairs(int n) {
  std::vector<Section> out;
  for (int k = 1; k <= n / 2; ++k) {
    out.push_back({1.0, 1.0 / (2.0 * std::sin((2 * k - 1) * kPi / (2.0 * n)))});
  }
  return out;
}

const std::vector<PassSections>& PassSectionTable() {
  static const std::vector<PassSections> table = [] {
    std::vector<PassSections> t;
    for (const PassTypeInfo& info : PassTypes()) {
      PassSections p;
      p.code = info.code;
      switch (info.family) {
        case PassFamily::Butterworth:
          if (info.order % 2 == 0) p.sections = ButterworthPairs(info.order);
          break;
        case PassFamily::LinkwitzRiley: {
          // The Butterworth of half the order, twice; its two first-order sections of an odd
          // half make one section of Q 0.5.
          const int half = info.order / 2;
          for (const Section& s : ButterworthPairs(half)) {
            p.sections.push_back(s);
            p.sections.push_back(s);
          }
          if (half % 2 == 1) p.sections.push_back({1.0, 0.5});
          break;
        }
        case PassFamily::Bessel:
          // The second-order Bessel, normalised to -3 dB at the corner: Q 1/sqrt(3), its poles
          // at 1/sqrt(ln 2) of the corner.
          if (info.order == 2)
            p.sections = {{1.0 / std::sqrt(std::log(2.0)), 1.0 / std::sqrt(3.0)}};
          break;
        case PassFamily::None:
          break;
      }
      std::sort(p.sections.begin(), p.sections.end(),
                [](const Section& a, const Section& b) { return a.q < b.q; });
      t.push_back(std::move(p));
    }
    return t;
  }();
  return table;
}

const PassSections* SectionsOf(int code) {
  for (const PassSections& p : PassSectionTable()) {
    if (p.code == code) return &p;
  }
  return nullptr;
}

// The second-order type of a family, for a steep type that has first-order sections.
int SecondOrderOf(PassFamily family) {
  for (const PassTypeInfo& info : PassTypes()) {
    if (info.family == family && info.order == 2) return info.code;
  }
  return 0;
}

double CornerHz(double typeHz, const Section& s, bool highPass) {
  return highPass ? typeHz / s.corner : typeHz * s.corner;
}

// A pass filter as the file gives it: one or more lines of the same direction.
struct PassLines {
  std::vector<int> filters;  // indices into the file
};

struct PassChoice {
  int code = 0;
  double hz = 0.0;
  int used = 0;  // lines of the file it uses, from the first
  std::optional<FitNote> nearest;
};

// The type whose sections the lines are, or the second-order type nearest the first line.
PassChoice ChoosePass(const FilterFile& file, const PassLines& lines, bool highPass) {
  const auto qOf = [&file](int i) {
    const FileFilter& f = file.filters[i];
    return f.width == WidthForm::None ? kButterworthQ : f.q;
  };
  // Every section of a steep type at one corner, in any order.
  if (lines.filters.size() > 1) {
    std::vector<Section> given;
    for (int i : lines.filters) given.push_back({file.filters[i].hz, qOf(i)});
    std::sort(given.begin(), given.end(),
              [](const Section& a, const Section& b) { return a.q < b.q; });
    for (const PassSections& p : PassSectionTable()) {
      if (p.sections.size() != given.size()) continue;
      const double typeHz = highPass ? given[0].corner * p.sections[0].corner
                                     : given[0].corner / p.sections[0].corner;
      bool same = true;
      for (std::size_t k = 0; k < given.size() && same; ++k) {
        const double corner = CornerHz(typeHz, p.sections[k], highPass);
        same = std::abs(given[k].q - p.sections[k].q) <= kSameQ &&
               std::abs(given[k].corner / corner - 1.0) <= kSameCorner;
      }
      if (same) return {p.code, typeHz, static_cast<int>(given.size()), std::nullopt};
    }
  }
  const int first = lines.filters[0];
  const double q = qOf(first);
  PassChoice best;
  double bestDistance = HUGE_VAL;
  for (const PassSections& p : PassSectionTable()) {
    if (p.sections.size() != 1) continue;
    const double distance = std::abs(p.sections[0].q - q);
    if (distance < bestDistance) {
      bestDistance = distance;
      best.code = p.code;
      best.hz = highPass ? file.filters[first].hz * p.sections[0].corner
                         : file.filters[first].hz / p.sections[0].corner;
    }
  }
  best.used = 1;
  if (bestDistance > kSameQ) {
    FitNote note;
    note.kind = FitNote::Kind::PassTypeNearest;
    note.filter = first;
    note.asked = q;
    note.used = SectionsOf(best.code)->sections[0].q;
    note.passType = best.code;
    best.nearest = note;
  }
  return best;
}

// The index of `value` in a table within lo..hi, and whether the value lay beyond the limits by
// more than half a step (further than rounding to the last entry would go).
struct TableFit {
  int index = 0;
  bool limited = false;
};

template <typename Lookup>
TableFit FitLimited(double value, int lo, int hi, Lookup at, int index) {
  const double below = at(lo) - (lo + 1 <= hi ? at(lo + 1) - at(lo) : 0.0) / 2.0;
  const double above = at(hi) + (hi - 1 >= lo ? at(hi) - at(hi - 1) : 0.0) / 2.0;
  return {index, !(value >= below && value <= above)};
}

TableFit FitFreq(double hz, int lo, int hi) {
  return FitLimited(hz, lo, hi, FreqAt, FreqIndexFromHz(hz, lo, hi));
}

TableFit FitQ(double q, int lo, int hi) {
  return FitLimited(q, lo, hi, QAt, QIndexNear(q, lo, hi));
}

// dB in steps of 0.1, kept to a size any code range limits without overflow.
double Tenths(double db) {
  return std::isfinite(db) ? std::clamp(std::round(db * 10.0), -1e6, 1e6) : 0.0;
}

FitNote Note(FitNote::Kind kind, int filter, double asked, double used) {
  FitNote note;
  note.kind = kind;
  note.filter = filter;
  note.asked = asked;
  note.used = used;
  return note;
}

// The channel's volume code as the fit goes: what it asks so far and the range it is limited to.
struct Volume {
  double asked = 0.0;
  ValueRange range;
  int firstMirrored = -1;  // the first filter mirrored into it, if any
  double Limited(double code) const {
    return static_cast<double>(range.Limit(static_cast<int64_t>(code)));
  }
};

bool IsShelfType(int type) {
  return type == kLosh || type == kHish;
}

// One band filter of the file as the band of the same shape.
ParamValue FitBand(const FileFilter& f, int filter, const ParamRef& ref, Volume& volume,
                   FittedFilter& fitted, std::vector<FitNote>& notes) {
  PeqBand band;
  band.enable = f.on ? 1 : 0;
  switch (f.type) {
    case FileFilterType::LowShelf:
      band.type = kLosh;
      break;
    case FileFilterType::HighShelf:
      band.type = kHish;
      break;
    case FileFilterType::Notch:
      band.type = kNoch;
      break;
    default:
      band.type = kPeak;
      break;
  }
  ParamValue value = BandValue(band);

  const double hz = CentreHz(f);
  const ValueRange freqRange = FieldRange(ref, kBandFreq, value);
  const TableFit freq = FitFreq(hz, freqRange.lo, freqRange.hi);
  band.freq = freq.index;
  if (freq.limited)
    notes.push_back(Note(FitNote::Kind::FreqLimited, filter, hz, FreqAt(band.freq)));

  if (band.type == kNoch) {
    band.gain = kFlatGain;
  } else {
    const double code = kFlatGain + Tenths(f.gainDb);
    const ValueRange gainRange = FieldRange(ref, kBandGain, value);
    band.gain = gainRange.Limit(static_cast<int64_t>(code));
    bool mirrored = false;
    if (IsShelfType(band.type) && code < gainRange.lo) {
      // A low shelf cutting by g is g lower everywhere and a high shelf boosting by g at the
      // same centre and slope (the cookbook's Q depends on A + 1/A alone): the same curve,
      // which the volume can carry where the floor of the cut cannot. Chosen when it comes
      // closer to the file's curve at both ends, with the volume as limited either way.
      const double cut = kFlatGain - code;
      const int32_t boost = gainRange.Limit(static_cast<int64_t>(kFlatGain + cut));
      const double asked = volume.asked;
      const double kept = volume.Limited(asked);  // without mirroring
      const double floorError = std::max(std::abs(kept - asked),
                                         std::abs(kept - asked + cut - (kFlatGain - gainRange.lo)));
      const double lowered = volume.Limited(asked - cut);
      const double mirrorError = std::max(std::abs(lowered - (asked - cut)),
                                          std::abs(lowered + (boost - kFlatGain) - asked));
      if (mirrorError < floorError) {
        mirrored = true;
        band.type = band.type == kLosh ? kHish : kLosh;
        band.gain = boost;
        volume.asked -= cut;
        if (volume.firstMirrored < 0) volume.firstMirrored = filter;
        fitted.volumeDb = -cut / 10.0;
        notes.push_back(Note(FitNote::Kind::ShelfMirrored, filter, f.gainDb, GainDb(boost)));
      }
    }
    if (!mirrored && band.gain != code) {
      notes.push_back(Note(FitNote::Kind::GainLimited, filter, f.gainDb, GainDb(band.gain)));
    }
  }
  value = BandValue(band);

  const ValueRange qRange = FieldRange(ref, kBandQ, value);
  double bandQ = 0.0;  // the processor's Q (a shelf's slope) of the same shape
  switch (band.type) {
    case kLosh:
    case kHish:
      if (f.width == WidthForm::None) {
        bandQ = kDefaultShelfSlope;
      } else if (f.width == WidthForm::Slope) {
        bandQ = f.q;
      } else {
        bandQ = SlopeOfShelfQ(f.q, ShelfA(GainDb(band.gain)));
      }
      break;
    case kNoch:
      bandQ = (f.width == WidthForm::None ? kDefaultNotchQ : f.q) / NotchQOfBand(1.0);
      break;
    default:
      bandQ = f.q / PeakQOfBand(1.0);
      break;
  }
  const TableFit q = FitQ(bandQ, qRange.lo, qRange.hi);
  band.q = q.index;
  if (q.limited) {
    // Told in the file's terms: the Q it asked and the Q the band comes to, or the slope.
    double used = 0.0;
    double asked = f.width == WidthForm::None ? kDefaultNotchQ : f.q;
    switch (band.type) {
      case kLosh:
      case kHish:
        if (f.width == WidthForm::Slope) {
          asked = f.q * 12.0;
          used = QAt(band.q) * 12.0;
        } else {
          used = ShelfQOfSlope(QAt(band.q), ShelfA(GainDb(band.gain)));
        }
        break;
      case kNoch:
        used = NotchQOfBand(QAt(band.q));
        break;
      default:
        used = PeakQOfBand(QAt(band.q));
        break;
    }
    notes.push_back(Note(FitNote::Kind::QLimited, filter, asked, used));
  }
  return LimitToRange(ref, BandValue(band));
}

bool IsBandFilter(const FileFilter& f) {
  return f.type != FileFilterType::HighPass && f.type != FileFilterType::LowPass;
}

}  // namespace

int FilterBandCount(int channel) {
  if (IsMic(channel)) return kMicBandCount;
  return channel >= 0 && channel < kOutputCount ? kOutputBandCount : 0;
}

ParamRef VolumeRefOf(int channel) {
  return IsMic(channel) ? ParamRef{Param::SourceLevel, kSourceMic, 0}
                        : ParamRef{Param::OutputVolume, channel, 0};
}

FilterFit FitFilters(const FilterFile& file, const Setup& setup, int channel, bool applyPreamp) {
  FilterFit fit;
  fit.channel = channel;
  fit.bandCount = FilterBandCount(channel);
  if (fit.bandCount == 0) {
    fit.problem = FitProblem::NoChannel;
    return fit;
  }
  std::vector<int> bandFilters;
  PassLines highPass, lowPass;
  for (int i = 0; i < static_cast<int>(file.filters.size()); ++i) {
    const FileFilter& f = file.filters[i];
    if (IsBandFilter(f)) {
      bandFilters.push_back(i);
    } else {
      (f.type == FileFilterType::HighPass ? highPass : lowPass).filters.push_back(i);
    }
  }
  fit.bandFilters = static_cast<int>(bandFilters.size());
  if (bandFilters.empty() && highPass.filters.empty() && lowPass.filters.empty()) {
    fit.problem = FitProblem::NoFilter;
    return fit;
  }
  if (fit.bandFilters > fit.bandCount) {
    fit.problem = FitProblem::TooManyBands;
    return fit;
  }

  const ParamRef volumeRef = VolumeRefOf(channel);
  const int32_t volumeNow = GetParam(setup, volumeRef).f[0];
  Volume volume;
  volume.range = ValueParamRange(volumeRef);
  volume.asked = volumeNow;
  fit.preampApplied = applyPreamp && file.preampDb.has_value();
  // The preamp first: the shelves mirrored after it lower what it leaves.
  if (fit.preampApplied) volume.asked += Tenths(*file.preampDb);

  for (int b = 0; b < fit.bandCount; ++b) {
    const ParamRef ref = BandRef(channel, b);
    ParamValue value;
    if (b < fit.bandFilters) {
      const int i = bandFilters[b];
      FittedFilter fitted{i, ref, {}};
      value = FitBand(file.filters[i], i, ref, volume, fitted, fit.notes);
      fitted.value = value;
      fit.fitted.push_back(fitted);
    } else {
      // Bands the file does not use are switched off and keep their values.
      value = GetParam(setup, ref);
      value.f[kBandEnable] = 0;
    }
    fit.values.emplace_back(ref, value);
  }

  for (const auto& [lines, high] : {std::pair{&highPass, true}, std::pair{&lowPass, false}}) {
    if (lines->filters.empty()) continue;
    const PassChoice choice = ChoosePass(file, *lines, high);
    const ParamRef ref = PassRef(channel, high);
    const int first = lines->filters[0];
    PassFilter filter;
    filter.type = choice.code;
    const ValueRange range = FieldRange(ref, kFilterFreq);
    const TableFit freq = FitFreq(choice.hz, range.lo, range.hi);
    filter.freq = freq.index;
    if (freq.limited) {
      fit.notes.push_back(Note(FitNote::Kind::FreqLimited, first, choice.hz, FreqAt(filter.freq)));
    }
    if (choice.nearest) fit.notes.push_back(*choice.nearest);
    const ParamValue value = LimitToRange(ref, FilterValue(filter));
    for (int k = 0; k < choice.used; ++k) fit.fitted.push_back({lines->filters[k], ref, value});
    for (std::size_t k = choice.used; k < lines->filters.size(); ++k) {
      FitNote note = Note(FitNote::Kind::ExtraPassFilter, lines->filters[k], 0.0, 0.0);
      note.passType = high ? 1 : 0;
      fit.notes.push_back(note);
    }
    fit.values.emplace_back(ref, value);
  }
  std::sort(fit.fitted.begin(), fit.fitted.end(),
            [](const FittedFilter& a, const FittedFilter& b) { return a.filter < b.filter; });

  if (fit.preampApplied || volume.firstMirrored >= 0) {
    const int32_t used = volume.range.Limit(static_cast<int64_t>(volume.asked));
    if (used != volume.asked) {
      // Told as the preamp's when there is one, else as the mirrored shelf's.
      fit.notes.push_back(Note(FitNote::Kind::VolumeLimited,
                               fit.preampApplied ? -1 : volume.firstMirrored,
                               (volume.asked - 1000.0) / 10.0, VolumeDb(used)));
    }
    fit.volumeChangeDb = (used - volumeNow) / 10.0;
    fit.values.emplace_back(volumeRef, WordValue(used));
  }
  return fit;
}

std::vector<FileFilter> FiltersOfChannel(const Setup& setup, int channel,
                                         std::vector<int>* approximated) {
  std::vector<FileFilter> out;
  const int count = FilterBandCount(channel);
  for (int b = 0; b < count; ++b) {
    const PeqBand band = ToBand(GetParam(setup, BandRef(channel, b)));
    FileFilter f;
    f.on = band.enable != 0;
    f.hz = FreqAt(band.freq);
    f.width = WidthForm::Q;
    const double bandQ = QAt(band.q);
    switch (band.type) {
      case kLosh:
      case kHish:
        f.type = band.type == kLosh ? FileFilterType::LowShelf : FileFilterType::HighShelf;
        f.gainDb = GainDb(band.gain);
        f.q = ShelfQOfSlope(bandQ, ShelfA(f.gainDb));
        break;
      case kNoch:
        f.type = FileFilterType::Notch;
        f.q = NotchQOfBand(bandQ);
        break;
      case kPeak:
        f.gainDb = GainDb(band.gain);
        f.q = PeakQOfBand(bandQ);
        break;
      default:
        // A Pass band (or a type the processor reported outside the list) is flat: a 0 dB Peak.
        f.q = PeakQOfBand(bandQ);
        break;
    }
    out.push_back(f);
  }
  for (const bool high : {true, false}) {
    const PassFilter filter = ToFilter(GetParam(setup, PassRef(channel, high)));
    const PassTypeInfo* info = FindPassType(filter.type);
    if (info == nullptr || info->family == PassFamily::None) continue;
    const PassSections* sections = SectionsOf(filter.type);
    if (sections->sections.empty()) {
      if (approximated) approximated->push_back(filter.type);
      sections = SectionsOf(SecondOrderOf(info->family));
    }
    for (const Section& s : sections->sections) {
      FileFilter f;
      f.type = high ? FileFilterType::HighPass : FileFilterType::LowPass;
      f.hz = CornerHz(FreqAt(filter.freq), s, high);
      // The plain Butterworth line reads back alone; any other section carries its Q.
      const bool plain = sections->sections.size() == 1 && std::abs(s.q - kButterworthQ) < 1e-9;
      f.width = plain ? WidthForm::None : WidthForm::Q;
      f.q = s.q;
      out.push_back(f);
    }
  }
  return out;
}

double TextbookQ(const FileFilter& filter) {
  if (filter.width == WidthForm::Slope) return ShelfQOfSlope(filter.q, ShelfA(filter.gainDb));
  if (filter.width != WidthForm::None) return filter.q;
  switch (filter.type) {
    case FileFilterType::LowShelf:
    case FileFilterType::HighShelf:
      return ShelfQOfSlope(kDefaultShelfSlope, ShelfA(filter.gainDb));
    case FileFilterType::Notch:
      return kDefaultNotchQ;
    default:
      return kButterworthQ;
  }
}

double CentreHz(const FileFilter& filter) {
  if (!filter.corner || filter.width != WidthForm::Slope || !(filter.q > 0.0)) return filter.hz;
  // Fc of "LS 6dB" and "LS 12dB" is the knee on the shelved side, as the equaliser that
  // defines these lines converts it: a cookbook shelf of slope S breaks 10^(|g| / 80 S) either
  // side of its centre (for S = 0.5 it is the first-order shelf, for S = 1 the second-order
  // one). LSC and HSC give the centre, which is the processor's shelf frequency as well, so
  // every shelf reaches the band as its centre.
  const double gain = std::min(std::abs(filter.gainDb), kDesignGainLimitDb);
  const double factor = std::pow(10.0, gain / (80.0 * filter.q));
  const double hz = std::clamp(filter.hz, kDesignHzMin, kDesignHzMax);
  return filter.type == FileFilterType::HighShelf ? hz / factor : hz * factor;
}

FileFilter DesignLimited(const FileFilter& filter) {
  FileFilter f = filter;
  f.hz = std::clamp(f.hz, kDesignHzMin, kDesignHzMax);
  f.gainDb = std::clamp(f.gainDb, -kDesignGainLimitDb, kDesignGainLimitDb);
  if (f.width == WidthForm::Slope) {
    // 0.25 .. 12 dB per octave: a cookbook shelf up to S = 1 has a design at any gain.
    f.q = std::clamp(f.q, 1.0 / 48.0, 1.0);
  } else {
    f.q = std::clamp(f.q, kDesignQMin, kDesignQMax);
  }
  return f;
}

namespace {

// printf into a string of whatever length the numbers take.
template <typename... Args>
std::string Printf(const std::string& fmt, Args... args) {
  const int n = std::snprintf(nullptr, 0, fmt.c_str(), args...);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), fmt.c_str(), args...);
  out.pop_back();
  return out;
}

// "Filter 3 (line 7): " / "滤波器 3（第 7 行）：", with the included file's name where it came
// from one.
std::string FilterPrefix(const FitNote& note, const FilterFile& file, bool chinese) {
  if (note.filter < 0 || note.filter >= static_cast<int>(file.filters.size())) {
    return Tr("filter_fit", "Preamp: ").In(chinese);
  }
  const FileFilter& f = file.filters[static_cast<std::size_t>(note.filter)];
  const std::string source = SourceName(file, f.source);
  if (source.empty()) {
    return Printf(Tr("filter_fit", "Filter %d (line %d): ").In(chinese), note.filter + 1, f.line);
  }
  return Printf(Tr("filter_fit", "Filter %d (%s line %d): ").In(chinese), note.filter + 1,
                source.c_str(), f.line);
}

bool GivenBySlope(const FitNote& note, const FilterFile& file) {
  return note.filter >= 0 && note.filter < static_cast<int>(file.filters.size()) &&
         file.filters[static_cast<std::size_t>(note.filter)].width == WidthForm::Slope;
}

}  // namespace

std::string FitNoteText(const FitNote& note, const FilterFile& file, bool chinese) {
  std::string text = FilterPrefix(note, file, chinese);
  switch (note.kind) {
    case FitNote::Kind::FreqLimited:
      text += Printf(Tr("filter_fit", "%.2f Hz is out of range, %.2f Hz used").In(chinese).c_str(),
                     note.asked, note.used);
      break;
    case FitNote::Kind::QLimited:
      text += GivenBySlope(note, file)
                  ? Printf(Tr("filter_fit", "slope %.3g dB/oct is out of range, %.3g dB/oct used")
                               .In(chinese),
                           note.asked, note.used)
                  : Printf(Tr("filter_fit", "Q %.3g is out of range, Q %.3g used").In(chinese),
                           note.asked, note.used);
      break;
    case FitNote::Kind::ShelfMirrored: {
      const bool low =
          note.filter >= 0 && note.filter < static_cast<int>(file.filters.size()) &&
          file.filters[static_cast<std::size_t>(note.filter)].type == FileFilterType::LowShelf;
      text += Printf(low ? Tr("filter_fit",
                              "low shelf %+.1f dB is below the shelves' floor: played as a high "
                              "shelf %+.1f dB with the volume %.1f dB lower")
                               .In(chinese)
                         : Tr("filter_fit",
                              "high shelf %+.1f dB is below the shelves' floor: played as a low "
                              "shelf %+.1f dB with the volume %.1f dB lower")
                               .In(chinese),
                     note.asked, note.used, std::abs(note.asked));
      break;
    }
    case FitNote::Kind::GainLimited:
      text += Printf(
          Tr("filter_fit", "gain %+.1f dB is out of range, %+.1f dB used").In(chinese).c_str(),
          note.asked, note.used);
      break;
    case FitNote::Kind::VolumeLimited:
      text += Printf(
          Tr("filter_fit", "volume %+.1f dB is out of range, %+.1f dB used").In(chinese).c_str(),
          note.asked, note.used);
      break;
    case FitNote::Kind::PassTypeNearest: {
      const PassTypeInfo* info = FindPassType(note.passType);
      text += Printf(Tr("filter_fit", "no crossover type has Q %.3g, ").In(chinese).c_str(),
                     note.asked);
      text += info ? info->label : "?";
      text += Printf(Tr("filter_fit", " (Q %.3g) used").In(chinese).c_str(), note.used);
      break;
    }
    case FitNote::Kind::ExtraPassFilter:
      text +=
          note.passType != 0
              ? Tr("filter_fit", "the channel has one high-pass; this one is ignored").In(chinese)
              : Tr("filter_fit", "the channel has one low-pass; this one is ignored").In(chinese);
      break;
  }
  return text;
}

std::string FitProblemText(const FilterFit& fit, bool chinese) {
  switch (fit.problem) {
    case FitProblem::None:
      return {};
    case FitProblem::NoChannel:
      return Tr("filter_fit", "no such channel").In(chinese);
    case FitProblem::NoFilter:
      return Tr("filter_fit", "the file holds no usable filter").In(chinese);
    case FitProblem::TooManyBands:
      return Printf(
          Tr("filter_fit", "the file has %d filters for the channel's %d bands").In(chinese),
          fit.bandFilters, fit.bandCount);
  }
  return {};
}

}  // namespace vemora
