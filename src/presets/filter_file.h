#pragma once
// Filter lists written by room-measurement and headphone-correction programs: one parser for
// the "Filter N: ON PK Fc 100 Hz Gain -3 dB Q 2" lines they share (and the rows of a measurement
// program's formatted-text table), and the writer of the same lines. Everything here works on
// the file's own values (Hz, dB, Q); fitting them onto a channel's bands is filter_fit's work.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "presets/safe_file.h"

namespace vemora {

enum class FileFilterType {
  Peak,       // PK, PEQ, Modal
  LowShelf,   // LS, LSC, LS 6dB, LS 12dB, LSC <n>dB
  HighShelf,  // HS, HSC, HS 6dB, HS 12dB, HSC <n>dB
  Notch,      // NO
  HighPass,   // HP, HPQ
  LowPass,    // LP, LPQ
};

// How the file gave the filter's width.
enum class WidthForm {
  None,       // no Q and no bandwidth
  Q,          // "Q <q>"
  Bandwidth,  // "BW Oct <n>", already turned into `q`
  Slope,      // a shelf's "6dB" after its type: `q` holds the cookbook slope S (dB / 12, <= 1)
};

struct FileFilter {
  FileFilterType type = FileFilterType::Peak;
  bool on = true;       // "OFF": imported switched off, with its values
  double hz = 0.0;      // Fc
  double gainDb = 0.0;  // 0 when the line has none (notch, pass filters)
  double q = 0.0;       // meaningful unless width == None
  WidthForm width = WidthForm::None;
  // "LS 6dB", "HS 12dB": Fc is the shelf's corner, not its centre (see filter_fit's CentreHz).
  bool corner = false;
  std::string typeWord;  // the type as the file spells it, in capitals ("PK", "LSC", "MODAL")
  int line = 0;          // 1-based line number in its file
  int source = 0;        // the file it came from: 0 the list itself, k FilterFile::included[k-1]
};

// Why a non-empty line gave no filter.
enum class SkipReason {
  Comment,         // "# ..."
  NotAFilter,      // a header line, or any text the parser does not know
  UnknownCommand,  // "Word: ..." that no program here means (Device:, Eval:, ...)
  Unsupported,     // a command or filter type the processor cannot do (Channel:, Copy:,
                   // Delay:, GraphicEQ:, BP, AP, IIR, ...): always warned of
  EmptySlot,       // "Filter 2: ON None"
  BadValue,        // a filter line with a missing or unreadable number
  NotIncluded,     // an "Include:" line whose file was not read: always warned of
};

struct SkippedLine {
  int line = 0;  // 1-based
  SkipReason reason = SkipReason::NotAFilter;
  std::string text;    // the line, trimmed and cut to at most 120 bytes of valid UTF-8; a byte
                       // of no character and control characters shown as '?', a tab as a space
  std::string detail;  // what was wrong in English ("PK without Q", "BP: band-pass filters
                       // are not supported"), empty for comments, header lines and empty slots
  int source = 0;      // as FileFilter::source
};

// A file an "Include:" line brought in.
struct IncludedFile {
  std::string path;  // absolute, as the safe-file layer names it
  std::string name;  // to show: the path from the list's own folder, made safe like line texts
  int source = 0;    // the file whose line included it (0: the list itself)
  int line = 0;      // that line
};

struct FilterFile {
  std::vector<FileFilter> filters;  // in reading order, included files at their Include lines
  // The sum of every "Preamp:" line, included files' too: the equaliser that defines the format
  // adds them up.
  std::optional<double> preampDb;
  // In reading order. At most 200 lines are listed; when there are more, one last entry stands
  // for all the rest: the line number of the first of them, the gravest reason among them
  // (NotIncluded before Unsupported before BadValue before UnknownCommand ...), no text, and a
  // detail that counts them by reason ("312 more lines not listed (unsupported 1, comment 311)").
  std::vector<SkippedLine> skipped;
  std::vector<IncludedFile> included;  // in the order they were read
};

// The name of source `source` of `file`: empty for the list itself, else the included file's.
std::string SourceName(const FilterFile& file, int source);

// Parses text of any encoding and line ending (LF, CRLF, CR); never fails: what it cannot use
// is listed in `skipped`. UTF-8 with or without a byte order mark, UTF-16 with one, or any 8-bit
// code page (only ASCII matters to the parser). Numbers take a decimal comma, thousands
// separators in a frequency ("8.000 Hz" is 8000 when the mark is followed by exactly three
// digits and the number has five or more characters, its first group one to three digits not
// starting with 0; "1.234,5": the later mark is the decimal one; no-break spaces), and units
// with a stray space ("100H z"). "Fc 2.5 kHz" is read as 2500 Hz. Keywords may come in any
// order; the first word after the type that is none of them ends the line ("T60 target 100 ms").
// Rows of a formatted-text table ("1 True Auto PK 52.00 -7.80 3.760 13.83": number, enabled,
// control, type, Fc, gain, Q, bandwidth) are read as filter lines; "False" is OFF.
// Text has no folder to look in, so "Include:" lines are listed as NotIncluded.
FilterFile ParseFilterFile(std::string_view text);

// The deepest chain of files including each other that is followed, and the most Include lines
// one list may follow altogether (a file included twice counts twice, one that is missing too).
constexpr int kMaxIncludeDepth = 8;
constexpr int kMaxIncludedFiles = 64;

// Reads the file at `path` (a regular file up to MaxFileBytes(FileKind::FilterList)) and parses
// it, following "Include:" lines as the equaliser that defines them does: the path is taken
// from the including file's folder ('\\' separates folders too), the file's lines are read in
// place of the line, every file through the safe-file layer. A file that cannot be read, one
// already being read (a cycle), one nested deeper than kMaxIncludeDepth, Include lines beyond
// kMaxIncludedFiles and files beyond MaxFileBytes(FilterList) bytes in all are listed as
// NotIncluded with the reason. `out` is left empty when the list itself cannot be read.
FileResult ReadFilterFile(const std::string& path, FilterFile& out);

// Lines that ParseFilterFile reads back to the same filters: "Filter 1: ON PK Fc 1000 Hz Gain
// -3.0 dB Q 1.410", numbered in order, "OFF" for a switched-off filter, a "Preamp:" line first
// when one is given, values printed with a decimal point whatever the locale: Fc with at most
// two decimals (never three, which would read back as a thousands mark), gains with one, Q with
// three. A width from "BW Oct" is written as its Q, a shelf's slope as "LS 6dB"/"LS 12dB" for a
// corner and "LSC <n>dB" for a centre. `header` lines are written first, each as a "# " comment.
std::string WriteFilterFile(const std::vector<FileFilter>& filters,
                            std::optional<double> preampDb = std::nullopt,
                            const std::vector<std::string>& header = {});

}  // namespace vemora
