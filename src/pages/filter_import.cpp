/*
 * Turns a parsed filter file into a preview, a text report and an import for one output or
 * microphone channel, and writes a channel's bands back out as filter lines. PreviewFilters runs
 * the fit, then builds two curves: the file's filters as textbook designs and the fitted parameter
 * values as the processor computes them. Each curve is shifted by its own volume change, and the
 * largest gap between them is recorded. PreviewRows and PreviewText render that preview for
 * display, and ImportFilters stores the fit's values as one edit group and starts a paced push.
 * Channel names map both ways between "CHn", "MIC" and indices.
 */
#include "pages/filter_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "dsp/band_section.h"
#include "dsp/pass_filter.h"
#include "model/values.h"
#include "pages/editor_session.h"
#include "pages/ganging.h"
#include "pages/page_logic.h"
#include "texts/ui_text.h"

namespace vemora {
namespace {

constexpr double kCompareLowHz = 20.0;
constexpr double kCompareHighHz = 20000.0;

// The file's filter as the program that wrote it meant it, its values limited to ones a
// design turns into numbers.
void AddExact(const FileFilter& file, Curve& total) {
  if (!file.on) return;
  const FileFilter f = DesignLimited(file);
  Cascade section;
  // The Q is clamped to the design range so an extreme width in the file still gives a usable
  // section; a Q above kDesignQMax is designed at kDesignQMax.
  const double q = std::clamp(TextbookQ(f), kDesignQMin, kDesignQMax);
  switch (f.type) {
    case FileFilterType::Peak:
      AddTextbookPeak(f.hz, f.gainDb, q, section);
      break;
    case FileFilterType::LowShelf:
    case FileFilterType::HighShelf:
      // Shelves are placed at CentreHz of the filter rather than at its hz, and both shelf kinds
      // share one designer, told the side by the boolean.
      AddTextbookShelf(f.type == FileFilterType::HighShelf, CentreHz(f), f.gainDb, q, section);
      break;
    case FileFilterType::Notch:
      AddTextbookNotch(f.hz, q, section);
      break;
    case FileFilterType::HighPass:
    case FileFilterType::LowPass:
      AddTextbookPass(f.type == FileFilterType::HighPass, f.hz, q, section);
      break;
  }
  Curve level;
  // Each filter is evaluated into its own curve and then added to the running total.
  section.Evaluate(level);
  AddCurve(total, level);
}

// What the fit's values play on the processor.
void AddFitted(const ParamRef& ref, const ParamValue& value, Curve& total) {
  Curve level;
  // Only band and pass-filter parameters draw a curve, for output and microphone alike; the
  // parameter decides high- or low-pass.
  switch (ref.param) {
    case Param::OutputBand:
    case Param::MicBand:
      ComputeBandCurve(ToBand(value), level);
      break;
    case Param::OutputHpf:
    case Param::MicHpf:
      ComputePassCurve(ToFilter(value), true, level);
      break;
    case Param::OutputLpf:
    case Param::MicLpf:
      ComputePassCurve(ToFilter(value), false, level);
      break;
    default:
      return;  // the volume: the preview adds the fit's change of it as a whole
  }
  AddCurve(total, level);
}

void AddLevel(Curve& total, double db) {
  // Index 0 is left unchanged; the loop starts at 1, as the comparison loop in PreviewFilters
  // does.
  for (std::size_t i = 1; i < total.size(); ++i) total[i] += db;
}

// printf into a string of whatever length the numbers and names take.
template <typename... Args>
std::string Format(const std::string& fmt, Args... args) {
  // A first snprintf with a null buffer only measures the length; a zero or negative result
  // returns an empty string.
  const int n = std::snprintf(nullptr, 0, fmt.c_str(), args...);
  if (n <= 0) return {};
  // One extra byte holds the terminator snprintf writes; it is popped afterwards so the string's
  // size is the text's length.
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), fmt.c_str(), args...);
  out.pop_back();
  return out;
}

