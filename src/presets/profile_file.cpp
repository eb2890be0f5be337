#include "presets/profile_file.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

uint64_t HashName(std::string_view name, uint64_t seed) {
  uint64_t h = 14695981039346656037ull ^ (seed * 0x9E3779B97F4A7C15ull);
  for (char c : name) {
    h ^= static_cast<unsigned char>(Lower(c));
    h *= 1099511628211ull;
  }
  return h;
}

std::string ErrnoText(int error) {
  return std::generic_category().message(error);
}

QString ToQString(const std::string& path) {
  return QString::fromStdString(path);
}

}  // namespace

std::string ProfileIoResult::Message() const {
  return path + ": " + reason;
}

size_t ProfileFile::NameHash::operator()(std::string_view name) const {
  return static_cast<size_t>(HashName(name, 0));
}

size_t ProfileFile::NameHash::operator()(const KeyRef& ref) const {
  return static_cast<size_t>(HashName(ref.name, uint64_t{ref.section} + 1));
}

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

ProfileFile::ProfileFile() : m_source(std::make_unique<std::string>()) {
  m_sections.emplace_back();
}

ProfileFile::ProfileFile(ProfileFile&&) = default;
ProfileFile& ProfileFile::operator=(ProfileFile&&) = default;
ProfileFile::~ProfileFile() = default;

ProfileFile ProfileFile::FromBytes(std::string bytes) {
  ProfileFile file;
  *file.m_source = std::move(bytes);
  file.Parse();
  return file;
}

void ProfileFile::Parse() {
  const std::string_view all(*m_source);
  size_t pos = 0;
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
    line.text = all.substr(pos, contentEnd - pos);
    const std::string_view t = Trim(line.text);
    if (t.empty()) {
      line.kind = Kind::Blank;
    } else if (t[0] == '[') {
      // The name runs to the last "]"; without one the line is no section.
      const size_t close = t.rfind(']');
      if (close != std::string_view::npos) {
        line.kind = Kind::Section;
        line.name = Trim(t.substr(1, close - 1));
      }
    } else if (t[0] != ';' && t[0] != '#') {
      const size_t eq = t.find('=');
      if (eq != std::string_view::npos) {
        line.name = Trim(t.substr(0, eq));
        line.value = Trim(t.substr(eq + 1));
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
    section.first = m_sectionIndex.emplace(line.name, ordinal).second;
    return;
  }
  Section& section = m_sections.back();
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
  if (line.kind == Kind::Key && section.first) {
    const auto ordinal = static_cast<uint32_t>(m_sections.size() - 1);
    m_keyIndex.emplace(KeyRef{ordinal, line.name}, static_cast<uint32_t>(section.body.size() - 1));
  }
}

void ProfileFile::AddToBody(Section& section, const Line& line) {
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

std::string_view ProfileFile::ValueOf(const Line& line) const {
  return line.newValue == kNoValue ? line.value : Trim(m_values[line.newValue]);
}

std::string_view ProfileFile::Own(std::string text) {
  return m_owned.emplace_back(std::move(text));
}

bool ProfileFile::HasSection(std::string_view section) const {
  return m_sectionIndex.count(section) != 0;
}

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
  return value.empty() ? defaultValue : ParseInt(value);
}

std::optional<int> ProfileFile::FindInt(std::string_view section, std::string_view key) const {
  const Line* line = FindKey(section, key);
  if (!line) return std::nullopt;
  const std::string_view value = ValueOf(*line);
  if (value.empty()) return std::nullopt;
  return ParseInt(value);
}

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
    if (magnitude >= limit) {
      magnitude = limit;
      break;
    }
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

void ProfileFile::EndLastLine() {
  if (m_sections.empty()) return;
  Section& s = m_sections.back();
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
  line.eol = endsInCr ? Eol::CrLf : m_newEol;
}

bool ProfileFile::SetString(std::string_view section, std::string_view key,
                            std::string_view value) {
  if (!IsWritableSection(section) || !IsWritableKey(key) || HasLineBreak(value)) return false;

  auto s = m_sectionIndex.find(section);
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
    Line& line = m_sections[ordinal].body[k->second];
    // The same value leaves the line as it was written, spaces and all.
    if (line.newValue == kNoValue && line.value == value) return true;
    if (line.newValue == kNoValue) {
      line.newValue = static_cast<uint32_t>(m_values.size());
      m_values.emplace_back(value);
    } else {
      m_values[line.newValue].assign(value);
    }
    return true;
  }

  Section& target = m_sections[ordinal];
  // Only the file's last line can lack a line end; the new line must not join it.
  EndLine(target.body.empty() ? target.header : target.body.back());
  Line line;
  std::string text;
  text.reserve(key.size() + 1 + value.size());
  text.append(key).append(1, '=').append(value);
  line.text = Own(std::move(text));
  line.name = line.text.substr(0, key.size());
  line.value = Trim(line.text.substr(key.size() + 1));
  line.kind = Kind::Key;
  line.eol = m_newEol;
  target.body.push_back(line);
  m_keyIndex.emplace(KeyRef{ordinal, line.name}, static_cast<uint32_t>(target.body.size() - 1));
  return true;
}

