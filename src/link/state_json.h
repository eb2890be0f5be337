#pragma once
// The processor-facing part of the editor state as JSON, for showing, saving
// and comparing states outside the editor. Every value is the record's integer
// code. Page-only fields (main page mirrors, source and mic phases, matrix
// input flags, selection, distribution mode) are not part of it: reading
// leaves them at their initial values.
#include <QJsonObject>
#include <QString>
#include <optional>

#include "model/records.h"

namespace vemora {

// Preset names are text decoded with `codec`: the processor's code page where the user's
// setting is known, otherwise Latin-1, which keeps every byte.
QJsonObject StateToJson(const EditorState& state, const PresetNameCodec& codec = Latin1NameCodec());

// Strict: every key present, arrays of the exact length, integral numbers within
// 32 bits, names that fit 16 bytes of `codec`'s code page whole. On failure `error`
// names the first offending key.
std::optional<EditorState> StateFromJson(const QJsonObject& json, QString* error = nullptr,
                                         const PresetNameCodec& codec = Latin1NameCodec());

}  // namespace vemora
