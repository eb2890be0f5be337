/*
 * Tests the remote control layer against a simulated processor. It covers the dotted names that
 * map setup parameters to document paths, conversion between page values and stored codes, the
 * request handler with its roles, grouping, limits and event ring, the route description,
 * per-client rate limiting and the token store. RemoteApiTest connects a VirtualProcessor in
 * manual delivery to an EditorSession and a RemoteApi. Nothing queued reaches the processor until
 * Drain runs the virtual clock and pumps the replies, so command counts are only checked after
 * Drain. Each request goes through RemoteApi::Handle with an explicit role.
 */
#include "remote/remote_api.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <set>
#include <string>

#include "presets/state_json.h"
#include "remote/access_tokens.h"
#include "remote/param_names.h"
#include "remote/rate_limit.h"
#include "simulator/virtual_processor.h"

namespace vemora {
namespace {

// The value at a name's path in the setup document: names are those paths.
QJsonValue AtPath(const QJsonObject& doc, const std::string& name) {
  QJsonValue v = doc;
  // Walks one dotted part at a time. A part that parses as an integer indexes an array and any
  // other part is an object key, so "outputs.4.volume" reads doc["outputs"][4]["volume"].
  for (const QString& part : QString::fromStdString(name).split('.')) {
    bool isIndex = false;
    const int i = part.toInt(&isIndex);
    // A missing key or an index past the end gives an undefined QJsonValue rather than failing, so
    // a wrong name shows up as a mismatch in the caller's comparison.
    v = isIndex ? v.toArray().at(i) : v.toObject().value(part);
  }
  return v;
}

TEST(RemoteNames, EachNameIsItsPathInTheSetupDocumentAndFindsItself) {
  EditorState state;
  // Distinct codes everywhere, so a name pointing at a neighbour shows.
  int code = 1;
  // Each field of each parameter gets the next code, so no two fields anywhere share a value. A
  // name that resolves to a neighbouring parameter or field therefore cannot compare equal by
  // chance.
  for (const ParamRef& ref : AllParams()) {
    ParamValue v;
    for (int f = 0; f < FieldCount(ref.param); ++f) v.f[f] = code++;
    SetParam(state, ref, v);
  }
  // The document is built from the same state, so each name's path must hold exactly the page
  // value RemoteValue derives for that parameter.
  const QJsonObject doc = StateToJson(state);
  std::set<std::string> seen;
  std::set<std::pair<int, std::pair<int, int>>> covered;
  for (const RemoteName& n : RemoteNames()) {
    SCOPED_TRACE(n.name);
    // insert returns false in .second for a name already seen, which catches duplicates in the
    // table.
    EXPECT_TRUE(seen.insert(n.name).second);
    // Lookup must return this very table entry, not merely an equal one elsewhere.
    EXPECT_EQ(FindRemoteName(n.name), &n);
    EXPECT_EQ(AtPath(doc, n.name), RemoteValue(n, GetParam(state, n.ref), true));
    // Records the parameter instance, by parameter and both indices, that the name covers.
    // Matching the count against AllParams afterwards shows every parameter has a name.
    covered.insert({static_cast<int>(n.ref.param), {n.ref.a, n.ref.b}});
  }
  EXPECT_EQ(covered.size(), AllParams().size());
  // An output index of 12 and a path that stops at a channel rather than a parameter both resolve
  // to nothing.
  EXPECT_EQ(FindRemoteName("outputs.12.volume"), nullptr);
  EXPECT_EQ(FindRemoteName("outputs.4"), nullptr);
}

TEST(RemoteNames, PageUnitsConvertBothWays) {
  struct Case {
    const char* name;
    QJsonValue page;
    int field;
    int32_t code;
  };
  // Each case gives a page value and the code it must become in field `field`, and the conversion
  // is checked both ways. "outputs.0.mix.12" falls in the second mix group, which starts at gain
  // 9, so it lands in field 12 − 9 = 3, the same field "outputs.0.mix.3" uses in the first group.
  const Case cases[] = {
      {"outputs.4.volume", -12.0, 0, 880},
      {"inputs.levels.3", 0.0, 0, 1000},
      {"outputs.4.mute", true, 0, 1},
      {"outputs.4.delay", 1.0, 0, 49},
      {"outputs.0.mix.3", -6.0, 3, 94},
      {"outputs.0.mix.12", 2.0, 3, 102},  // the second group's fourth gain
      {"echo.leftEchoGain", 90.0, 0, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RemoteName* n = FindRemoteName(c.name);
    ASSERT_NE(n, nullptr);
    ParamValue v;
    QString error;
    // raw is false, so the JSON value is read as a page value and converted to a code.
    ASSERT_TRUE(ParseRemoteValue(*n, c.page, false, v, &error)) << error.toStdString();
    EXPECT_EQ(v.f[c.field], c.code);
    // Converting the code back must give the exact page value, so each of these points survives a
    // round trip without rounding.
    EXPECT_EQ(RemoteValue(*n, v, false), c.page);
  }
  // A band takes some of its fields; the others stay.
  const RemoteName* band = FindRemoteName("outputs.4.bands.2");
  ASSERT_NE(band, nullptr);
  // Only Q is preset, and the error pointer is null, which the call must accept. After parsing,
  // gain 3.0 becomes code 150 and enable becomes 1, while Q still reads 40.
  ParamValue v;
  v.f[kBandQ] = 40;
  ASSERT_TRUE(
      ParseRemoteValue(*band, QJsonObject{{"gain", 3.0}, {"enable", true}}, false, v, nullptr));
  EXPECT_EQ(v.f[kBandGain], 150);
  EXPECT_EQ(v.f[kBandEnable], 1);
  EXPECT_EQ(v.f[kBandQ], 40);
}

TEST(RemoteNames, WrongTypesAreRefusedNamingTheField) {
  struct Case {
    const char* name;
    QJsonValue value;
    bool raw;
    const char* field;
  };
  // The cases are a string for a number, a number for a boolean, a fractional value in raw mode, a
  // plain number where a band object is needed, a band field the band refuses, and an unknown band
  // key. The error must begin with the path of the offending part: the nested ".freq" path for a
  // bad frequency, but the band's own name for an unknown key.
  const Case cases[] = {
      {"outputs.4.volume", "loud", false, "outputs.4.volume"},
      {"outputs.4.mute", 1.0, false, "outputs.4.mute"},
      {"outputs.4.volume", -12.5, true, "outputs.4.volume"},
      {"outputs.4.bands.2", 3.0, false, "outputs.4.bands.2"},
      {"outputs.4.bands.2", QJsonObject{{"freq", -5.0}}, false, "outputs.4.bands.2.freq"},
      {"outputs.4.bands.2", QJsonObject{{"bogus", 1.0}}, false, "outputs.4.bands.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParamValue v;
    QString error;
    // The lookup result is dereferenced unchecked, so every case name must exist in the table.
    EXPECT_FALSE(ParseRemoteValue(*FindRemoteName(c.name), c.value, c.raw, v, &error));
    EXPECT_TRUE(error.startsWith(QLatin1String(c.field) + ':')) << error.toStdString();
  }
}

class RemoteApiTest : public ::testing::Test {
 protected:
  // Manual delivery keeps processor replies queued until PumpPending, so the connect exchange is
  // completed here before any test runs.
  RemoteApiTest() {
    processor.SetDelivery(VirtualProcessor::Delivery::kManual);
    EXPECT_EQ(session.Link().Connect(), kOpenOk);
    processor.PumpPending();
  }

  // Serialises the body to JSON bytes as a client would. Admin is the default role, so only the
  // role tests pass another.
  RemoteReply Call(const char* method, const QString& path, const QJsonObject& body = {},
                   RemoteRole role = RemoteRole::Admin) {
    RemoteRequest r;
    r.method = method;
    r.path = path;
    r.body = QJsonDocument(body).toJson();
    r.role = role;
    return api.Handle(r);
  }
  // Every setup change is a PATCH whose body holds the edits under "changes".
  RemoteReply Patch(const QJsonObject& changes, RemoteRole role = RemoteRole::Admin) {
    return Call("PATCH", "/api/v1/setup", {{"changes", changes}}, role);
  }
  // Runs the virtual clock until no timed work remains, which lets the session send its queued
  // commands, then delivers the processor's replies. Sent-command counts are only final after
  // this.
  void Drain() {
    clock.RunUntilIdle();
    processor.PumpPending();
  }

  VirtualClock clock;
  VirtualProcessor processor;
  EditorSession session{processor, clock};
  // The codec is a reference to an object the shared_ptr must not own, so the deleter does
  // nothing.
  std::shared_ptr<const PresetNameCodec> codec{&Latin1NameCodec(), [](const PresetNameCodec*) {}};
  RemoteApi api{session, codec};
};

TEST_F(RemoteApiTest, AGroupIsAppliedWholeAsOneRemoteEditAndSentOnce) {
  const uint64_t before = api.Revision();
  std::vector<RemoteEvent> events;
  QObject::connect(&api, &RemoteApi::eventReady,
                   [&](const RemoteEvent& e) { events.push_back(e); });
  // Two parameters in one PATCH: the revision rises by one, not two, and a single event carries
  // both.
  const RemoteReply r = Patch({{"outputs.4.volume", -12.0}, {"outputs.4.mute", true}});
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body["revision"].toInteger(), static_cast<qint64>(before + 1));
  Drain();
  // Each parameter's command goes out exactly once for the whole group.
  EXPECT_EQ(processor.CommandCount(OutputVolumeCode(4)), 1);
  EXPECT_EQ(processor.CommandCount(OutputMuteCode(4)), 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].origin, "remote");
  // The event reports the change twice: as the page value -12.0 in changes and as code 880 in
  // rawChanges, the pair PageUnitsConvertBothWays also checks.
  EXPECT_EQ(events[0].changes["outputs.4.volume"].toDouble(), -12.0);
  EXPECT_EQ(events[0].rawChanges["outputs.4.volume"].toInt(), 880);
  // One undo step takes the whole group back.
  EXPECT_EQ(Call("POST", "/api/v1/undo").status, 200);
  // Mute reads 0 after a single undo, so the group was recorded as one step.
  EXPECT_EQ(session.Editor().Word({Param::OutputMute, 4, 0}), 0);
}

TEST_F(RemoteApiTest, AGangedChannelTakesItsGangAlongWithoutSendingThePartnersFrames) {
  GangingTable& gang = session.State().ganging;
  gang.ResetToIdentity();
  // Column 1 is cleared in every row and then set only in row 0, so row 0 holds channels 0 and 1
  // together and channel 1 is in no other row.
  for (int r = 0; r < kGangSize; ++r) gang.cells[r][1] = 0;
  gang.cells[0][1] = 1;  // channels 1 and 2 in one row
  gang.enabled = 1;
  // Only output 0 is patched, yet the reply's changes must also list output 1 with the same gain.
  const RemoteReply r = Patch({{"outputs.0.bands.3", QJsonObject{{"gain", 4.5}}}});
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body["changes"]["outputs.1.bands.3"]["gain"].toDouble(), 4.5);
  Drain();
  // The editor's copy of channel 1 holds code 165 for gain 4.5, but only channel 0's band frame is
  // sent. This matches the processor copying ganged band edits itself, as
  // GangedChangesReachTheOtherChannelsOfTheGang shows.
  EXPECT_EQ(session.Editor().Value({Param::OutputBand, 1, 3}).f[kBandGain], 165);
  EXPECT_EQ(processor.CommandCount(OutputBandCode(0, 3)), 1);
  EXPECT_EQ(processor.CommandCount(OutputBandCode(1, 3)), 0);
}

TEST_F(RemoteApiTest, ABadMemberLeavesEverythingAsItWas) {
  // Each group pairs a valid volume with one bad member: an unknown name, a string for a boolean,
  // and a parameter outside the operator's role.
  const QJsonObject bad[] = {
      {{"outputs.4.volume", -20.0}, {"outputs.4.nothing", 1.0}},
      {{"outputs.4.volume", -20.0}, {"outputs.4.mute", "on"}},
      {{"outputs.4.volume", -20.0}, {"outputs.4.delay", 1.0}},  // operator: outside the role
  };
  const uint64_t revision = api.Revision();
  const int32_t volume = session.Editor().Word({Param::OutputVolume, 4, 0});
  for (const QJsonObject& changes : bad) {
    const RemoteReply r = Patch(changes, RemoteRole::Operator);
    // An unknown name or a bad type answers 400 and a role refusal answers 403. Either way the
    // body names the failing field.
    EXPECT_TRUE(r.status == 400 || r.status == 403) << r.status;
    EXPECT_FALSE(r.body["field"].toString().isEmpty());
  }
  // After draining, the revision, the stored volume and the command count are all unchanged, so
  // the valid member of each group was not applied either.
  Drain();
  EXPECT_EQ(api.Revision(), revision);
  EXPECT_EQ(session.Editor().Word({Param::OutputVolume, 4, 0}), volume);
  EXPECT_EQ(processor.CommandCount(OutputVolumeCode(4)), 0);
}

TEST_F(RemoteApiTest, ValuesBeyondTheRangeAreLimitedAndListedAndNeverSent) {
  const RemoteReply r =
      Patch({{"outputs.2.volume", 99.0}, {"outputs.2.bands.0", QJsonObject{{"gain", -50.0}}}});
  ASSERT_EQ(r.status, 200);
  std::set<QString> limited;
  // Each clamped value is listed as an object with its name. The nested band field appears with
  // its full path.
  for (const QJsonValue& l : r.body["limited"].toArray()) limited.insert(l["name"].toString());
  EXPECT_EQ(limited, (std::set<QString>{"outputs.2.volume", "outputs.2.bands.0.gain"}));
  Drain();
  // The processor counts commands outside a parameter's range, so zero here means only the clamped
  // values went out.
  EXPECT_EQ(processor.OutOfRangeCommands(), 0);
  // 99.0 is above the volume range, so the stored word is the parameter's upper limit.
  EXPECT_EQ(session.Editor().Word({Param::OutputVolume, 2, 0}), Info(Param::OutputVolume).hi);
}

TEST_F(RemoteApiTest, RolesAndBusyStatesAnswerWithTheirCodes) {
  // A viewer may read the setup but not change it.
  EXPECT_EQ(Patch({{"outputs.0.volume", -1.0}}, RemoteRole::Viewer).status, 403);
  EXPECT_EQ(Call("GET", "/api/v1/setup", {}, RemoteRole::Viewer).status, 200);
  // The operator's role allows input 3's level and the reverb wet level together, but not input
  // 0's level.
  EXPECT_EQ(
      Patch({{"inputs.levels.3", -1.0}, {"reverb.wetLevel", 10.0}}, RemoteRole::Operator).status,
      200);
  EXPECT_EQ(Patch({{"inputs.levels.0", -1.0}}, RemoteRole::Operator).status, 403);
  EXPECT_EQ(Call("POST", "/api/v1/presets/3/recall", {}, RemoteRole::Operator).status, 200);
  // Preset 0 is refused as a bad request even for an admin, while an operator may recall preset 3.
  EXPECT_EQ(Call("POST", "/api/v1/presets/0/recall").status, 400);
  // A locked processor state answers 409 to edits. The lock is cleared again before the next
  // check.
  session.State().lock.state = 1;
  EXPECT_EQ(Patch({{"outputs.0.volume", -1.0}}).status, 409);
  session.State().lock.state = 0;
  // While a paced task runs, edits answer 409. After Drain runs the task to its end, they are
  // accepted again.
  ASSERT_TRUE(session.RunTask("push", PacedSequence().Pause(30)));
  EXPECT_EQ(Patch({{"outputs.0.volume", -1.0}}).status, 409);
  Drain();
  EXPECT_EQ(Patch({{"outputs.0.volume", -1.0}}).status, 200);
  RemoteRequest big;
  big.method = "PATCH";
  big.path = "/api/v1/setup";
  // A body one byte over kMaxRequestBody answers 413 rather than 400, although its spaces are not
  // valid JSON, so the size check comes before parsing.
  big.body = QByteArray(kMaxRequestBody + 1, ' ');
  EXPECT_EQ(api.Handle(big).status, 413);
}

TEST_F(RemoteApiTest, AnOperatorAboveAnAdminsMaximumIsRefusedWhole) {
  QString error;
  // Maximums on a band and on a mute are refused; a maximum of -6.0 on a volume is accepted.
  EXPECT_FALSE(api.SetOperatorMaximums({{"outputs.4.bands.0", 1.0}}, &error));
  EXPECT_FALSE(api.SetOperatorMaximums({{"outputs.4.mute", 1.0}}, &error));
  ASSERT_TRUE(api.SetOperatorMaximums({{"outputs.4.volume", -6.0}}, &error));
  const uint64_t revision = api.Revision();
  // Output 3's change is valid on its own, but output 4 at -3.0 lies above the -6.0 maximum. The
  // whole group is refused and output 3's command never goes out.
  const RemoteReply r =
      Patch({{"outputs.3.volume", -20.0}, {"outputs.4.volume", -3.0}}, RemoteRole::Operator);
  EXPECT_EQ(r.status, 403);
  EXPECT_EQ(r.body["field"].toString(), "outputs.4.volume");
  Drain();
  EXPECT_EQ(api.Revision(), revision);
  EXPECT_EQ(processor.CommandCount(OutputVolumeCode(3)), 0);
  // A value exactly at the maximum is allowed, and an admin is not bound by it.
  EXPECT_EQ(Patch({{"outputs.4.volume", -6.0}}, RemoteRole::Operator).status, 200);
  EXPECT_EQ(Patch({{"outputs.4.volume", -3.0}}, RemoteRole::Admin).status, 200);
}

TEST_F(RemoteApiTest, EventsSinceARevisionComeFromTheRingOrNotAtAll) {
  const uint64_t start = api.Revision();
  // Three patches raise the revision by three and leave one event each in the ring.
  for (int i = 0; i < 3; ++i) Patch({{"outputs.1.volume", -1.0 - i}});
  std::vector<RemoteEvent> missed;
  ASSERT_TRUE(api.EventsSince(start, missed));
  ASSERT_EQ(missed.size(), 3u);
  EXPECT_EQ(missed.back().revision, start + 3);
  EXPECT_EQ(missed.back().changes["outputs.1.volume"].toDouble(), -3.0);
  // Asking from the current revision succeeds with nothing missed. Asking from a revision not yet
  // reached fails.
  EXPECT_TRUE(api.EventsSince(api.Revision(), missed));
  EXPECT_TRUE(missed.empty());
  EXPECT_FALSE(api.EventsSince(api.Revision() + 1, missed));
  for (std::size_t i = 0; i < RemoteApi::kEventRing; ++i)
    Patch({{"outputs.1.volume", (i % 2) ? -1.0 : -2.0}});
  // kEventRing further patches push start's events out of the ring, so asking from start fails
  // while the last ten can still be read.
  EXPECT_FALSE(api.EventsSince(start, missed));
  EXPECT_TRUE(api.EventsSince(api.Revision() - 10, missed));
  EXPECT_EQ(missed.size(), 10u);
}

TEST(RemoteOpenApi, TheDescriptionListsEveryRouteAndNoOther) {
  const QJsonDocument doc = QJsonDocument::fromJson(OpenApiDocument());
  ASSERT_TRUE(doc.isObject());
  std::set<std::pair<std::string, std::string>> described;
  // Builds the set of (METHOD, path) pairs from the description, upper-casing the operation keys,
  // and compares it with RemoteRoutes. A route extra or missing on either side fails.
  const QJsonObject paths = doc.object()["paths"].toObject();
  for (auto p = paths.begin(); p != paths.end(); ++p) {
    const QJsonObject ops = p.value().toObject();
    for (auto op = ops.begin(); op != ops.end(); ++op)
      described.insert({op.key().toUpper().toStdString(), p.key().toStdString()});
  }
  std::set<std::pair<std::string, std::string>> served;
  for (const RemoteRoute& r : RemoteRoutes()) served.insert({r.method, r.path});
  EXPECT_EQ(described, served);
}

TEST(RateLimit, ABurstIsAllowedThenTheRefillRateAndEachClientHasItsOwn) {
  RateLimit limit(3, 10);  // 3 at once, one more every 100 ms
  struct Step {
    const char* client;
    int64_t ms;
    bool allowed;
  };
  // Client a spends its burst of three at 0 ms and is then refused, while b still has its own
  // three. At 50 ms only half a token has refilled. At 100 ms one token is back and spent, and at
  // 150 ms there is none again. By 10000 ms the budget has refilled but is capped at three, so the
  // fourth call fails.
  const Step steps[] = {
      {"a", 0, true},      {"a", 0, true},     {"a", 0, true},
      {"a", 0, false},                                             // the burst
      {"b", 0, true},                                              // its own budget
      {"a", 50, false},    {"a", 100, true},   {"a", 150, false},  // the refill
      {"a", 10000, true},  {"a", 10000, true}, {"a", 10000, true},
      {"a", 10000, false},  // whole again, no more
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.client) + " at " + std::to_string(s.ms));
    // The time in ms is passed in explicitly, so the test needs no real clock.
    EXPECT_EQ(limit.Take(QString::fromLatin1(s.client), s.ms), s.allowed);
  }
}

