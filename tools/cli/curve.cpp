// `curve`: one band or crossover filter of the editor as a CSV response.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_commands.h"
#include "cli_connection.h"
#include "dsp/band_section.h"
#include "dsp/curves.h"
#include "dsp/eq_fit.h"
#include "dsp/pass_filter.h"
#include "model/peq.h"
#include "model/scales.h"
#include "model/values.h"
#include "pages/filter_import.h"

namespace vemora::cli {
namespace {

// Low-pass entry limits; the main page's high-pass entry takes 0..761.
constexpr int kLowPassMinIndex = 118;
constexpr int kLowPassMaxIndex = 771;
constexpr int kHighPassMinIndex = 0;
constexpr int kHighPassMaxIndex = 761;
// A pass filter whose index comes out below this gets a note in its CSV comment that the design
// used index 3.
constexpr int kMinDesignIndex = 3;

int BadArguments(const std::string& message) {
  return cli::BadArguments("curve", message);
}

// The casts to unsigned char keep std::tolower defined for bytes above 0x7F.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// strtod must consume the whole text, so "1k" or "12 " fails; "inf" and "nan" parse but are
// refused by isfinite.
std::optional<double> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A code within 0..count-1 given as digits, or a label of the list (any letter case).
template <typename LabelOf>
std::optional<int> ParseCode(const std::string& text, int count, LabelOf labelOf) {
  // All digits takes the numeric path only, so a label made of digits is never matched. More than
  // three digits is refused before atoi, so "0007" fails while "007" gives 7.
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
    if (text.size() > 3) return std::nullopt;
    const int code = std::atoi(text.c_str());
    return code < count ? std::optional<int>(code) : std::nullopt;
  }
  for (int code = 0; code < count; ++code)
    if (EqualsIgnoringCase(text, labelOf(code))) return code;
  return std::nullopt;
}

struct Options {
  std::optional<std::string> type, freq, q, gain;
  bool bypass = false;
};

// Parses "--name value" and "--name=value"; returns an error text or an empty string.
std::string ParseOptions(const std::vector<std::string>& args, bool band, Options& out) {
  // Starts at 1 because args[0] is the subcommand (peq, hpf or lpf). A repeated option keeps its
  // last value.
  for (size_t i = 1; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool hasValue = false;
    const size_t eq = name.find('=');
    // Only an argument starting with "--" is split at its first '=': "--freq=1000" gives name
    // "--freq" and value "1000".
    if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    if (band && name == "--bypass") {
      if (hasValue) return "--bypass takes no value";
      out.bypass = true;
      continue;
    }
    std::optional<std::string>* slot = nullptr;
    if (name == "--type") slot = &out.type;
    if (name == "--freq") slot = &out.freq;
    if (band && name == "--q") slot = &out.q;
    if (band && name == "--gain") slot = &out.gain;
    // The message shows the argument as typed, including any "=value".
    if (!slot) return "unknown option '" + args[i] + "'";
    if (!hasValue) {
      if (i + 1 >= args.size()) return name + " needs a value";
      // The next argument is taken as the value whatever it is, so "--freq --q" sets freq to
      // "--q".
      value = args[++i];
    }
    *slot = value;
  }
  // Only type and freq are required; q and gain get defaults in RunBand.
  if (!out.type) return "--type is required";
  if (!out.freq) return "--freq is required";
  return std::string();
}

// Strips leading spaces only.
std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

std::string FreqComment(int index) {
  return "# freq index " + std::to_string(index) + " (" + Trimmed(FormatFreq(index)) + " Hz)";
}

// The plot's curves hold a fixed 0 dB at point 0; a CSV gets the design's real level there.
double AngleOfPoint0() {
  return AngleOfHz(FreqScale()[0]);
}

int WriteCurve(const std::vector<std::string>& comments, const Curve& curve) {
  for (const std::string& line : comments) std::printf("%s\n", line.c_str());
  std::printf("index,hz,db\n");
  const auto& hz = FreqScale();
  for (int i = 0; i < kFreqCount; ++i) {
    // Rounding noise of a flat pass band would otherwise print as -0.000000.
    const double db = std::fabs(curve[i]) < 5e-7 ? 0.0 : curve[i];
    std::printf("%d,%.10g,%.6f\n", i, hz[i], db);
  }
  return FinishOutput("curve");
}

int RunBand(const std::vector<std::string>& args) {
  Options o;
  const std::string error = ParseOptions(args, true, o);
  if (!error.empty()) return BadArguments(error);
  const std::optional<int> type =
      ParseCode(*o.type, kBandTypeCount, [](int c) { return std::string(BandTypeLabel(c)); });
  // The echo page's list says "Notch".
  const std::optional<int> bandType = type ? type : BandTypeFromLabel(*o.type);
  if (!bandType) return BadArguments("unknown band type '" + *o.type + "'");
  const std::optional<double> hz = ParseNumber(*o.freq);
  if (!hz) return BadArguments("--freq needs a number of Hz, not '" + *o.freq + "'");
  const std::optional<double> q = ParseNumber(o.q.value_or("1.0"));
  // Dereferencing o.q here is sound: without --q the default "1.0" always parses, so this fails
  // only when --q was given. The same holds for --gain below.
  if (!q) return BadArguments("--q needs a number, not '" + *o.q + "'");
  const std::optional<double> db = ParseNumber(o.gain.value_or("0"));
  if (!db) return BadArguments("--gain needs a number of dB, not '" + *o.gain + "'");

  PeqBand band;
  band.enable = o.bypass ? 0 : 1;
  band.type = *bandType;
  // The entered Hz becomes a frequency index, then the entry normalisation for bands is applied to
  // it.
  band.freq = NormaliseEnteredFreq(FreqIndexFromHz(*hz));
  // A Q the index lookup cannot place falls back to index 0 before normalising for the band's
  // type.
  band.q = NormaliseEnteredQ(QIndexFromValue(*q).value_or(0), band.type);
  band.gain = NormaliseEnteredGain(GainCodeFromDb(*db), band.type);
  ApplyBandTypeChange(band, band.type);  // Pass and Noch keep 0 dB

  Curve curve;
  ComputeBandCurve(band, curve);
  Cascade section;
  DesignBandSection(band, section);
  // Replaces point 0 of the plot curve with the designed section's real level there.
  curve[0] = section.LevelDb(AngleOfPoint0());
  return WriteCurve(
      {"# peq type " + std::to_string(band.type) + " (" + BandTypeLabel(band.type) + "), enable " +
           std::to_string(band.enable),
       FreqComment(band.freq), "# q index " + std::to_string(band.q) + " (" + FormatQ(band.q) + ")",
       "# gain code " + std::to_string(band.gain) + " (" + FormatGain(band.gain) + " dB)"},
      curve);
}

int RunPass(const std::vector<std::string>& args, bool highPass) {
  Options o;
  const std::string error = ParseOptions(args, false, o);
  if (!error.empty()) return BadArguments(error);
  const std::optional<int> type =
      ParseCode(*o.type, kPassTypeCount, [](int c) { return std::string(FindPassType(c)->label); });
  if (!type) return BadArguments("unknown filter type '" + *o.type + "'");
  const std::optional<double> hz = ParseNumber(*o.freq);
  if (!hz) return BadArguments("--freq needs a number of Hz, not '" + *o.freq + "'");

  PassFilter filter;
  filter.type = *type;
  // Each direction is looked up within its own entry range: high-pass 0..761, low-pass 118..771.
  filter.freq = highPass ? FreqIndexFromHz(*hz, kHighPassMinIndex, kHighPassMaxIndex)
                         : FreqIndexFromHz(*hz, kLowPassMinIndex, kLowPassMaxIndex);
  std::string freqLine = FreqComment(filter.freq);
  // Only the comment records this; the index printed and used for the curve stays the entered one.
  if (filter.freq < kMinDesignIndex)
    freqLine += ", designed at index " + std::to_string(kMinDesignIndex);

  Curve curve;
  ComputePassCurve(filter, highPass, curve);
  PassDesign design;
  DesignPass(filter, highPass, design);
  curve[0] = design.LevelDb(AngleOfPoint0());
  return WriteCurve(
      {std::string("# ") + (highPass ? "hpf" : "lpf") + " type " + std::to_string(filter.type) +
           " (" + FindPassType(filter.type)->label + ")",
       freqLine},
      curve);
}

// The level at 10 Hz of a channel's bands and filters, which the grid's curves hold at 0 dB.
double ChannelLevelAtPoint0(const Setup& setup, int channel) {
  // kFitMicChannel selects the mic's bands and filters; any other value indexes the outputs.
  const bool mic = channel == kFitMicChannel;
  double db = 0.0;
  Cascade section;
  const auto addBand = [&](const PeqBand& band) {
    DesignBandSection(band, section);
    // A band that designs to an empty section adds nothing.
    if (!section.Empty()) db += section.LevelDb(AngleOfPoint0());
  };
  if (mic) {
    for (const PeqBand& band : setup.mic.bands) addBand(band);
  } else {
    for (const PeqBand& band : setup.outputs[static_cast<std::size_t>(channel)].bands)
      addBand(band);
  }
  const PassFilter& hpf =
      mic ? setup.mic.hpf : setup.outputs[static_cast<std::size_t>(channel)].hpf;
  const PassFilter& lpf =
      mic ? setup.mic.lpf : setup.outputs[static_cast<std::size_t>(channel)].lpf;
  PassDesign design;
  // Both pass filters always add their level, whether or not their band sections were empty.
  DesignPass(hpf, true, design);
  db += design.LevelDb(AngleOfPoint0());
  DesignPass(lpf, false, design);
  db += design.LevelDb(AngleOfPoint0());
  return db;
}

// A channel's whole EQ as the processor reports it, in the headphone database's CSV form.
int RunChannel(const std::vector<std::string>& args) {
  int channel = -1;
  bool simulate = false;
  // Every argument is scanned, including args[0], which must itself be one of the options accepted
  // here. "--csv" is accepted and ignored because CSV is the only output.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--channel") {
      if (i + 1 >= args.size()) return BadArguments("--channel needs 1..12 or mic");
      channel = FilterChannelFromText(args[++i]);
      if (channel < 0)
        return BadArguments("--channel '" + PrintableName(args[i]) + "': 1..12 or mic");
    } else if (args[i] == "--simulate") {
      simulate = true;
    } else if (args[i] != "--csv") {
      return BadArguments("unknown option '" + PrintableName(args[i]) + "' with --channel");
    }
  }
  // The application must exist before the connection runs its event loops.
  App();
  Connection connection("curve", simulate);
  // Sync has already printed the reason on stderr.
  if (!connection.Sync()) return 1;
  const Setup& setup = connection.Session().State();
  Curve curve;
  ChannelResponse(setup, channel, curve);
  curve[0] = ChannelLevelAtPoint0(setup, channel);
  // Unlike WriteCurve, no index column and no comment lines, matching the headphone database form.
  std::printf("frequency,raw\n");
  const auto& hz = FreqScale();
  for (int i = 0; i < kFreqCount; ++i) {
    const double db = std::fabs(curve[i]) < 5e-7 ? 0.0 : curve[i];
    std::printf("%.10g,%.6f\n", hz[i], db);
  }
  return FinishOutput("curve");
}

}  // namespace

int RunCurve(const std::vector<std::string>& args) {
  if (args.empty()) return BadArguments("expected peq, hpf, lpf or --channel");
  // --channel anywhere in the arguments selects channel mode before args[0] is looked at.
  for (const std::string& a : args) {
    if (a == "--channel") return RunChannel(args);
  }
  const std::string& what = args[0];
  if (what == "peq") return RunBand(args);
  if (what == "hpf") return RunPass(args, true);
  if (what == "lpf") return RunPass(args, false);
  return BadArguments("expected peq, hpf or lpf, not '" + what + "'");
}

}  // namespace vemora::cli
