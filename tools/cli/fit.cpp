// vemora-cli fit: a channel's bands fitted so that a measurement meets a target.
#include <QEventLoop>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "cli_connection.h"
#include "dsp/eq_fit.h"
#include "dsp/measured_curve.h"
#include "model/values.h"
#include "pages/filter_import.h"
#include "presets/measurement_file.h"

namespace vemora::cli {

namespace {

// Options of fit. The defaults are a 20–16000 Hz range and best-fit alignment. `alignHz` is used
// only with AlignMode::AtFrequency.
struct FitArgs {
  std::string measurement;
  std::string target;
  std::string column;        // of the measurement's level; empty: raw, else the second
  std::string targetColumn;  // of the target's
  int channel = -1;
  double lowHz = 20.0;
  double highHz = 16000.0;
  FitLimits limits;
  std::string bands;  // as given; checked against the channel's count
  AlignMode align = AlignMode::BestFit;
  double alignHz = 0.0;
  bool simulate = false;
  bool dryRun = false;
};

// Accepts a number only if strtod consumes the whole text and the value is finite. So "12abc",
// "inf" and "nan" give nullopt, as does empty text.
std::optional<double> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// "1-10", "1,3,5-7": 1-based band numbers into 0-based ones; nullopt for anything else.
std::optional<std::vector<int>> BandList(const std::string& text, int count) {
  std::vector<int> out;
  std::size_t start = 0;
  // `<=` lets an empty last part, after a trailing comma, reach the check and be refused.
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string part =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const std::size_t dash = part.find('-');
    const std::optional<double> a = Number(part.substr(0, dash));
    const std::optional<double> b = dash == std::string::npos ? a : Number(part.substr(dash + 1));
    if (!a || !b || *a != std::floor(*a) || *b != std::floor(*b) || *a < 1 || *b < *a ||
        *b > count) {
      return std::nullopt;
    }
    for (int n = static_cast<int>(*a); n <= static_cast<int>(*b); ++n) {
      if (std::find(out.begin(), out.end(), n - 1) == out.end()) out.push_back(n - 1);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

bool ParseFitArgs(const std::vector<std::string>& args, FitArgs& out) {
  // Returns the argument after args[i] and advances i past it. If the option is last, it reports
  // what was needed and returns nullopt.
  const auto value = [&args](std::size_t& i, const char* what) -> std::optional<std::string> {
    if (i + 1 >= args.size()) {
      BadArguments("fit", std::string(args[i]) + " needs " + what);
      return std::nullopt;
    }
    return args[++i];
  };
  bool channelGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--target") {
      const auto v = value(i, "a file");
      if (!v) return false;
      out.target = *v;
    } else if (a == "--channel") {
      const auto v = value(i, "1..12 or mic");
      if (!v) return false;
      out.channel = FilterChannelFromText(*v);
      channelGiven = true;
      if (out.channel < 0) {
        BadArguments("fit", "--channel '" + PrintableName(*v) + "': 1..12 or mic");
        return false;
      }
    } else if (a == "--range") {
      const auto v = value(i, "LOW-HIGH in Hz");
      if (!v) return false;
      // Splits at the first dash: "20-16000" gives 20 and 16000. A value without a dash, a low of
      // zero or less, or a high not above the low is refused.
      const std::size_t dash = v->find('-');
      const auto lo = dash == std::string::npos ? std::nullopt : Number(v->substr(0, dash));
      const auto hi = dash == std::string::npos ? std::nullopt : Number(v->substr(dash + 1));
      if (!lo || !hi || *lo <= 0 || *hi <= *lo) {
        BadArguments("fit", "--range '" + PrintableName(*v) + "': LOW-HIGH in Hz, e.g. 20-16000");
        return false;
      }
      out.lowHz = *lo;
      out.highHz = *hi;
    } else if (a == "--max-boost" || a == "--max-cut") {
      const auto v = value(i, "dB");
      if (!v) return false;
      const auto db = Number(*v);
      // Both limits accept 0 to 24 dB inclusive.
      if (!db || *db < 0 || *db > 24) {
        BadArguments("fit", a + " '" + PrintableName(*v) + "': 0..24 dB");
        return false;
      }
      (a == "--max-boost" ? out.limits.maxBoostDb : out.limits.maxCutDb) = *db;
    } else if (a == "--column" || a == "--target-column") {
      const auto v = value(i, "a column's name or number");
      if (!v) return false;
      (a == "--column" ? out.column : out.targetColumn) = *v;
    } else if (a == "--bands") {
      const auto v = value(i, "a list such as 1-10");
      if (!v) return false;
      out.bands = *v;
    } else if (a == "--align") {
      const auto v = value(i, "best, none or a frequency in Hz");
      if (!v) return false;
      if (*v == "best") {
        out.align = AlignMode::BestFit;
      } else if (*v == "none") {
        out.align = AlignMode::None;
      } else if (const auto hz = Number(*v); hz && *hz > 0) {
        out.align = AlignMode::AtFrequency;
        out.alignHz = *hz;
      } else {
        BadArguments("fit", "--align '" + PrintableName(*v) + "': best, none or a frequency");
        return false;
      }
    } else if (a == "--simulate") {
      out.simulate = true;
    } else if (a == "--dry-run") {
      out.dryRun = true;
    } else if (a.size() > 1 && a[0] == '-') {
      BadArguments("fit", "unknown option '" + PrintableName(a) + "'");
      return false;
    } else if (out.measurement.empty() && !a.empty()) {
      out.measurement = a;
    } else {
      BadArguments("fit", a.empty() ? "an empty file name" : "one measurement only");
      return false;
    }
  }
  // The required inputs are checked in this order, so only the first one missing is reported.
  if (out.measurement.empty()) {
    BadArguments("fit", "which measurement?");
    return false;
  }
  if (out.target.empty()) {
    BadArguments("fit", "which target? (--target FILE)");
    return false;
  }
  if (!channelGiven) {
    BadArguments("fit", "which channel? (--channel 1..12 or mic)");
    return false;
  }
  return true;
}

// Reads a file onto the grid; false with the reason on stderr (exit status 2).
bool LoadCurve(const std::string& path, const std::string& column, const char* what,
               MeasuredCurve& curve) {
  // `column` chooses the level column. An empty one leaves the choice to ReadResponseFile.
  ResponseFile file;
  const FileResult read = ReadResponseFile(path, file, column);
  if (!read.Ok()) {
    std::fprintf(stderr, "vemora-cli fit: %s: %s\n", PrintableName(path).c_str(),
                 read.Reason(false).c_str());
    return false;
  }
  // Skipped lines other than comments and headers are listed on stdout, since they do not stop the
  // fit.
  for (const SkippedPoint& line : file.skipped) {
    if (line.reason == PointSkip::Comment || line.reason == PointSkip::Header) continue;
    std::printf("%s: skipped %s\n", PrintableName(path).c_str(),
                PrintableName(SkippedPointText(line, false)).c_str());
  }
  // A file that reads but holds no point is still unusable input.
  if (file.points.empty()) {
    std::fprintf(stderr, "vemora-cli fit: %s: no frequency and level in it\n",
                 PrintableName(path).c_str());
    return false;
  }
  // Front and back are the first and last points in the file's order. The check above guarantees
  // they exist.
  std::printf("%s: %s, %zu points from %g to %g Hz, level from column %s\n", what,
              PrintableName(path).c_str(), file.points.size(), file.points.front().hz,
              file.points.back().hz, PrintableName(file.levelColumn).c_str());
  std::vector<LevelPoint> points;
  points.reserve(file.points.size());
  for (const ResponsePoint& p : file.points) points.push_back({p.hz, p.db});
  // The points are resampled onto the grid that FreqScale indexes, so the two curves can be
  // compared point by point.
  curve = CurveOnGrid(points);
  return true;
}

// Only leading spaces are removed: "  100" gives "100", and all spaces gives an empty string.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// A disabled band reads "off". Gain is left out for kNoch and kPass bands, and an unknown type
// gets "?".
std::string BandLine(const PeqBand& band) {
  if (band.enable == 0) return "off";
  const char* label = BandTypeLabel(band.type);
  std::string text = label ? label : "?";
  text += " " + Trimmed(FormatFreq(band.freq)) + " Hz";
  if (band.type != kNoch && band.type != kPass) text += " " + FormatGain(band.gain) + " dB";
  text += " Q " + Trimmed(FormatQ(band.q));
  return text;
}

// Fewer decimals as the frequency grows: 63.5 gives "63.50", 250 gives "250.0", 1000 gives "1000".
std::string HzText(double hz) {
  char buf[32];
  std::snprintf(buf, sizeof buf, hz < 100.0 ? "%.2f" : (hz < 1000.0 ? "%.1f" : "%.0f"), hz);
  return buf;
}

// The largest error is printed without its sign.
void PrintError(const char* when, const FitError& e) {
  std::printf("error %s: %.2f dB RMS, largest %.2f dB at %s Hz\n", when, e.rmsDb,
              std::abs(e.largestDb), HzText(e.atHz).c_str());
}

void PrintFit(const ChannelFit& fit, const FitArgs& a) {
  // fit.span indexes this frequency grid, giving the fitted range's bounds.
  const auto& hz = FreqScale();
  std::printf("fit of %s over %s-%s Hz, boost up to %.1f dB, cut up to %.1f dB:\n",
              FilterChannelName(fit.channel).c_str(), HzText(hz[fit.span.first]).c_str(),
              HzText(hz[fit.span.last]).c_str(), a.limits.maxBoostDb, a.limits.maxCutDb);
  for (std::size_t b = 0; b < fit.after.size(); ++b) {
    // A band the fit did not choose is marked "(kept)".
    std::printf("  band %zu: %s%s\n", b + 1, BandLine(fit.after[b]).c_str(),
                fit.chosen[b] ? "" : " (kept)");
  }
  // The volume line appears only when the fit changed the volume.
  if (fit.volumeAfter != fit.volumeBefore) {
    std::printf(
        "  volume: %s dB (was %s dB): a shelf cut below -6 dB is played as the opposite "
        "shelf with the volume lowered\n",
        Trimmed(FormatVolume(fit.volumeAfter)).c_str(),
        Trimmed(FormatVolume(fit.volumeBefore)).c_str());
  }
  PrintError("before", fit.errorBefore);
  PrintError("after", fit.errorAfter);
}

}  // namespace

// Exit statuses follow the order of the steps: bad arguments or unreadable files give 2, and a
// failed alignment, connection, fit or transfer gives 1.
int RunFit(const std::vector<std::string>& args) {
  FitArgs a;
  if (!ParseFitArgs(args, a)) return 2;
  ChannelFitOptions options;
  options.lowHz = a.lowHz;
  options.highHz = a.highHz;
  options.limits = a.limits;
  if (!a.bands.empty()) {
    // The band list can only be checked once the channel is known, because its band count sets the
    // upper limit.
    const int count = FitBandCount(a.channel);
    const auto bands = BandList(a.bands, count);
    if (!bands) {
      return BadArguments("fit", "--bands '" + PrintableName(a.bands) + "': band numbers 1.." +
                                     std::to_string(count) + " such as 1-10 or 1,3,5-7");
    }
    options.bands = *bands;
  }
  MeasuredCurve measurement, target;
  if (!LoadCurve(a.measurement, a.column, "measurement", measurement) ||
      !LoadCurve(a.target, a.targetColumn, "target", target)) {
    return 2;
  }
  // Alignment is worked out before connecting, so inputs that share no frequency fail without a
  // processor.
  const std::optional<double> offset =
      AlignmentOffset(measurement, target, a.align, a.alignHz, a.lowHz, a.highHz);
  if (!offset) {
    std::fprintf(
        stderr, "vemora-cli fit: the measurement and the target share no frequency %s\n",
        a.align == AlignMode::AtFrequency ? "at the --align frequency" : "within the range");
    return 1;
  }
  // The offset is applied in every mode, but reported only when alignment was asked for.
  ShiftCurve(measurement, *offset);
  if (a.align != AlignMode::None)
    std::printf("measurement moved by %+.2f dB to the target\n", *offset);

  App();
  Connection connection("fit", a.simulate);
  if (!connection.Sync()) return 1;
  EditorSession& session = connection.Session();
  // A dry run sends nothing, so a locked processor does not stop it.
  if (!a.dryRun && RefuseLocked("fit", session.State())) return 1;
  const ChannelFit fit = FitChannel(session.State(), a.channel, measurement, target, options);
  // NoRange is checked on its own so it can get its specific message. Every other failure gets the
  // generic one below.
  if (fit.problem == ChannelFitProblem::NoRange) {
    std::fprintf(stderr,
                 "vemora-cli fit: the measurement and the target share no frequency "
                 "within the range\n");
    return 1;
  }
  if (!fit.Ok()) {
    std::fprintf(stderr, "vemora-cli fit: the channel cannot be fitted\n");
    return 1;
  }
  PrintFit(fit, a);
  // A dry run ends after the printout, without sending.
  if (a.dryRun) return FinishOutput("fit");

  // Applied as a filter import is: one undo step, pushed paced with the gang's share.
  FilterFit values;
  // The fitted values are wrapped as a FilterFit, using the channel's band count, so they take the
  // same push path as `filters import`.
  values.channel = fit.channel;
  values.bandCount = FitBandCount(fit.channel);
  values.values = fit.values;
  QEventLoop loop;
  // `completed` starts true, as in RunImportFilters, because nothing is awaited when ImportFilters
  // sends nothing.
  bool completed = true;
  bool pushed = false;
  if (!ImportFilters(session, values, &pushed, [&](bool ok) {
        completed = ok;
        loop.quit();
      })) {
    std::fprintf(stderr, "vemora-cli fit: another transfer is still running\n");
    return 1;
  }
  if (pushed) loop.exec();
  if (!completed || !connection.Flush()) return 1;
  std::printf("%s\n",
              pushed ? "bands sent" : "the channel already holds these bands; nothing sent");
  return FinishOutput("fit");
}

}  // namespace vemora::cli
