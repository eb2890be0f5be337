#pragma once
// Reading and writing the files the editor keeps ("Language.ini", "dsp.txt", "vemora.ini") and
// the effect files the user chooses, all in one way:
// - only regular files are read (a pipe would block, a device never ends), up to a size that
//   fits the kind of file;
// - a write goes to a fresh temporary file in the target's own folder that is then renamed
//   over the target, so a failed write leaves the old file whole;
// - a write never goes through a symbolic link, except one the user made to a regular file of
//   their own (dotfile managers link configuration files), and never makes a new file through
//   a link to nothing.
#include <cstdint>
#include <string>
#include <string_view>

namespace vemora {

enum class FileKind { Language, ChannelNames, UserSettings, EffectFile, FilterList, Measurement };

// The largest file of a kind that is read; a larger one is not such a file.
constexpr int64_t MaxFileBytes(FileKind kind) {
  switch (kind) {
    case FileKind::Language:
      return 4 * 1024;  // the file holds 4 bytes
    case FileKind::ChannelNames:
      return 64 * 1024;  // twelve of the longest names take under 2 KiB
    case FileKind::UserSettings:
      return 1024 * 1024;  // a few lines a person writes
    case FileKind::EffectFile:
      return 16 * 1024 * 1024;  // an effect file takes about 40 KiB
    case FileKind::FilterList:
      return 16 * 1024 * 1024;  // a list of a few hundred lines is far below
    case FileKind::Measurement:
      return 16 * 1024 * 1024;  // an export of 65536 points with phase takes about 3 MiB
  }
  return 0;
}

enum class FileProblem {
  None,
  Missing,         // nothing at the path
  NotRegularFile,  // a directory, pipe or device
  TooLarge,        // beyond MaxFileBytes of its kind
  NoAccess,        // the file or its folder may not be read or written
  ForeignLink,     // a link made by another user, or to a file that is not the user's own
  DanglingLink,    // a link to nothing: no file is made through it
  ReadFailed,      // any other reason, in `error`
  WriteFailed,
};

struct FileResult {
  FileProblem problem = FileProblem::None;
  std::string path;   // absolute, as given (not where a link points)
  int error = 0;      // the system's error number, where there was one
  int64_t limit = 0;  // TooLarge: the size allowed

  bool Ok() const { return problem == FileProblem::None; }
  // Why, in English or Chinese: "not a regular file", "没有访问权限", ...
  std::string Reason(bool chinese) const;
};

// The bytes of the file at `path`. On failure `bytes` is empty and the result says why.
FileResult ReadFileBytes(const std::string& path, FileKind kind, std::string& bytes);

// Replaces (or creates) the file at `path` with `bytes`, as described above. An existing
// file keeps its permissions. On failure nothing at `path` changed.
FileResult WriteFileBytes(const std::string& path, std::string_view bytes);

// A reason the functions above gave in English, in the language asked for; any other text
// comes back as it is. For callers that hand the reason on as text.
std::string FileReasonIn(const std::string& englishReason, bool chinese);

}  // namespace vemora
