/*
 * Tests how StateToJson writes an EditorState as a JSON tree and how StateFromJson reads it back
 * into an optional state. On failure, StateFromJson fills an error string that starts with the
 * dotted and indexed path of the bad field. The first two tests fix the key layout and where
 * single record fields land. The round-trip test renumbers every leaf, so a field that is lost,
 * merged or defaulted shows up as a mismatch. SetPath spoils one nested field in a copy, and the
 * rejection table checks that each error names that field.
 */
#include "link/state_json.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <functional>

namespace vemora {
namespace {

// Key sets are compared sorted, so a test's expected list may be written in any order.
QStringList SortedKeys(const QJsonObject& o) {
  QStringList keys = o.keys();
  keys.sort();
  return keys;
}

// Sorts the literal expected list the same way, so both sides of a key comparison share one order.
QStringList Sorted(QStringList keys) {
  keys.sort();
  return keys;
}

// Gives every number in the tree its own value and every string its own text.
QJsonValue Renumber(const QJsonValue& v, int& next) {
  // Walks the tree depth first and replaces each leaf. `next` is shared by reference across the
  // whole walk, so no two leaves get the same number. Objects and arrays are copied, rebuilt and
  // returned, because QJson containers are values.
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
  // A string becomes "n" plus its number and a trailing é: with next = 12 it gives "n12é". That
  // keeps each name distinct, within 16 characters and holding one non-ASCII Latin-1 character.
  if (v.isString()) return QStringLiteral("n%1\u00e9").arg(next++);
  // Spread the values past the device's word range and below zero as well.
  const int value = next++;
  // Every third number is negated and the others are multiplied by 997. For example 3 gives -3, 4
  // gives 3988, and 70 gives 69790, which is above 65535.
  return value % 3 == 0 ? -value : value * 997;
}

TEST(StateJson, LayoutOfTheInitialState) {
  const QJsonObject j = StateToJson(EditorState());
  EXPECT_EQ(SortedKeys(j), Sorted({"outputs", "mic", "echo", "reverb", "inputs",
                                   "autoModeSwitching", "ganging", "lock", "presetNames"}));

  const QJsonArray outputs = j["outputs"].toArray();
  // ASSERT stops the test here, so outputs[0] and table[2] below are never read from a short
  // array.
  ASSERT_EQ(outputs.size(), 12);
  const QJsonObject out = outputs[0].toObject();
  EXPECT_EQ(SortedKeys(out),
            Sorted({"bands", "volume", "delay", "phase", "mute", "hpf", "lpf", "mix"}));
  ASSERT_EQ(out["bands"].toArray().size(), 12);
  // Band 1 is compared as a whole object, so an extra or missing band field fails here as well as
  // a wrong default.
  EXPECT_EQ(out["bands"].toArray()[1].toObject(),
            (QJsonObject{{"enable", 1}, {"type", 0}, {"q", 38}, {"freq", 152}, {"gain", 120}}));
  EXPECT_EQ(out["hpf"].toObject(), (QJsonObject{{"type", 0}, {"freq", 10}}));
  EXPECT_EQ(out["lpf"].toObject(), (QJsonObject{{"type", 0}, {"freq", 760}}));
  EXPECT_EQ(out["volume"].toInt(), 1000);
  EXPECT_EQ(out["delay"].toInt(), 1);
  // Nineteen mix entries. The next test finds kMixFL at index 0 and kMixAux8 at index 18.
  EXPECT_EQ(out["mix"].toArray().size(), 19);

  const QJsonObject mic = j["mic"].toObject();
  EXPECT_EQ(SortedKeys(mic),
            Sorted({"bands", "hpf", "lpf", "feedback", "noiseGate", "effectVolume"}));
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
  EXPECT_EQ(SortedKeys(inputs), Sorted({"levels", "mutes", "source", "digitalInput"}));
  // Five input levels. The next test shows kSourceMusic at index 4.
  EXPECT_EQ(inputs["levels"].toArray(), (QJsonArray{880, 880, 880, 880, 880}));

  const QJsonObject ganging = j["ganging"].toObject();
  EXPECT_EQ(SortedKeys(ganging), Sorted({"enabled", "table"}));
  const QJsonArray table = ganging["table"].toArray();
  ASSERT_EQ(table.size(), 12);
  // Row 2 has its only 1 in column 2 in the initial state.
  EXPECT_EQ(table[2].toArray(), (QJsonArray{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  EXPECT_EQ(j["lock"].toObject(), (QJsonObject{{"state", 0}, {"word", 0}}));
  // Eight preset names, all empty in a fresh state.
  EXPECT_EQ(j["presetNames"].toArray(), (QJsonArray{"", "", "", "", "", "", "", ""}));
}

TEST(StateJson, ValuesSitWhereTheRecordsHoldThem) {
  EditorState s;
  // Writes distinct values at both ends of the mix array, so the checks below prove which JSON
  // index each enum maps to.
  s.outputs[3].mix[kMixFL] = 41;
  s.outputs[3].mix[kMixAux8] = 42;
  // 65535 must come out unchanged, so band gain is written without clamping.
  s.outputs[3].bands[11].gain = 65535;
  s.inputGain.level[kSourceMusic] = 1060;
  s.ganging.cells[4][9] = 1;
  s.autoModeSwitching = 1;
  // The name is set from the Latin-1 bytes 0xE9 and 0xB5. It must come out as the Unicode
  // characters é and µ.
  SetPresetName(s.presetNames[2], "Caf\xE9 \xB5");

  const QJsonObject j = StateToJson(s);
  const QJsonObject out = j["outputs"].toArray()[3].toObject();
  EXPECT_EQ(out["mix"].toArray()[0].toInt(), 41);
  EXPECT_EQ(out["mix"].toArray()[18].toInt(), 42);
  EXPECT_EQ(out["bands"].toArray()[11].toObject()["gain"].toInt(), 65535);
  EXPECT_EQ(j["inputs"].toObject()["levels"].toArray()[4].toInt(), 1060);
  EXPECT_EQ(j["ganging"].toObject()["table"].toArray()[4].toArray()[9].toInt(), 1);
  EXPECT_EQ(j["autoModeSwitching"].toInt(), 1);
  EXPECT_EQ(j["presetNames"].toArray()[2].toString(), QStringLiteral("Caf\u00e9 \u00b5"));
}

// Every value has its own field: renumber all leaves, read, write, and nothing
// may be lost, merged or defaulted on the way.
TEST(StateJson, RoundTripKeepsEveryValue) {
  int next = 1;
  // Renumbering the initial state's JSON makes every leaf distinct. If two fields were read into
  // one slot, or one were left at its default, the re-written JSON would differ from `numbered`.
  const QJsonObject numbered = Renumber(StateToJson(EditorState()), next).toObject();
  const auto state = StateFromJson(numbered);
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(StateToJson(*state), numbered);

  // Through text as the command line stores it.
  const QByteArray text = QJsonDocument(StateToJson(*state)).toJson();
  // The second pass goes through serialized text and QJsonDocument parsing. It compares whole
  // EditorState values, so it also relies on EditorState equality.
  const auto again = StateFromJson(QJsonDocument::fromJson(text).object());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *state);
}

TEST(StateJson, NamesDecodeUpToTheFirstZero) {
  EditorState s;
  // Bytes after the first zero are ignored: 'A','B',0,'C','D' is written as "AB".
  s.presetNames[5] = {'A', 'B', 0, 'C', 'D'};
  EXPECT_EQ(StateToJson(s)["presetNames"].toArray()[5].toString(), QStringLiteral("AB"));
}

// One spoiling edit per case, with the start of the expected error: the field path followed by a
// colon.
struct BadCase {
  const char* what;
  std::function<void(QJsonObject&)> spoil;
  const char* errorStart;
};

// Path elements that parse as integers index arrays, and all others are object keys. Passing an
// Undefined value removes the last key instead of storing it.
void SetPath(QJsonObject& root, const QStringList& path, const QJsonValue& value) {
  // Rebuilds the chain of copies down to the leaf (QJson values are copies).
  std::function<QJsonValue(const QJsonValue&, int)> rebuild = [&](const QJsonValue& node, int i) {
    if (i == path.size()) return value;
    bool isIndex = false;
    const int index = path[i].toInt(&isIndex);
    // "4" in {"outputs", "4", ...} selects outputs[4]. An index past the end of the array would
    // need the array to grow.
    if (isIndex) {
      QJsonArray a = node.toArray();
      a[index] = rebuild(a[index], i + 1);
      return QJsonValue(a);
    }
    QJsonObject o = node.toObject();
    // Removal applies only to the final path element. Undefined at a deeper level is never stored,
    // because the object branch removes the key first.
    if (i + 1 == path.size() && value.isUndefined()) {
      o.remove(path[i]);
    } else {
      o[path[i]] = rebuild(o[path[i]], i + 1);
    }
    return QJsonValue(o);
  };
  root = rebuild(root, 0).toObject();
}

TEST(StateJson, RejectsMalformedInputNamingThePlace) {
  // An Undefined value, which SetPath turns into a removed key.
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
         // 4294967296 is 2^32. It has no fraction but does not fit in 32 bits, so it must be
         // refused for that reason alone.
         SetPath(j, {"reverb", "decay"}, 4294967296.0);
       },
       "reverb.decay:"},
      {"short mix",
       [](QJsonObject& j) {
         // Two entries where the reader needs nineteen.
         SetPath(j, {"outputs", "0", "mix"}, QJsonArray{100, 100});
       },
       "outputs[0].mix:"},
      {"eleven outputs",
       [](QJsonObject& j) {
         // Leaves eleven outputs where twelve are required.
         QJsonArray a = j["outputs"].toArray();
         a.removeLast();
         j["outputs"] = a;
       },
       "outputs:"},
      {"bad table cell",
       [](QJsonObject& j) {
         // A boolean where a table cell must be a number.
         SetPath(j, {"ganging", "table", "11", "3"}, true);
       },
       "ganging.table[11][3]:"},
      {"short table row",
       [](QJsonObject& j) {
         SetPath(j, {"ganging", "table", "2"}, QJsonArray{1});
       },
       "ganging.table[2]:"},
      {"bad level",
       [](QJsonObject& j) {
         // QJsonValue() is Null, which differs from the removed key in the first case.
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
         // Seventeen characters, one more than the sixteen the next test accepts.
         SetPath(j, {"presetNames", "3"}, QStringLiteral("ABCDEFGHIJKLMNOPQ"));
       },
       "presetNames[3]:"},
      {"name outside Latin-1",
       [](QJsonObject& j) {
         // U+4E2D lies outside Latin-1, so the name cannot be stored as single bytes.
         SetPath(j, {"presetNames", "0"}, QStringLiteral("K\u4e2d"));
       },
       "presetNames[0]:"},
      {"name with a zero",
       [](QJsonObject& j) {
         // A name holding a zero character is refused.
         SetPath(j, {"presetNames", "0"}, QString(QChar(0)));
       },
       "presetNames[0]:"},
  };
  // Each case starts from a fresh initial-state JSON, so exactly one field is wrong.
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    QJsonObject j = StateToJson(EditorState());
    c.spoil(j);
    QString error;
    EXPECT_FALSE(StateFromJson(j, &error).has_value());
    // Only the start is compared, so the wording after the path may change.
    EXPECT_TRUE(error.startsWith(QLatin1String(c.errorStart))) << error.toStdString();
  }
}

TEST(StateJson, AcceptsSixteenLatin1CharactersAndOutOfRangeCodes) {
  QJsonObject j = StateToJson(EditorState());
  // Sixteen characters, the first two above 0x7F, which is the longest accepted name.
  SetPath(j, {"presetNames", "7"}, QStringLiteral("\u00ff\u00e9CDEFGHIJKLMNOP"));
  // Out-of-range codes such as type 99 and source -1 are read and kept as given.
  SetPath(j, {"outputs", "11", "bands", "0", "type"}, 99);
  SetPath(j, {"inputs", "source"}, -1);
  const auto s = StateFromJson(j);
  ASSERT_TRUE(s.has_value());
  // Each character is stored as one byte: ÿ becomes 0xFF and é becomes 0xE9.
  EXPECT_EQ(s->presetNames[7][0], 0xFF);
  EXPECT_EQ(s->presetNames[7][1], 0xE9);
  // Index 16 holds a zero after the sixteen characters, so the stored name has room for a
  // terminator.
  EXPECT_EQ(s->presetNames[7][16], 0);
  EXPECT_EQ(s->outputs[11].bands[0].type, 99);
  EXPECT_EQ(s->inputGain.sourceChoice, -1);
}

}  // namespace
}  // namespace vemora
