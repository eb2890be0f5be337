/*
 * Reads a profile file of "[section]" headers and "key=value" lines and writes it back byte for
 * byte, changed only where values were set. FromBytes turns UTF-16 with a byte order mark into
 * UTF-8. Parse then cuts the text into Lines whose views point into m_source and groups them into
 * Sections, each a header, a body and a tail of trailing blank lines. m_sectionIndex and
 * m_keyIndex find sections and keys by name with ASCII case ignored, and only the first section of
 * a name and the first key of a name within it are indexed. SetString changes a value through
 * m_values or appends a line kept in m_owned, and ToBytes joins every line again in the file's
 * encoding.
 */
#include "presets/profile_file.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "presets/safe_file.h"

namespace vemora {
namespace {

constexpr std::string_view kUtf8Mark("\xEF\xBB\xBF", 3);

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view Trim(std::string_view s) {
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

bool HasLineBreak(std::string_view s) {
  for (char c : s) {
    if (c == '\r' || c == '\n') return true;
  }
  return false;
}

// A name that reads back as itself: trimming would change it otherwise, a line break would
// split its line.
bool IsWritableName(std::string_view name) {
  return !name.empty() && !IsBlank(name.front()) && !IsBlank(name.back()) && !HasLineBreak(name);
}

bool IsWritableSection(std::string_view name) {
  return IsWritableName(name) && name.find(']') == std::string_view::npos;
}

bool IsWritableKey(std::string_view name) {
  return IsWritableName(name) && name.find('=') == std::string_view::npos && name[0] != '[' &&
         name[0] != ';' && name[0] != '#';
}

// FNV-1a over the lowercased bytes, so names that NameEq calls equal hash alike. The seed is
// multiplied by a golden-ratio constant and shifts the start value, which spreads the same key
// name across different sections.
uint64_t HashName(std::string_view name, uint64_t seed) {
  uint64_t h = 14695981039346656037ull ^ (seed * 0x9E3779B97F4A7C15ull);
  for (char c : name) {
    h ^= static_cast<unsigned char>(Lower(c));
    h *= 1099511628211ull;
  }
  return h;
}

// UTF-16 text with a byte-order mark, as the processor's usual desktop writes "Unicode"
// files, is read as UTF-8 and written back as it came. A lone surrogate is carried through as
// its three-byte form and an odd last byte as it is, so any bytes come back unchanged.
void AppendUtf8(std::string& out, uint32_t cp) {
  // Writes any value below 0x110000 by its size alone, surrogates included. Example: U+00E9 gives
  // 0xC3 0xA9.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&bytes, bigEndian](size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<uint32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  };
  // An odd last byte is left out here; FromBytes keeps it in m_oddByte.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const uint32_t u = unit(i);
    // A high surrogate is paired only when a low one follows; otherwise each unit is written
    // alone.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, u);
  }
  return out;
}

void AppendUtf16(std::string& out, uint32_t unit, bool bigEndian) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  out.push_back(bigEndian ? high : low);
  out.push_back(bigEndian ? low : high);
}

std::string Utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2 + 2);
  // The byte order mark comes first, because FromBytes dropped it along with the first two bytes.
  AppendUtf16(out, 0xFEFF, bigEndian);
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte alone, so the three-byte forms AppendUtf8 made of lone
    // surrogates decode back to the same unit.
    const size_t length = c < 0x80           ? 1
                          : (c >> 5) == 0x6  ? 2
                          : (c >> 4) == 0xE  ? 3
                          : (c >> 3) == 0x1E ? 4
                                             : 0;
    bool whole = length != 0 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k) {
      whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    }
    if (!whole) {
      // Only text added by a caller can hold bytes that are no UTF-8.
      AppendUtf16(out, 0xFFFD, bigEndian);
      ++i;
      continue;
    }
    // Example: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
    uint32_t cp = length == 1   ? c
                  : length == 2 ? (c & 0x1F)
                  : length == 3 ? (c & 0x0F)
                                : (c & 0x07);
    for (size_t k = 1; k < length; ++k)
      cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    // Only leads 0xF5 to 0xF7 reach this branch, and they decode to values above U+10FFFF.
    if (cp > 0x10FFFF) {
      AppendUtf16(out, 0xFFFD, bigEndian);
    } else if (cp >= 0x10000) {
      cp -= 0x10000;
      AppendUtf16(out, 0xD800 + (cp >> 10), bigEndian);
      AppendUtf16(out, 0xDC00 + (cp & 0x3FF), bigEndian);
    } else {
      AppendUtf16(out, cp, bigEndian);
    }
    i += length;
  }
  return out;
}

}  // namespace

