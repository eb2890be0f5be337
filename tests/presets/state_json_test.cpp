/*
 * Checks that StateToJson lays the editor state out as a fixed JSON tree, that each parameter
 * field lands in exactly one leaf of it, and that StateFromJson rebuilds an equal state from that
 * tree or its text. It also checks that StateFromJson rejects damaged input with an error that
 * starts with the damaged path. The helpers work on copies of a fresh document: SetPath changes or
 * removes one leaf, Renumber makes every leaf distinct, and DifferingLeaves lists the paths where
 * two documents differ. With DifferingLeaves a test can prove that a change touched one place
 * only.
 */
#include "presets/state_json.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <functional>
#include <map>
#include <set>

#include "model/setup.h"

namespace vemora {
namespace {

// Sorting both sides makes the key-set checks below independent of the order the expected names
// are listed in.
QStringList SortedKeys(const QJsonObject& o) {
  QStringList keys = o.keys();
  keys.sort();
  return keys;
}

// Takes the list by value so that a braced literal can be sorted and returned directly.
QStringList Sorted(QStringList keys) {
  keys.sort();
  return keys;
}

// Gives every number in the tree its own value and every string its own text.
QJsonValue Renumber(const QJsonValue& v, int& next) {
  // Objects and arrays are copied, rebuilt leaf by leaf and returned, because QJson values are
  // copies. Any other leaf becomes a number, including booleans and nulls; strings get their own
  // text.
  if (v.isObject()) {
    QJsonObject o = v.toObject();
    for (const QString& key : o.keys()) o[key] = Renumber(o[key], next);
    return o;
  }
  if (v.isArray()) {
    QJsonArray a = v.toArray();
    for (int i = 0; i < a.size(); ++i) a[i] = Renumber(a[i], next);
    return a;
  }
  // Each string becomes "n", the counter, then "é": distinct, short, and not plain ASCII, so the
  // names' Latin-1 decoding is exercised too.
  if (v.isString()) return QStringLiteral("n%1\u00e9").arg(next++);
  // Spread the values past the device's word range and below zero as well.
  const int value = next++;
  // Every third counter value turns negative and the rest are multiplied by 997: 1 gives 997, 2
  // gives 1994, 3 gives -3, and 66 gives -66.
  return value % 3 == 0 ? -value : value * 997;
}

// Path steps that parse as integers index arrays and the others are object keys. For example,
// {"outputs","4","bands","7","q"} reaches field q of band 7 of output 4. An undefined value
// removes the last key instead of storing anything there.
void SetPath(QJsonObject& root, const QStringList& path, const QJsonValue& value) {
  // Rebuilds the chain of copies down to the leaf (QJson values are copies).
  std::function<QJsonValue(const QJsonValue&, int)> rebuild = [&](const QJsonValue& node, int i) {
    // Past the last step the new value replaces whatever leaf stood here.
    if (i == path.size()) return value;
    bool isIndex = false;
    const int index = path[i].toInt(&isIndex);
    if (isIndex) {
      QJsonArray a = node.toArray();
      // The index must lie inside the existing array, because SetPath only edits and never
      // appends.
      a[index] = rebuild(a[index], i + 1);
      return QJsonValue(a);
    }
    QJsonObject o = node.toObject();
    // Removing the key, rather than storing Undefined, gives the document a truly absent key,
    // which is what the "missing" cases need.
    if (i + 1 == path.size() && value.isUndefined()) {
      o.remove(path[i]);
    } else {
      o[path[i]] = rebuild(o[path[i]], i + 1);
    }
    return QJsonValue(o);
  };
  // The rebuilt copy replaces the caller's root, since the edits above changed only copies.
  root = rebuild(root, 0).toObject();
}

// Every leaf where two documents differ, by path ("outputs[3].mix[18]"), with its value in `b`;
// a leaf present on one side only counts too.
using Leaves = std::map<QString, QJsonValue>;
// Equal subtrees return at once. Objects are walked over the union of their keys, so a key on one
// side only is recorded with an undefined value. Arrays of equal size are walked element by
// element. Any other difference, such as a changed type or length, is one leaf holding b's whole
// value.
void DifferingLeaves(const QJsonValue& a, const QJsonValue& b, const QString& path, Leaves& out) {
  if (a == b) return;
  if (a.isObject() && b.isObject()) {
    const QJsonObject oa = a.toObject();
    const QJsonObject ob = b.toObject();
    QStringList keys = oa.keys() + ob.keys();
    keys.removeDuplicates();
    for (const QString& k : keys) {
      // Top-level keys take no leading dot, so the paths read like "outputs[3].mix[18]".
      DifferingLeaves(oa.value(k), ob.value(k), path.isEmpty() ? k : path + '.' + k, out);
    }
  } else if (a.isArray() && b.isArray() && a.toArray().size() == b.toArray().size()) {
    const QJsonArray aa = a.toArray();
    const QJsonArray ab = b.toArray();
    for (int i = 0; i < aa.size(); ++i) {
      DifferingLeaves(aa[i], ab[i], path + QStringLiteral("[%1]").arg(i), out);
    }
  } else {
    out[path] = b;
  }
}

// The map is ordered, so the returned paths come out sorted and compare stably with an expected
// list.
QStringList Paths(const Leaves& leaves) {
  QStringList paths;
  for (const auto& leaf : leaves) paths.append(leaf.first);
  return paths;
}

TEST(StateJson, LayoutOfTheInitialState) {
  const QJsonObject j = StateToJson(EditorState());
  EXPECT_EQ(SortedKeys(j), Sorted({"outputs", "mic", "echo", "reverb", "inputs",
                                   "autoModeSwitching", "ganging", "lock", "presetNames"}));

  const QJsonArray outputs = j["outputs"].toArray();
  // Twelve outputs, each with twelve bands; the mic, echo and reverb carry 11, 3 and their own
  // band counts below.
  ASSERT_EQ(outputs.size(), 12);
  const QJsonObject out = outputs[0].toObject();
  EXPECT_EQ(SortedKeys(out),
            Sorted({"bands", "volume", "delay", "phase", "mute", "hpf", "lpf", "mix"}));
  ASSERT_EQ(out["bands"].toArray().size(), 12);
  // The defaults of band 1 of output 0, checked field by field.
  EXPECT_EQ(out["bands"].toArray()[1].toObject(),
            (QJsonObject{{"enable", 1}, {"type", 0}, {"q", 38}, {"freq", 152}, {"gain", 120}}));
  EXPECT_EQ(out["hpf"].toObject(), (QJsonObject{{"type", 0}, {"freq", 10}}));
  EXPECT_EQ(out["lpf"].toObject(), (QJsonObject{{"type", 0}, {"freq", 760}}));
  EXPECT_EQ(out["volume"].toInt(), 1000);
  EXPECT_EQ(out["delay"].toInt(), 1);
  // Nineteen mix gains, indices 0 to 18; the next test shows kMixAux8 at the last one.
  EXPECT_EQ(out["mix"].toArray().size(), 19);

  const QJsonObject mic = j["mic"].toObject();
  EXPECT_EQ(SortedKeys(mic),
            Sorted({"bands", "hpf", "lpf", "feedback", "noiseGate", "effectVolume", "phase"}));
  EXPECT_EQ(mic["bands"].toArray().size(), 11);
  EXPECT_EQ(mic["noiseGate"].toInt(), 40);

  const QJsonObject echo = j["echo"].toObject();
  EXPECT_EQ(SortedKeys(echo),
            Sorted({"bands", "hpf", "lpf", "leftPredelayGain", "leftPredelayTime", "leftEchoGain",
                    "leftEchoTime", "leftEchoRepeat", "rightPredelayGain", "rightPredelayTime",
                    "rightEchoGain", "rightEchoTime", "rightEchoRepeat"}));
  EXPECT_EQ(echo["bands"].toArray().size(), 3);
  EXPECT_EQ(echo["rightPredelayTime"].toInt(), 360);

  const QJsonObject reverb = j["reverb"].toObject();
  EXPECT_EQ(
      SortedKeys(reverb),
      Sorted({"bands", "hpf", "lpf", "leftPredelayTime", "rightPredelayTime", "leftPredelayGain",
              "rightPredelayGain", "decay", "colour", "damping", "earlyDiffuser", "decayDiffuser",
              "earlyDiffuser2", "decayDiffuser2", "directLevel", "wetLevel"}));
  EXPECT_EQ(reverb["decayDiffuser2"].toInt(), 105);

  const QJsonObject inputs = j["inputs"].toObject();
  EXPECT_EQ(SortedKeys(inputs), Sorted({"levels", "mutes", "phases", "source", "digitalInput"}));
  EXPECT_EQ(inputs["levels"].toArray(), (QJsonArray{880, 880, 880, 880, 880}));
  EXPECT_EQ(inputs["phases"].toArray(), (QJsonArray{0, 0, 0, 0, 0}));

  // Each channel alone in its own gang: row r holds bit r.
  const QJsonObject ganging = j["ganging"].toObject();
  EXPECT_EQ(SortedKeys(ganging), Sorted({"enabled", "rows"}));
  // With no ganging each row holds only its own channel's bit: row r is 1 << r, so row 11 is 2048.
  EXPECT_EQ(ganging["rows"].toArray(),
            (QJsonArray{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048}));

  EXPECT_EQ(j["lock"].toObject(), (QJsonObject{{"state", 0}, {"word", 0}}));
  EXPECT_EQ(j["presetNames"].toArray(), (QJsonArray{"", "", "", "", "", "", "", ""}));
}

TEST(StateJson, ValuesSitWhereTheRecordsHoldThem) {
  EditorState s;
  s.outputs[3].mix[kMixFL] = 41;
  s.outputs[3].mix[kMixAux8] = 42;
  s.outputs[3].bands[11].gain = 65535;
  s.inputGain.level[kSourceMusic] = 1060;
  s.inputGain.phase[kSourceBluetooth] = 1;
  s.mic.phase = 1;
  s.ganging.cells[4][9] = 1;
  s.autoModeSwitching = 1;
  SetPresetName(s.presetNames[2], "Caf\xE9 \xB5");

  const QJsonObject j = StateToJson(s);
  const QJsonObject out = j["outputs"].toArray()[3].toObject();
  EXPECT_EQ(out["mix"].toArray()[0].toInt(), 41);
  EXPECT_EQ(out["mix"].toArray()[18].toInt(), 42);
  EXPECT_EQ(out["bands"].toArray()[11].toObject()["gain"].toInt(), 65535);
  EXPECT_EQ(j["inputs"].toObject()["levels"].toArray()[4].toInt(), 1060);
  // The phase of kSourceBluetooth lands at index 2, just as the level of kSourceMusic landed at
  // index 4 above.
  EXPECT_EQ(j["inputs"].toObject()["phases"].toArray(), (QJsonArray{0, 0, 1, 0, 0}));
  EXPECT_EQ(j["mic"].toObject()["phase"].toInt(), 1);
  // Setting cell [4][9] adds bit 9 to the row's own bit 4: 16 | 512 = 528.
  EXPECT_EQ(j["ganging"].toObject()["rows"].toArray()[4].toInt(), (1 << 4) | (1 << 9));
  EXPECT_EQ(j["autoModeSwitching"].toInt(), 1);
  EXPECT_EQ(j["presetNames"].toArray()[2].toString(), QStringLiteral("Caf\u00e9 \u00b5"));
}

// The echo and reverb keys name the record fields users know them by, independent of the
// map's index order.
TEST(StateJson, EffectParametersSitUnderTheirOwnKeys) {
  struct Case {
    const char* section;
    const char* key;
    // Gives each case a way to reach its field in a fresh state, so one loop can set every field
    // alike.
    std::function<int32_t&(EditorState&)> field;
  };
  const Case cases[] = {
      {"echo", "leftEchoGain", [](EditorState& s) -> int32_t& { return s.echo.leftEchoGain; }},
      {"echo", "leftEchoTime", [](EditorState& s) -> int32_t& { return s.echo.leftEchoTime; }},
      {"echo", "leftEchoRepeat", [](EditorState& s) -> int32_t& { return s.echo.leftEchoRepeat; }},
      {"echo", "rightEchoGain", [](EditorState& s) -> int32_t& { return s.echo.rightEchoGain; }},
      {"echo", "rightEchoTime", [](EditorState& s) -> int32_t& { return s.echo.rightEchoTime; }},
      {"echo", "rightEchoRepeat",
       [](EditorState& s) -> int32_t& { return s.echo.rightEchoRepeat; }},
      {"echo", "leftPredelayGain",
       [](EditorState& s) -> int32_t& { return s.echo.leftPredelayGain; }},
      {"echo", "leftPredelayTime",
       [](EditorState& s) -> int32_t& { return s.echo.leftPredelayTime; }},
      {"echo", "rightPredelayGain",
       [](EditorState& s) -> int32_t& { return s.echo.rightPredelayGain; }},
      {"echo", "rightPredelayTime",
       [](EditorState& s) -> int32_t& { return s.echo.rightPredelayTime; }},
      {"reverb", "directLevel", [](EditorState& s) -> int32_t& { return s.reverb.directLevel; }},
      {"reverb", "wetLevel", [](EditorState& s) -> int32_t& { return s.reverb.wetLevel; }},
      {"reverb", "leftPredelayGain",
       [](EditorState& s) -> int32_t& { return s.reverb.leftPredelayGain; }},
      {"reverb", "leftPredelayTime",
       [](EditorState& s) -> int32_t& { return s.reverb.leftPredelayTime; }},
      {"reverb", "rightPredelayGain",
       [](EditorState& s) -> int32_t& { return s.reverb.rightPredelayGain; }},
      {"reverb", "rightPredelayTime",
       [](EditorState& s) -> int32_t& { return s.reverb.rightPredelayTime; }},
      {"reverb", "decay", [](EditorState& s) -> int32_t& { return s.reverb.decay; }},
      {"reverb", "colour", [](EditorState& s) -> int32_t& { return s.reverb.colour; }},
      {"reverb", "damping", [](EditorState& s) -> int32_t& { return s.reverb.damping; }},
      {"reverb", "earlyDiffuser",
       [](EditorState& s) -> int32_t& { return s.reverb.earlyDiffuser; }},
      {"reverb", "decayDiffuser",
       [](EditorState& s) -> int32_t& { return s.reverb.decayDiffuser; }},
      {"reverb", "earlyDiffuser2",
       [](EditorState& s) -> int32_t& { return s.reverb.earlyDiffuser2; }},
      {"reverb", "decayDiffuser2",
       [](EditorState& s) -> int32_t& { return s.reverb.decayDiffuser2; }},
  };
  const QJsonObject fresh = StateToJson(EditorState());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "." + c.key);
    EditorState s;
    // 4321 differs from every initial value, so exactly one leaf must change, at "section.key".
    c.field(s) = 4321;
    Leaves changed;
    DifferingLeaves(fresh, StateToJson(s), QString(), changed);
    EXPECT_EQ(Paths(changed), QStringList{QStringLiteral("%1.%2").arg(c.section, c.key)});
  }
}

