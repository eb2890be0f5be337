#pragma once
// The output channel names file "dsp.txt": UTF-16LE with the FF FE mark, twelve names each
// followed by "@", a blank standing for an empty name. Names are UTF-8 in the editor.
#include <array>
#include <cstdint>
#include <string>

#include "model/records.h"
#include "presets/safe_file.h"

namespace vemora {

constexpr const char* kChannelNamesFileName = "dsp.txt";
// Shown by the UI when the names file cannot be written.
constexpr const char* kChannelNamesFileErrorText = "写文件失败！";
// Longer names are cut when read: a foreign file must not blow up a narrow strip entry.
constexpr int kChannelNameMaxChars = 64;
// A larger file is not a names file.
constexpr int64_t kChannelNamesMaxFileBytes = MaxFileBytes(FileKind::ChannelNames);

using ChannelNames = std::array<std::string, kOutputCount>;

enum class ChannelNamesStatus {
  Ok,
  ReadFailed,   // the file is there but its names could not be read
  WriteFailed,  // the file could not be created or written
  NotSaved,     // not written, because the file could not be read before
};

// Absolute path of "dsp.txt" inside `directory` (empty = the working directory).
std::string ChannelNamesPath(const std::string& directory);

// Reads the names from `directory`. A missing file is created holding just the mark, which
// gives empty names. An existing file is only read, never rewritten, and only when it is a
// regular file (opening a pipe would block), no larger than kChannelNamesMaxFileBytes and
// starting with the mark. On failure every name is empty and `reason` says why.
ChannelNamesStatus LoadChannelNames(const std::string& directory, ChannelNames& names,
                                    std::string* reason = nullptr);

// Start-up, once: when `directory` holds no names file and `oldDirectory` (where older
// versions kept it) holds one that reads cleanly, its bytes are copied into `directory`. The
// old file is only read. True when a file was copied.
bool AdoptOldChannelNames(const std::string& directory, const std::string& oldDirectory);

// Writes all twelve names to a temporary file that then replaces the old one, so a failed
// write leaves the old names in place. Something other than a regular file in its place is
// left alone (WriteFailed). "@" inside a name is dropped: it would split the name when read
// back.
ChannelNamesStatus SaveChannelNames(const std::string& directory, const ChannelNames& names,
                                    std::string* reason = nullptr);

// The message for a failed load or save: what failed, the file's path, the reason (as Load or
// Save gave it, told in the language asked for) and what the editor does instead.
std::string ChannelNamesFailureText(ChannelNamesStatus status, const std::string& path,
                                    const std::string& reason, bool chinese);

// The file's bytes for these names, and the names in a file's bytes (the two halves of the
// above, without the file).
std::string EncodeChannelNames(const ChannelNames& names);
ChannelNames DecodeChannelNames(const std::string& bytes);

}  // namespace vemora
