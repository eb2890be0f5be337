#pragma once
// Filter lists written by room-measurement and headphone-correction programs: one parser for
// the "Filter N: ON PK Fc 100 Hz Gain -3 dB Q 2" lines they share, and the writer of the same
// lines. Everything here works on the file's own values (Hz, dB, Q); fitting them onto a
// channel's bands is filter_fit's work.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "presets/safe_file.h"

namespace vemora {

enum class FileFilterType {
  Peak,       // PK, PEQ, Modal
  LowShelf,   // LS, LSC
  HighShelf,  // HS, HSC
  Notch,      // NO
  HighPass,   // HP, HPQ
  LowPass,    // LP, LPQ
};

// How the file gave the filter's width.
enum class WidthForm {
  None,       // no Q and no bandwidth
  Q,          // "Q <q>"
  Bandwidth,  // "BW Oct <n>", already turned into `q`
};

struct FileFilter {
  FileFilterType type = FileFilterType::Peak;
  bool on = true;       // "OFF": imported switched off, with its values
  double hz = 0.0;      // Fc
  double gainDb = 0.0;  // 0 when the line has none (notch, pass filters)
  double q = 0.0;       // meaningful unless width == None
  WidthForm width = WidthForm::None;
  std::string typeWord;  // the type as the file spells it, in capitals ("PK", "LSC", "MODAL")
  int line = 0;          // 1-based line number in the file
};

// Why a non-empty line gave no filter.
enum class SkipReason {
  Comment,         // "# ..."
  NotAFilter,      // a header line, or any text the parser does not know
  UnknownCommand,  // "Word: ..." that no program here means (Device:, Include:, ...)
  Unsupported,     // a command or filter type the processor cannot do (Channel:, Copy:,
                   // Delay:, GraphicEQ:, BP, AP, IIR, ...): always warned of
  EmptySlot,       // "Filter 2: ON None"
  BadValue,        // a filter line with a missing or unreadable number
};

struct SkippedLine {
  int line = 0;  // 1-based
  SkipReason reason = SkipReason::NotAFilter;
  std::string text;    // the line, trimmed and cut to at most 120 bytes of valid UTF-8; a byte
                       // of no character and control characters shown as '?', a tab as a space
  std::string detail;  // what was wrong in English ("PK without Q", "BP: band-pass filters
                       // are not supported"), empty for comments, header lines and empty slots
};

struct FilterFile {
  std::vector<FileFilter> filters;  // in file order
  std::optional<double> preampDb;   // the last "Preamp:" line
  // In file order. At most 200 lines are listed; when there are more, one last entry stands
  // for all the rest: the line number of the first of them, the gravest reason among them
  // (Unsupported before BadValue before UnknownCommand ...), no text, and a detail that counts
  // them by reason ("312 more lines not listed (unsupported 1, comment 311)").
  std::vector<SkippedLine> skipped;
};

// Parses text of any encoding and line ending (LF, CRLF, CR); never fails: what it cannot use
// is listed in `skipped`. UTF-8 with or without a byte order mark, UTF-16 with one, or any 8-bit
// code page (only ASCII matters to the parser). Numbers take a decimal comma, thousands
// separators in a frequency ("8.000 Hz" is 8000 when the mark is followed by exactly three
// digits and the number has five or more characters, its first group one to three digits not
// starting with 0; "1.234,5": the later mark is the decimal one; no-break spaces), and units
// with a stray space ("100H z"). "Fc 2.5 kHz" is read as 2500 Hz. Keywords may come in any
// order; the first word after the type that is none of them ends the line ("T60 target 100 ms").
FilterFile ParseFilterFile(std::string_view text);

// Reads the file at `path` (a regular file up to MaxFileBytes(FileKind::FilterList)) and parses
// it; `out` is left empty when the file cannot be read.
FileResult ReadFilterFile(const std::string& path, FilterFile& out);

// Lines that ParseFilterFile reads back to the same filters: "Filter 1: ON PK Fc 1000 Hz Gain
// -3.0 dB Q 1.410", numbered in order, "OFF" for a switched-off filter, a "Preamp:" line first
// when one is given, values printed with a decimal point whatever the locale: Fc with at most
// two decimals (never three, which would read back as a thousands mark), gains with one, Q with
// three. A width from "BW Oct" is written as its Q. `header` lines are written first, each as a
// "# " comment.
std::string WriteFilterFile(const std::vector<FileFilter>& filters,
                            std::optional<double> preampDb = std::nullopt,
                            const std::vector<std::string>& header = {});

}  // namespace vemora
