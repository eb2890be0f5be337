#pragma once
// The user's working setup as JSON, for showing, saving and comparing states outside the
// editor, plus the lock and the memory names. Every value is the integer code the setup holds.
// The parameter part is derived from the parameter map: each parameter sits where its family's
// section and key put it (param_map.h), bands and filters as objects of their field names, the
// two mix groups together as one 19-gain array in MixInput order, a gang row as its channel
// bits. What no parameter holds (the effect file's spare mix slot and input flags, the
// processor's side, selection, the crossover column's entries) is not part of it: reading
// leaves it at its initial value.
#include <QJsonObject>
#include <QString>
#include <optional>

#include "model/records.h"

namespace vemora {

// Preset names are text decoded with `codec`: the processor's code page where the user's
// setting is known, otherwise Latin-1, which keeps every byte.
QJsonObject StateToJson(const EditorState& state, const PresetNameCodec& codec = Latin1NameCodec());

// Strict: every key present, arrays of the exact length, integral numbers within 32 bits, gang
// rows within 12 bits, names that fit 16 bytes of `codec`'s code page whole. On failure `error`
// names the first offending key, in the order of the map.
std::optional<EditorState> StateFromJson(const QJsonObject& json, QString* error = nullptr,
                                         const PresetNameCodec& codec = Latin1NameCodec());

}  // namespace vemora
