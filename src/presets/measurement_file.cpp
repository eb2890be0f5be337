/*
 * Reads a frequency-response measurement, given as text, into sorted points of frequency and
 * level, with an entry for each line it skips. ParseResponseFile decodes a UTF-16 byte order mark
 * to UTF-8 or drops a UTF-8 one, cuts the text into numbered lines and feeds them in order to a
 * Reader, then calls Finish once. Reader splits each line by guessing its separator and decimal
 * mark, and takes non-numeric lines before the first point as column headers. The level column
 * comes from the caller (a name or a 1-based number) or from the headers. Beyond 200 listed skips,
 * the rest are counted into one summary entry.
 */
#include "presets/measurement_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <system_error>
#include <vector>

#include "texts/ui_text.h"

namespace vemora {
namespace {

// Skipped lines listed one by one; later ones are only counted into the summary entry.
constexpr std::size_t kMaxListed = 200;
constexpr std::size_t kMaxTextBytes = 120;
constexpr std::size_t kMaxQuoteBytes = 32;
constexpr std::size_t kMaxNumberChars = 64;
// No measurement program samples beyond this; a larger number is a misread column.
constexpr double kMaxHz = 1e6;
// Levels beyond this are a misread column, not a response.
constexpr double kMaxAbsDb = 1000.0;
// Sizes the per-reason counters, which are indexed by the PointSkip value cast to int, so no
// reason may cast above Duplicate.
constexpr int kReasonCount = static_cast<int>(PointSkip::Duplicate) + 1;

// Newlines and carriage returns are absent here because lines are already split on them.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A field trimmed and out of the quotes spreadsheets put around it.
std::string_view Field(std::string_view s) {
  s = Trim(s);
  // Quotes are removed only when the same mark opens and closes the field; "' 20 '" gives "20".
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    s = Trim(s.substr(1, s.size() - 2));
  }
  return s;
}

// The length of the valid UTF-8 character at `i`, 0 when none starts there.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  // Rejects overlong forms (C0, C1, E0 followed by less than A0, F0 followed by less than 90),
  // surrogates (ED followed by more than 9F) and code points past U+10FFFF (F4 followed by more
  // than 8F, F5 and up). The caller must pass i < s.size().
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as no character.
  if (s.size() - i < n) return 0;
  const auto second = static_cast<unsigned char>(s[i + 1]);
  if (second < lo || second > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// Text from the file made safe to show: valid UTF-8 of at most `maxBytes`; a byte of no
// character and control characters become '?', a tab a space.
std::string SafeText(std::string_view s, std::size_t maxBytes) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t n = Utf8Length(s, i);
    const auto c = static_cast<unsigned char>(s[i]);
    // C1 controls U+0080..U+009F are encoded as C2 80..C2 9F.
    const bool c1Control = n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
    // Stops before a character that would exceed maxBytes, so the output is never cut inside a
    // character; a '?' or a space counts one byte.
    if (out.size() + (n == 0 ? 1 : n) > maxBytes) break;
    if (c == '\t') {
      out += ' ';
    } else if (n == 0 || c < 0x20 || c == 0x7F || c1Control) {
      out += '?';
    } else {
      out.append(s.data() + i, n);
    }
    // After an invalid byte, only that byte is passed over, so the byte after it is tried as a
    // start.
    i += n == 0 ? 1 : n;
  }
  return out;
}