std::string ProfileIoResult::Message(bool chinese) const {
  return path + ": " + FileReasonIn(reason, chinese);
}

size_t ProfileFile::NameHash::operator()(std::string_view name) const {
  return static_cast<size_t>(HashName(name, 0));
}

// Seeding with the section ordinal plus one keeps every section's seed apart from that of bare
// names, which is zero.
size_t ProfileFile::NameHash::operator()(const KeyRef& ref) const {
  return static_cast<size_t>(HashName(ref.name, uint64_t{ref.section} + 1));
}

// Folds ASCII letters only; every other byte must match exactly.
bool ProfileFile::NameEq::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool ProfileFile::NameEq::operator()(const KeyRef& a, const KeyRef& b) const {
  return a.section == b.section && (*this)(a.name, b.name);
}

// The first Section has no header and takes the lines that come before any "[...]" line.
ProfileFile::ProfileFile() : m_source(std::make_unique<std::string>()) {
  m_sections.emplace_back();
}

ProfileFile::ProfileFile(ProfileFile&&) = default;
ProfileFile& ProfileFile::operator=(ProfileFile&&) = default;
ProfileFile::~ProfileFile() = default;

ProfileFile ProfileFile::FromBytes(std::string bytes) {
  ProfileFile file;
  const auto mark = [&bytes](unsigned char a, unsigned char b) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == a &&
           static_cast<unsigned char>(bytes[1]) == b;
  };
  // 0xFF 0xFE means little-endian and 0xFE 0xFF big-endian. Any other start, a UTF-8 mark
  // included, is left as it is for Parse.
  if (mark(0xFF, 0xFE) || mark(0xFE, 0xFF)) {
    file.m_encoding = mark(0xFE, 0xFF) ? Encoding::Utf16Be : Encoding::Utf16Le;
    // An odd count leaves one byte that is no unit, and it is written back after the converted
    // text.
    if (bytes.size() % 2 != 0) file.m_oddByte = bytes.substr(bytes.size() - 1);
    bytes = Utf16ToUtf8(std::string_view(bytes).substr(2), file.m_encoding == Encoding::Utf16Be);
  }
  *file.m_source = std::move(bytes);
  file.Parse();
  return file;
}