std::string Trimmed(std::string text) {
  // Only leading spaces are removed; a text of spaces alone becomes empty.
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string HzText(double hz) {
  // Fewer decimals as the frequency rises: 63 prints "63.00 Hz", 250 prints "250.0 Hz" and 1000
  // prints "1000 Hz".
  return Format(hz < 100.0 ? "%.2f Hz" : (hz < 1000.0 ? "%.1f Hz" : "%.0f Hz"), hz);
}

std::string FileFilterText(const FileFilter& f, bool chinese) {
  std::string text = f.typeWord.empty() ? "?" : f.typeWord;
  // A slope-form width is printed as q times 12, so q 1 reads " 12dB".
  if (f.width == WidthForm::Slope) text += Format(" %gdB", f.q * 12.0);
  text += " " + HzText(f.hz);
  // Only peaks and shelves print a gain.
  if (f.type == FileFilterType::Peak || f.type == FileFilterType::LowShelf ||
      f.type == FileFilterType::HighShelf) {
    text += Format(" %+.1f dB", f.gainDb);
  }
  if (f.width == WidthForm::Q || f.width == WidthForm::Bandwidth) text += Format(" Q %.3g", f.q);
  if (!f.on) text += Tr("filter_import", " (OFF)").In(chinese);
  return text;
}

std::string BandText(const PeqBand& band) {
  const char* label = BandTypeLabel(band.type);
  std::string text = label ? label : "?";
  text += " " + Trimmed(FormatFreq(band.freq)) + " Hz";
  // Noch and Pass bands carry no gain, so their text leaves it out.
  if (band.type != kNoch && band.type != kPass) text += " " + FormatGain(band.gain) + " dB";
  text += " Q " + Trimmed(FormatQ(band.q));
  return text;
}

std::string TargetText(const FittedFilter& fitted, bool chinese) {
  switch (fitted.ref.param) {
    case Param::OutputBand:
    case Param::MicBand: {
      // Microphone bands are numbered by ref.a and output bands by ref.b, and the number is shown
      // counting from 1.
      const int band = fitted.ref.param == Param::MicBand ? fitted.ref.a : fitted.ref.b;
      const PeqBand b = ToBand(fitted.value);
      std::string text = Format(Tr("filter_import", "band %d: ").In(chinese), band + 1) +
                         BandText(b) +
                         (b.enable == 0 ? Tr("filter_import", " (off)").In(chinese) : "");
      // The volume is mentioned only when the fit changed it for this filter.
      if (fitted.volumeDb != 0.0) {
        text += Format(Tr("filter_import", ", volume %+.1f dB").In(chinese), fitted.volumeDb);
      }
      return text;
    }
    default: {
      // Everything other than a band is shown as a pass filter, and an HPF ref of either family
      // reads as high-pass.
      const bool high = fitted.ref.param == Param::OutputHpf || fitted.ref.param == Param::MicHpf;
      const PassFilter filter = ToFilter(fitted.value);
      const PassTypeInfo* info = FindPassType(filter.type);
      return std::string(high ? Tr("filter_import", "high-pass: ").In(chinese)
                              : Tr("filter_import", "low-pass: ").In(chinese)) +
             (info ? info->label : "?") + " " + Trimmed(FormatFreq(filter.freq)) + " Hz";
    }
  }
}

}  // namespace

FilterPreview PreviewFilters(FilterFile file, const Setup& setup, int channel, bool applyPreamp) {
  FilterPreview preview;
  preview.file = std::move(file);
  preview.fit = FitFilters(preview.file, setup, channel, applyPreamp);
  ClearCurve(preview.exact);
  ClearCurve(preview.fitted);
  // A refused fit returns with both curves cleared and the difference left at zero.
  if (!preview.fit.Ok()) return preview;
  for (const FileFilter& f : preview.file.filters) AddExact(f, preview.exact);
  for (const auto& [ref, value] : preview.fit.values) AddFitted(ref, value, preview.fitted);
  // What the channel's volume does to both: the preamp the file asks for when it is applied,
  // and the change the fit makes (the preamp as limited, the mirrored shelves' share).
  if (preview.fit.preampApplied) {
    // The file's preamp is clamped to plus or minus kDesignGainLimitDb before it is added, so a
    // preamp beyond the limit shifts the curve by the limit only.
    AddLevel(preview.exact,
             std::clamp(*preview.file.preampDb, -kDesignGainLimitDb, kDesignGainLimitDb));
  }
  AddLevel(preview.fitted, preview.fit.volumeChangeDb);
  const auto& hz = FreqScale();
  for (int i = 1; i < kFreqCount; ++i) {
    if (hz[i] < kCompareLowHz || hz[i] > kCompareHighHz) continue;
    // Both curves are floored before they are compared: with exact -50 and fitted -40 dB, both
    // read -36 and the difference is 0.
    const double difference = std::abs(std::max(preview.exact[i], kPreviewFloorDb) -
                                       std::max(preview.fitted[i], kPreviewFloorDb));
    // A strictly greater test keeps the first index at which the largest difference occurs.
    if (difference > preview.largestDifferenceDb) {
      preview.largestDifferenceDb = difference;
      preview.atHz = hz[i];
    }
  }
  return preview;
}

