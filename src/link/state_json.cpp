/*
 * Converts an EditorState to a JSON object and back. Writing builds one nested object per section
 * from small helpers for bands, filters and integer arrays. Reading walks the same keys through a
 * Reader that carries a dotted path such as "outputs[3].bands[0].gain" and keeps only the first
 * failure. After a failure every Reader call returns at once or yields an empty value, so
 * StateFromJson can keep calling without checks and report the error once at the end. Preset names
 * pass through the codec both ways, and reading refuses any name the codec would have to replace
 * or cut.
 */
#include "link/state_json.h"

#include <QJsonArray>
#include <QJsonValue>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace vemora {

namespace {

// These key names must stay identical to the ones Bands reads; if one is renamed here,
// StateFromJson fails on every object this writes.
QJsonObject BandToJson(const PeqBand& b) {
  return QJsonObject{
      {"enable", b.enable}, {"type", b.type}, {"q", b.q}, {"freq", b.freq}, {"gain", b.gain}};
}

QJsonObject FilterToJson(const PassFilter& f) {
  return QJsonObject{{"type", f.type}, {"freq", f.freq}};
}

// Templated on the array length so one helper serves the output, mic, echo and reverb band arrays
// whatever their counts.
template <size_t N>
QJsonArray BandsToJson(const std::array<PeqBand, N>& bands) {
  QJsonArray out;
  for (const PeqBand& b : bands) out.append(BandToJson(b));
  return out;
}

// Each int32_t becomes a JSON double, and every 32-bit integer is exact as a double, so ToInt
// accepts these values back.
template <size_t N>
QJsonArray IntsToJson(const std::array<int32_t, N>& values) {
  QJsonArray out;
  for (int32_t v : values) out.append(v);
  return out;
}

QJsonObject OutputToJson(const OutChannelRecord& o) {
  return QJsonObject{{"bands", BandsToJson(o.bands)},
                     {"volume", o.volume},
                     {"delay", o.delay},
                     {"phase", o.phase},
                     {"mute", o.mute},
                     {"hpf", FilterToJson(o.hpf)},
                     {"lpf", FilterToJson(o.lpf)},
                     {"mix", IntsToJson(o.mix)}};
}

// A JSON number that is a whole value within 32 bits.
bool ToInt(const QJsonValue& v, int32_t& out) {
  // Only JSON numbers pass: a string "5", a bool or null fails here.
  if (!v.isDouble()) return false;
  const double d = v.toDouble();
  // The floor test rejects fractions: 2.5 floors to 2, which differs, so it fails. The range test
  // runs before the cast because converting an out-of-range double to int32_t is undefined;
  // 2147483648.0 is refused.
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
  // The message doubles as the state: empty means nothing has failed yet.
  bool Ok() const { return m_error.isEmpty(); }
  const QString& Error() const { return m_error; }

  // A missing key gives an undefined value, which ToInt rejects, so absence and a wrong type
  // produce the same message. out is written only on success.
  void Int(const QJsonObject& obj, const QString& path, const char* key, int32_t& out) {
    if (Ok() && !ToInt(obj.value(QLatin1String(key)), out))
      Fail(Join(path, key), "integer expected");
  }

  // On failure this still returns v.toObject(), an empty object, and every later read against it
  // is a no-op because Ok is already false.
  QJsonObject Object(const QJsonObject& obj, const QString& path, const char* key) {
    if (!Ok()) return {};
    const QJsonValue v = obj.value(QLatin1String(key));
    if (!v.isObject()) Fail(Join(path, key), "object expected");
    return v.toObject();
  }

  // Lengths must match exactly: one element too many fails just like one too few. The empty array
  // returned on failure is never indexed, because the callers' loops check Ok.
  QJsonArray Array(const QJsonObject& obj, const QString& path, const char* key, int size) {
    if (!Ok()) return {};
    const QJsonValue v = obj.value(QLatin1String(key));
    if (!v.isArray() || v.toArray().size() != size) {
      Fail(Join(path, key), QStringLiteral("array of %1 expected").arg(size));
      return {};
    }
    return v.toArray();
  }

  QJsonObject ObjectAt(const QJsonArray& array, const QString& path, int i) {
    if (!Ok()) return {};
    if (!array.at(i).isObject()) Fail(At(path, i), "object expected");
    return array.at(i).toObject();
  }

  // When Array fails, IntsOf's loop does not run even once, since Ok is false on entry.
  template <size_t N>
  void Ints(const QJsonObject& obj, const QString& path, const char* key,
            std::array<int32_t, N>& out) {
    const QJsonArray a = Array(obj, path, key, static_cast<int>(N));
    IntsOf(a, Join(path, key), out);
  }

  template <size_t N>
  void IntsOf(const QJsonArray& a, const QString& path, std::array<int32_t, N>& out) {
    // Stops at the first bad element, so the error names it, for example "inputs.levels[2]:
    // integer expected".
    for (size_t i = 0; i < N && Ok(); ++i) {
      if (!ToInt(a.at(static_cast<int>(i)), out[i])) {
        Fail(At(path, static_cast<int>(i)), "integer expected");
      }
    }
  }

  // p is built even when Object failed; the two Int calls are then no-ops.
  void Filter(const QJsonObject& obj, const QString& path, const char* key, PassFilter& f) {
    const QJsonObject o = Object(obj, path, key);
    const QString p = Join(path, key);
    Int(o, p, "type", f.type);
    Int(o, p, "freq", f.freq);
  }

  template <size_t N>
  void Bands(const QJsonObject& obj, const QString& path, std::array<PeqBand, N>& bands) {
    const QJsonArray a = Array(obj, path, "bands", static_cast<int>(N));
    const QString p = Join(path, "bands");
    // Each band gets its own path, so a bad gain reports as "mic.bands[4].gain".
    for (size_t i = 0; i < N && Ok(); ++i) {
      const QString bp = At(p, static_cast<int>(i));
      const QJsonObject b = ObjectAt(a, p, static_cast<int>(i));
      Int(b, bp, "enable", bands[i].enable);
      Int(b, bp, "type", bands[i].type);
      Int(b, bp, "q", bands[i].q);
      Int(b, bp, "freq", bands[i].freq);
      Int(b, bp, "gain", bands[i].gain);
    }
  }

  // Only the first message is kept; later calls are ignored, so the error points at the earliest
  // problem in reading order.
  void Fail(const QString& where, const QString& what) {
    if (Ok()) m_error = where + QStringLiteral(": ") + what;
  }

  // An empty path marks the top level: Join("", "mic") gives "mic", and Join("mic", "hpf") gives
  // "mic.hpf".
  static QString Join(const QString& path, const char* key) {
    return path.isEmpty() ? QString::fromLatin1(key) : path + '.' + QLatin1String(key);
  }
  // At("outputs", 2) gives "outputs[2]".
  static QString At(const QString& path, int i) { return path + QStringLiteral("[%1]").arg(i); }

 private:
  QString m_error;
};

}  // namespace