void ProfileFile::Parse() {
  const std::string_view all(*m_source);
  size_t pos = 0;
  // The mark is kept out of every line, and ToBytes writes it again.
  if (all.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
    m_bom = true;
    pos = kUtf8Mark.size();
  }
  size_t crlf = 0;
  size_t lf = 0;
  size_t cr = 0;
  while (pos < all.size()) {
    // LF, CR LF and a lone CR (old desktop editors) all end a line.
    const size_t found = all.find_first_of("\r\n", pos);
    const size_t contentEnd = found == std::string_view::npos ? all.size() : found;
    size_t next = all.size();
    Line line;
    if (found != std::string_view::npos) {
      if (all[found] == '\n') {
        line.eol = Eol::Lf;
        ++lf;
        next = found + 1;
      } else if (found + 1 < all.size() && all[found + 1] == '\n') {
        line.eol = Eol::CrLf;
        ++crlf;
        next = found + 2;
      } else {
        line.eol = Eol::Cr;
        ++cr;
        next = found + 1;
      }
    }
    // The text does not include the line end, which is kept in `eol` so that ToBytes can write the
    // same bytes back.
    line.text = all.substr(pos, contentEnd - pos);
    const std::string_view t = Trim(line.text);
    if (t.empty()) {
      line.kind = Kind::Blank;
    } else if (t[0] == '[') {
      // The name runs to the last "]"; without one the line is no section.
      const size_t close = t.rfind(']');
      // Example: "[ Main ] ; x" names "Main", while "[Main" keeps the default kind.
      if (close != std::string_view::npos) {
        line.kind = Kind::Section;
        line.name = Trim(t.substr(1, close - 1));
      }
    } else if (t[0] != ';' && t[0] != '#') {
      const size_t eq = t.find('=');
      if (eq != std::string_view::npos) {
        line.name = Trim(t.substr(0, eq));
        line.value = Trim(t.substr(eq + 1));
        // "=5" has an empty name, so it stays no key.
        if (!line.name.empty()) line.kind = Kind::Key;
      }
    }
    AddLine(line);
    pos = next;
  }
  // Added lines take the file's most common line end; files without any get CRLF, as new
  // files do.
  m_newEol = lf > crlf && lf >= cr ? Eol::Lf : (cr > crlf ? Eol::Cr : Eol::CrLf);
}

void ProfileFile::AddLine(const Line& line) {
  if (m_sections.empty()) m_sections.emplace_back();
  if (line.kind == Kind::Section) {
    const auto ordinal = static_cast<uint32_t>(m_sections.size());
    Section& section = m_sections.emplace_back();
    section.hasHeader = true;
    section.header = line;
    // A repeated header gets a Section of its own with `first` false. Its keys are never indexed,
    // so reads and writes all go to the first section of that name.
    section.first = m_sectionIndex.emplace(line.name, ordinal).second;
    return;
  }
  Section& section = m_sections.back();
  // Blank lines wait in the tail as one joined run until a non-blank line shows they are not the
  // section's last.
  if (line.kind == Kind::Blank) {
    if (section.tail.empty()) {
      section.tail.push_back(line);
    } else {
      Join(section.tail.back(), line);
    }
    return;
  }
  // A non-blank line follows, so the blank lines before it are inside the section.
  if (!section.tail.empty()) {
    AddToBody(section, section.tail.front());
    section.tail.clear();
  }
  AddToBody(section, line);
  // emplace keeps an existing entry, so for a key written twice the first line is the one that is
  // read and set.
  if (line.kind == Kind::Key && section.first) {
    const auto ordinal = static_cast<uint32_t>(m_sections.size() - 1);
    m_keyIndex.emplace(KeyRef{ordinal, line.name}, static_cast<uint32_t>(section.body.size() - 1));
  }
}

void ProfileFile::AddToBody(Section& section, const Line& line) {
  // Runs of non-key lines (comments, blanks and "[" lines without "]") become one Other line. Key
  // lines stay single, so their index in `body` does not change.
  if (line.kind != Kind::Key && !section.body.empty() && section.body.back().kind != Kind::Key) {
    Join(section.body.back(), line);
    section.body.back().kind = Kind::Other;
    return;
  }
  section.body.push_back(line);
}

// Lines read one after the other become one line holding both, ends included: a file of a
// million blank or foreign lines takes no more room than their bytes.
void ProfileFile::Join(Line& run, const Line& next) {
  // The two lines lie one after the other in m_source, so one view from the start of the first to
  // the end of the second holds both and the line ends between them. Example: "; a\r\n" and ";
  // b\n" become "; a\r\n; b" with eol Lf.
  run.text = std::string_view(
      run.text.data(), static_cast<size_t>(next.text.data() - run.text.data()) + next.text.size());
  run.eol = next.eol;
}