std::vector<PreviewRow> PreviewRows(const FilterPreview& preview, bool chinese) {
  std::vector<PreviewRow> rows;
  for (const FittedFilter& fitted : preview.fit.fitted) {
    PreviewRow row;
    row.filter = fitted.filter;
    // fitted.filter indexes the file's filter list, so each row pairs a file filter with its
    // target.
    row.fileText = FileFilterText(preview.file.filters[fitted.filter], chinese);
    row.targetText = TargetText(fitted, chinese);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string LineText(const FilterFile& file, int source, int line, bool chinese) {
  const std::string name = SourceName(file, source);
  // When SourceName gives an empty name, only the line number is shown.
  return name.empty() ? Format(Tr("filter_import", "line %d").In(chinese), line)
                      : Format(Tr("filter_import", "%s line %d").In(chinese), name.c_str(), line);
}

std::string SkippedText(const SkippedLine& line, const FilterFile& file, bool chinese) {
  std::string text = LineText(file, line.source, line.line, chinese) + ": ";
  switch (line.reason) {
    case SkipReason::Comment:
      text += Tr("filter_import", "comment").In(chinese);
      break;
    case SkipReason::NotAFilter:
      text += Tr("filter_import", "not a filter").In(chinese);
      break;
    case SkipReason::UnknownCommand:
      text += Tr("filter_import", "unknown command").In(chinese);
      break;
    case SkipReason::Unsupported:
      text += Tr("filter_import", "not supported").In(chinese);
      break;
    case SkipReason::EmptySlot:
      text += Tr("filter_import", "empty slot").In(chinese);
      break;
    case SkipReason::BadValue:
      text += Tr("filter_import", "unreadable value").In(chinese);
      break;
    case SkipReason::NotIncluded:
      text += Tr("filter_import", "included file not read").In(chinese);
      break;
  }
  // The parser words its details in English; the Chinese names the reason and shows the line.
  if (!line.detail.empty() && !chinese) text += " (" + line.detail + ")";
  text += ": " + line.text;
  return text;
}

bool WarnsOf(const SkippedLine& line) {
  // Comment, NotAFilter and EmptySlot lines never warn.
  return line.reason == SkipReason::Unsupported || line.reason == SkipReason::BadValue ||
         line.reason == SkipReason::UnknownCommand || line.reason == SkipReason::NotIncluded;
}

std::string IncludedText(const FilterFile& file, const IncludedFile& included, bool chinese) {
  return Format(Tr("filter_import", "%s: included from %s").In(chinese), included.name.c_str(),
                LineText(file, included.source, included.line, chinese).c_str());
}

std::string PreviewText(const FilterPreview& preview, const std::string& path, bool chinese) {
  const FilterFit& fit = preview.fit;
  const FilterFile& file = preview.file;
  std::string out;
  // A refused fit reports only its problem, on one line after the path.
  if (!fit.Ok()) return path + ": " + FitProblemText(fit, chinese) + "\n";
  out += Format("%s: %zu filter%s for %s\n", path.c_str(), fit.fitted.size(),
                fit.fitted.size() == 1 ? "" : "s", FilterChannelName(fit.channel).c_str());
  // The file column is padded to the widest file text, at least 4 characters, so the arrows line
  // up.
  std::size_t width = 4;
  const std::vector<PreviewRow> rows = PreviewRows(preview, chinese);
  for (const PreviewRow& row : rows) width = std::max(width, row.fileText.size());
  for (const PreviewRow& row : rows) {
    out += "  " + row.fileText + std::string(width - row.fileText.size(), ' ') + "  ->  " +
           row.targetText + "\n";
  }
  // Bands past the fitted ones are reported switched off: 6 filters of 8 bands gives "bands 7-8",
  // 7 of 8 gives "band 8", and all 8 used gives nothing.
  if (fit.bandFilters + 1 == fit.bandCount) {
    out += Format("  band %d: switched off\n", fit.bandCount);
  } else if (fit.bandFilters < fit.bandCount) {
    out += Format("  bands %d-%d: switched off\n", fit.bandFilters + 1, fit.bandCount);
  }
  if (file.preampDb) {
    out += Format(
        "preamp %+.1f dB: %s\n", *file.preampDb,
        fit.preampApplied ? "added to the volume" : "not applied (--preamp adds it to the volume)");
  }
  for (const IncludedFile& included : file.included) {
    out += "included " + IncludedText(file, included, chinese) + "\n";
  }
  for (const FitNote& note : fit.notes) {
    // Notes and skipped lines are worded with the language flag set to false.
    out += (note.kind == FitNote::Kind::ShelfMirrored ? "mirrored: " : "limited: ") +
           FitNoteText(note, file, false) + "\n";
  }
  for (const SkippedLine& line : file.skipped) {
    // Comment lines are left out of the report.
    if (line.reason == SkipReason::Comment) continue;
    out += "skipped " + SkippedText(line, file, false) + "\n";
  }
  out += Format("largest difference: %.2f dB at %s\n", preview.largestDifferenceDb,
                HzText(preview.atHz).c_str());
  return out;
}

bool ImportFilters(EditorSession& session, const FilterFit& fit, bool* pushed,
                   PacedExecutor::DoneFn onDone) {
  // `pushed` is cleared first, so every return path leaves it defined.
  if (pushed) *pushed = false;
  // A refused fit or a running task returns false before anything is stored.
  if (!fit.Ok() || session.TaskRunning()) return false;
  SetupEditor& editor = session.Editor();
  Setup target = session.State();
  // The target is a copy of the working state with the fit's values written in, and EditsTo builds
  // the group from it.
  for (const auto& [ref, value] : fit.values) SetParam(target, ref, value);
  EditGroup group = editor.EditsTo(target);
  // A ganged output channel takes its gang along, as an edit on its page does.
  if (fit.channel != kFilterMicChannel) {
    // The loop walks a copy of the edits because it appends to group.edits; inserting into the
    // vector being iterated would invalidate its iterators.
    for (const Edit& edit : std::vector<Edit>(group.edits)) {
      const EditGroup share = GangShareOf(editor, edit.ref, edit.after);
      group.edits.insert(group.edits.end(), share.edits.begin(), share.edits.end());
    }
  }
  // Stored only: the paced push below sends them, as the effect import does.
  for (Edit& edit : group.edits) edit.send = EditSend::None;
  editor.Apply(group, Origin::File);
  // An empty group ends here, returning true with no push.
  if (group.Empty()) return true;
  editor.MarkLastStepPaced();
  // Without a connected processor the edits stay stored and true is returned with `pushed` still
  // false.
  if (session.Link().Connection() != ConnectionState::Connected) return true;
  std::vector<ParamRef> refs;
  for (const Edit& edit : group.edits) refs.push_back(edit.ref);
  const bool chinese = IsChineseLcid(session.Main().Language());
  // The push covers only the parameters in the group, gang shares included, and `pushed` reports
  // whether RunTask started it.
  const bool started = session.RunTask(
      Tr("filter_import", "Importing filters......").In(chinese), session.BuildPushOf(refs),
      [&session, chinese, done = std::move(onDone)](bool completed) {
        if (completed) session.SetTaskResult(Tr("filter_import", "Filters imported!").In(chinese));
        if (done) done(completed);
      });
  if (pushed) *pushed = started;
  return true;
}

std::string ExportFiltersText(const Setup& setup, int channel, std::vector<int>* approximated) {
  // `approximated` is passed straight through to FiltersOfChannel, and the written file carries
  // two lines naming the channel and how its Q values are given.
  const std::vector<FileFilter> filters = FiltersOfChannel(setup, channel, approximated);
  return WriteFilterFile(
      filters, std::nullopt,
      {"Vemora " + FilterChannelName(channel) + " EQ",
       "Peak Q, shelf Q and notch Q are given as textbook filters of the same shape"});
}

std::string FilterChannelName(int channel) {
  if (channel == kFilterMicChannel) return "MIC";
  // Output channels are shown counting from 1: channel 2 reads "CH3", and anything out of range
  // reads "?".
  if (channel >= 0 && channel < kOutputCount) return "CH" + std::to_string(channel + 1);
  return "?";
}

int FilterChannelFromText(const std::string& text) {
  std::string t;
  // The text is lower-cased first, so "Mic", "MIC" and "ch3" all parse.
  for (char c : text) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t == "mic") return kFilterMicChannel;
  // A leading "ch" is optional: "3" and "CH3" both give channel 2.
  if (t.rfind("ch", 0) == 0) t = t.substr(2);
  // Only one or two digits are accepted, so stoi cannot overflow or throw here; "0", an empty text
  // and numbers above kOutputCount all give -1.
  if (t.empty() || t.size() > 2 || !std::all_of(t.begin(), t.end(), ::isdigit)) return -1;
  const int n = std::stoi(t);
  return n >= 1 && n <= kOutputCount ? n - 1 : -1;
}

}  // namespace vemora