// Expects cp below 0x110000; for example U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 after its byte order mark as UTF-8; a lone surrogate becomes '?'.
std::string FromUtf16(std::string_view s, bool bigEndian) {
  std::string out;
  out.reserve(s.size() / 2);
  // Bytes 41 00 give 0x0041 little-endian and 0x4100 big-endian.
  const auto unit = [&](std::size_t i) -> uint32_t {
    const uint32_t a = static_cast<unsigned char>(s[i]);
    const uint32_t b = static_cast<unsigned char>(s[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  // An odd final byte is dropped.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    const uint32_t u = unit(i);
    // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
      const uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
      out += '?';
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

// A number as a measurement program writes it. With `decimalComma`, a lone comma is the
// decimal mark; with both marks, the later one is, the other groups thousands.
std::optional<double> ParseNumber(std::string_view field, bool decimalComma) {
  // The length cap keeps a long run of digits from reaching the copy and the conversion.
  if (field.empty() || field.size() > kMaxNumberChars) return std::nullopt;
  std::string text(field);
  // from_chars does not accept a leading '+', so it is removed here.
  if (text.front() == '+') text.erase(0, 1);
  const std::size_t comma = text.rfind(',');
  const std::size_t point = text.rfind('.');
  if (comma != std::string::npos) {
    if (point != std::string::npos) {
      // "1.234,5" drops the points and becomes "1234.5"; "1,234.5" drops the commas and becomes
      // "1234.5".
      const char grouping = comma > point ? '.' : ',';
      text.erase(std::remove(text.begin(), text.end(), grouping), text.end());
      std::replace(text.begin(), text.end(), ',', '.');
    } else if (decimalComma && text.find(',') == comma) {
      text[comma] = '.';
    } else {
      return std::nullopt;
    }
  }
  double value = 0.0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // The whole field must be consumed, so "20Hz" is refused; exponents such as "2e4" are accepted.
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // Text such as "inf" parses but is refused here as not finite.
  if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Fields of one line and whether a comma inside them is a decimal mark.
struct Fields {
  std::vector<std::string_view> items;
  bool decimalComma = false;
};

void SplitOn(std::string_view line, char separator, std::vector<std::string_view>& out) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(separator, start);
    out.push_back(Field(line.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

void SplitOnBlanks(std::string_view line, std::vector<std::string_view>& out) {
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) out.push_back(Field(line.substr(start, i - start)));
  }
}

// Semicolons are checked first, then tabs; either one means that commas are decimal marks.
Fields Split(std::string_view line) {
  Fields f;
  if (line.find(';') != std::string_view::npos) {
    SplitOn(line, ';', f.items);
    f.decimalComma = true;
  } else if (line.find('\t') != std::string_view::npos) {
    SplitOn(line, '\t', f.items);
    f.decimalComma = true;
  } else if (line.find(',') == std::string_view::npos) {
    SplitOnBlanks(line, f.items);
  } else {
    // "20,5 85,3" separates by blanks with decimal commas; "20,85.3" and "20, 85.3" by commas.
    std::vector<std::string_view> blanks;
    SplitOnBlanks(line, blanks);
    // Every blank-separated token must hold at most one comma, not at either end, and no point.
    // "20,5 85,3" passes; in "20, 85.3" the token "20," ends with a comma, so the line splits on
    // commas instead.
    const bool commaInNumbers =
        blanks.size() >= 2 && std::all_of(blanks.begin(), blanks.end(), [](std::string_view t) {
          return std::count(t.begin(), t.end(), ',') <= 1 && t.front() != ',' && t.back() != ',' &&
                 t.find('.') == std::string_view::npos;
        });
    if (commaInNumbers) {
      f.items = std::move(blanks);
      f.decimalComma = true;
    } else {
      SplitOn(line, ',', f.items);
    }
  }
  while (!f.items.empty() && f.items.back().empty()) f.items.pop_back();
  return f;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Expects a non-empty line; Line returns on an empty one first.
bool IsComment(std::string_view line) {
  return line.front() == '*' || line.front() == '#' || line.rfind("//", 0) == 0;
}

// How grave a reason is when many lines are counted in one entry.
int Gravity(PointSkip reason) {
  // Used only to choose the reason of the summary entry; the highest value wins.
  switch (reason) {
    case PointSkip::BadValue:
      return 6;
    case PointSkip::BadFrequency:
      return 5;
    case PointSkip::MissingLevel:
      return 4;
    case PointSkip::Duplicate:
      return 3;
    case PointSkip::NotAPoint:
      return 2;
    case PointSkip::Header:
      return 1;
    case PointSkip::Comment:
      return 0;
  }
  return 0;
}

// English words for the summary entry's detail; the listed entries carry their reason as a value
// instead.
const char* ReasonWord(PointSkip reason) {
  switch (reason) {
    case PointSkip::Comment:
      return "comment";
    case PointSkip::Header:
      return "column names";
    case PointSkip::NotAPoint:
      return "not a point";
    case PointSkip::BadValue:
      return "unreadable value";
    case PointSkip::MissingLevel:
      return "no level";
    case PointSkip::BadFrequency:
      return "frequency out of range";
    case PointSkip::Duplicate:
      return "frequency given before";
  }
  return "";
}

std::string Quote(std::string_view word) {
  return "'" + SafeText(word, kMaxQuoteBytes) + "'";
}

// Takes the lines of one file in order, then Finish once; the state kept between lines decides
// whether a line is a header or a point, and which column holds the level.
class Reader {
 public:
  explicit Reader(std::string_view column) : m_column(Lower(Trim(column))) {
    // An all-digit column is a 1-based number of at most three digits: "3" gives index 2. Because
    // of the max, "0", "1" and "2" all give index 1, since the first column is the frequency. The
    // name is cleared so it is never looked up among the headers; longer digit strings are cleared
    // as well and keep index 1.
    if (!m_column.empty() && std::all_of(m_column.begin(), m_column.end(),
                                         [](char c) { return c >= '0' && c <= '9'; })) {
      if (m_column.size() <= 3) m_levelIndex = std::max(1, std::stoi(m_column) - 1);
      m_column.clear();
    }
  }

  void Line(std::string_view raw, int number) {
    const std::string_view line = Trim(raw);
    if (line.empty()) return;
    if (IsComment(line)) return Skip(number, PointSkip::Comment, line, "");
    const Fields fields = Split(line);
    if (fields.items.empty()) return Skip(number, PointSkip::NotAPoint, line, "");
    const std::optional<double> hz = ParseNumber(fields.items[0], fields.decimalComma);
    if (!hz) {
      // A line that does not start with a number is a header only until the first point; after
      // that it is a skip.
      if (!m_pointSeen) return Header(fields, line, number);
      return Skip(number, PointSkip::NotAPoint, line, "");
    }
    // The column is chosen once, from the point's field count and the last header names.
    if (!m_pointSeen) ChooseColumn(fields);
    m_pointSeen = true;
    // When the named column cannot be found, every point line after that is skipped.
    if (m_missingColumn) {
      return Skip(number, PointSkip::MissingLevel, line, "no column " + Quote(m_column));
    }
    // Zero and negative frequencies fail here; ParseNumber has already refused non-finite ones.
    if (!(*hz > 0.0 && *hz <= kMaxHz)) {
      return Skip(number, PointSkip::BadFrequency, line, Quote(fields.items[0]) + " Hz");
    }
    if (fields.items.size() <= static_cast<std::size_t>(m_levelIndex)) {
      return Skip(number, PointSkip::MissingLevel, line, "");
    }
    const std::string_view levelField = fields.items[static_cast<std::size_t>(m_levelIndex)];
    const std::optional<double> db = ParseNumber(levelField, fields.decimalComma);
    // A level beyond ±1000 dB counts as a misread column.
    if (!db || std::fabs(*db) > kMaxAbsDb) {
      return Skip(number, PointSkip::BadValue, line,
                  levelField.empty() ? "an empty level" : Quote(levelField) + " is no level");
    }
    // Frequencies are compared as exact doubles, and the first one stays. A frequency is recorded
    // only once its level is read, so a line with a bad level does not block a later line with the
    // same frequency.
    if (!m_seen.insert(*hz).second) return Skip(number, PointSkip::Duplicate, line, "");
    ResponsePoint p;
    p.hz = *hz;
    p.db = *db;
    p.line = number;
    // A phase is read only when the level is the second field, from the third field; an unreadable
    // phase leaves it empty.
    if (m_levelIndex == 1 && fields.items.size() >= 3) {
      p.phase = ParseNumber(fields.items[2], fields.decimalComma);
    }
    m_out.points.push_back(p);
  }

  ResponseFile Finish() {
    std::stable_sort(m_out.points.begin(), m_out.points.end(),
                     [](const ResponsePoint& a, const ResponsePoint& b) { return a.hz < b.hz; });
    // Without a header name, the column is named by its 1-based number, so index 1 gives "2".
    if (m_out.levelColumn.empty()) m_out.levelColumn = std::to_string(m_levelIndex + 1);
    // The entry takes the line of the first unlisted skip and the gravest reason, with the counts
    // in enum order, for example "250 more lines not listed (comment 3, no level 247)".
    if (m_unlisted > 0) {
      SkippedPoint rest;
      rest.line = m_firstUnlisted;
      rest.reason = m_gravest;
      rest.detail = std::to_string(m_unlisted) + " more lines not listed (";
      bool first = true;
      for (int r = 0; r < kReasonCount; ++r) {
        if (m_counts[static_cast<std::size_t>(r)] == 0) continue;
        rest.detail += (first ? "" : ", ") + std::string(ReasonWord(static_cast<PointSkip>(r))) +
                       " " + std::to_string(m_counts[static_cast<std::size_t>(r)]);
        first = false;
      }
      rest.detail += ")";
      m_out.skipped.push_back(std::move(rest));
    }
    // m_out is moved out, so a second Finish would return an emptied result.
    return std::move(m_out);
  }

 private:
  void Header(const Fields& fields, std::string_view line, int number) {
    // The last line of several words before the points may name the columns.
    if (fields.items.size() >= 2) {
      // A single-word line is skipped without replacing earlier names.
      m_names.clear();
      for (std::string_view name : fields.items) m_names.emplace_back(name);
    }
    Skip(number, PointSkip::Header, line, "");
  }

  // At the first point: the names count only when there are as many as the point's columns.
  void ChooseColumn(const Fields& fields) {
    // When the names do not match the point's fields, an asked name cannot be found and every
    // point is skipped.
    const bool named = !m_names.empty() && m_names.size() == fields.items.size();
    if (!named) {
      if (!m_column.empty()) m_missingColumn = true;
      return;
    }
    int found = -1;
    int raw = -1;
    // The search starts at 1 because the first column is the frequency, and the first matching
    // name wins.
    for (std::size_t i = 1; i < m_names.size(); ++i) {
      const std::string name = Lower(m_names[i]);
      if (!m_column.empty() && name == m_column && found < 0) found = static_cast<int>(i);
      if (name == "raw" && raw < 0) raw = static_cast<int>(i);
    }
    if (!m_column.empty()) {
      m_missingColumn = found < 0;
      if (found >= 0) m_levelIndex = found;
    } else if (raw >= 0 && m_levelIndex == 1) {
      m_levelIndex = raw;
    }
    // When the index lies beyond the names, levelColumn stays empty and Finish names the column by
    // its number.
    if (!m_missingColumn && static_cast<std::size_t>(m_levelIndex) < m_names.size()) {
      m_out.levelColumn = SafeText(m_names[static_cast<std::size_t>(m_levelIndex)], kMaxQuoteBytes);
    }
  }

  void Skip(int number, PointSkip reason, std::string_view line, std::string detail) {
    // The first kMaxListed skips are kept with their text; after that, only counts per reason are
    // kept.
    if (m_out.skipped.size() < kMaxListed) {
      m_out.skipped.push_back({number, reason, SafeText(line, kMaxTextBytes), std::move(detail)});
      return;
    }
    // The first unlisted skip sets the entry's line and starts the gravest reason.
    if (m_unlisted == 0) {
      m_firstUnlisted = number;
      m_gravest = reason;
    }
    ++m_unlisted;
    ++m_counts[static_cast<std::size_t>(reason)];
    if (Gravity(reason) > Gravity(m_gravest)) m_gravest = reason;
  }

  std::string m_column;  // a level column asked for by name, lower case
  // Zero-based field index of the level; it is never 0, which is the frequency.
  int m_levelIndex = 1;
  std::vector<std::string> m_names;  // of the columns, from the last header line
  bool m_missingColumn = false;
  bool m_pointSeen = false;
  // Frequencies of accepted points, used to find duplicates.
  std::set<double> m_seen;
  ResponseFile m_out;
  int m_unlisted = 0;
  int m_firstUnlisted = 0;
  PointSkip m_gravest = PointSkip::Comment;
  std::array<int, kReasonCount> m_counts{};
};

}  // namespace

ResponseFile ParseResponseFile(std::string_view text, std::string_view column) {
  std::string decoded;
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // decoded holds the converted bytes that text then views, so it must live until the lines are
  // read.
  if (text.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
    decoded = FromUtf16(text.substr(2), false);
    text = decoded;
  } else if (text.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
    decoded = FromUtf16(text.substr(2), true);
    text = decoded;
  } else if (text.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
    text.remove_prefix(3);
  }
  Reader reader(column);
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    reader.Line(text.substr(start, end - start), ++number);
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return reader.Finish();
}

FileResult ReadResponseFile(const std::string& path, ResponseFile& out, std::string_view column) {
  // Reset first, so a failed read leaves an empty result instead of an earlier file's points.
  out = ResponseFile{};
  std::string bytes;
  FileResult result = ReadFileBytes(path, FileKind::Measurement, bytes);
  if (result.Ok()) out = ParseResponseFile(bytes, column);
  return result;
}

std::string SkippedPointText(const SkippedPoint& line, bool chinese) {
  char buf[48];
  // The translated prefix is used as the printf format, so each translation must keep exactly one
  // %d.
  std::snprintf(buf, sizeof buf, Tr("measurement_file", "line %d: ").In(chinese).c_str(),
                line.line);
  std::string text = buf;
  switch (line.reason) {
    case PointSkip::Comment:
      text += Tr("measurement_file", "comment").In(chinese);
      break;
    case PointSkip::Header:
      text += Tr("measurement_file", "column names").In(chinese);
      break;
    case PointSkip::NotAPoint:
      text += Tr("measurement_file", "not a point").In(chinese);
      break;
    case PointSkip::BadValue:
      text += Tr("measurement_file", "unreadable value").In(chinese);
      break;
    case PointSkip::MissingLevel:
      text += Tr("measurement_file", "no level").In(chinese);
      break;
    case PointSkip::BadFrequency:
      text += Tr("measurement_file", "frequency out of range").In(chinese);
      break;
    case PointSkip::Duplicate:
      text += Tr("measurement_file", "frequency given before").In(chinese);
      break;
  }
  // The details are worded in English; the Chinese names the reason and shows the line.
  if (!line.detail.empty() && !chinese) text += " (" + line.detail + ")";
  // The line text was already passed through SafeText when the skip was recorded.
  if (!line.text.empty()) text += ": " + line.text;
  return text;
}

}  // namespace vemora