const ProfileFile::Line* ProfileFile::FindKey(std::string_view section,
                                              std::string_view key) const {
  const auto s = m_sectionIndex.find(section);
  if (s == m_sectionIndex.end()) return nullptr;
  const auto k = m_keyIndex.find(KeyRef{s->second, key});
  if (k == m_keyIndex.end()) return nullptr;
  return &m_sections[s->second].body[k->second];
}

// Set values are stored as given and trimmed when read, just as values read from the file are.
std::string_view ProfileFile::ValueOf(const Line& line) const {
  return line.newValue == kNoValue ? line.value : Trim(m_values[line.newValue]);
}

// Text built here lives as long as the file does, so the views in added lines stay usable.
std::string_view ProfileFile::Own(std::string text) {
  return m_owned.emplace_back(std::move(text));
}

bool ProfileFile::HasSection(std::string_view section) const {
  return m_sectionIndex.count(section) != 0;
}

// Gives names as first written in the file, in the order they first appear.
std::vector<std::string> ProfileFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  const auto s = m_sectionIndex.find(section);
  if (s == m_sectionIndex.end()) return keys;
  const std::vector<Line>& body = m_sections[s->second].body;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i].kind != Kind::Key) continue;
    // Later lines of a name already listed are never read.
    if (m_keyIndex.find(KeyRef{s->second, body[i].name})->second == i) {
      keys.emplace_back(body[i].name);
    }
  }
  return keys;
}

bool ProfileFile::HasKey(std::string_view section, std::string_view key) const {
  return FindKey(section, key) != nullptr;
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  const Line* line = FindKey(section, key);
  return std::string(line ? ValueOf(*line) : defaultValue);
}

int ProfileFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  const Line* line = FindKey(section, key);
  if (!line) return defaultValue;
  const std::string_view value = ValueOf(*line);
  // An empty value counts as absent. Any other text goes to ParseInt, so "12 dB" reads as 12 and
  // "abc" as 0.
  return value.empty() ? defaultValue : ParseInt(value);
}

std::optional<int> ProfileFile::FindInt(std::string_view section, std::string_view key) const {
  const Line* line = FindKey(section, key);
  if (!line) return std::nullopt;
  const std::string_view value = ValueOf(*line);
  if (value.empty()) return std::nullopt;
  return ParseInt(value);
}

// Reads an optional sign and the leading digits, and ignores whatever follows them.
int ProfileFile::ParseInt(std::string_view text) {
  text = Trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Clamped rather than wrapped: a hand-edited 99999999999 means "as much as there is".
  const int64_t limit = negative ? -int64_t{INT_MIN} : int64_t{INT_MAX};
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Example: "-2147483648" reaches the limit 2147483648 and gives INT_MIN, while "99999999999"
    // stops at INT_MAX.
    if (magnitude >= limit) {
      magnitude = limit;
      break;
    }
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

// True only when the whole trimmed text is an optional sign followed by digits within the range of
// int.
bool ProfileFile::IsPlainInt(std::string_view text) {
  text = Trim(text);
  size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  // A lone sign, or empty text, is no number.
  if (i == text.size()) return false;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // One beyond INT_MAX is allowed so that "-2147483648" passes; the sign decides at the end.
    if (magnitude > int64_t{INT_MAX} + 1) return false;
  }
  return text[0] == '-' || magnitude <= INT_MAX;
}

// Gives the file's last line a line end before a new header is appended, so the header starts on a
// line of its own.
void ProfileFile::EndLastLine() {
  if (m_sections.empty()) return;
  Section& s = m_sections.back();
  // The last line written is the tail's last, else the body's last, else the header; a Section
  // with none of these has nothing to end.
  Line* last = !s.tail.empty()   ? &s.tail.back()
               : !s.body.empty() ? &s.body.back()
               : s.hasHeader     ? &s.header
                                 : nullptr;
  if (last) EndLine(*last);
}