// Each section is built first and then nested under its key. Every key written here needs a
// matching read in StateFromJson, or the output cannot be read back.
QJsonObject StateToJson(const EditorState& s, const PresetNameCodec& codec) {
  QJsonArray outputs;
  for (const OutChannelRecord& o : s.outputs) outputs.append(OutputToJson(o));

  const MicRecord& m = s.mic;
  const QJsonObject mic{{"bands", BandsToJson(m.bands)}, {"hpf", FilterToJson(m.hpf)},
                        {"lpf", FilterToJson(m.lpf)},    {"feedback", m.feedback},
                        {"noiseGate", m.noiseGate},      {"effectVolume", m.effectVolume}};

  const EchoRecord& e = s.echo;
  const QJsonObject echo{{"bands", BandsToJson(e.bands)},
                         {"hpf", FilterToJson(e.hpf)},
                         {"lpf", FilterToJson(e.lpf)},
                         {"leftPredelayGain", e.leftPredelayGain},
                         {"leftPredelayTime", e.leftPredelayTime},
                         {"leftEchoGain", e.leftEchoGain},
                         {"leftEchoTime", e.leftEchoTime},
                         {"leftEchoRepeat", e.leftEchoRepeat},
                         {"rightPredelayGain", e.rightPredelayGain},
                         {"rightPredelayTime", e.rightPredelayTime},
                         {"rightEchoGain", e.rightEchoGain},
                         {"rightEchoTime", e.rightEchoTime},
                         {"rightEchoRepeat", e.rightEchoRepeat}};

  const ReverbRecord& r = s.reverb;
  const QJsonObject reverb{{"bands", BandsToJson(r.bands)},
                           {"hpf", FilterToJson(r.hpf)},
                           {"lpf", FilterToJson(r.lpf)},
                           {"leftPredelayTime", r.leftPredelayTime},
                           {"rightPredelayTime", r.rightPredelayTime},
                           {"leftPredelayGain", r.leftPredelayGain},
                           {"rightPredelayGain", r.rightPredelayGain},
                           {"decay", r.decay},
                           {"colour", r.colour},
                           {"damping", r.damping},
                           {"earlyDiffuser", r.earlyDiffuser},
                           {"decayDiffuser", r.decayDiffuser},
                           {"earlyDiffuser2", r.earlyDiffuser2},
                           {"decayDiffuser2", r.decayDiffuser2},
                           {"directLevel", r.directLevel},
                           {"wetLevel", r.wetLevel}};

  const InputGainRecord& g = s.inputGain;
  const QJsonObject inputs{{"levels", IntsToJson(g.level)},
                           {"mutes", IntsToJson(g.mute)},
                           {"source", g.sourceChoice},
                           {"digitalInput", g.digitalInput}};

  QJsonArray table;
  // Each gang row becomes its own array, so the table is an array of arrays and is read back row
  // by row.
  for (const auto& row : s.ganging.cells) table.append(IntsToJson(row));
  const QJsonObject ganging{{"enabled", s.ganging.enabled}, {"table", table}};

  QJsonArray names;
  // Names are written as decoded text; reading the result needs the same codec, or Encode may find
  // characters outside its code page.
  for (const PresetName& n : s.presetNames) {
    names.append(QString::fromStdString(PresetNameText(n, codec)));
  }

  return QJsonObject{
      {"outputs", outputs},  {"mic", mic},
      {"echo", echo},        {"reverb", reverb},
      {"inputs", inputs},    {"autoModeSwitching", s.autoModeSwitching},
      {"ganging", ganging},  {"lock", QJsonObject{{"state", s.lock.state}, {"word", s.lock.word}}},
      {"presetNames", names}};
}

