#pragma once
// The processor's preset memories: saving the running setup into memory 1..7, recalling
// memory 1..8 (8 is the factory setup), naming a memory; and the logic of the recall, store and
// rename dialogs (`CReCallDlg`, `CStoreDlg`, `CReNameDlg`). The processor moves the parameters
// itself; the editor only sends the commands and shows the names it reported.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/command_sink.h"
#include "model/param_map.h"
#include "model/records.h"

namespace vemora {

constexpr int kStoreMemoryCount = 7;   // memories the user can save into and name
constexpr int kRecallMemoryCount = 8;  // and the factory setup
constexpr int kRenameTakesChars = 19;  // of a list row's text into the rename dialog
constexpr const char* kSelectItemText = "Please select item!";
constexpr const char* kFactorySetupText = "Factory setup";

using NameBytes16 = std::array<uint8_t, kPresetNameChars>;

// The frames, flag 1 and extra 0 as every preset command.
LongCommand StoreCommand(int memory);
LongCommand RecallCommand(int memory);
// 1888, 1889 and 1921: two characters a word, the first of each pair in the low byte.
std::array<LongCommand, 3> RenameCommands(int memory, const NameBytes16& name);

// Queue the commands; false (nothing sent) for a memory outside 1..8 or 1..7.
bool RecallMemory(CommandSink& sink, int memory);
bool StoreMemory(CommandSink& sink, int memory);
// Entry memory - 1 of the names becomes `bytes` (cut to 16), then the three rename frames.
bool RenameMemory(EditorState& state, CommandSink& sink, int memory, std::string_view bytes);

struct PresetRow {
  std::string id;        // "1" ..
  std::string name;      // UTF-8
  std::string format;    // the third column: "5.1", "2.0" or empty
  bool factory = false;  // the factory setup's row: its name is the editor's, not a memory's
};

// The third column's header: the speaker layout the memory is meant for.
std::string PresetFormatHeader(bool chinese);

// Rows of the recall (8) or store (7) list: the names the processor reported once it has
// acknowledged a connection, empty names before that.
std::vector<PresetRow> PresetRows(const EditorState& state, bool syncStarted,
                                  const PresetNameCodec& codec, bool recall);

// `CReNameDlg`: the memory number and the name being typed, with what fits into the
// processor's 16 bytes.
class RenameDialogModel {
 public:
  RenameDialogModel(int memory, std::string name, const PresetNameCodec& codec);

  int Memory() const { return m_memory; }
  const std::string& Name() const { return m_name; }
  // The typed text, "@" left out (the name entry never takes it).
  void SetName(std::string_view text);
  // What the processor will hold: whole characters, at most 16 bytes.
  const EncodedName& Encoded() const { return m_encoded; }
  int BytesLeft() const { return kPresetNameChars - static_cast<int>(m_encoded.bytes.size()); }
  // The line under the field: bytes left, or what will be lost.
  std::string StatusText(bool chinese) const;
  const PresetNameCodec& Codec() const { return m_codec; }

 private:
  int m_memory;
  std::string m_name;
  EncodedName m_encoded;
  const PresetNameCodec& m_codec;
};

// `CReCallDlg`: eight rows, "Factory setup" in row 8.
class RecallDialogModel {
 public:
  RecallDialogModel(const EditorState& state, bool syncStarted, const PresetNameCodec& codec);
  const std::vector<PresetRow>& Rows() const { return m_rows; }
  // "调用" with row 0..7 selected (-1: none). False when none is: the dialog shows
  // kSelectItemText and stays open. True: recall sent, the dialog closes.
  bool Recall(int row, CommandSink& sink) const;

 private:
  std::vector<PresetRow> m_rows;
};

// `CStoreDlg`: seven rows; save and rename.
class StoreDialogModel {
 public:
  StoreDialogModel(EditorState& state, bool syncStarted, const PresetNameCodec& codec);
  const std::vector<PresetRow>& Rows() const { return m_rows; }
  // "保存": as RecallDialogModel::Recall, with the store command.
  bool Save(int row, CommandSink& sink) const;
  // "命名": nothing without a selected row; otherwise the rename dialog, starting with the
  // row's memory and at most 19 characters of its name.
  std::optional<RenameDialogModel> BeginRename(int row) const;
  // The rename dialog's OK: the name as stored goes into the row and the editor's names, and
  // the three rename frames are queued.
  void FinishRename(const RenameDialogModel& dialog, CommandSink& sink);

 private:
  EditorState& m_state;
  const PresetNameCodec& m_codec;
  std::vector<PresetRow> m_rows;
};

}  // namespace vemora