TEST(AccessTokens, OnlyHashesAreStoredAndEachTokenCarriesItsRole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tokens.json");
  AccessTokens tokens;
  // Add returns the token text, which is what a client presents.
  const QString op = tokens.Add("bar", RemoteRole::Operator);
  const QString viewer = tokens.Add("wall", RemoteRole::Viewer);
  // A name containing a space is refused with an empty token.
  EXPECT_TRUE(tokens.Add("no spaces", RemoteRole::Admin).isEmpty());
  ASSERT_TRUE(tokens.Save(path, nullptr));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray stored = file.readAll();
  file.close();
  // The saved file must not contain the operator's token as plain text.
  EXPECT_FALSE(stored.contains(op.toLatin1()));

  AccessTokens loaded;
  ASSERT_TRUE(loaded.Load(path, nullptr));
  EXPECT_EQ(loaded.Check(op.toLatin1()), RemoteRole::Operator);
  EXPECT_EQ(loaded.Check(viewer.toLatin1()), RemoteRole::Viewer);
  // A token with one extra character, and an empty token, match no role.
  EXPECT_FALSE(loaded.Check(op.toLatin1() + "x"));
  EXPECT_FALSE(loaded.Check(QByteArray()));
  // A second add of a name replaces its token.
  const QString again = loaded.Add("bar", RemoteRole::Admin);
  EXPECT_FALSE(loaded.Check(op.toLatin1()));
  EXPECT_EQ(loaded.Check(again.toLatin1()), RemoteRole::Admin);
  EXPECT_TRUE(loaded.Revoke("wall"));
  EXPECT_FALSE(loaded.Check(viewer.toLatin1()));

  // A damaged store is refused whole, not read in part.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file is truncated and rewritten with the role word changed to an unknown one. The load
  // must then fail, leave nothing loaded and give an error text.
  file.write(QByteArray(stored).replace("operator", "overlord"));
  file.close();
  QString error;
  EXPECT_FALSE(loaded.Load(path, &error));
  EXPECT_TRUE(loaded.Empty());
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace vemora
