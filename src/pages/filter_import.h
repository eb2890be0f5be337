#pragma once
// Filter lists into a channel's EQ and out of it: the preview of an import (the file's own
// design beside the bands the processor will get), the import as one edit group pushed like a
// send-all, and the export of a channel's bands.
#include <string>
#include <vector>

#include "dsp/curves.h"
#include "pages/paced_sequence.h"
#include "presets/filter_fit.h"

namespace vemora {

class EditorSession;

// Below this the two curves are not compared: the processor's deepest band is a -36 dB dip,
// and stop bands of pass filters differ there by tens of dB without being heard.
constexpr double kPreviewFloorDb = -36.0;

struct FilterPreview {
  FilterFile file;
  FilterFit fit;
  // The file's filters as designed (switched-off ones flat, values limited to DesignLimited),
  // with the preamp when it is applied.
  Curve exact{};
  // The bands and pass filters the fit gives them, as the processor plays them, with the fit's
  // change of the volume.
  Curve fitted{};
  double largestDifferenceDb = 0.0;  // over 20 Hz..20 kHz, both curves floored at -36 dB
  double atHz = 0.0;                 // where it lies
};

// The fit of `file` onto the channel of the session's working setup and the two curves.
FilterPreview PreviewFilters(FilterFile file, const Setup& setup, int channel, bool applyPreamp);

// One row of the preview per usable filter: the file's values and what the processor gets.
struct PreviewRow {
  int filter = 0;          // index into the file's filters
  std::string fileText;    // "PK 63.0 Hz -5.5 dB Q 4.00" (OFF appended when switched off)
  std::string targetText;  // "band 1: Peak 63.25 Hz -5.5 dB Q 6.0", "high-pass: BW 12dB 80.78 Hz"
};
std::vector<PreviewRow> PreviewRows(const FilterPreview& preview, bool chinese);

// The whole preview as text (the command line's "show"): the rows, the bands switched off, the
// included files, the notes, the skipped lines and the largest difference.
std::string PreviewText(const FilterPreview& preview, const std::string& path, bool chinese);
// "line 3", or "eq/phones.txt line 3" for a line of an included file.
std::string LineText(const FilterFile& file, int source, int line, bool chinese);
// A skipped line as the user reads it: "line 3: BP: band-pass filters are not supported".
std::string SkippedText(const SkippedLine& line, const FilterFile& file, bool chinese);
// Whether a skipped line is worth a warning where the other skipped lines are not listed: a
// line that may have meant a filter.
bool WarnsOf(const SkippedLine& line);
// "eq/phones.txt: included from line 4".
std::string IncludedText(const FilterFile& file, const IncludedFile& included, bool chinese);

// Applies the fit to the working setup as one edit group (one undo step) and, with a processor
// connected, pushes the parameters it changed paced like a send-all, as one task. False, and
// nothing changes, when the fit was refused or another task runs. `pushed` tells whether a
// push started (with nothing changed, or no processor, none does).
bool ImportFilters(EditorSession& session, const FilterFit& fit, bool* pushed = nullptr,
                   PacedExecutor::DoneFn onDone = {});

// The channel's bands and pass filters as filter lines, with a comment naming the channel.
std::string ExportFiltersText(const Setup& setup, int channel,
                              std::vector<int>* approximated = nullptr);

// "CH3" or "MIC": a channel as the user names it; -1 when the text names none.
std::string FilterChannelName(int channel);
int FilterChannelFromText(const std::string& text);

}  // namespace vemora