// Starts from a default EditorState, so fields this JSON does not carry keep their initial values.
// Sections are read in a fixed order, and on any failure the partly filled state is discarded.
std::optional<EditorState> StateFromJson(const QJsonObject& json, QString* error,
                                         const PresetNameCodec& codec) {
  EditorState s;
  Reader rd;

  // Top-level keys use an empty path so their errors read "outputs: ..." with no leading dot.
  const QJsonArray outputs = rd.Array(json, QString(), "outputs", kOutputCount);
  // The Ok check keeps the loop from indexing the empty array Array returns on failure.
  for (int c = 0; c < kOutputCount && rd.Ok(); ++c) {
    const QString p = Reader::At(QStringLiteral("outputs"), c);
    const QJsonObject o = rd.ObjectAt(outputs, QStringLiteral("outputs"), c);
    OutChannelRecord& out = s.outputs[c];
    rd.Bands(o, p, out.bands);
    rd.Int(o, p, "volume", out.volume);
    rd.Int(o, p, "delay", out.delay);
    rd.Int(o, p, "phase", out.phase);
    rd.Int(o, p, "mute", out.mute);
    rd.Filter(o, p, "hpf", out.hpf);
    rd.Filter(o, p, "lpf", out.lpf);
    rd.Ints(o, p, "mix", out.mix);
  }

  const QString micPath = QStringLiteral("mic");
  // If outputs failed, this call and every one after it does nothing.
  const QJsonObject mic = rd.Object(json, QString(), "mic");
  rd.Bands(mic, micPath, s.mic.bands);
  rd.Filter(mic, micPath, "hpf", s.mic.hpf);
  rd.Filter(mic, micPath, "lpf", s.mic.lpf);
  rd.Int(mic, micPath, "feedback", s.mic.feedback);
  rd.Int(mic, micPath, "noiseGate", s.mic.noiseGate);
  rd.Int(mic, micPath, "effectVolume", s.mic.effectVolume);

  const QString echoPath = QStringLiteral("echo");
  const QJsonObject echo = rd.Object(json, QString(), "echo");
  EchoRecord& e = s.echo;
  rd.Bands(echo, echoPath, e.bands);
  rd.Filter(echo, echoPath, "hpf", e.hpf);
  rd.Filter(echo, echoPath, "lpf", e.lpf);
  rd.Int(echo, echoPath, "leftPredelayGain", e.leftPredelayGain);
  rd.Int(echo, echoPath, "leftPredelayTime", e.leftPredelayTime);
  rd.Int(echo, echoPath, "leftEchoGain", e.leftEchoGain);
  rd.Int(echo, echoPath, "leftEchoTime", e.leftEchoTime);
  rd.Int(echo, echoPath, "leftEchoRepeat", e.leftEchoRepeat);
  rd.Int(echo, echoPath, "rightPredelayGain", e.rightPredelayGain);
  rd.Int(echo, echoPath, "rightPredelayTime", e.rightPredelayTime);
  rd.Int(echo, echoPath, "rightEchoGain", e.rightEchoGain);
  rd.Int(echo, echoPath, "rightEchoTime", e.rightEchoTime);
  rd.Int(echo, echoPath, "rightEchoRepeat", e.rightEchoRepeat);

  const QString revPath = QStringLiteral("reverb");
  const QJsonObject rev = rd.Object(json, QString(), "reverb");
  ReverbRecord& r = s.reverb;
  rd.Bands(rev, revPath, r.bands);
  rd.Filter(rev, revPath, "hpf", r.hpf);
  rd.Filter(rev, revPath, "lpf", r.lpf);
  rd.Int(rev, revPath, "leftPredelayTime", r.leftPredelayTime);
  rd.Int(rev, revPath, "rightPredelayTime", r.rightPredelayTime);
  rd.Int(rev, revPath, "leftPredelayGain", r.leftPredelayGain);
  rd.Int(rev, revPath, "rightPredelayGain", r.rightPredelayGain);
  rd.Int(rev, revPath, "decay", r.decay);
  rd.Int(rev, revPath, "colour", r.colour);
  rd.Int(rev, revPath, "damping", r.damping);
  rd.Int(rev, revPath, "earlyDiffuser", r.earlyDiffuser);
  rd.Int(rev, revPath, "decayDiffuser", r.decayDiffuser);
  rd.Int(rev, revPath, "earlyDiffuser2", r.earlyDiffuser2);
  rd.Int(rev, revPath, "decayDiffuser2", r.decayDiffuser2);
  rd.Int(rev, revPath, "directLevel", r.directLevel);
  rd.Int(rev, revPath, "wetLevel", r.wetLevel);

  const QString inPath = QStringLiteral("inputs");
  const QJsonObject inputs = rd.Object(json, QString(), "inputs");
  rd.Ints(inputs, inPath, "levels", s.inputGain.level);
  rd.Ints(inputs, inPath, "mutes", s.inputGain.mute);
  rd.Int(inputs, inPath, "source", s.inputGain.sourceChoice);
  rd.Int(inputs, inPath, "digitalInput", s.inputGain.digitalInput);

  rd.Int(json, QString(), "autoModeSwitching", s.autoModeSwitching);

  const QString gangPath = QStringLiteral("ganging");
  const QJsonObject ganging = rd.Object(json, QString(), "ganging");
  rd.Int(ganging, gangPath, "enabled", s.ganging.enabled);
  // Rows are bare array elements, not keys of an object, so they are checked here by hand rather
  // than through Ints.
  const QJsonArray table = rd.Array(ganging, gangPath, "table", kGangSize);
  const QString tablePath = QStringLiteral("ganging.table");
  // Every row must also hold kGangSize entries, which makes the table square.
  for (int row = 0; row < kGangSize && rd.Ok(); ++row) {
    const QJsonValue v = table.at(row);
    if (!v.isArray() || v.toArray().size() != kGangSize) {
      rd.Fail(Reader::At(tablePath, row), QStringLiteral("array of %1 expected").arg(kGangSize));
      break;
    }
    rd.IntsOf(v.toArray(), Reader::At(tablePath, row), s.ganging.cells[row]);
  }

  const QJsonObject lock = rd.Object(json, QString(), "lock");
  rd.Int(lock, QStringLiteral("lock"), "state", s.lock.state);
  rd.Int(lock, QStringLiteral("lock"), "word", s.lock.word);

  // Each name must be a string with no zero character that encodes whole into kPresetNameChars
  // bytes.
  const QJsonArray names = rd.Array(json, QString(), "presetNames", kPresetNameCount);
  for (int n = 0; n < kPresetNameCount && rd.Ok(); ++n) {
    const QString where = Reader::At(QStringLiteral("presetNames"), n);
    const QJsonValue v = names.at(n);
    if (!v.isString()) {
      rd.Fail(where, QStringLiteral("string expected"));
      break;
    }
    const QString text = v.toString();
    // A zero character is refused outright, before the code-page checks run.
    if (text.contains(QChar(0))) {
      rd.Fail(where, QStringLiteral("a name cannot hold a zero character"));
      break;
    }
    // The code page's name is only used in the error messages below.
    const QString codePage = QString::fromStdString(codec.Name());
    const EncodedName bytes = codec.Encode(text.toStdString(), kPresetNameChars);
    // replaced means the codec had to substitute characters it cannot encode; refusing keeps the
    // stored bytes true to the given text.
    if (bytes.replaced) {
      rd.Fail(where, QStringLiteral("characters outside code page %1").arg(codePage));
      break;
    }
    // The limit counts encoded bytes, not characters, so text that fits in characters can still be
    // cut if some characters take more than one byte.
    if (bytes.cut) {
      rd.Fail(
          where,
          QStringLiteral("at most %1 bytes in code page %2").arg(kPresetNameChars).arg(codePage));
      break;
    }
    SetPresetName(s.presetNames[n], bytes.bytes);
  }

  // error may be null; the message is then simply dropped.
  if (!rd.Ok()) {
    if (error) *error = rd.Error();
    return std::nullopt;
  }
  return s;
}

}  // namespace vemora