void ProfileFile::EndLine(Line& line) const {
  if (line.eol != Eol::None) return;
  // A lone CR at the end would merge with an added LF into one CRLF line end.
  const bool endsInCr = line.newValue == kNoValue && !line.text.empty() && line.text.back() == '\r';
  // A line that already has a line end keeps it.
  line.eol = endsInCr ? Eol::CrLf : m_newEol;
}

bool ProfileFile::SetString(std::string_view section, std::string_view key,
                            std::string_view value) {
  // Refuses names that would read back as something else, and values that would split the line.
  // Names match with case ignored, so "MAIN" writes into an existing "[Main]".
  if (!IsWritableSection(section) || !IsWritableKey(key) || HasLineBreak(value)) return false;

  auto s = m_sectionIndex.find(section);
  // A missing section is appended after every line, including the blank tail of the last section.
  if (s == m_sectionIndex.end()) {
    EndLastLine();
    Line header;
    header.text = Own("[" + std::string(section) + "]");
    header.name = header.text.substr(1, section.size());
    header.kind = Kind::Section;
    header.eol = m_newEol;
    AddLine(header);
    s = m_sectionIndex.find(section);
  }
  const uint32_t ordinal = s->second;

  const auto k = m_keyIndex.find(KeyRef{ordinal, key});
  if (k != m_keyIndex.end()) {
    // Only the first line of that key, in the first section of that name, is changed.
    Line& line = m_sections[ordinal].body[k->second];
    // The same value leaves the line as it was written, spaces and all.
    if (line.newValue == kNoValue && line.value == value) return true;
    // The first change takes a slot in m_values, and later changes overwrite that slot.
    if (line.newValue == kNoValue) {
      line.newValue = static_cast<uint32_t>(m_values.size());
      m_values.emplace_back(value);
    } else {
      m_values[line.newValue].assign(value);
    }
    return true;
  }

  // New keys go after the section's last body line, so they come before its tail of blank lines.
  Section& target = m_sections[ordinal];
  // Only the file's last line can lack a line end; the new line must not join it.
  EndLine(target.body.empty() ? target.header : target.body.back());
  Line line;
  std::string text;
  text.reserve(key.size() + 1 + value.size());
  text.append(key).append(1, '=').append(value);
  line.text = Own(std::move(text));
  // `name` and `value` are views into the owned text, just as Parse's are views into the source.
  line.name = line.text.substr(0, key.size());
  line.value = Trim(line.text.substr(key.size() + 1));
  line.kind = Kind::Key;
  line.eol = m_newEol;
  target.body.push_back(line);
  // The new line is the first of its name in this section, because the lookup above found none.
  m_keyIndex.emplace(KeyRef{ordinal, line.name}, static_cast<uint32_t>(target.body.size() - 1));
  return true;
}

bool ProfileFile::SetInt(std::string_view section, std::string_view key, int value) {
  return SetString(section, key, std::to_string(value));
}

// A changed line is written anew as name=value, without the spacing around '=' it was read with.
void ProfileFile::AppendLine(std::string& out, const Line& line) const {
  if (line.newValue == kNoValue) {
    out.append(line.text);
  } else {
    out.append(line.name);
    out.push_back('=');
    out.append(m_values[line.newValue]);
  }
  if (line.eol == Eol::CrLf) {
    out.append("\r\n");
  } else if (line.eol == Eol::Lf) {
    out.push_back('\n');
  } else if (line.eol == Eol::Cr) {
    out.push_back('\r');
  }
}

// Writes sections in order, each as header, body and then tail. An unchanged file gives back the
// bytes it was read from.
std::string ProfileFile::ToBytes() const {
  std::string out;
  out.reserve((m_source ? m_source->size() : 0) + 32 * (m_values.size() + m_owned.size()));
  if (m_bom) out.append(kUtf8Mark);
  for (const Section& section : m_sections) {
    if (section.hasHeader) AppendLine(out, section.header);
    for (const Line& line : section.body) AppendLine(out, line);
    for (const Line& line : section.tail) AppendLine(out, line);
  }
  // Utf8ToUtf16 adds the byte order mark, and the odd byte FromBytes set aside goes last.
  if (m_encoding == Encoding::Utf8) return out;
  return Utf8ToUtf16(out, m_encoding == Encoding::Utf16Be) + m_oddByte;
}

