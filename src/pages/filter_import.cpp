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

// The file's filter as the program that wrote it meant it.
void AddExact(const FileFilter& f, Curve& total) {
  if (!f.on) return;
  Cascade section;
  const double q = TextbookQ(f);
  switch (f.type) {
    case FileFilterType::Peak:
      AddTextbookPeak(f.hz, f.gainDb, q, section);
      break;
    case FileFilterType::LowShelf:
    case FileFilterType::HighShelf:
      AddTextbookShelf(f.type == FileFilterType::HighShelf, f.hz, f.gainDb, q, section);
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
  section.Evaluate(level);
  AddCurve(total, level);
}

// What the fit's values play on the processor.
void AddFitted(const ParamRef& ref, const ParamValue& value, Curve& total) {
  Curve level;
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
      return;  // the volume moves the whole curve, which the plot does not show
  }
  AddCurve(total, level);
}

std::string Format(const char* fmt, double a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, a);
  return buf;
}

std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string HzText(double hz) {
  return Format(hz < 100.0 ? "%.2f Hz" : (hz < 1000.0 ? "%.1f Hz" : "%.0f Hz"), hz);
}

std::string FileFilterText(const FileFilter& f, bool chinese) {
  std::string text = f.typeWord.empty() ? "?" : f.typeWord;
  text += " " + HzText(f.hz);
  if (f.type == FileFilterType::Peak || f.type == FileFilterType::LowShelf ||
      f.type == FileFilterType::HighShelf) {
    text += Format(" %+.1f dB", f.gainDb);
  }
  if (f.width != WidthForm::None) text += Format(" Q %.3g", f.q);
  if (!f.on) text += Tr("filter_import", " (OFF)").In(chinese);
  return text;
}

std::string BandText(const PeqBand& band) {
  const char* label = BandTypeLabel(band.type);
  std::string text = label ? label : "?";
  text += " " + Trimmed(FormatFreq(band.freq)) + " Hz";
  if (band.type != kNoch && band.type != kPass) text += " " + FormatGain(band.gain) + " dB";
  text += " Q " + Trimmed(FormatQ(band.q));
  return text;
}