bool ProfileFile::SetInt(std::string_view section, std::string_view key, int value) {
  return SetString(section, key, std::to_string(value));
}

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

std::string ProfileFile::ToBytes() const {
  std::string out;
  out.reserve((m_source ? m_source->size() : 0) + 32 * (m_values.size() + m_owned.size()));
  if (m_bom) out.append(kUtf8Mark);
  for (const Section& section : m_sections) {
    if (section.hasHeader) AppendLine(out, section.header);
    for (const Line& line : section.body) AppendLine(out, line);
    for (const Line& line : section.tail) AppendLine(out, line);
  }
  return out;
}

ProfileIoResult ProfileFile::Load(const std::string& path) {
  *this = ProfileFile();
  const QString qpath = ToQString(path);
  ProfileIoResult result;
  result.path = QFileInfo(qpath).absoluteFilePath().toStdString();
  const auto fail = [&result](ProfileIoStatus status, std::string reason) {
    result.status = status;
    result.reason = std::move(reason);
    return result;
  };
  const std::string tooLarge =
      "larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB";

  QFile file;
#ifdef Q_OS_UNIX
  // Checked before opening: opening a pipe to read would wait for a writer.
  const QByteArray native = QFile::encodeName(qpath);
  struct stat st {};
  if (::stat(native.constData(), &st) != 0) {
    const int error = errno;
    return fail(error == ENOENT ? ProfileIoStatus::Missing : ProfileIoStatus::ReadFailed,
                ErrnoText(error));
  }
  if (!S_ISREG(st.st_mode)) return fail(ProfileIoStatus::NotRegularFile, "not a regular file");
  if (st.st_size > kMaxFileBytes) return fail(ProfileIoStatus::TooLarge, tooLarge);
  // Non-blocking and checked again, in case something else took the file's place meanwhile.
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return fail(error == ENOENT ? ProfileIoStatus::Missing : ProfileIoStatus::ReadFailed,
                ErrnoText(error));
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ProfileIoStatus::NotRegularFile, "not a regular file");
  }
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return fail(ProfileIoStatus::ReadFailed, file.errorString().toStdString());
  }
#else
  const QFileInfo info(qpath);
  if (!info.exists()) return fail(ProfileIoStatus::Missing, "no such file");
  if (!info.isFile()) return fail(ProfileIoStatus::NotRegularFile, "not a regular file");
  if (info.size() > kMaxFileBytes) return fail(ProfileIoStatus::TooLarge, tooLarge);
  file.setFileName(qpath);
  if (!file.open(QIODevice::ReadOnly)) {
    return fail(ProfileIoStatus::ReadFailed, file.errorString().toStdString());
  }
#endif

  // Read up to one byte past the limit, in case the file grew since its size was taken.
  std::string bytes;
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const qint64 n = file.read(buffer.data(), static_cast<qint64>(buffer.size()));
    if (n < 0) return fail(ProfileIoStatus::ReadFailed, file.errorString().toStdString());
    if (n == 0) break;
    bytes.append(buffer.data(), static_cast<size_t>(n));
    if (static_cast<int64_t>(bytes.size()) > kMaxFileBytes) {
      return fail(ProfileIoStatus::TooLarge, tooLarge);
    }
  }
  *this = FromBytes(std::move(bytes));
  return result;
}

ProfileIoResult ProfileFile::Save(const std::string& path) const {
  const QString qpath = ToQString(path);
  const QFileInfo info(qpath);
  ProfileIoResult result;
  result.path = info.absoluteFilePath().toStdString();
  const auto fail = [&result](ProfileIoStatus status, std::string reason) {
    result.status = status;
    result.reason = std::move(reason);
    return result;
  };
  if (path.empty()) return fail(ProfileIoStatus::WriteFailed, "no file name");
  if (info.exists() && !info.isFile()) {
    return fail(ProfileIoStatus::NotRegularFile, "not a regular file");
  }
  QSaveFile file(qpath);
  if (!file.open(QIODevice::WriteOnly)) {
    return fail(ProfileIoStatus::WriteFailed, file.errorString().toStdString());
  }
  const std::string bytes = ToBytes();
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
      static_cast<qint64>(bytes.size())) {
    const std::string reason = file.errorString().toStdString();
    file.cancelWriting();
    return fail(ProfileIoStatus::WriteFailed, reason);
  }
  if (!file.commit()) return fail(ProfileIoStatus::WriteFailed, file.errorString().toStdString());
  return result;
}

}  // namespace vemora
