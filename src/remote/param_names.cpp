/*
 * Builds, once, the list of names clients use for the setup's values, in the order of the
 * parameter map. Each parameter gets one name, except a mix parameter, which gets one name per
 * gain. A lazily built index maps names, and ParamRefs, to positions in that list. UnitOf chooses
 * the page unit of a parameter field, and ToUnit and FromUnit convert between that unit and the
 * processor's integer code. RemoteValue and ParseRemoteValue use this path unless raw asks for
 * codes as they are.
 */
#include "remote/param_names.h"

#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "model/scales.h"
#include "model/values.h"

namespace vemora {

namespace {

// Mix dB is code minus 100: code 100 is 0 dB and code 94 is -6 dB.
constexpr int kMixUnityCode = 100;  // a mix gain of 0 dB

enum class Unit { Code, OnOff, VolumeDb, MixDb, GainDb, DelayMs, FreqHz, Q };

// Band fields and a filter's frequency get their own units, while other band and filter fields
// stay codes. Mix gains are always dB, and gang rows are codes. Plain values get volume or delay
// units by parameter, and any other 0..1 range becomes on/off.
Unit UnitOf(const ParamRef& ref, int field) {
  const ParamInfo& info = Info(ref.param);
  switch (info.kind) {
    case ParamKind::Band:
      switch (field) {
        case kBandEnable:
          return Unit::OnOff;
        case kBandQ:
          return Unit::Q;
        case kBandFreq:
          return Unit::FreqHz;
        case kBandGain:
          return Unit::GainDb;
        default:
          return Unit::Code;
      }
    case ParamKind::Filter:
      return field == kFilterFreq ? Unit::FreqHz : Unit::Code;
    case ParamKind::Mix:
      return Unit::MixDb;
    case ParamKind::GangRow:
      return Unit::Code;
    case ParamKind::Value:
      break;
  }
  switch (ref.param) {
    case Param::OutputVolume:
    case Param::SourceLevel:
    case Param::MicEffectLevel:
      return Unit::VolumeDb;
    case Param::OutputDelay:
      return Unit::DelayMs;
    default:
      break;
  }
  const ValueRange range = ValueParamRange(ref);
  // For example, a range of lo 0 and hi 1 becomes a JSON bool, while 0..2 stays an integer code.
  return range.lo == 0 && range.hi == 1 ? Unit::OnOff : Unit::Code;
}

QJsonValue ToUnit(Unit unit, int64_t code) {
  switch (unit) {
    case Unit::Code:
      return QJsonValue(static_cast<qint64>(code));
    case Unit::OnOff:
      return QJsonValue(code != 0);
    case Unit::VolumeDb:
      // Volume codes are tenths of a dB around 1000: 1000 is 0.0 dB and 940 is -6.0 dB.
      return (static_cast<double>(code) - 1000.0) / 10.0;
    case Unit::MixDb:
      return QJsonValue(static_cast<qint64>(code - kMixUnityCode));
    case Unit::GainDb:
      // Band gain codes are tenths of a dB around 120: 120 is 0.0 dB and 150 is +3.0 dB.
      return (static_cast<double>(code) - 120.0) / 10.0;
    case Unit::DelayMs:
      // The 64-bit code is clamped into the int range before DelayMs takes it.
      return DelayMs(static_cast<int>(std::clamp<int64_t>(code, INT32_MIN, INT32_MAX)));
    case Unit::FreqHz:
      // A code outside the table is shown as the bare integer instead of being looked up; Q does
      // the same.
      return code >= 0 && code < kFreqCount ? QJsonValue(FreqAt(static_cast<int>(code)))
                                            : QJsonValue(static_cast<qint64>(code));
    case Unit::Q:
      return code >= 0 && code < kQCount ? QJsonValue(QAt(static_cast<int>(code)))
                                         : QJsonValue(static_cast<qint64>(code));
  }
  return {};
}

const char* UnitExpected(Unit unit, bool raw) {
  if (raw) return "integer code expected";
  switch (unit) {
    case Unit::Code:
      return "integer code expected";
    case Unit::OnOff:
      return "true or false expected";
    case Unit::VolumeDb:
    case Unit::MixDb:
    case Unit::GainDb:
      return "number of dB expected";
    case Unit::DelayMs:
      return "number of ms expected";
    case Unit::FreqHz:
      return "number of Hz expected";
    case Unit::Q:
      return "number (Q) expected";
  }
  return "";
}

// Rounded to a whole code; far values are held to what 32 bits carry, so limiting reports them.
int32_t RoundCode(double v) {
  const double r = std::round(v);
  if (r <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (r >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

bool FromUnit(Unit unit, const QJsonValue& json, bool raw, int32_t& code) {
  // Codes must already be whole numbers within 32 bits, and nothing is rounded: 3.5 and 2^31 are
  // both rejected.
  if (raw || unit == Unit::Code) {
    if (!json.isDouble()) return false;
    const double d = json.toDouble();
    if (std::floor(d) != d || d < std::numeric_limits<int32_t>::min() ||
        d > std::numeric_limits<int32_t>::max()) {
      return false;
    }
    code = static_cast<int32_t>(d);
    return true;
  }
  if (unit == Unit::OnOff) {
    // Only a JSON bool is accepted here, so 1 or 0 is rejected.
    if (!json.isBool()) return false;
    code = json.toBool() ? 1 : 0;
    return true;
  }
  if (!json.isDouble()) return false;
  const double v = json.toDouble();
  if (!std::isfinite(v)) return false;
  switch (unit) {
    case Unit::VolumeDb:
      // Rounded after scaling: -6 dB gives 940, and -6.04 gives 939.6, which rounds to 940.
      code = RoundCode(v * 10.0 + 1000.0);
      return true;
    case Unit::MixDb:
      // -6 dB gives 94.
      code = RoundCode(v + kMixUnityCode);
      return true;
    case Unit::GainDb:
      // +3 dB gives 150.
      code = RoundCode(v * 10.0 + 120.0);
      return true;
    case Unit::DelayMs:
      // Scaled by 48 plus one: 10 ms gives 481.
      code = RoundCode(v * 48.0 + 1.0);
      return true;
    case Unit::FreqHz:
      // A zero or negative frequency has no index. The table's first and last index are passed to
      // the lookup.
      if (v <= 0) return false;
      code = FreqIndexFromHz(v, 0, kFreqCount - 1);
      return true;
    case Unit::Q:
      if (v <= 0) return false;
      code = QIndexNear(v, 0, kQCount - 1);
      return true;
    default:
      return false;
  }
}

bool IsObjectKind(Param param) {
  const ParamKind kind = Info(param).kind;
  return kind == ParamKind::Band || kind == ParamKind::Filter;
}

// In "outputs" the output number comes before the key, and b is added only for a non-mix parameter
// with countB above 1. Elsewhere the key comes first, and a is added when the parameter has a key
// and countA is above 1, as in "mic.bands.2". An empty section key leaves no leading dot.
std::string BaseName(const ParamRef& ref) {
  const ParamInfo& info = Info(ref.param);
  std::string name = DocSectionKey(info.section);
  auto add = [&name](const std::string& part) {
    if (!name.empty()) name += '.';
    name += part;
  };
  if (info.section == DocSection::Outputs) {
    add(std::to_string(ref.a));
    add(DocKey(ref));
    if (info.kind != ParamKind::Mix && info.countB > 1) add(std::to_string(ref.b));
    return name;
  }
  add(DocKey(ref));
  if (info.key != nullptr && info.countA > 1) add(std::to_string(ref.a));
  return name;
}

std::vector<RemoteName> BuildNames() {
  std::vector<RemoteName> names;
  for (const ParamRef& ref : AllParams()) {
    const std::string base = BaseName(ref);
    if (Info(ref.param).kind == ParamKind::Mix) {
      // Gains are numbered from the mix group's first input, so each group's names carry MixInput
      // numbers, as in "outputs.0.mix.3".
      const int first = MixGroupFirstInput(MixGroupOfParam(ref.param));
      for (int f = 0; f < FieldCount(ref.param); ++f)
        names.push_back({base + '.' + std::to_string(first + f), ref, f});
    } else {
      names.push_back({base, ref, -1});
    }
  }
  return names;
}

struct RefHash {
  std::size_t operator()(const ParamRef& r) const {
    // Only spreads param, a and b for the hash; equality still decides a match, so a collision
    // only slows the lookup.
    return (static_cast<std::size_t>(r.param) << 16) ^ (static_cast<std::size_t>(r.a) << 8) ^
           static_cast<std::size_t>(r.b);
  }
};

struct Index {
  std::unordered_map<std::string, std::size_t> byName;
  std::unordered_map<ParamRef, std::vector<std::size_t>, RefHash> byRef;
};

const Index& TheIndex() {
  // Built on first use under C++ static initialisation, from the same list RemoteNames returns, so
  // every position in the index is valid in it.
  static const Index index = [] {
    Index i;
    const std::vector<RemoteName>& names = RemoteNames();
    for (std::size_t n = 0; n < names.size(); ++n) {
      // emplace keeps the first position if a name were ever listed twice.
      i.byName.emplace(names[n].name, n);
      i.byRef[names[n].ref].push_back(n);
    }
    return i;
  }();
  return index;
}

}  // namespace

const std::vector<RemoteName>& RemoteNames() {
  static const std::vector<RemoteName> names = BuildNames();
  return names;
}

const RemoteName* FindRemoteName(const std::string& name) {
  const Index& index = TheIndex();
  const auto it = index.byName.find(name);
  // The pointer refers into the static list, which lives until the program ends.
  return it == index.byName.end() ? nullptr : &RemoteNames()[it->second];
}

std::vector<const RemoteName*> RemoteNamesOf(const ParamRef& ref) {
  std::vector<const RemoteName*> out;
  const Index& index = TheIndex();
  const auto it = index.byRef.find(ref);
  if (it != index.byRef.end())
    for (std::size_t n : it->second) out.push_back(&RemoteNames()[n]);
  return out;
}

std::string RemoteFieldName(const ParamRef& ref, int field) {
  for (const RemoteName* n : RemoteNamesOf(ref)) {
    // A mix name matches only its own field; a whole-value name covers every field of its
    // parameter.
    if (n->field == field) return n->name;
    if (n->field < 0) {
      return IsObjectKind(ref.param) ? n->name + '.' + FieldName(ref.param, field) : n->name;
    }
  }
  // A parameter with no entry in the list falls back to ParamName.
  return ParamName(ref);
}

QJsonValue RemoteFieldValue(const ParamRef& ref, int field, int64_t code, bool raw) {
  // Raw returns the code even where the unit would be on/off or a table value.
  if (raw) return QJsonValue(static_cast<qint64>(code));
  return ToUnit(UnitOf(ref, field), code);
}

QJsonValue RemoteValue(const RemoteName& name, const ParamValue& value, bool raw) {
  if (name.field >= 0) return RemoteFieldValue(name.ref, name.field, value.f[name.field], raw);
  // A plain value holds its code in field 0.
  if (!IsObjectKind(name.ref.param)) return RemoteFieldValue(name.ref, 0, value.f[0], raw);
  QJsonObject o;
  for (int f = 0; f < FieldCount(name.ref.param); ++f)
    o.insert(QLatin1String(FieldName(name.ref.param, f)),
             RemoteFieldValue(name.ref, f, value.f[f], raw));
  return o;
}

bool ParseRemoteValue(const RemoteName& name, const QJsonValue& json, bool raw, ParamValue& value,
                      QString* error) {
  auto fail = [error](const QString& text) {
    if (error != nullptr) *error = text;
    return false;
  };
  const QString where = QString::fromStdString(name.name);
  if (name.field >= 0 || !IsObjectKind(name.ref.param)) {
    // A whole-value name that is not a band or filter writes field 0; a mix name writes only its
    // own gain.
    const int field = std::max(name.field, 0);
    const Unit unit = UnitOf(name.ref, field);
    if (!FromUnit(unit, json, raw, value.f[field]))
      return fail(where + QStringLiteral(": ") + QLatin1String(UnitExpected(unit, raw)));
    return true;
  }
  if (!json.isObject()) return fail(where + QStringLiteral(": object of its fields expected"));
  const QJsonObject o = json.toObject();
  // Only the fields named in the object are written. If a later key fails, fields written before
  // it stay changed in `value`.
  for (auto it = o.begin(); it != o.end(); ++it) {
    int field = -1;
    for (int f = 0; f < FieldCount(name.ref.param); ++f)
      if (it.key() == QLatin1String(FieldName(name.ref.param, f))) field = f;
    if (field < 0) return fail(where + QStringLiteral(": unknown field"));
    const Unit unit = UnitOf(name.ref, field);
    if (!FromUnit(unit, it.value(), raw, value.f[field])) {
      return fail(where + '.' + QLatin1String(FieldName(name.ref.param, field)) +
                  QStringLiteral(": ") + QLatin1String(UnitExpected(unit, raw)));
    }
  }
  return true;
}

}  // namespace vemora
