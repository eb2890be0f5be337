/*
 * Converts an EditorState to a JSON object and back, laying out every parameter of AllParams at
 * the place PlaceOf computes: its section, for outputs its channel's object, its key, and an array
 * index when one key holds several instances. StateToJson fills one object per section and per
 * output channel, then nests them. StateFromJson walks the same parameter list and reads each
 * value through Reader, which stops at the first mismatch and records a path to it. The lock
 * object and the preset names follow, each name having to encode within the codec's code page and
 * byte limit. Any error discards the whole state.
 */
#include "presets/state_json.h"

#include <QJsonArray>
#include <QJsonValue>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/setup.h"

namespace vemora {

namespace {

// Where one parameter's value sits: in its section (or its output channel's object) under `key`,
// as element `index` of an array of `size` when the key holds several instances.
struct Place {
  DocSection section;
  int channel;  // output channel whose object holds the key; -1 outside "outputs"
  // The key DocKey gives for this parameter reference.
  const char* key;
  int index;  // -1: the key holds the value itself
  int size;
};

Place PlaceOf(const ParamRef& ref) {
  const ParamInfo& info = Info(ref.param);
  // Starts as a plain key: index -1, size 0.
  Place p{info.section, -1, DocKey(ref), -1, 0};
  const bool ownKey = info.key == nullptr;  // echo and reverb parameters
  int instance = ref.a;
  int count = info.countA;
  // Under outputs the first reference index picks the channel object, so the instance comes from
  // the second and the count from countB.
  if (info.section == DocSection::Outputs) {
    p.channel = ref.a;
    instance = ref.b;
    count = info.countB;
  }
  if (info.kind == ParamKind::Mix) {
    // Both mix groups share one array in MixInput order; `index` is the group's first input.
    p.index = MixGroupFirstInput(MixGroupOfParam(ref.param));
    p.size = kMixGainCount;
  } else if (count > 1 && !ownKey) {
    p.index = instance;
    p.size = count;
  }
  return p;
}

// Bands and filters have several named fields, so their value is a JSON object; other kinds store
// field 0 as a number, mix being handled apart.
bool IsObjectKind(Param param) {
  const ParamKind kind = Info(param).kind;
  return kind == ParamKind::Band || kind == ParamKind::Filter;
}

QJsonObject FieldsToJson(Param param, const ParamValue& v) {
  QJsonObject o;
  for (int f = 0; f < FieldCount(param); ++f) o.insert(QLatin1String(FieldName(param, f)), v.f[f]);
  return o;
}

// `value` as element `index` of the array under `key`, made `size` long on first use.
void PutElement(QJsonObject& holder, const char* key, int index, int size,
                const QJsonValue& value) {
  const QLatin1String k(key);
  // take removes the array so a changed copy can be put back; a missing key gives an empty array
  // padded with nulls, so writing index 2 of size 4 first gives [null,null,v,null].
  QJsonArray a = holder.take(k).toArray();
  while (a.size() < size) a.append(QJsonValue());
  a[index] = value;
  holder.insert(k, a);
}

void PutParam(QJsonObject& holder, const ParamRef& ref, const ParamValue& v) {
  const Place p = PlaceOf(ref);
  // A mix parameter spreads its fields over consecutive elements from its group's first input,
  // each a plain number.
  if (Info(ref.param).kind == ParamKind::Mix) {
    for (int f = 0; f < FieldCount(ref.param); ++f) {
      PutElement(holder, p.key, p.index + f, p.size, v.f[f]);
    }
    return;
  }
  const QJsonValue value =
      IsObjectKind(ref.param) ? QJsonValue(FieldsToJson(ref.param, v)) : QJsonValue(v.f[0]);
  if (p.index < 0) {
    holder.insert(QLatin1String(p.key), value);
  } else {
    PutElement(holder, p.key, p.index, p.size, value);
  }
}

// A JSON number that is a whole value within 32 bits.
bool ToInt(const QJsonValue& v, int32_t& out) {
  // Only JSON numbers count: the string "5" is refused.
  if (!v.isDouble()) return false;
  const double d = v.toDouble();
  // Whole and within int32: 3.0 gives 3, while 2.5 and 2147483648 fail.
  if (std::floor(d) != d || d < std::numeric_limits<int32_t>::min() ||
      d > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  out = static_cast<int32_t>(d);
  return true;
}

// Reads with a path to the first offending key; after a failure every call is a no-op.
class Reader {
 public:
  bool Ok() const { return m_error.isEmpty(); }
  const QString& Error() const { return m_error; }

  // Leaves `out` unchanged when it fails or an earlier error stands.
  void Int(const QJsonValue& v, const QString& where, int32_t& out) {
    if (Ok() && !ToInt(v, out)) Fail(where, QStringLiteral("integer expected"));
  }

  QJsonObject Object(const QJsonValue& v, const QString& where) {
    // Returns an empty object for a non-object, so later lookups find nothing while later calls do
    // nothing.
    if (Ok() && !v.isObject()) Fail(where, QStringLiteral("object expected"));
    return v.toObject();
  }

  QJsonArray Array(const QJsonValue& v, const QString& where, int size) {
    if (!Ok()) return {};
    // The size must match exactly; a shorter or longer array is an error, never padded or cut.
    if (!v.isArray() || v.toArray().size() != size) {
      Fail(where, QStringLiteral("array of %1 expected").arg(size));
      return {};
    }
    return v.toArray();
  }

  void Fail(const QString& where, const QString& what) {
    // Only the first failure is kept, so the message points to the earliest problem in reading
    // order.
    if (Ok()) m_error = where + QStringLiteral(": ") + what;
  }

 private:
  QString m_error;
};

QString Join(const QString& path, const char* key) {
  // "" and "b" give "b"; "a" and "b" give "a.b".
  return path.isEmpty() ? QString::fromLatin1(key) : path + '.' + QLatin1String(key);
}

QString At(const QString& path, int i) {
  // "a" and 2 give "a[2]".
  return path + QStringLiteral("[%1]").arg(i);
}

// The value of one parameter from the document, each container checked on the way.
ParamValue ReadParam(Reader& rd, const QJsonObject& json, const ParamRef& ref) {
  const Place p = PlaceOf(ref);
  QString path = QString::fromLatin1(DocSectionKey(p.section));
  // The whole document is the holder for top-section keys, and messages start from the section's
  // key.
  QJsonObject holder = json;
  if (p.section == DocSection::Outputs) {
    // The outputs array must hold exactly kOutputCount channel objects; the path then grows to the
    // section key followed by "[channel]".
    const QJsonArray outputs = rd.Array(json.value(path), path, kOutputCount);
    if (!rd.Ok()) return {};
    path = At(path, p.channel);
    holder = rd.Object(outputs.at(p.channel), path);
  } else if (p.section != DocSection::Top) {
    holder = rd.Object(json.value(path), path);
  }
  ParamValue v;
  // A wrong container on the way returns the default ParamValue.
  if (!rd.Ok()) return v;

  const QJsonValue atKey = holder.value(QLatin1String(p.key));
  path = Join(path, p.key);
  if (Info(ref.param).kind == ParamKind::Mix) {
    // If the mix array was wrong, a is empty and each element read below does nothing.
    const QJsonArray a = rd.Array(atKey, path, p.size);
    for (int f = 0; f < FieldCount(ref.param); ++f) {
      rd.Int(a.at(p.index + f), At(path, p.index + f), v.f[f]);
    }
    return v;
  }
  QJsonValue slot = atKey;
  if (p.index >= 0) {
    // An instance of a shared key is one element of an array of exactly p.size.
    const QJsonArray a = rd.Array(atKey, path, p.size);
    if (!rd.Ok()) return v;
    slot = a.at(p.index);
    path = At(path, p.index);
  }
  if (IsObjectKind(ref.param)) {
    const QJsonObject o = rd.Object(slot, path);
    for (int f = 0; f < FieldCount(ref.param); ++f) {
      const char* field = FieldName(ref.param, f);
      rd.Int(o.value(QLatin1String(field)), Join(path, field), v.f[f]);
    }
  } else {
    rd.Int(slot, path, v.f[0]);
    // A gang row holds one bit per channel; other bits have nowhere to go.
    if (Info(ref.param).kind == ParamKind::GangRow && rd.Ok() &&
        (v.f[0] < 0 || v.f[0] >= (1 << kGangSize))) {
      // The allowed range is 0 to 2^kGangSize - 1, so a negative number is refused as well.
      rd.Fail(path, QStringLiteral("channel bits 0..%1 expected").arg((1 << kGangSize) - 1));
    }
  }
  return v;
}

}  // namespace

QJsonObject StateToJson(const EditorState& s, const PresetNameCodec& codec) {
  // One object per section and per output channel, indexed by the enums, so AllParams order needs
  // no lookups.
  std::array<QJsonObject, kDocSectionCount> sections;
  std::array<QJsonObject, kOutputCount> outputs;
  for (const ParamRef& ref : AllParams()) {
    const DocSection section = Info(ref.param).section;
    QJsonObject& holder =
        section == DocSection::Outputs ? outputs[ref.a] : sections[static_cast<int>(section)];
    PutParam(holder, ref, GetParam(s, ref));
  }

  // Top-section keys go straight into the root; each other section is nested under its
  // DocSectionKey.
  QJsonObject json = sections[static_cast<int>(DocSection::Top)];
  for (int i = 0; i < kDocSectionCount; ++i) {
    const auto section = static_cast<DocSection>(i);
    if (section == DocSection::Top) continue;
    const QLatin1String key(DocSectionKey(section));
    if (section == DocSection::Outputs) {
      QJsonArray all;
      // Always kOutputCount objects, the exact size StateFromJson demands.
      for (const QJsonObject& o : outputs) all.append(o);
      json.insert(key, all);
    } else {
      json.insert(key, sections[i]);
    }
  }

  json.insert(QLatin1String("lock"), QJsonObject{{"state", s.lock.state}, {"word", s.lock.word}});
  QJsonArray names;
  for (const PresetName& n : s.presetNames) {
    // Names are written as text through the codec's code page.
    names.append(QString::fromStdString(PresetNameText(n, codec)));
  }
  json.insert(QLatin1String("presetNames"), names);
  return json;
}

std::optional<EditorState> StateFromJson(const QJsonObject& json, QString* error,
                                         const PresetNameCodec& codec) {
  EditorState s;
  Reader rd;
  // Reads in the order StateToJson wrote; the first error stops the loop so no value after it is
  // set.
  for (const ParamRef& ref : AllParams()) {
    const ParamValue v = ReadParam(rd, json, ref);
    if (!rd.Ok()) break;
    SetParam(s, ref, v);
  }

  const QString lockPath = QStringLiteral("lock");
  // The lock and name reads still run after a parameter error, but Reader makes them no-ops and
  // keeps the first message.
  const QJsonObject lock = rd.Object(json.value(lockPath), lockPath);
  rd.Int(lock.value(QLatin1String("state")), Join(lockPath, "state"), s.lock.state);
  rd.Int(lock.value(QLatin1String("word")), Join(lockPath, "word"), s.lock.word);

  const QString namesPath = QStringLiteral("presetNames");
  // Exactly kPresetNameCount strings.
  const QJsonArray names = rd.Array(json.value(namesPath), namesPath, kPresetNameCount);
  for (int n = 0; n < kPresetNameCount && rd.Ok(); ++n) {
    const QString where = At(namesPath, n);
    const QJsonValue v = names.at(n);
    if (!v.isString()) {
      rd.Fail(where, QStringLiteral("string expected"));
      break;
    }
    const QString text = v.toString();
    // A zero character is refused before encoding, with its own message.
    if (text.contains(QChar(0))) {
      rd.Fail(where, QStringLiteral("a name cannot hold a zero character"));
      break;
    }
    const QString codePage = QString::fromStdString(codec.Name());
    // Encoding is capped at kPresetNameChars bytes; `replaced` means a character has no form in
    // the code page, `cut` that the bytes do not fit, and either rejects the document instead of
    // changing the name.
    const EncodedName bytes = codec.Encode(text.toStdString(), kPresetNameChars);
    if (bytes.replaced) {
      rd.Fail(where, QStringLiteral("characters outside code page %1").arg(codePage));
      break;
    }
    if (bytes.cut) {
      rd.Fail(
          where,
          QStringLiteral("at most %1 bytes in code page %2").arg(kPresetNameChars).arg(codePage));
      break;
    }
    // Only a name that encoded whole is stored.
    SetPresetName(s.presetNames[n], bytes.bytes);
  }

  // A partly read state is never returned; the message is written only when the caller gave a
  // place for it.
  if (!rd.Ok()) {
    if (error) *error = rd.Error();
    return std::nullopt;
  }
  return s;
}

}  // namespace vemora