// What only the effect file keeps is no parameter and stays out of the document.
TEST(StateJson, EffectFileOnlyFieldsStayOut) {
  EditorState s;
  s.outputs[2].mixFirstGroupSpare = 7;
  s.outputs[5].inputFlags[3] = 1;
  s.outputs[5].inputFlags2[9] = 1;
  // These fields are set away from their defaults, yet the document must not change at all.
  EXPECT_EQ(StateToJson(s), StateToJson(EditorState()));
}

// Each field of each parameter of the map owns one value of the document: changing a parameter
// changes one value per field, holding that field's new value, and no two fields share one.
TEST(StateJson, EveryParameterFieldOwnsOneJsonValue) {
  const QJsonObject freshJson = StateToJson(EditorState());
  // Records, for each JSON path, the first parameter field that changed it. A second field
  // claiming the same path fails the emplace and is reported.
  std::map<QString, std::string> owner;
  for (const ParamRef& ref : AllParams()) {
    SCOPED_TRACE(ParamName(ref));
    EditorState s;
    ParamValue v;
    // Negative values are no field's initial value and tell the fields apart.
    for (int f = 0; f < FieldCount(ref.param); ++f) v.f[f] = -1000 - f;
    // A gang row is twelve channel bits: all channels but its own.
    if (ref.param == Param::GangRow) v.f[0] = 0xFFF ^ (1 << ref.a);
    ASSERT_TRUE(SetParam(s, ref, v));
    Leaves changed;
    DifferingLeaves(freshJson, StateToJson(s), QString(), changed);
    // One changed leaf per field: fewer would mean a field is lost, and more would mean it spills
    // into other leaves.
    EXPECT_EQ(static_cast<int>(changed.size()), FieldCount(ref.param))
        << Paths(changed).join(' ').toStdString();
    for (int f = 0; f < FieldCount(ref.param); ++f) {
      const std::string what = ParamName(ref) + " " + FieldName(ref.param, f);
      int holders = 0;
      for (const auto& [path, value] : changed) {
        // Only leaves holding this field's own value are counted as its holders.
        if (value != QJsonValue(v.f[f])) continue;
        ++holders;
        const auto [it, own] = owner.emplace(path, what);
        EXPECT_TRUE(own) << path.toStdString() << " is " << what << " and " << it->second;
      }
      EXPECT_EQ(holders, 1) << what;
    }
  }
}

