/*
 * Reads and writes a Setup one parameter at a time. GetParam and SetParam switch on the
 * parameter's kind and reach the record field through the pointer accessors of state_fields,
 * packing it into the flat ParamValue field array. FieldRange and LimitToRange give and apply each
 * field's limits. EncodeParam and DecodeParam turn a value into a command frame and back with the
 * band, filter, mix and gang-row codecs. AllParams fixes the map order that DifferingParams and
 * DifferingFromProcessor report in. UnreportedParams is derived from the reply layouts and built
 * once.
 */
#include "model/setup.h"

#include <algorithm>

#include "model/state_fields.h"

namespace vemora {

namespace {

using MixGains = std::array<int32_t, kMixGainCount>;

// The gains of a mix parameter's frame, out of and into the channel's nineteen.
ParamValue MixGroupValue(Param param, const MixGains& mix) {
  // Copies only this group's slice of the channel's gains into fields 0 upward. Fields past the
  // group's size stay zero, so two values compare equal on that group's gains alone.
  ParamValue v;
  const int group = MixGroupOfParam(param);
  const int first = MixGroupFirstInput(group);
  for (int i = 0; i < MixGroupSize(group); ++i) v.f[i] = mix[first + i];
  return v;
}

// Writes only this group's slice, so setting one mix parameter leaves the other group's gains
// untouched.
void PutMixGroup(Param param, const ParamValue& v, MixGains& mix) {
  const int group = MixGroupOfParam(param);
  const int first = MixGroupFirstInput(group);
  for (int i = 0; i < MixGroupSize(group); ++i) mix[first + i] = v.f[i];
}

// Shelf types get their own Q and gain limits. Frequency has one range for every type, and
// kBandGain reaches the default branch together with any other index.
ValueRange BandFieldRange(int field, int type) {
  const bool shelf = IsShelf(type);
  switch (field) {
    case kBandEnable:
      return {0, 1};
    case kBandType:
      return {0, kBandTypeCount - 1};
    case kBandQ:
      return {0, shelf ? kShelfQMax : kQMax};
    case kBandFreq:
      return {kBandFreqMin, kBandFreqMax};
    default:
      return shelf ? ValueRange{kShelfGainMin, kShelfGainMax} : ValueRange{kGainMin, kGainMax};
  }
}

}  // namespace

// Fields go in BandFieldIndex order, the same order ToBand reads back, so a band survives the
// round trip unchanged.
ParamValue BandValue(const PeqBand& b) {
  ParamValue v;
  v.f[kBandEnable] = b.enable;
  v.f[kBandType] = b.type;
  v.f[kBandQ] = b.q;
  v.f[kBandFreq] = b.freq;
  v.f[kBandGain] = b.gain;
  return v;
}

ParamValue FilterValue(const PassFilter& filter) {
  ParamValue v;
  v.f[kFilterType] = filter.type;
  v.f[kFilterFreq] = filter.freq;
  return v;
}

PeqBand ToBand(const ParamValue& v) {
  return PeqBand{v.f[kBandEnable], v.f[kBandType], v.f[kBandQ], v.f[kBandFreq], v.f[kBandGain]};
}

PassFilter ToFilter(const ParamValue& v) {
  return PassFilter{v.f[kFilterType], v.f[kFilterFreq]};
}

ParamValue WordValue(int32_t word) {
  ParamValue v;
  v.f[0] = word;
  return v;
}

// The number of leading fields that carry meaning. InRange and both LimitToRange overloads loop
// only over this many.
int FieldCount(Param param) {
  switch (Info(param).kind) {
    case ParamKind::Band:
      return 5;
    case ParamKind::Filter:
      return 2;
    case ParamKind::Mix:
      return MixGroupSize(MixGroupOfParam(param));
    case ParamKind::Value:
    case ParamKind::GangRow:
      return 1;
  }
  return 1;
}

// A band field outside 0..4 gives an empty name. For a filter, every field other than the type is
// named "freq".
const char* FieldName(Param param, int field) {
  switch (Info(param).kind) {
    case ParamKind::Band: {
      static const char* const kNames[] = {"enable", "type", "q", "freq", "gain"};
      return field >= 0 && field < 5 ? kNames[field] : "";
    }
    case ParamKind::Filter:
      return field == kFilterType ? "type" : "freq";
    case ParamKind::Mix:
      return "gain";
    case ParamKind::GangRow:
      return "members";
    case ParamKind::Value:
      return "value";
  }
  return "";
}

ParamValue GetParam(const Setup& setup, const ParamRef& ref) {
  if (!ValidRef(ref)) return ParamValue{};
  Setup& s = const_cast<Setup&>(setup);  // the accessors below only read
  switch (Info(ref.param).kind) {
    case ParamKind::Band:
      return BandValue(*BandField(s, ref));
    case ParamKind::Filter:
      return FilterValue(*FilterField(s, ref));
    case ParamKind::Mix:
      return MixGroupValue(ref.param, *MixField(s, ref));
    case ParamKind::GangRow:
      // The gang row is read through RowBits, with ref.a as the row.
      return WordValue(setup.ganging.RowBits(ref.a));
    case ParamKind::Value:
      return WordValue(*ValueField(s, ref));
  }
  return ParamValue{};
}

bool SetParam(Setup& setup, const ParamRef& ref, const ParamValue& v) {
  if (!ValidRef(ref)) return false;
  switch (Info(ref.param).kind) {
    case ParamKind::Band:
      *BandField(setup, ref) = ToBand(v);
      return true;
    case ParamKind::Filter:
      *FilterField(setup, ref) = ToFilter(v);
      return true;
    case ParamKind::Mix:
      PutMixGroup(ref.param, v, *MixField(setup, ref));
      return true;
    case ParamKind::GangRow:
      // ref.a selects the row, and field 0 holds its member bits.
      setup.ganging.SetRowBits(ref.a, v.f[0]);
      return true;
    case ParamKind::Value:
      *ValueField(setup, ref) = v.f[0];
      return true;
  }
  return false;
}

// Echo and reverb parameters share one family per effect, so each index ref.a has its own limits.
// Every other Value family takes the single range from its map entry.
ValueRange ValueParamRange(const ParamRef& ref) {
  if (ref.param == Param::EchoParam) {
    const EffectParamLimits l = EchoParamLimits(ref.a);
    return {l.lo, l.hi};
  }
  if (ref.param == Param::ReverbParam) {
    const EffectParamLimits l = ReverbParamLimits(ref.a);
    return {l.lo, l.hi};
  }
  const ParamInfo& info = Info(ref.param);
  return {info.lo, info.hi};
}

ValueRange FieldRange(const ParamRef& ref, int field, const ParamValue& value) {
  const ParamInfo& info = Info(ref.param);
  switch (info.kind) {
    case ParamKind::Band:
      // The band's Q and gain ranges follow the type in `value`. With the default empty value that
      // type is 0.
      return BandFieldRange(field, value.f[kBandType]);
    case ParamKind::Filter:
      // Only the filter type has a fixed range. The frequency uses the family's range from the
      // map.
      return field == kFilterType ? ValueRange{0, kPassTypeMax} : ValueRange{info.lo, info.hi};
    case ParamKind::Value:
      return ValueParamRange(ref);
    case ParamKind::Mix:
    case ParamKind::GangRow:
      return {info.lo, info.hi};
  }
  return {0, 0};
}

// Only the first FieldCount fields are checked; trailing fields are ignored.
bool InRange(const ParamRef& ref, const ParamValue& value) {
  for (int i = 0; i < FieldCount(ref.param); ++i) {
    if (!FieldRange(ref, i, value).Contains(value.f[i])) return false;
  }
  return true;
}

ParamValue LimitToRange(const ParamRef& ref, const ParamValue& value) {
  ParamValue out = value;
  // The band's type decides the Q and gain ranges, so it is settled first.
  if (Info(ref.param).kind == ParamKind::Band) {
    // The type's range does not depend on the value, so it can be limited alone. The loop below
    // then passes the partly limited `out`, so Q and gain are judged by the limited type. For
    // example, type 99 becomes kBandTypeCount - 1 before its Q is checked.
    out.f[kBandType] = FieldRange(ref, kBandType).Limit(out.f[kBandType]);
  }
  for (int i = 0; i < FieldCount(ref.param); ++i) {
    out.f[i] = FieldRange(ref, i, out).Limit(out.f[i]);
  }
  return out;
}

ParamValue LimitToRange(const ParamRef& ref, const ParamValue& value,
                        std::vector<LimitedField>& limited) {
  // Appends one entry for each field that changed and never clears the caller's vector, so several
  // calls can collect into one list.
  const ParamValue used = LimitToRange(ref, value);
  for (int i = 0; i < FieldCount(ref.param); ++i) {
    if (used.f[i] != value.f[i]) limited.push_back(LimitedField{ref, i, value.f[i], used.f[i]});
  }
  return used;
}

bool HasCommand(const ParamRef& ref) {
  // A command code of 0 means no command sets the parameter.
  return CommandCode(ref) != 0;
}

bool IsShortForm(const ParamRef& ref) {
  return Info(ref.param).form == FrameForm::Short;
}

LongCommand EncodeParam(const ParamRef& ref, const ParamValue& v) {
  const int code = CommandCode(ref);
  const ParamInfo& info = Info(ref.param);
  switch (info.kind) {
    case ParamKind::Band:
      return EncodeBand(code, ToBand(v));
    case ParamKind::Filter:
      return EncodeFilter(code, ToFilter(v));
    case ParamKind::Mix: {
      // The encoder reads the group from a full array of channel gains, so this group's gains are
      // placed in an otherwise zero array.
      MixGains mix{};
      PutMixGroup(ref.param, v, mix);
      return EncodeMix(code, MixGroupOfParam(ref.param), mix);
    }
    case ParamKind::GangRow:
      return EncodeGangRow(ref.a, v.f[0]);
    case ParamKind::Value:
      break;
  }
  // A short frame carries its value in word1 too.
  const bool flag1 = info.form != FrameForm::LongFlag0 && info.form != FrameForm::Short;
  // LongFlag0 and Short forms build a frame with the value in word1 and every other word zero. All
  // other forms go through Long4 with the value.
  return flag1 ? Long4(code, v.f[0]) : LongCommand{code, 0, v.f[0], 0, 0, 0, 0};
}

ParamValue DecodeParam(const ParamRef& ref, const LongCommand& c) {
  switch (Info(ref.param).kind) {
    case ParamKind::Band: {
      PeqBand band;
      DecodeBand(c, band);
      return BandValue(band);
    }
    case ParamKind::Filter: {
      PassFilter filter;
      DecodeFilter(c, filter);
      return FilterValue(filter);
    }
    case ParamKind::Mix: {
      MixGains mix{};
      DecodeMix(c, MixGroupOfParam(ref.param), mix);
      return MixGroupValue(ref.param, mix);
    }
    case ParamKind::GangRow:
      // A gang row's members come from word2; this does not compare the row in word1 with ref.a.
      return WordValue(c.word2);
    case ParamKind::Value:
      break;
  }
  // Every Value parameter is read from word1, whatever the frame form.
  return WordValue(c.word1);
}

const std::vector<ParamRef>& AllParams() {
  // Built on the first call: families in enum order, then a in the outer loop and b in the inner.
  // A family with countA 2 and countB 3 yields (0,0), (0,1), (0,2), (1,0), ...
  static const std::vector<ParamRef> all = [] {
    std::vector<ParamRef> refs;
    for (int p = 0; p < kParamCount; ++p) {
      const ParamInfo& info = Info(static_cast<Param>(p));
      for (int a = 0; a < info.countA; ++a) {
        for (int b = 0; b < info.countB; ++b) refs.push_back(ParamRef{info.param, a, b});
      }
    }
    return refs;
  }();
  return all;
}

const std::vector<ParamRef>& UnreportedParams() {
  static const std::vector<ParamRef> unreported = [] {
    std::vector<ParamRef> reported;
    for (int i = 0; i < ReplyLayoutCount(); ++i) {
      const ReplyLayout& layout = ReplyLayoutAt(i);
      // A band, filter, mix or gang-row layout reports its whole target. A Value layout reports
      // only the refs in its value slots, not its target.
      if (layout.kind != ParamKind::Value) reported.push_back(layout.target);
      for (const auto& value : layout.values) {
        if (value) reported.push_back(*value);
      }
    }
    std::vector<ParamRef> refs;
    for (const ParamRef& ref : AllParams()) {
      if (std::find(reported.begin(), reported.end(), ref) == reported.end()) refs.push_back(ref);
    }
    return refs;
  }();
  return unreported;
}

std::string ParamName(const ParamRef& ref) {
  const ParamInfo& info = Info(ref.param);
  std::string name = info.name;
  // A suffix is added only for a dimension with more than one instance, numbered from 1. For
  // example, a = 2 and b = 1 give "name 3.2".
  if (info.countA > 1) name += " " + std::to_string(ref.a + 1);
  if (info.countB > 1) name += "." + std::to_string(ref.b + 1);
  return name;
}

std::vector<ParamRef> DifferingParams(const Setup& a, const Setup& b) {
  std::vector<ParamRef> out;
  for (const ParamRef& ref : AllParams()) {
    // Only what GetParam reads is compared, so file-only fields such as mixFirstGroupSpare and the
    // input flags never show up here.
    if (GetParam(a, ref) != GetParam(b, ref)) out.push_back(ref);
  }
  return out;
}

std::vector<ParamRef> DifferingFromProcessor(const Setup& processor, const Setup& setup) {
  const std::vector<ParamRef>& unreported = UnreportedParams();
  std::vector<ParamRef> out;
  // Filtering keeps the map order of DifferingParams.
  for (const ParamRef& ref : DifferingParams(processor, setup)) {
    if (HasCommand(ref) &&
        std::find(unreported.begin(), unreported.end(), ref) == unreported.end()) {
      out.push_back(ref);
    }
  }
  return out;
}

}  // namespace vemora
