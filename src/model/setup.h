#pragma once
// A setup read and written one parameter at a time through the parameter map: the fields each
// parameter carries, its legal range, its frame in the pages' form, and every parameter in the
// order of the map. What a file or a user asks for is limited to these ranges before it is stored
// or sent; what the processor reports is kept as it comes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/param_map.h"
#include "model/records.h"

namespace vemora {

struct ValueRange {
  int32_t lo = 0;
  int32_t hi = 0;
  bool Contains(int64_t v) const { return v >= lo && v <= hi; }
  int32_t Limit(int64_t v) const { return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v)); }
};

// The fields one parameter's value carries:
//   Band    enable, type, q, freq, gain
//   Filter  type, freq
//   Value   the value
//   Mix     the gains of its frame (nine of the first group, ten of the second)
//   GangRow the row's member bits
constexpr int kMaxParamFields = 10;
enum BandFieldIndex : int { kBandEnable, kBandType, kBandQ, kBandFreq, kBandGain };
enum FilterFieldIndex : int { kFilterType, kFilterFreq };

struct ParamValue {
  std::array<int32_t, kMaxParamFields> f{};
  bool operator==(const ParamValue& o) const { return f == o.f; }
  bool operator!=(const ParamValue& o) const { return !(*this == o); }
};

int FieldCount(Param param);
// Values of the records' own types.
ParamValue BandValue(const PeqBand& band);
ParamValue FilterValue(const PassFilter& filter);
ParamValue WordValue(int32_t word);
PeqBand ToBand(const ParamValue& value);
PassFilter ToFilter(const ParamValue& value);
// A field's name for messages ("freq", "gain", ...); mix gains are "gain".
const char* FieldName(Param param, int field);

// The value of a parameter; all zero for an invalid ref.
ParamValue GetParam(const Setup& setup, const ParamRef& ref);
// Stores the value as given (no limiting); false for an invalid ref.
bool SetParam(Setup& setup, const ParamRef& ref, const ParamValue& value);

// A field that limiting changed: what was asked and what is used.
struct LimitedField {
  ParamRef ref;
  int field = 0;
  int64_t asked = 0;
  int32_t used = 0;
};

// Legal range of one field. Band Q and gain depend on the band's type (shelves have their own),
// which `value` supplies.
ValueRange FieldRange(const ParamRef& ref, int field, const ParamValue& value = {});
ValueRange ValueParamRange(const ParamRef& ref);  // the one field of a Value parameter
bool InRange(const ParamRef& ref, const ParamValue& value);
// The value with every field limited to its range; a band's type is limited first.
ParamValue LimitToRange(const ParamRef& ref, const ParamValue& value);
// The same, with every field it changed appended to `limited`.
ParamValue LimitToRange(const ParamRef& ref, const ParamValue& value,
                        std::vector<LimitedField>& limited);

// The frame that sets the parameter, in the form the pages send it (short frames carry their
// value in word1). The ref must have a command code.
LongCommand EncodeParam(const ParamRef& ref, const ParamValue& value);
bool IsShortForm(const ParamRef& ref);
// The value a command frame for the ref sets.
ParamValue DecodeParam(const ParamRef& ref, const LongCommand& frame);

// Every parameter instance in the order of the map (families in declaration order, then a, b).
const std::vector<ParamRef>& AllParams();
// Whether a command sets the parameter (the echo and reverb high-pass and the two reported-only
// reverb diffusers have none).
bool HasCommand(const ParamRef& ref);

// "output band 3.2", "noise gate": the family's name and the 1-based instance, for messages.
std::string ParamName(const ParamRef& ref);

// Parameters no reply reports (the phases the editor only sends, the effect returns'
// high-pass), in map order.
const std::vector<ParamRef>& UnreportedParams();

// Parameters whose values differ between two setups, in map order.
std::vector<ParamRef> DifferingParams(const Setup& a, const Setup& b);
// The same between what the processor reported and a setup, over the parameters it reports and
// a command sets: of the others it holds no report, or it cannot be told them.
std::vector<ParamRef> DifferingFromProcessor(const Setup& processor, const Setup& setup);

}  // namespace vemora
