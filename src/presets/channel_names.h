#pragma once
// The output channel names file "dsp.txt": UTF-16LE with the FF FE mark, twelve names each
// followed by "@", a blank standing for an empty name. Names are UTF-8 in the editor.
#include <array>
#include <string>

#include "model/records.h"

namespace vemora {

constexpr const char* kChannelNamesFileName = "dsp.txt";
// Shown by the UI when the names file cannot be opened or written.
constexpr const char* kChannelNamesFileErrorText = "写文件失败！";
// Longer names are cut when read: a foreign file must not blow up a narrow strip entry.
constexpr int kChannelNameMaxChars = 64;

using ChannelNames = std::array<std::string, kOutputCount>;

enum class ChannelNamesStatus { Ok, OpenFailed, WriteFailed };

// Path of "dsp.txt" inside `directory` (empty = the working directory).
std::string ChannelNamesPath(const std::string& directory);

// Reads the names from `directory`. A missing file is created holding just the mark, which
// gives empty names. An existing file is only read, never rewritten. On OpenFailed every
// name is empty.
ChannelNamesStatus LoadChannelNames(const std::string& directory, ChannelNames& names);

// Writes all twelve names, replacing the file's content. "@" inside a name is dropped: it
// would split the name when read back.
ChannelNamesStatus SaveChannelNames(const std::string& directory, const ChannelNames& names);

// The file's bytes for these names, and the names in a file's bytes (the two halves of the
// above, without the file).
std::string EncodeChannelNames(const ChannelNames& names);
ChannelNames DecodeChannelNames(const std::string& bytes);

}  // namespace vemora
