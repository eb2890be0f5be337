#include "presets/filter_file.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>

namespace vemora {

namespace {

using Bytes = std::string_view;

constexpr std::size_t kMaxListed = 200;
constexpr std::size_t kMaxTextBytes = 120;
// Words from the file quoted in a detail are cut to this.
constexpr std::size_t kMaxQuoteBytes = 32;
// DBL_MAX written out in full with its decimals still fits; anything longer is no number a
// program wrote, and the cap keeps a line of digits from costing more than a glance.
constexpr std::size_t kMaxNumberChars = 400;

unsigned char ByteAt(Bytes s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameWord(Bytes a, Bytes b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// Length of the valid UTF-8 sequence starting at `i`; 0 when none starts there.
std::size_t Utf8Length(Bytes s, std::size_t i) {
  const unsigned char c = ByteAt(s, i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c == 0xE0) {
    n = 3;
    lo = 0xA0;
  } else if (c == 0xED) {
    n = 3;
    hi = 0x9F;  // no surrogates
  } else if (c >= 0xE1 && c <= 0xEF) {
    n = 3;
  } else if (c == 0xF0) {
    n = 4;
    lo = 0x90;
  } else if (c >= 0xF1 && c <= 0xF3) {
    n = 4;
  } else if (c == 0xF4) {
    n = 4;
    hi = 0x8F;
  } else {
    return 0;
  }
  if (s.size() - i < n) return 0;
  if (ByteAt(s, i + 1) < lo || ByteAt(s, i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if ((ByteAt(s, i + k) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// The length of a no-break space at `i` (U+00A0 in UTF-8 or as the lone byte of an 8-bit code
// page, or U+202F); 0 when there is none. Only ever asked at the start of a character, so a
// lone A0 there is never the tail of a UTF-8 sequence.
std::size_t NoBreakSpaceLength(Bytes s, std::size_t i) {
  if (i >= s.size()) return 0;
  const unsigned char c = ByteAt(s, i);
  if (c == 0xA0) return 1;
  if (c == 0xC2 && i + 1 < s.size() && ByteAt(s, i + 1) == 0xA0) return 2;
  if (c == 0xE2 && i + 2 < s.size() && ByteAt(s, i + 1) == 0x80 && ByteAt(s, i + 2) == 0xAF) {
    return 3;
  }
  return 0;
}

bool IsAsciiBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::size_t BlankLength(Bytes s, std::size_t i) {
  if (i >= s.size()) return 0;
  if (IsAsciiBlank(ByteAt(s, i))) return 1;
  return NoBreakSpaceLength(s, i);
}

Bytes TrimAscii(Bytes s) {
  while (!s.empty() && IsAsciiBlank(ByteAt(s, 0))) s.remove_prefix(1);
  while (!s.empty() && IsAsciiBlank(ByteAt(s, s.size() - 1))) s.remove_suffix(1);
  return s;
}

// Text from the file made safe to show: valid UTF-8 of at most `maxBytes`, never cut inside a
// character; a byte of no valid character and control characters become '?', a tab a space.
std::string SafeText(Bytes s, std::size_t maxBytes) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t n = Utf8Length(s, i);
    const unsigned char c = ByteAt(s, i);
    const bool c1Control = n == 2 && c == 0xC2 && ByteAt(s, i + 1) < 0xA0;
    if (out.size() + (n == 0 ? 1 : n) > maxBytes) break;
    if (c == '\t') {
      out += ' ';
    } else if (n == 0 || c < 0x20 || c == 0x7F || c1Control) {
      out += '?';
    } else {
      out.append(s.data() + i, n);
    }
    i += n == 0 ? 1 : n;
  }
  return out;
}

class Cursor {
 public:
  explicit Cursor(Bytes s) : s_(s) {}

  bool AtEnd() const { return i_ >= s_.size(); }
  std::size_t Pos() const { return i_; }
  void SetPos(std::size_t pos) { i_ = pos; }
  unsigned char Peek(std::size_t k = 0) const {
    return i_ + k < s_.size() ? ByteAt(s_, i_ + k) : 0;
  }
  Bytes Text() const { return s_; }
  void Advance(std::size_t n) { i_ += n; }

  void SkipBlanks() {
    while (std::size_t n = BlankLength(s_, i_)) i_ += n;
  }

  bool Char(char c) {
    if (AtEnd() || s_[i_] != c) return false;
    ++i_;
    return true;
  }

  // `word` in any case, not followed by a letter.
  bool Word(Bytes word) {
    if (s_.size() - i_ < word.size() || !SameWord(s_.substr(i_, word.size()), word)) return false;
    if (i_ + word.size() < s_.size() && IsLetter(ByteAt(s_, i_ + word.size()))) return false;
    i_ += word.size();
    return true;
  }

  // A unit after a number: blanks before it and between its letters are taken ("100H z").
  bool Unit(Bytes unit) {
    const std::size_t start = i_;
    for (std::size_t k = 0; k < unit.size(); ++k) {
      SkipBlanks();
      if (AtEnd() || Upper(s_[i_]) != Upper(unit[k])) {
        i_ = start;
        return false;
      }
      ++i_;
    }
    if (IsLetter(Peek())) {
      i_ = start;
      return false;
    }
    return true;
  }

  // The run of non-blank bytes from here (the cursor moves past it), whole characters only.
  Bytes Token(std::size_t limit = SIZE_MAX) {
    const std::size_t start = i_;
    while (!AtEnd() && BlankLength(s_, i_) == 0 && i_ - start < limit) {
      const std::size_t n = Utf8Length(s_, i_);
      i_ += n == 0 ? 1 : n;
    }
    return s_.substr(start, i_ - start);
  }

 private:
  Bytes s_;
  std::size_t i_ = 0;
};

// The word at `pos`, made safe and short for a detail.
std::string Shown(Bytes text, std::size_t pos) {
  Cursor c(text);
  c.SetPos(pos);
  const Bytes token = c.Token(kMaxQuoteBytes + 4);
  std::string out = SafeText(token, kMaxQuoteBytes);
  if (out.size() < token.size()) out += "...";
  return out;
}

std::string Quoted(Bytes text, std::size_t pos) {
  return "'" + Shown(text, pos) + "'";
}

// ---- Numbers -------------------------------------------------------------------------------

struct RawNumber {
  bool negative = false;
  std::string body;      // digits and the marks '.', ',' and ' ' (a no-break space)
  std::string exponent;  // "e-5", or empty
  bool tooLong = false;
};

// Takes a number's characters from the cursor; false (cursor unmoved) when none starts here.
bool ScanNumber(Cursor& c, RawNumber& raw) {
  const std::size_t start = c.Pos();
  if (c.Peek() == 0xE2 && c.Peek(1) == 0x88 && c.Peek(2) == 0x92) {  // U+2212 minus sign
    raw.negative = true;
    c.Advance(3);
  } else if (!c.Char('+')) {
    raw.negative = c.Char('-');
  }
  bool digits = false;
  while (!c.AtEnd()) {
    const unsigned char ch = c.Peek();
    if (raw.body.size() > kMaxNumberChars) {
      raw.tooLong = true;
      break;
    }
    if (IsDigit(ch)) {
      raw.body += static_cast<char>(ch);
      digits = true;
      c.Advance(1);
    } else if ((ch == '.' || ch == ',') && IsDigit(c.Peek(1))) {
      raw.body += static_cast<char>(ch);
      c.Advance(1);
    } else if (const std::size_t n = NoBreakSpaceLength(c.Text(), c.Pos());
               n != 0 && digits && IsDigit(raw.body.back()) && IsDigit(c.Peek(n)) &&
               IsDigit(c.Peek(n + 1)) && IsDigit(c.Peek(n + 2)) && !IsDigit(c.Peek(n + 3))) {
      // A no-break space is a thousands mark only between a digit and a group of three.
      raw.body += ' ';
      c.Advance(n);
    } else {
      break;
    }
  }
  if (!digits) {
    c.SetPos(start);
    raw = RawNumber{};
    return false;
  }
  if ((c.Peek() == 'e' || c.Peek() == 'E') &&
      (IsDigit(c.Peek(1)) || ((c.Peek(1) == '-' || c.Peek(1) == '+') && IsDigit(c.Peek(2))))) {
    raw.exponent += 'e';
    c.Advance(1);
    if (c.Peek() == '-' || c.Peek() == '+') {
      raw.exponent += static_cast<char>(c.Peek());
      c.Advance(1);
    }
    while (IsDigit(c.Peek())) {
      if (raw.exponent.size() > kMaxNumberChars) {
        raw.tooLong = true;
        break;
      }
      raw.exponent += static_cast<char>(c.Peek());
      c.Advance(1);
    }
  }
  return true;
}

enum class NumberError { None, NotANumber, OutOfRange };

// Which of '.' and ',' is the decimal mark, and whether the other marks group thousands
// correctly; then the value. `thousandsRule`: a lone mark followed by exactly three digits
// groups thousands ("8.000" is 8000), as frequencies are written in some exports.
NumberError Interpret(const RawNumber& raw, bool thousandsRule, double& value) {
  if (raw.tooLong) return NumberError::NotANumber;
  const Bytes body = raw.body;
  std::size_t dots = 0;
  std::size_t commas = 0;
  std::size_t lastMark = Bytes::npos;
  bool spaces = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '.') ++dots;
    if (body[i] == ',') ++commas;
    if (body[i] == '.' || body[i] == ',') lastMark = i;
    if (body[i] == ' ') spaces = true;
  }
  char decimalMark = 0;
  char thousandsMark = 0;
  if (dots != 0 && commas != 0) {
    // Both: the later one is the decimal mark, and it comes once.
    decimalMark = body[lastMark];
    thousandsMark = decimalMark == '.' ? ',' : '.';
    if ((decimalMark == '.' ? dots : commas) != 1) return NumberError::NotANumber;
  } else if (dots + commas >= 2) {
    // "1.000.000": only a frequency groups thousands.
    if (!thousandsRule || !raw.exponent.empty()) return NumberError::NotANumber;
    thousandsMark = body[lastMark];
  } else if (dots + commas == 1) {
    const std::size_t lead = lastMark;
    const std::size_t after = body.size() - lastMark - 1;
    // The lead group must look like one: "0.500" and "12345.000" are decimals.
    if (thousandsRule && raw.exponent.empty() && !spaces && after == 3 && body.size() >= 5 &&
        lead >= 1 && lead <= 3 && body[0] != '0') {
      thousandsMark = body[lastMark];
    } else {
      decimalMark = body[lastMark];
    }
  }

  std::string text;
  text.reserve(body.size() + raw.exponent.size() + 1);
  bool seenDecimal = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char ch = body[i];
    if (IsDigit(static_cast<unsigned char>(ch))) {
      text += ch;
    } else if (ch == decimalMark) {
      seenDecimal = true;
      text += '.';
    } else {
      // A thousands mark: after a digit, before the decimal mark, followed by three digits.
      if (seenDecimal || i == 0 || !IsDigit(static_cast<unsigned char>(body[i - 1]))) {
        return NumberError::NotANumber;
      }
      if (ch != ' ' && ch != thousandsMark) return NumberError::NotANumber;
      std::size_t group = 0;
      while (i + 1 + group < body.size() &&
             IsDigit(static_cast<unsigned char>(body[i + 1 + group]))) {
        ++group;
      }
      if (group != 3) return NumberError::NotANumber;
    }
  }
  text += raw.exponent;
  double v = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) return NumberError::OutOfRange;
  if (ec != std::errc() || ptr != end) return NumberError::NotANumber;
  if (!std::isfinite(v)) return NumberError::OutOfRange;
  value = raw.negative ? -v : v;
  return NumberError::None;
}

enum class Field { Fc, Gain, Q, Bandwidth, Preamp, Slope };

const char* FieldName(Field field) {
  switch (field) {
    case Field::Fc:
      return "Fc";
    case Field::Gain:
      return "Gain";
    case Field::Q:
      return "Q";
    case Field::Bandwidth:
      return "BW Oct";
    case Field::Preamp:
      return "Preamp";
    case Field::Slope:
      return "Slope";
  }
  return "";
}

// The number after a keyword, with its unit when one belongs to it. False with `error` set
// when there is no readable number.
bool ReadValue(Cursor& c, Field field, double& value, std::string& error) {
  const char* const name = FieldName(field);
  c.SkipBlanks();
  const std::size_t start = c.Pos();
  if (c.AtEnd()) {
    error = std::string(name) + " without a value";
    return false;
  }
  RawNumber raw;
  if (!ScanNumber(c, raw)) {
    error = std::string(name) + " is not a number: " + Quoted(c.Text(), start);
    return false;
  }
  const std::size_t numberEnd = c.Pos();
  bool kilo = false;
  if (field == Field::Fc) {
    kilo = c.Unit("kHz");
    if (!kilo) c.Unit("Hz");
  } else if (field == Field::Gain || field == Field::Preamp) {
    c.Unit("dB");
  } else if (field == Field::Slope && !c.Unit("dB")) {
    error = "a shelf's slope without dB: " + Quoted(c.Text(), start);
    return false;
  }
  // Letters glued to the number that are no unit of it: "100abc", "1e".
  if (c.Pos() == numberEnd && IsLetter(c.Peek())) {
    error = std::string(name) + " is not a number: " + Quoted(c.Text(), start);
    return false;
  }
  // "8.000 kHz" is eight kilohertz: thousands are grouped only in hertz.
  switch (Interpret(raw, field == Field::Fc && !kilo, value)) {
    case NumberError::None:
      break;
    case NumberError::NotANumber:
      error = std::string(name) + " is not a number: " + Quoted(c.Text(), start);
      return false;
    case NumberError::OutOfRange:
      error = std::string(name) + " is out of range: " + Quoted(c.Text(), start);
      return false;
  }
  if (kilo) value *= 1000.0;
  if (!std::isfinite(value)) {
    error = std::string(name) + " is out of range: " + Quoted(c.Text(), start);
    return false;
  }
  if (field == Field::Fc && !(value > 0.0)) {
    error = "Fc must be above 0 Hz";
    return false;
  }
  if (field == Field::Q && !(value > 0.0)) {
    error = "Q must be above 0";
    return false;
  }
  if (field == Field::Bandwidth && !(value > 0.0)) {
    error = "BW Oct must be above 0";
    return false;
  }
  if (field == Field::Slope && !(value > 0.0)) {
    error = "a shelf's slope must be above 0 dB";
    return false;
  }
  return true;
}

// ---- Lines ---------------------------------------------------------------------------------

enum class TypeKind { Filter, Empty, Unsupported };

struct TypeWord {
  const char* word;
  TypeKind kind;
  FileFilterType type;
  bool needsWidth;
  const char* detail;  // Unsupported only
};

constexpr std::array<TypeWord, 16> kTypeWords{{
    {"PK", TypeKind::Filter, FileFilterType::Peak, true, nullptr},
    {"PEQ", TypeKind::Filter, FileFilterType::Peak, true, nullptr},
    {"MODAL", TypeKind::Filter, FileFilterType::Peak, true, nullptr},
    {"LS", TypeKind::Filter, FileFilterType::LowShelf, false, nullptr},
    {"LSC", TypeKind::Filter, FileFilterType::LowShelf, false, nullptr},
    {"HS", TypeKind::Filter, FileFilterType::HighShelf, false, nullptr},
    {"HSC", TypeKind::Filter, FileFilterType::HighShelf, false, nullptr},
    {"NO", TypeKind::Filter, FileFilterType::Notch, false, nullptr},
    {"HP", TypeKind::Filter, FileFilterType::HighPass, false, nullptr},
    {"HPQ", TypeKind::Filter, FileFilterType::HighPass, true, nullptr},
    {"LP", TypeKind::Filter, FileFilterType::LowPass, false, nullptr},
    {"LPQ", TypeKind::Filter, FileFilterType::LowPass, true, nullptr},
    {"NONE", TypeKind::Empty, FileFilterType::Peak, false, nullptr},
    {"BP", TypeKind::Unsupported, FileFilterType::Peak, false,
     "BP: band-pass filters are not supported"},
    {"AP", TypeKind::Unsupported, FileFilterType::Peak, false,
     "AP: all-pass filters are not supported"},
    {"IIR", TypeKind::Unsupported, FileFilterType::Peak, false,
     "IIR: filters given by their coefficients are not supported"},
}};

struct Command {
  const char* word;
  const char* detail;
};

constexpr std::array<Command, 5> kUnsupportedCommands{{
    {"Channel",
     "Channel: channel selection is not supported; every filter goes to the chosen channel"},
    {"Copy", "Copy: mixing channels into each other is not supported"},
    {"Delay", "Delay: delays are not supported; set the channel's delay instead"},
    {"GraphicEQ", "GraphicEQ: graphic equaliser curves are not supported"},
    {"Convolution", "Convolution: impulse responses are not supported"},
}};

// Words that begin header lines of a room-measurement export ("Dated: ...").
constexpr std::array<const char*, 4> kHeaderWords{{"Dated", "Notes", "Equaliser", "Equalizer"}};

bool HasGain(FileFilterType type) {
  return type == FileFilterType::Peak || type == FileFilterType::LowShelf ||
         type == FileFilterType::HighShelf;
}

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

// Text saved as UTF-16 (after its byte order mark) as UTF-8; a lone surrogate becomes '?'.
std::string FromUtf16(Bytes s, bool bigEndian) {
  std::string out;
  out.reserve(s.size());
  auto unit = [&](std::size_t i) -> uint32_t {
    const uint32_t a = ByteAt(s, i);
    const uint32_t b = ByteAt(s, i + 1);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    const uint32_t u = unit(i);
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

class SkipList {
 public:
  void Add(int source, int line, SkipReason reason, Bytes text, std::string detail) {
    if (listed_.size() < kMaxListed) {
      listed_.push_back(
          SkippedLine{line, reason, SafeText(text, kMaxTextBytes), std::move(detail), source});
      return;
    }
    if (more_ == 0) {
      firstMoreLine_ = line;
      firstMoreSource_ = source;
    }
    ++more_;
    ++moreOf_[static_cast<std::size_t>(reason)];
  }

  std::vector<SkippedLine> Finish() {
    if (more_ != 0) {
      // One line for all the rest, under the gravest reason among them.
      static constexpr std::array<std::pair<SkipReason, const char*>, 7> kBySeverity{{
          {SkipReason::NotIncluded, "not included"},
          {SkipReason::Unsupported, "unsupported"},
          {SkipReason::BadValue, "bad value"},
          {SkipReason::UnknownCommand, "unknown command"},
          {SkipReason::EmptySlot, "empty slot"},
          {SkipReason::NotAFilter, "not a filter"},
          {SkipReason::Comment, "comment"},
      }};
      SkippedLine rest;
      rest.line = firstMoreLine_;
      rest.source = firstMoreSource_;
      rest.detail = std::to_string(more_) + " more lines not listed (";
      bool first = true;
      for (const auto& [reason, name] : kBySeverity) {
        const std::size_t n = moreOf_[static_cast<std::size_t>(reason)];
        if (n == 0) continue;
        if (first) rest.reason = reason;
        rest.detail += (first ? "" : ", ") + std::string(name) + " " + std::to_string(n);
        first = false;
      }
      rest.detail += ")";
      listed_.push_back(std::move(rest));
    }
    return std::move(listed_);
  }

 private:
  std::vector<SkippedLine> listed_;
  std::size_t more_ = 0;
  int firstMoreLine_ = 0;
  int firstMoreSource_ = 0;
  std::array<std::size_t, 7> moreOf_{};
};

// Text of any encoding as bytes the parser reads: UTF-16 (after its byte order mark) as UTF-8,
// a UTF-8 byte order mark dropped. `storage` keeps what was converted.
Bytes DecodeText(Bytes text, std::string& storage) {
  if (text.size() >= 2 && ByteAt(text, 0) == 0xFF && ByteAt(text, 1) == 0xFE) {
    storage = FromUtf16(text.substr(2), false);
    return storage;
  }
  if (text.size() >= 2 && ByteAt(text, 0) == 0xFE && ByteAt(text, 1) == 0xFF) {
    storage = FromUtf16(text.substr(2), true);
    return storage;
  }
  if (text.size() >= 3 && ByteAt(text, 0) == 0xEF && ByteAt(text, 1) == 0xBB &&
      ByteAt(text, 2) == 0xBF) {
    text.remove_prefix(3);
  }
  return text;
}

bool IsShelf(FileFilterType type) {
  return type == FileFilterType::LowShelf || type == FileFilterType::HighShelf;
}

const TypeWord* FindType(Bytes word) {
  for (const TypeWord& t : kTypeWords) {
    if (SameWord(word, t.word)) return &t;
  }
  return nullptr;
}

// Where a list read from a file looks for the files its "Include:" lines name.
struct IncludeContext {
  QString topFolder;             // the list's own folder: included files are named from it
  std::vector<QString> folders;  // the folder of each source
  std::vector<QString> chain;    // canonical paths of the files being read, outermost first
  int64_t bytes = 0;             // read so far, the list itself included
  int followed = 0;              // Include lines looked up, whether their file was read or not
};

class Parser {
 public:
  Parser() = default;
  explicit Parser(IncludeContext context) : include_(std::move(context)) {}

  // The lines of `text`, which came from source `source`.
  void Feed(Bytes raw, int source) {
    std::string decoded;
    const Bytes text = DecodeText(raw, decoded);
    const int outer = source_;
    source_ = source;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = start;
      while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
      Line(text.substr(start, end - start), ++number);
      if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
          text[end + 1] == '\n') {
        ++end;
      }
      start = end + 1;
    }
    source_ = outer;
  }

  FilterFile Finish() {
    file_.skipped = skips_.Finish();
    return std::move(file_);
  }

 private:
  void Skip(int number, SkipReason reason, Bytes text, std::string detail) {
    skips_.Add(source_, number, reason, text, std::move(detail));
  }

  void Line(Bytes raw, int number) {
    const Bytes text = TrimAscii(raw);
    if (text.empty()) return;
    if (text[0] == '#') {
      Skip(number, SkipReason::Comment, text, {});
      return;
    }
    Cursor c(text);
    if (c.Word("Filter")) {
      c.SkipBlanks();
      while (IsDigit(c.Peek())) c.Advance(1);
      c.SkipBlanks();
      if (c.Char(':')) {
        FilterLine(c, text, number);
        return;
      }
    }
    c.SetPos(0);
    if (IsDigit(c.Peek()) && TableRow(c, text, number)) return;
    c.SetPos(0);
    if (IsLetter(c.Peek())) {
      while (IsLetter(c.Peek()) || IsDigit(c.Peek()) || c.Peek() == '_') c.Advance(1);
      const Bytes word = text.substr(0, c.Pos());
      c.SkipBlanks();
      if (c.Char(':')) {
        CommandLine(word, c, text, number);
        return;
      }
    }
    Skip(number, SkipReason::NotAFilter, text, {});
  }

  void CommandLine(Bytes word, Cursor& c, Bytes text, int number) {
    if (SameWord(word, "Preamp")) {
      double value = 0.0;
      std::string error;
      if (!ReadValue(c, Field::Preamp, value, error)) {
        Skip(number, SkipReason::BadValue, text, std::move(error));
        return;
      }
      // Every preamp counts, as in the equaliser that defines the lines.
      const double sum = file_.preampDb.value_or(0.0) + value;
      if (!std::isfinite(sum)) {
        Skip(number, SkipReason::BadValue, text, "Preamp: the preamps add up beyond any number");
        return;
      }
      file_.preampDb = sum;
      return;
    }
    if (SameWord(word, "Include")) {
      Include(text.substr(c.Pos()), text, number);
      return;
    }
    for (const Command& command : kUnsupportedCommands) {
      if (SameWord(word, command.word)) {
        Skip(number, SkipReason::Unsupported, text, command.detail);
        return;
      }
    }
    for (const char* header : kHeaderWords) {
      if (SameWord(word, header)) {
        Skip(number, SkipReason::NotAFilter, text, {});
        return;
      }
    }
    Skip(number, SkipReason::UnknownCommand, text, Shown(word, 0) + ": unknown command");
  }

  void Include(Bytes rest, Bytes text, int number) {
    const auto refuse = [&](const std::string& why) {
      Skip(number, SkipReason::NotIncluded, text, "Include: " + why);
    };
    if (!include_) return refuse("not followed: the list was not read from a file");
    IncludeContext& in = *include_;
    std::string written(TrimAscii(rest));
    if (written.empty()) return refuse("no file named");
    // Lists are written on Windows, where a backslash separates folders.
    for (char& ch : written) {
      if (ch == '\\') ch = '/';
    }
    const QString path = QDir::cleanPath(QDir(in.folders[static_cast<std::size_t>(source_)])
                                             .absoluteFilePath(QString::fromUtf8(written)));
    const std::string shownPath = QDir(in.topFolder).relativeFilePath(path).toStdString();
    const std::string quoted = Quoted(shownPath, 0);
    if (static_cast<int>(in.chain.size()) > kMaxIncludeDepth) {
      return refuse(quoted + ": files nested more than " + std::to_string(kMaxIncludeDepth) +
                    " deep are not read");
    }
    // Counted whether or not the file is there: each look-up costs the file system a visit.
    if (in.followed >= kMaxIncludedFiles) {
      return refuse(quoted + ": a list brings in at most " + std::to_string(kMaxIncludedFiles) +
                    " files");
    }
    ++in.followed;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() &&
        std::find(in.chain.begin(), in.chain.end(), canonical) != in.chain.end()) {
      return refuse(quoted + ": the file is already being read (it includes itself)");
    }
    std::string bytes;
    const FileResult read = ReadFileBytes(path.toStdString(), FileKind::FilterList, bytes);
    if (!read.Ok()) return refuse(quoted + ": " + read.Reason(false));
    const int64_t limit = MaxFileBytes(FileKind::FilterList);
    if (in.bytes + static_cast<int64_t>(bytes.size()) > limit) {
      return refuse(quoted + ": the lists come to more than " + std::to_string(limit >> 20) +
                    " MiB in all");
    }
    in.bytes += static_cast<int64_t>(bytes.size());
    file_.included.push_back(
        IncludedFile{read.path, SafeText(shownPath, kMaxTextBytes), source_, number});
    const int source = static_cast<int>(file_.included.size());
    in.folders.push_back(QFileInfo(QString::fromStdString(read.path)).absolutePath());
    in.chain.push_back(canonical);
    Feed(bytes, source);
    in.chain.pop_back();
  }

  // The type word and, for a shelf, its slope ("LS 6dB", "LSC 9dB"). False when the line
  // ends here (skipped with its reason). In a table row a number after the type is its Fc
  // unless a dB follows it.
  bool TypeOf(Cursor& c, Bytes text, int number, FileFilter& f, const TypeWord*& type,
              bool tableRow = false) {
    c.SkipBlanks();
    const std::size_t wordAt = c.Pos();
    const Bytes word = c.Token(kMaxQuoteBytes + 1);
    if (word.empty()) {
      Skip(number, SkipReason::BadValue, text, "no filter type");
      return false;
    }
    type = FindType(word);
    if (type == nullptr) {
      Skip(number, SkipReason::Unsupported, text,
           Shown(text, wordAt) + ": this filter type is not supported");
      return false;
    }
    if (type->kind == TypeKind::Empty) {
      Skip(number, SkipReason::EmptySlot, text, {});
      return false;
    }
    if (type->kind == TypeKind::Unsupported) {
      Skip(number, SkipReason::Unsupported, text, type->detail);
      return false;
    }
    f.type = type->type;
    f.typeWord = type->word;
    c.SkipBlanks();
    if (!IsShelf(f.type) || !IsDigit(c.Peek())) return true;
    const std::size_t at = c.Pos();
    if (tableRow) {
      RawNumber raw;
      const bool slopeHere = ScanNumber(c, raw) && c.Unit("dB");
      c.SetPos(at);
      if (!slopeHere) return true;
    }
    double slope = 0.0;
    std::string error;
    if (!ReadValue(c, Field::Slope, slope, error)) {
      Skip(number, SkipReason::BadValue, text, std::move(error));
      return false;
    }
    // "LS" and "HS" with a slope give the corner, and only of these two slopes; "LSC" and
    // "HSC" give the centre, as without one.
    f.corner = f.typeWord == "LS" || f.typeWord == "HS";
    if (f.corner && slope != 6.0 && slope != 12.0) {
      Skip(number, SkipReason::Unsupported, text,
           f.typeWord + " " + Shown(text, at) +
               ": a corner is given only for 6dB and 12dB shelves (LSC takes any slope)");
      return false;
    }
    // 12 dB per octave is the cookbook's S = 1, the steepest one section plays without
    // overshoot; steeper ones have no design at larger gains.
    if (slope > 12.0) {
      Skip(number, SkipReason::Unsupported, text,
           f.typeWord + " " + Shown(text, at) +
               ": shelves steeper than 12dB per octave are not supported");
      return false;
    }
    f.q = slope / 12.0;
    f.width = WidthForm::Slope;
    return true;
  }

  // What every filter needs, then the filter.
  void Finish(FileFilter& f, const TypeWord& type, bool haveFc, bool haveGain, Bytes text,
              int number) {
    const auto bad = [&](std::string detail) {
      Skip(number, SkipReason::BadValue, text, std::move(detail));
    };
    if (!haveFc) return bad(f.typeWord + " without Fc");
    if (HasGain(f.type) && !haveGain) return bad(f.typeWord + " without Gain");
    if (type.needsWidth && f.width == WidthForm::None) return bad(f.typeWord + " without Q");
    if (!HasGain(f.type)) f.gainDb = 0.0;
    f.source = source_;
    f.line = number;
    file_.filters.push_back(std::move(f));
  }

  void FilterLine(Cursor& c, Bytes text, int number) {
    auto bad = [&](std::string detail) {
      Skip(number, SkipReason::BadValue, text, std::move(detail));
    };
    FileFilter f;
    c.SkipBlanks();
    if (c.Word("ON")) {
      f.on = true;
    } else if (c.Word("OFF")) {
      f.on = false;
    } else {
      bad("no ON or OFF before the filter type");
      return;
    }
    const TypeWord* type = nullptr;
    if (!TypeOf(c, text, number, f, type)) return;

    bool haveFc = false;
    bool haveGain = false;
    std::string error;
    // Keywords in any order; the first word that is none ends the values ("T60 target").
    for (;;) {
      c.SkipBlanks();
      double value = 0.0;
      if (c.Word("Fc")) {
        if (!ReadValue(c, Field::Fc, value, error)) return bad(error);
        f.hz = value;
        haveFc = true;
      } else if (c.Word("Gain")) {
        if (!ReadValue(c, Field::Gain, value, error)) return bad(error);
        f.gainDb = value;
        haveGain = true;
      } else if (c.Word("Q")) {
        if (f.width == WidthForm::Slope) return bad(f.typeWord + " with both a slope and Q");
        if (!ReadValue(c, Field::Q, value, error)) return bad(error);
        f.q = value;
        f.width = WidthForm::Q;
      } else if (c.Word("BW")) {
        if (f.width == WidthForm::Slope) return bad(f.typeWord + " with both a slope and BW");
        c.SkipBlanks();
        if (!c.Word("Oct")) return bad("BW without Oct: only a bandwidth in octaves is read");
        c.SkipBlanks();
        const std::size_t at = c.Pos();
        if (!ReadValue(c, Field::Bandwidth, value, error)) return bad(error);
        // The Q of a band `value` octaves wide between its -3 dB points:
        // sqrt(2^N) / (2^N - 1), written so that neither the top nor the bottom overflows first.
        const double q = 1.0 / (2.0 * std::sinh(value * std::log(2.0) / 2.0));
        // Far too wide a band gives a Q of 0 or next to it, far too narrow one an infinite Q.
        if (!std::isnormal(q)) return bad("BW Oct is out of range: " + Quoted(text, at));
        f.q = q;
        f.width = WidthForm::Bandwidth;
      } else {
        break;
      }
    }
    Finish(f, *type, haveFc, haveGain, text, number);
  }

  // A row of a measurement program's formatted-text table: number, enabled (True/False),
  // control (Auto/Manual), type, Fc, gain, Q and a bandwidth (or decay time) that the Q already
  // says. Columns a type has no value for are blank. False, the cursor anywhere, when the line
  // is no such row.
  bool TableRow(Cursor& c, Bytes text, int number) {
    while (IsDigit(c.Peek())) c.Advance(1);
    if (BlankLength(text, c.Pos()) == 0) return false;
    c.SkipBlanks();
    FileFilter f;
    if (c.Word("True")) {
      f.on = true;
    } else if (c.Word("False")) {
      f.on = false;
    } else {
      return false;
    }
    c.SkipBlanks();
    // The control column, unless the row leaves it out.
    const std::size_t controlAt = c.Pos();
    if (const Bytes control = c.Token(kMaxQuoteBytes + 1);
        control.empty() || FindType(control) != nullptr) {
      c.SetPos(controlAt);
    }
    const TypeWord* type = nullptr;
    if (!TypeOf(c, text, number, f, type, true)) return true;

    std::array<double, 3> values{};  // Fc, gain, Q
    constexpr std::array<Field, 3> kColumns{{Field::Fc, Field::Gain, Field::Q}};
    std::size_t given = 0;
    std::string error;
    for (; given < kColumns.size(); ++given) {
      c.SkipBlanks();
      if (c.AtEnd()) break;
      if (!ReadValue(c, kColumns[given], values[given], error)) {
        Skip(number, SkipReason::BadValue, text, std::move(error));
        return true;
      }
    }
    f.hz = values[0];
    f.gainDb = values[1];
    // A pass filter or a notch with two numbers gave its (flat) gain, not a Q.
    if (given == 3 && f.width != WidthForm::Slope) {
      f.q = values[2];
      f.width = WidthForm::Q;
    }
    Finish(f, *type, given >= 1, given >= 2, text, number);
    return true;
  }

  FilterFile file_;
  SkipList skips_;
  std::optional<IncludeContext> include_;
  int source_ = 0;
};

// ---- Writing -------------------------------------------------------------------------------

// Fixed notation with `decimals` digits after a '.', whatever the locale.
std::string Fixed(double value, int decimals) {
  char buffer[400];  // DBL_MAX in full
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "nan";
  return std::string(buffer, end);
}

std::string Shortest(double value, std::chars_format format) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  if (ec != std::errc()) return "nan";
  return std::string(buffer, end);
}

// Within 0.005 Hz, and never three decimals, which would read back as a thousands mark.
std::string FormatHz(double hz) {
  if (!(hz >= 1.0)) return Shortest(hz, std::chars_format::scientific);
  std::string text = Fixed(hz, 2);
  const std::size_t point = text.find('.');
  if (point != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string FormatDb(double db) {
  std::string text = Fixed(db, 1);
  if (text == "-0.0") text = "0.0";
  return text;
}

// Three decimals are plenty for a Q a person sets; a smaller Q keeps all its digits.
std::string FormatQ(double q) {
  if (!(q >= 0.1)) return Shortest(q, std::chars_format::general);
  return Fixed(q, 3);
}

std::string WrittenType(const FileFilter& f) {
  const bool withQ = f.width != WidthForm::None;
  if (f.width == WidthForm::Slope && IsShelf(f.type)) {
    const bool low = f.type == FileFilterType::LowShelf;
    const bool corner = f.corner && (f.q == 0.5 || f.q == 1.0);
    return std::string(corner ? (low ? "LS " : "HS ") : (low ? "LSC " : "HSC ")) +
           Shortest(f.q * 12.0, std::chars_format::general) + "dB";
  }
  switch (f.type) {
    case FileFilterType::Peak:
      return "PK";
    case FileFilterType::LowShelf:
      return "LSC";
    case FileFilterType::HighShelf:
      return "HSC";
    case FileFilterType::Notch:
      return "NO";
    case FileFilterType::HighPass:
      return withQ ? "HPQ" : "HP";
    case FileFilterType::LowPass:
      return withQ ? "LPQ" : "LP";
  }
  return "PK";
}

}  // namespace

std::string SourceName(const FilterFile& file, int source) {
  if (source < 1 || source > static_cast<int>(file.included.size())) return {};
  return file.included[static_cast<std::size_t>(source - 1)].name;
}

FilterFile ParseFilterFile(std::string_view text) {
  Parser parser;
  parser.Feed(text, 0);
  return parser.Finish();
}

FileResult ReadFilterFile(const std::string& path, FilterFile& out) {
  out = FilterFile{};
  std::string bytes;
  FileResult result = ReadFileBytes(path, FileKind::FilterList, bytes);
  if (!result.Ok()) return result;
  IncludeContext context;
  const QString absolute = QString::fromStdString(result.path);
  context.topFolder = QFileInfo(absolute).absolutePath();
  context.folders.push_back(context.topFolder);
  context.chain.push_back(QFileInfo(absolute).canonicalFilePath());
  context.bytes = static_cast<int64_t>(bytes.size());
  Parser parser(std::move(context));
  parser.Feed(bytes, 0);
  out = parser.Finish();
  return result;
}

std::string WriteFilterFile(const std::vector<FileFilter>& filters, std::optional<double> preampDb,
                            const std::vector<std::string>& header) {
  std::string out;
  for (const std::string& line : header) {
    // A line break inside a header line starts another comment line.
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = line.find_first_of("\r\n", start);
      const std::string piece = line.substr(start, end == std::string::npos ? end : end - start);
      out += piece.empty() ? "#\n" : "# " + piece + "\n";
      if (end == std::string::npos) break;
      start = end + (line.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
  }
  if (preampDb) out += "Preamp: " + FormatDb(*preampDb) + " dB\n";
  int n = 0;
  for (const FileFilter& f : filters) {
    out += "Filter " + std::to_string(++n) + ": " + (f.on ? "ON " : "OFF ") + WrittenType(f);
    out += " Fc " + FormatHz(f.hz) + " Hz";
    if (HasGain(f.type)) out += " Gain " + FormatDb(f.gainDb) + " dB";
    if (f.width == WidthForm::Q || f.width == WidthForm::Bandwidth) out += " Q " + FormatQ(f.q);
    out += "\n";
  }
  return out;
}

}  // namespace vemora
