#pragma once
// A parameter and its values in the words and units the pages show them, in English or
// Chinese: what the undo buttons say they will change and what a comparison with the processor
// lists.
#include <string>

#include "model/param_map.h"
#include "model/setup.h"
#include "pages/setup_editor.h"

namespace vemora {

// The caption of an echo (EchoParam) or reverb (ReverbParam) parameter: "L Predelay gain".
std::string EffectParamCaption(Param family, int index, bool chinese);
// Where the parameter sits and what it is: "CH1 band 2", "CH3 volume", "Echo: L Echo gain".
std::string ParamLabel(const ParamRef& ref, bool chinese);
// What a field is called beside its label: "gain", "freq" ("" for a single-value parameter).
std::string FieldLabel(const ParamRef& ref, int field, bool chinese);
// A band type or pass-filter type as a list or a text names it in the interface language: the
// processor's labels ("Peak", "By pass", "LR 12dB") in English, Chinese names where the label is
// a word; a code without a label as its number.
std::string BandTypeText(int type, bool chinese);
std::string PassTypeText(int type, bool chinese);

// One field's value in user units: "+3.0 dB", "1000 Hz", "Q 2.10", "Peak", "muted".
std::string FieldValueText(const ParamRef& ref, int field, int32_t value, bool chinese);
// Each field that differs, "gain +3.0 dB → 0.0 dB", joined by ", ".
std::string ValueChangeText(const ParamRef& ref, const ParamValue& from, const ParamValue& to,
                            bool chinese);
// "CH1 band 2 gain +3.0 dB → 0.0 dB".
std::string EditText(const Edit& edit, bool chinese);
// The first edit of the group (the user's own; what it caused follows it), and how many more
// parameters it changes.
std::string GroupText(const EditGroup& group, bool chinese);

}  // namespace vemora