// Every parameter reads back with its own value, all set at once to values no other shares.
TEST(StateJson, EveryParameterSurvivesARoundTrip) {
  EditorState s;
  // Counting up from 5000 gives every field in the whole map its own value at once, so any swap
  // between two fields shows in the comparison.
  int next = 5000;
  for (const ParamRef& ref : AllParams()) {
    ParamValue v;
    for (int f = 0; f < FieldCount(ref.param); ++f) v.f[f] = next++;
    // A gang row is twelve channel bits: all channels but its own.
    if (ref.param == Param::GangRow) v.f[0] = 0xFFF ^ (1 << ref.a);
    ASSERT_TRUE(SetParam(s, ref, v));
  }
  QString error;
  const auto back = StateFromJson(StateToJson(s), &error);
  ASSERT_TRUE(back.has_value()) << error.toStdString();
  for (const ParamRef& ref : AllParams()) {
    // Comparing parameter by parameter names the first one that fails, before the whole-state
    // comparison below.
    EXPECT_EQ(GetParam(*back, ref), GetParam(s, ref)) << ParamName(ref);
  }
  EXPECT_EQ(*back, s);
}

// Every value has its own field: renumber all leaves, read, write, and nothing
// may be lost, merged or defaulted on the way.
TEST(StateJson, RoundTripKeepsEveryValue) {
  int next = 1;
  QJsonObject numbered = Renumber(StateToJson(EditorState()), next).toObject();
  // Gang rows hold twelve channel bits; give them distinct values among those.
  QJsonArray rows;
  // Renumbered values would fall outside twelve bits or below zero, which the reader rejects for
  // gang rows. Instead row r gets 0xFFF ^ (1 << r), so row 0 is 4094 and row 11 is 2047.
  for (int r = 0; r < 12; ++r) rows.append(0xFFF ^ (1 << r));
  SetPath(numbered, {"ganging", "rows"}, rows);
  const auto state = StateFromJson(numbered);
  ASSERT_TRUE(state.has_value());
  // The rebuilt document must equal the renumbered one leaf for leaf, so nothing was dropped,
  // merged or defaulted.
  EXPECT_EQ(StateToJson(*state), numbered);

  // Through text as the command line stores it.
  const QByteArray text = QJsonDocument(StateToJson(*state)).toJson();
  // The second pass goes through serialised JSON text and parses it back, testing the same round
  // trip on text.
  const auto again = StateFromJson(QJsonDocument::fromJson(text).object());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *state);
}