std::string TargetText(const FittedFilter& fitted, bool chinese) {
  char buf[64];
  switch (fitted.ref.param) {
    case Param::OutputBand:
    case Param::MicBand: {
      const int band = fitted.ref.param == Param::MicBand ? fitted.ref.a : fitted.ref.b;
      std::snprintf(buf, sizeof buf, Tr("filter_import", "band %d: ").In(chinese).c_str(),
                    band + 1);
      const PeqBand b = ToBand(fitted.value);
      return buf + BandText(b) + (b.enable == 0 ? Tr("filter_import", " (off)").In(chinese) : "");
    }
    default: {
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
  if (!preview.fit.Ok()) return preview;
  for (const FileFilter& f : preview.file.filters) AddExact(f, preview.exact);
  for (const auto& [ref, value] : preview.fit.values) AddFitted(ref, value, preview.fitted);
  const auto& hz = FreqScale();
  for (int i = 1; i < kFreqCount; ++i) {
    if (hz[i] < kCompareLowHz || hz[i] > kCompareHighHz) continue;
    const double difference = std::abs(std::max(preview.exact[i], kPreviewFloorDb) -
                                       std::max(preview.fitted[i], kPreviewFloorDb));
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
    row.fileText = FileFilterText(preview.file.filters[fitted.filter], chinese);
    row.targetText = TargetText(fitted, chinese);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string SkippedText(const SkippedLine& line, bool chinese) {
  char buf[48];
  std::snprintf(buf, sizeof buf, Tr("filter_import", "line %d: ").In(chinese).c_str(), line.line);
  std::string text = buf;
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
  }
  // The parser words its details in English; the Chinese names the reason and shows the line.
  if (!line.detail.empty() && !chinese) text += " (" + line.detail + ")";
  text += ": " + line.text;
  return text;
}

std::string PreviewText(const FilterPreview& preview, const std::string& path, bool chinese) {
  const FilterFit& fit = preview.fit;
  std::string out;
  char buf[200];
  if (!fit.Ok()) return path + ": " + FitProblemText(fit, chinese) + "\n";
  std::snprintf(buf, sizeof buf, "%s: %zu filter%s for %s\n", path.c_str(), fit.fitted.size(),
                fit.fitted.size() == 1 ? "" : "s", FilterChannelName(fit.channel).c_str());
  out += buf;
  std::size_t width = 4;
  const std::vector<PreviewRow> rows = PreviewRows(preview, chinese);
  for (const PreviewRow& row : rows) width = std::max(width, row.fileText.size());
  for (const PreviewRow& row : rows) {
    std::snprintf(buf, sizeof buf, "  %-*s  ->  %s\n", static_cast<int>(width),
                  row.fileText.c_str(), row.targetText.c_str());
    out += buf;
  }
  if (fit.bandFilters < fit.bandCount) {
    std::snprintf(buf, sizeof buf, "  bands %d-%d: switched off\n", fit.bandFilters + 1,
                  fit.bandCount);
    if (fit.bandFilters + 1 == fit.bandCount) {
      std::snprintf(buf, sizeof buf, "  band %d: switched off\n", fit.bandCount);
    }
    out += buf;
  }
  if (preview.file.preampDb) {
    const bool applied = std::any_of(fit.values.begin(), fit.values.end(), [&](const auto& v) {
      return v.first == VolumeRefOf(fit.channel);
    });
    std::snprintf(buf, sizeof buf, "preamp %+.1f dB: %s\n", *preview.file.preampDb,
                  applied ? "added to the volume" : "not applied (--preamp adds it to the volume)");
    out += buf;
  }
  for (const FitNote& note : fit.notes)
    out += "limited: " + FitNoteText(note, preview.file, false) + "\n";
  for (const SkippedLine& line : preview.file.skipped) {
    if (line.reason == SkipReason::Comment) continue;
    out += "skipped " + SkippedText(line, false) + "\n";
  }
  std::snprintf(buf, sizeof buf, "largest difference: %.2f dB at %s\n", preview.largestDifferenceDb,
                HzText(preview.atHz).c_str());
  out += buf;
  return out;
}

bool ImportFilters(EditorSession& session, const FilterFit& fit, bool* pushed,
                   PacedExecutor::DoneFn onDone) {
  if (pushed) *pushed = false;
  if (!fit.Ok() || session.TaskRunning()) return false;
  SetupEditor& editor = session.Editor();
  Setup target = session.State();
  for (const auto& [ref, value] : fit.values) SetParam(target, ref, value);
  EditGroup group = editor.EditsTo(target);
  // A ganged output channel takes its gang along, as an edit on its page does.
  if (fit.channel != kFilterMicChannel) {
    for (const Edit& edit : std::vector<Edit>(group.edits)) {
      const EditGroup share = GangShareOf(editor, edit.ref, edit.after);
      group.edits.insert(group.edits.end(), share.edits.begin(), share.edits.end());
    }
  }
  // Stored only: the paced push below sends them, as the effect import does.
  for (Edit& edit : group.edits) edit.send = EditSend::None;
  editor.Apply(group, Origin::File);
  if (group.Empty()) return true;
  editor.MarkLastStepPaced();
  if (session.Link().Connection() != ConnectionState::Connected) return true;
  std::vector<ParamRef> refs;
  for (const Edit& edit : group.edits) refs.push_back(edit.ref);
  const bool chinese = IsChineseLcid(session.Main().Language());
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
  const std::vector<FileFilter> filters = FiltersOfChannel(setup, channel, approximated);
  return WriteFilterFile(
      filters, std::nullopt,
      {"Vemora " + FilterChannelName(channel) + " EQ",
       "Peak Q, shelf Q and notch Q are given as textbook filters of the same shape"});
}

std::string FilterChannelName(int channel) {
  if (channel == kFilterMicChannel) return "MIC";
  if (channel >= 0 && channel < kOutputCount) return "CH" + std::to_string(channel + 1);
  return "?";
}

int FilterChannelFromText(const std::string& text) {
  std::string t;
  for (char c : text) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t == "mic") return kFilterMicChannel;
  if (t.rfind("ch", 0) == 0) t = t.substr(2);
  if (t.empty() || t.size() > 2 || !std::all_of(t.begin(), t.end(), ::isdigit)) return -1;
  const int n = std::stoi(t);
  return n >= 1 && n <= kOutputCount ? n - 1 : -1;
}

}  // namespace vemora
