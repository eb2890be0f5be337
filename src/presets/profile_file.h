#pragma once
// An INI profile file as effect files use it: "[section]" lines and "key=value" lines.
// Names match case-insensitively (ASCII) and the first match wins; values are read with the
// spaces and tabs around them trimmed. Writing a key rewrites only that key's line or adds
// one; every other byte of the file (foreign keys and sections, ";" and "#" comments, blank
// lines, CRLF or LF endings, a UTF-8 mark) comes back out unchanged. A file starting with a
// UTF-16 byte-order mark (LE or BE) is read as that and written back in it.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "presets/safe_file.h"

namespace vemora {

enum class ProfileIoStatus {
  Ok,
  Missing,         // no file at the path (a fresh file may be started)
  NotRegularFile,  // a directory, pipe or device: never opened, never replaced
  TooLarge,        // larger than ProfileFile::kMaxFileBytes
  ReadFailed,
  WriteFailed,
};

struct ProfileIoResult {
  ProfileIoStatus status = ProfileIoStatus::Ok;
  std::string path;    // the file concerned, absolute
  std::string reason;  // empty when Ok

  bool Ok() const { return status == ProfileIoStatus::Ok; }
  // "<path>: <reason>", for a message to the user in English or Chinese.
  std::string Message(bool chinese = false) const;
};

class ProfileFile {
 public:
  // An effect file takes about 40 KiB; anything this large is not one.
  static constexpr int64_t kMaxFileBytes = MaxFileBytes(FileKind::EffectFile);

  // An empty file; lines added to it end in CRLF.
  ProfileFile();
  ProfileFile(ProfileFile&&);
  ProfileFile& operator=(ProfileFile&&);
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;
  ~ProfileFile();

  // Any bytes parse; lines that are neither sections nor keys are kept as they are.
  static ProfileFile FromBytes(std::string bytes);
  // The file's bytes: identical to the parsed ones until something was set.
  std::string ToBytes() const;

  // Reads the file at `path` (UTF-8, or UTF-16 with its mark) through the safe-file layer
  // (FileKind::EffectFile). On failure this object is left empty and the result says why; Missing
  // lets a caller start a new file, any other failure means the file must not be written over.
  ProfileIoResult Load(const std::string& path);
  // Writes through the safe-file layer: a temporary file renamed over the target, so a
  // failure leaves the old file whole; something other than a regular file at `path`, or a
  // link that is not the user's own, is left alone.
  ProfileIoResult Save(const std::string& path) const;

  bool HasSection(std::string_view section) const;
  // The keys of the section as spelled in the file, in file order, each name once.
  std::vector<std::string> Keys(std::string_view section) const;

  bool HasKey(std::string_view section, std::string_view key) const;
  // The trimmed value, or `defaultValue` when the key is missing.
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view defaultValue = {}) const;
  // An optional sign and the leading decimal digits of the value ("12abc" is 12, "B42" is 0).
  // A missing key or an empty value gives `defaultValue`; a number beyond int is clamped to
  // INT_MIN or INT_MAX.
  int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
  // The same without a default: none for a missing key or an empty value.
  std::optional<int> FindInt(std::string_view section, std::string_view key) const;

  // Rewrites the first matching key's line as "key=value" (its spelling kept) or adds the key
  // after the last non-blank line of the section, adding the section at the end when missing.
  // False, and nothing changed, for names that could not be read back as given (empty, a line
  // break, "=" or "]" in them, spaces around them, a key starting with "[", ";" or "#") and
  // for a value with a line break.
  bool SetString(std::string_view section, std::string_view key, std::string_view value);
  // The value as "%i" writes it.
  bool SetInt(std::string_view section, std::string_view key, int value);

  // Parses the "%i"-style integer of a trimmed value (the rule of GetInt without default).
  static int ParseInt(std::string_view text);
  // Whether ParseInt reads the whole trimmed text as it stands: an optional sign and decimal
  // digits, within int. "0x3E8", "1e3", "+-5", full-width digits and "" are not.
  static bool IsPlainInt(std::string_view text);

 private:
  enum class Kind : uint8_t { Blank, Other, Section, Key };
  enum class Eol : uint8_t { None, Lf, CrLf, Cr };
  static constexpr uint32_t kNoValue = UINT32_MAX;

  // A key or section line, or a run of other lines read one after the other.
  struct Line {
    std::string_view text;         // as read, without the (last) line end
    std::string_view name;         // section or key name, trimmed, within text
    std::string_view value;        // trimmed value within text
    uint32_t newValue = kNoValue;  // index into m_values once the value was set
    Kind kind = Kind::Other;
    Eol eol = Eol::None;
  };

  // A section's lines up to its last non-blank one, then its trailing blank lines, so a key
  // is added at the end of `body` without moving any line that has an index.
  struct Section {
    bool hasHeader = false;  // only the lines before the first section have none
    bool first = false;      // the first section of its name: the one read and written
    Line header;
    std::vector<Line> body;
    std::vector<Line> tail;
  };

  struct KeyRef {
    uint32_t section;
    std::string_view name;
  };
  struct NameHash {
    size_t operator()(std::string_view name) const;
    size_t operator()(const KeyRef& ref) const;
  };
  struct NameEq {
    bool operator()(std::string_view a, std::string_view b) const;
    bool operator()(const KeyRef& a, const KeyRef& b) const;
  };

  void Parse();
  void AddLine(const Line& line);
  static void AddToBody(Section& section, const Line& line);
  static void Join(Line& run, const Line& next);
  const Line* FindKey(std::string_view section, std::string_view key) const;
  std::string_view ValueOf(const Line& line) const;
  std::string_view Own(std::string text);
  void EndLastLine();
  void EndLine(Line& line) const;
  void AppendLine(std::string& out, const Line& line) const;

  enum class Encoding : uint8_t { Utf8, Utf16Le, Utf16Be };

  bool m_bom = false;
  // The file's own encoding, kept when it is written back; lines hold UTF-8 either way.
  Encoding m_encoding = Encoding::Utf8;
  std::string m_oddByte;  // a last byte that is half a UTF-16 unit
  Eol m_newEol = Eol::CrLf;
  // The bytes read; lines point into them. Held apart so moving the object keeps them put.
  std::unique_ptr<std::string> m_source;
  // Text of added lines; a deque keeps each string (and what points into it) in place.
  std::deque<std::string> m_owned;
  std::vector<std::string> m_values;
  std::vector<Section> m_sections;
  // First section of each name, and the first key of each name within such a section.
  std::unordered_map<std::string_view, uint32_t, NameHash, NameEq> m_sectionIndex;
  std::unordered_map<KeyRef, uint32_t, NameHash, NameEq> m_keyIndex;
};

// A value from a file as a report, dialog or terminal shows it: at most `chars` characters
// (UTF-8 sequences kept whole, a stray byte counting as one), then "…" when it was longer. A
// value of megabytes would otherwise take seconds to lay out and flood the screen.
constexpr std::size_t kShownValueChars = 40;
std::string ShownValue(const std::string& text, std::size_t chars = kShownValueChars);

// Text from outside (a file, a file name, a processor) with its control characters (C0, DEL
// and C1) and the bytes that are no UTF-8 shown escaped ("\x1B", "\u009B"), so it cannot
// retitle, clear or reprogram a terminal, nor break a line of a message.
std::string EscapedText(const std::string& text);

}  // namespace vemora