TEST(StateJson, NamesDecodeUpToTheFirstZero) {
  EditorState s;
  // Bytes after the first zero are not part of the name, even though C and D follow it.
  s.presetNames[5] = {'A', 'B', 0, 'C', 'D'};
  EXPECT_EQ(StateToJson(s)["presetNames"].toArray()[5].toString(), QStringLiteral("AB"));
}

// Each case damages an otherwise valid document. errorStart is the path, with its colon, that the
// error message must begin with.
struct BadCase {
  const char* what;
  std::function<void(QJsonObject&)> spoil;
  const char* errorStart;
};

TEST(StateJson, RejectsMalformedInputNamingThePlace) {
  // Passing this undefined value to SetPath removes the key, which makes the document lack it.
  const QJsonValue missing = QJsonValue(QJsonValue::Undefined);
  const BadCase cases[] = {
      {"missing top key", [&](QJsonObject& j) { SetPath(j, {"lock"}, missing); }, "lock:"},
      {"missing band field",
       [&](QJsonObject& j) {
         SetPath(j, {"outputs", "4", "bands", "7", "q"}, missing);
       },
       "outputs[4].bands[7].q:"},
      {"fraction",
       [](QJsonObject& j) {
         // A fractional number is rejected even where an integer of the same size would be
         // accepted.
         SetPath(j, {"mic", "noiseGate"}, 40.5);
       },
       "mic.noiseGate:"},
      {"string for a number",
       [](QJsonObject& j) {
         SetPath(j, {"echo", "leftEchoGain"}, QStringLiteral("90"));
       },
       "echo.leftEchoGain:"},
      {"beyond 32 bits",
       [](QJsonObject& j) {
         // This value is 2 to the 32nd, one past the largest unsigned 32-bit number.
         SetPath(j, {"reverb", "decay"}, 4294967296.0);
       },
       "reverb.decay:"},
      {"short mix",
       [](QJsonObject& j) {
         SetPath(j, {"outputs", "0", "mix"}, QJsonArray{100, 100});
       },
       "outputs[0].mix:"},
      {"eleven outputs",
       [](QJsonObject& j) {
         QJsonArray a = j["outputs"].toArray();
         a.removeLast();
         j["outputs"] = a;
       },
       "outputs:"},
      {"gang row not a number",
       [](QJsonObject& j) {
         SetPath(j, {"ganging", "rows", "11"}, true);
       },
       "ganging.rows[11]:"},
      {"gang row beyond twelve channels",
       [](QJsonObject& j) {
         // 4096 is 1 << 12, the first value that uses a bit beyond the twelve channels.
         SetPath(j, {"ganging", "rows", "3"}, 4096);
       },
       "ganging.rows[3]:"},
      {"negative gang row",
       [](QJsonObject& j) {
         SetPath(j, {"ganging", "rows", "0"}, -1);
       },
       "ganging.rows[0]:"},
      {"eleven gang rows",
       [](QJsonObject& j) {
         QJsonArray a = j["ganging"].toObject()["rows"].toArray();
         a.removeLast();
         SetPath(j, {"ganging", "rows"}, a);
       },
       "ganging.rows:"},
      {"missing section", [&](QJsonObject& j) { SetPath(j, {"reverb"}, missing); }, "reverb:"},
      {"output not an object",
       [](QJsonObject& j) {
         SetPath(j, {"outputs", "5"}, 3);
       },
       "outputs[5]:"},
      {"bad gain of the second mix group",
       [](QJsonObject& j) {
         SetPath(j, {"outputs", "2", "mix", "18"}, QStringLiteral("100"));
       },
       "outputs[2].mix[18]:"},
      {"missing effect parameter",
       [&](QJsonObject& j) {
         SetPath(j, {"reverb", "earlyDiffuser2"}, missing);
       },
       "reverb.earlyDiffuser2:"},
      {"missing mic phase",
       [&](QJsonObject& j) {
         SetPath(j, {"mic", "phase"}, missing);
       },
       "mic.phase:"},
      {"short source phases",
       [](QJsonObject& j) {
         SetPath(j, {"inputs", "phases"}, QJsonArray{0});
       },
       "inputs.phases:"},
      {"missing top-level value",
       [&](QJsonObject& j) { SetPath(j, {"autoModeSwitching"}, missing); }, "autoModeSwitching:"},
      {"bad level",
       [](QJsonObject& j) {
         // A null JSON value, which is neither missing nor a number.
         SetPath(j, {"inputs", "levels", "4"}, QJsonValue());
       },
       "inputs.levels[4]:"},
      {"filter not an object",
       [](QJsonObject& j) {
         SetPath(j, {"echo", "lpf"}, 3);
       },
       "echo.lpf:"},
      {"name too long",
       [](QJsonObject& j) {
         // Seventeen characters, one more than a name can hold.
         SetPath(j, {"presetNames", "3"}, QStringLiteral("ABCDEFGHIJKLMNOPQ"));
       },
       "presetNames[3]:"},
      {"name outside Latin-1",
       [](QJsonObject& j) {
         SetPath(j, {"presetNames", "0"}, QStringLiteral("K\u4e2d"));
       },
       "presetNames[0]:"},
      {"name with a zero",
       [](QJsonObject& j) {
         // A string made of a single U+0000 character, which would end the name early in its byte
         // form.
         SetPath(j, {"presetNames", "0"}, QString(QChar(0)));
       },
       "presetNames[0]:"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh valid document, so only its own damage can cause the
    // rejection.
    QJsonObject j = StateToJson(EditorState());
    c.spoil(j);
    QString error;
    EXPECT_FALSE(StateFromJson(j, &error).has_value());
    EXPECT_TRUE(error.startsWith(QLatin1String(c.errorStart))) << error.toStdString();
  }
}

TEST(StateJson, AcceptsSixteenLatin1CharactersAndOutOfRangeCodes) {
  QJsonObject j = StateToJson(EditorState());
  // Sixteen characters, the most a name holds, starting with two non-ASCII Latin-1 characters.
  SetPath(j, {"presetNames", "7"}, QStringLiteral("\u00ff\u00e9CDEFGHIJKLMNOP"));
  SetPath(j, {"outputs", "11", "bands", "0", "type"}, 99);
  // The reader accepts a band type of 99 and a source of -1 and stores them unchanged, even though
  // they fall outside the codes it normally uses.
  SetPath(j, {"inputs", "source"}, -1);
  const auto s = StateFromJson(j);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->presetNames[7][0], 0xFF);
  EXPECT_EQ(s->presetNames[7][1], 0xE9);
  // Byte 16 stays zero after a full sixteen-character name, so the record keeps room for a
  // terminating zero.
  EXPECT_EQ(s->presetNames[7][16], 0);
  EXPECT_EQ(s->outputs[11].bands[0].type, 99);
  EXPECT_EQ(s->inputGain.sourceChoice, -1);
}

}  // namespace
}  // namespace vemora