namespace {

// Problems without a status of their own take `otherwise`, so read failures and write failures can
// be told apart.
ProfileIoResult FromFileResult(const FileResult& file, ProfileIoStatus otherwise) {
  ProfileIoResult result;
  result.path = file.path;
  result.reason = file.Reason(false);
  switch (file.problem) {
    case FileProblem::None:
      result.status = ProfileIoStatus::Ok;
      break;
    case FileProblem::Missing:
      result.status = ProfileIoStatus::Missing;
      break;
    case FileProblem::NotRegularFile:
      result.status = ProfileIoStatus::NotRegularFile;
      break;
    case FileProblem::TooLarge:
      result.status = ProfileIoStatus::TooLarge;
      break;
    default:
      result.status = otherwise;
      break;
  }
  return result;
}

}  // namespace

ProfileIoResult ProfileFile::Load(const std::string& path) {
  *this = ProfileFile();
  // The file is reset first, so a failed read leaves an empty file rather than the old contents.
  std::string bytes;
  // Read under the size limit of FileKind::EffectFile.
  const FileResult file = ReadFileBytes(path, FileKind::EffectFile, bytes);
  if (file.Ok()) *this = FromBytes(std::move(bytes));
  return FromFileResult(file, ProfileIoStatus::ReadFailed);
}

ProfileIoResult ProfileFile::Save(const std::string& path) const {
  return FromFileResult(WriteFileBytes(path, ToBytes()), ProfileIoStatus::WriteFailed);
}

// Cuts after `chars` characters rather than bytes and marks the cut with "…". Example: with chars
// 3, "abcdef" gives "abc…" and "abc" comes back as it is.
std::string ShownValue(const std::string& text, std::size_t chars) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < chars && at < text.size(); ++n) {
    // A lead byte and the continuation bytes after it, at most three: one character.
    std::size_t next = at + 1;
    // A stray continuation byte counts as one character of its own.
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0xC0) {
      while (next < text.size() && next < at + 4 &&
             (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
        ++next;
    }
    at = next;
  }
  if (at >= text.size()) return text;
  return text.substr(0, at) + "…";
}

namespace {

// Length of the well-formed UTF-8 sequence at `i`, 0 when there is none.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  // Lead bytes 0xC0, 0xC1 and 0xF5 upward can only start overlong or out-of-range forms, so they
  // give 0 at once.
  const auto c = static_cast<unsigned char>(text[i]);
  const std::size_t length = c < 0x80                 ? 1
                             : c >= 0xC2 && c <= 0xDF ? 2
                             : (c >> 4) == 0xE        ? 3
                             : c >= 0xF0 && c <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || i + length > text.size()) return 0;
  // 0x7F >> length keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three and 0x07
  // for four.
  uint32_t cp = length == 1 ? c : c & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (next & 0x3F);
  }
  // Overlong forms, surrogates and beyond U+10FFFF are no text either.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string EscapedText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8Length(text, i);
    const auto c = static_cast<unsigned char>(text[i]);
    char escaped[8];
    // Bytes that are no UTF-8, C0 controls and DEL are shown as "\xHH", so a tab reads as "\x09".
    if (length == 0 || (length == 1 && (c < 0x20 || c == 0x7F))) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
      ++i;
      continue;
    }
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      std::snprintf(escaped, sizeof escaped, "\\u%04X",
                    static_cast<unsigned>(static_cast<unsigned char>(text[i + 1])));
      out += escaped;
    } else {
      out.append(text, i, length);
    }
    i += length;
  }
  return out;
}

}  // namespace vemora
