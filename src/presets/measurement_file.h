#pragma once
// Frequency responses written by measurement programs and target curves: room-measurement text
// exports ("*" comments, frequency, SPL and phase), the headphone database's CSV
// ("frequency,raw,..." with named columns), generic CSV, FRD and house curves (frequency and dB
// pairs). One tolerant reader for all of them, listing every line it skips and why, as the
// filter-list parser does. Putting the points onto the plot's grid is the dsp layer's work.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "presets/safe_file.h"

namespace vemora {

struct ResponsePoint {
  double hz = 0.0;
  double db = 0.0;
  std::optional<double> phase;  // degrees, when the file has a third column
  int line = 0;                 // 1-based
};

// Why a non-empty line gave no point.
enum class PointSkip {
  Comment,       // "* ...", "# ...", "// ..."
  Header,        // the column names, or any other line of words before the first point
  NotAPoint,     // words after the points began
  BadValue,      // a column that should hold a number does not
  MissingLevel,  // a frequency without the level column
  BadFrequency,  // zero, negative or beyond 1 MHz
  Duplicate,     // a frequency an earlier line already gave
};

struct SkippedPoint {
  int line = 0;
  PointSkip reason = PointSkip::Comment;
  std::string text;    // the line, trimmed, at most 120 bytes of printable UTF-8
  std::string detail;  // in English: "'abc' is no number", "" where the reason says it all
};

struct ResponseFile {
  std::vector<ResponsePoint> points;  // ascending frequency, each frequency once
  // The column the level was read from: its name in the header ("raw", "SPL") or its
  // 1-based number ("2") where the file names none.
  std::string levelColumn;
  // In line order; at most 200 lines are listed, then one entry (line of the first of the rest,
  // no text) counts the others by reason.
  std::vector<SkippedPoint> skipped;
};

// Reads any encoding (UTF-8 with or without byte order mark, UTF-16 with one, any 8-bit code
// page) and line ending; never fails: what it cannot use is in `skipped`. Columns may be
// separated by commas, semicolons, tabs or spaces; with semicolons, tabs or spaces a comma in a
// number is its decimal mark. The first column is the frequency in Hz. The level is the column
// `column` names in a header line (case ignored), else the one named "raw", else the second;
// a third column, where the level is the second, is the phase.
ResponseFile ParseResponseFile(std::string_view text, std::string_view column = {});

// Reads the file at `path` (a regular file up to MaxFileBytes(FileKind::Measurement)) and
// parses it; `out` is left empty when the file cannot be read.
FileResult ReadResponseFile(const std::string& path, ResponseFile& out,
                            std::string_view column = {});

// "line 3: unreadable value ('8O.5' is no number): 100 8O.5" in English or Chinese.
std::string SkippedPointText(const SkippedPoint& line, bool chinese);

}  // namespace vemora
