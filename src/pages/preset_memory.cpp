/*
 * Turns preset memory actions into command frames and builds the rows and status text of the
 * recall, store and rename dialogs. RecallMemory, StoreMemory and RenameMemory check the memory
 * number before anything reaches the sink, so a dialog row passed on as row + 1 (and no selection,
 * -1, as 0) is refused there. Renaming first writes the name into the editor state's preset names,
 * then sends frames built from those stored bytes, and the store dialog's row is refreshed from
 * the same entry.
 */
#include "pages/preset_memory.h"

#include <QString>
#include <algorithm>

#include "texts/ui_text.h"

namespace vemora {

namespace {

bool ValidRecall(int memory) {
  return memory >= 1 && memory <= kRecallMemoryCount;
}

bool ValidStore(int memory) {
  return memory >= 1 && memory <= kStoreMemoryCount;
}

// Two characters a word, the first one in the low byte.
int PairLowFirst(const NameBytes16& name, int at) {
  // Precedence makes this name[at] | (name[at + 1] << 8): bytes 0x12 then 0x34 give 0x3412. Offset
  // 14 reads index 15.
  return name[at] | name[at + 1] << 8;
}

// At most `count` characters of UTF-8 text.
std::string FirstChars(const std::string& text, int count) {
  const QString q = QString::fromStdString(text);
  // Counts UTF-16 units, taking a high surrogate with a following unit as one character of two
  // units, so a surrogate pair is never split; with count 19 and 25 plain letters the loop stops
  // at 19 units.
  int units = 0;
  for (int chars = 0; chars < count && units < q.size(); ++chars)
    units += q.at(units).isHighSurrogate() && units + 1 < q.size() ? 2 : 1;
  return q.left(units).toStdString();
}

}  // namespace

LongCommand StoreCommand(int memory) {
  return Long4(kStoreMemoryCode, memory);
}

LongCommand RecallCommand(int memory) {
  return Long4(kRecallMemoryCode, memory);
}

std::array<LongCommand, 3> RenameCommands(int memory, const NameBytes16& n) {
  // The second frame is built first because the apply frame reuses its last three words: memory in
  // word 1, then the pairs from offsets 10, 12 and 14.
  const LongCommand second = Long4(kRenameSecondHalfCode, PairLowFirst(n, 8), PairLowFirst(n, 10),
                                   PairLowFirst(n, 12), PairLowFirst(n, 14));
  return {Long4(kRenameFirstHalfCode, PairLowFirst(n, 0), PairLowFirst(n, 2), PairLowFirst(n, 4),
                PairLowFirst(n, 6)),
          second, Long4(kRenameApplyCode, memory, second.word2, second.word3, second.word4)};
}

bool RecallMemory(CommandSink& sink, int memory) {
  if (!ValidRecall(memory)) return false;
  sink.SendLongCommand(RecallCommand(memory));
  return true;
}

bool StoreMemory(CommandSink& sink, int memory) {
  if (!ValidStore(memory)) return false;
  sink.SendLongCommand(StoreCommand(memory));
  return true;
}

bool RenameMemory(EditorState& state, CommandSink& sink, int memory, std::string_view bytes) {
  // Checked against the store range before the state is touched, so an invalid memory leaves the
  // names and the sink unchanged.
  if (!ValidStore(memory)) return false;
  PresetName& entry = state.presetNames[memory - 1];
  SetPresetName(entry, bytes);
  NameBytes16 name{};
  // The frames come from the entry as SetPresetName left it, not from `bytes`, so what is sent
  // matches what the editor later shows.
  std::copy_n(entry.begin(), kPresetNameChars, name.begin());
  for (const LongCommand& frame : RenameCommands(memory, name)) sink.SendLongCommand(frame);
  return true;
}

std::string PresetFormatHeader(bool chinese) {
  return Tr("preset_memory", "Layout").In(chinese);
}

std::vector<PresetRow> PresetRows(const EditorState& state, bool syncStarted,
                                  const PresetNameCodec& codec, bool recall) {
  const int count = recall ? kRecallMemoryCount : kStoreMemoryCount;
  std::vector<PresetRow> rows(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) {
    PresetRow& row = rows[r];
    row.id = std::to_string(r + 1);
    // Only the first two rows get a format text; the others keep it empty.
    if (r == 0) row.format = "5.1";
    if (r == 1) row.format = "2.0";
    // The factory row shows the fixed text whatever the sync state; every other row shows the
    // reported name only once syncStarted is true.
    if (recall && r + 1 == kFactoryMemory) {
      row.name = kFactorySetupText;
      row.factory = true;
    } else if (syncStarted) {
      row.name = PresetNameText(state.presetNames[r], codec);
    }
  }
  return rows;
}

// ---- rename ----------------------------------------------------------------------------------

RenameDialogModel::RenameDialogModel(int memory, std::string name, const PresetNameCodec& codec)
    : m_memory(memory), m_codec(codec) {
  SetName(name);
}

void RenameDialogModel::SetName(std::string_view text) {
  m_name.clear();
  // Every '@' is dropped before encoding, so "a@b" becomes "ab"; the encoding is recomputed from
  // scratch on each call.
  std::copy_if(text.begin(), text.end(), std::back_inserter(m_name),
               [](char c) { return c != '@'; });
  m_encoded = m_codec.Encode(m_name, kPresetNameChars);
}

std::string RenameDialogModel::StatusText(bool chinese) const {
  const std::string codePage = m_codec.Name();
  // Cut text is reported before replaced characters, and the bytes left only when neither
  // happened, so one message shows at a time.
  if (m_encoded.cut) {
    return Tr("preset_memory",
              "Longer than 16 bytes: the characters after the last that fits are dropped")
        .In(chinese);
  }
  if (m_encoded.replaced) {
    return Tr("preset_memory", "Characters outside %1 are stored as ?").Fill(chinese, codePage);
  }
  const std::string left = std::to_string(BytesLeft());
  return Tr("preset_memory", "%1 of 16 bytes left (%2)").Fill(chinese, left, codePage);
}

// ---- dialogs ---------------------------------------------------------------------------------

RecallDialogModel::RecallDialogModel(const EditorState& state, bool syncStarted,
                                     const PresetNameCodec& codec)
    : m_rows(PresetRows(state, syncStarted, codec, true)) {}

bool RecallDialogModel::Recall(int row, CommandSink& sink) const {
  // No selection (-1) becomes memory 0, which RecallMemory refuses, so the dialog stays open; row
  // 7 becomes memory 8.
  return RecallMemory(sink, row + 1);
}

StoreDialogModel::StoreDialogModel(EditorState& state, bool syncStarted,
                                   const PresetNameCodec& codec)
    : m_state(state), m_codec(codec), m_rows(PresetRows(state, syncStarted, codec, false)) {}

bool StoreDialogModel::Save(int row, CommandSink& sink) const {
  return StoreMemory(sink, row + 1);
}

std::optional<RenameDialogModel> StoreDialogModel::BeginRename(int row) const {
  // Rows out of range, -1 included, open no dialog; the row's shown name, empty before a sync, is
  // cut to kRenameTakesChars characters.
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return std::nullopt;
  return RenameDialogModel(row + 1, FirstChars(m_rows[row].name, kRenameTakesChars), m_codec);
}

void StoreDialogModel::FinishRename(const RenameDialogModel& dialog, CommandSink& sink) {
  const int memory = dialog.Memory();
  // An invalid memory returns here, leaving the row as it was; memory - 1 is the row BeginRename
  // was given.
  if (!RenameMemory(m_state, sink, memory, dialog.Encoded().bytes)) return;
  // The row shows what the processor now holds, not the longer text that was typed.
  m_rows[memory - 1].name = PresetNameText(m_state.presetNames[memory - 1], m_codec);
}

}  // namespace vemora
