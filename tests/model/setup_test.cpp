/*
 * Checks the Setup model through its generic parameter interface. Default values must lie inside
 * their ranges, and each parameter reference must read and write one place and survive encoding to
 * a frame. The effect-file keys must carry every filed value across, and LimitToRange must clamp
 * each field to its own range. DistinctValue produces in-range test values that differ between
 * parameters, so a value stored in the wrong place is caught.
 */
#include "model/setup.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "model/effect_keys.h"
#include "model/state_fields.h"

namespace vemora {
namespace {

std::string Name(const ParamRef& ref) {
  return ParamName(ref);
}

// A value inside the ranges that differs from parameter to parameter and from field to field,
// so a value landing in another parameter's home shows.
ParamValue DistinctValue(const ParamRef& ref, int salt) {
  ParamValue v;
  // The type first: it decides the band's ranges.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < FieldCount(ref.param); ++i) {
      const ValueRange r = FieldRange(ref, i, v);
      const int span = r.hi - r.lo + 1;
      // The sum modulo span keeps each field inside lo..hi. With salt 1, field 0 and a = b = 0, a
      // span of 2 gives lo + 7 % 2 = lo + 1.
      v.f[i] = r.lo + (salt * 7 + i * 13 + ref.a * 5 + ref.b * 3) % span;
    }
  }
  return v;
}

TEST(Setup, AFreshSetupIsInsideEveryRange) {
  const vemora::Setup setup;
  for (const ParamRef& ref : AllParams()) {
    EXPECT_TRUE(InRange(ref, GetParam(setup, ref))) << Name(ref);
  }
}

// Every parameter has one home: setting it changes it and nothing else, reads back, and its
// frame decodes to the same value.
TEST(Setup, EveryParameterRoundTripsThroughItsOneHomeAndItsFrame) {
  int salt = 1;
  std::set<const void*> homes;
  for (const ParamRef& ref : AllParams()) {
    SCOPED_TRACE(Name(ref));
    const vemora::Setup fresh;
    vemora::Setup setup;
    ParamValue value = DistinctValue(ref, salt++);
    // A value equal to the default would not show up as a change, so the next salt is tried.
    if (GetParam(fresh, ref) == value) value = DistinctValue(ref, salt++);
    ASSERT_TRUE(SetParam(setup, ref, value));
    EXPECT_EQ(GetParam(setup, ref), value);
    // Exactly this reference must differ from a fresh setup, which shows that no other parameter
    // shares its storage.
    EXPECT_EQ(DifferingParams(fresh, setup), std::vector<ParamRef>{ref});
    // Only parameters with a command code are encoded and decoded; reported-only ones are skipped.
    if (HasCommand(ref)) {
      const LongCommand frame = EncodeParam(ref, value);
      EXPECT_EQ(FindCommand(frame.code), std::optional<ParamRef>(ref));
      EXPECT_EQ(DecodeParam(ref, frame), value);
    }
  }
  // An a index of 12 is past the output range, so SetParam refuses it.
  EXPECT_FALSE(
      SetParam(*std::make_unique<vemora::Setup>(), ParamRef{Param::OutputBand, 12, 0}, {}));
}

// What the effect file holds of a parameter comes back through its keys.
TEST(Setup, FiledParametersRoundTripThroughTheirKeys) {
  vemora::Setup written;
  int salt = 3;
  std::set<std::pair<int, int>> seen;
  for (const EffectFileKey& key : EffectFileKeys()) {
    const ParamRef ref = key.param;
    // Several keys can name the same parameter, so each parameter is set only once.
    if (!seen.insert({static_cast<int>(ref.param), ref.a * 16 + ref.b}).second) continue;
    SetParam(written, ref, DistinctValue(ref, salt++));
  }
  vemora::Setup read;
  // Copies field by field through the keys alone. Equality afterwards means every value set above
  // is reachable through some key.
  for (const EffectFileKey& key : EffectFileKeys()) {
    int32_t* from = EffectKeyField(written, key);
    int32_t* to = EffectKeyField(read, key);
    ASSERT_NE(from, nullptr) << key.key;
    ASSERT_NE(to, nullptr) << key.key;
    *to = *from;
  }
  EXPECT_EQ(read, written);
}

TEST(Setup, LimitingTakesEachFieldToItsRange) {
  using P = Param;
  struct Case {
    const char* what;
    ParamRef ref;
    ParamValue asked;
    ParamValue used;
  };
  // Band values are enable, type, Q, freq, gain, so too-high fields become 1, 4, 105, 772 and 240.
  // An echo low shelf instead limits Q to 30 and raises gain to 60. Each mix gain is held to
  // 40..106 on its own.
  const Case cases[] = {
      {"band fields above",
       {P::OutputBand, 0, 0},
       {{7, 99, 500, 9999, 9000}},
       {{1, 4, 105, 772, 240}}},
      {"band fields below", {P::MicBand, 3}, {{-1, -5, -9, 0, -500}}, {{0, 0, 0, 70, 0}}},
      {"a shelf has its own Q and gain",
       {P::EchoBand, 1},
       {{1, kLosh, 40, 300, 20}},
       {{1, kLosh, 30, 300, 60}}},
      {"in range stays",
       {P::ReverbBand, 2},
       {{0, kHish, 12, 400, 280}},
       {{0, kHish, 12, 400, 280}}},
      {"high-pass", {P::OutputHpf, 4}, {{13, 800}}, {{12, 761}}},
      {"low-pass", {P::MicLpf}, {{-2, 0}}, {{0, 118}}},
      {"volume", {P::OutputVolume, 11}, {{5000}}, {{1150}}},
      {"delay", {P::OutputDelay, 0}, {{100000}}, {{4800}}},
      {"mute", {P::OutputMute, 1}, {{7}}, {{1}}},
      {"phase", {P::OutputPhase, 1}, {{-9}}, {{0}}},
      {"source level", {P::SourceLevel, kSourceAnalog}, {{65536}}, {{1060}}},
      {"noise gate", {P::NoiseGate}, {{0}}, {{40}}},
      {"feedback", {P::Feedback}, {{6}}, {{5}}},
      {"echo time", {P::EchoParam, kEchoLeftTime}, {{900}}, {{800}}},
      {"echo pre-time", {P::EchoParam, kEchoRightPreTime}, {{900}}, {{600}}},
      {"reverb diffuser", {P::ReverbParam, kReverbEarlyDiffuser}, {{256}}, {{255}}},
      {"input source", {P::InputSource}, {{4}}, {{3}}},
      {"mix gains",
       {P::OutputMixSecond, 2},
       {{999, 0, 100, 40, 106, 107, 39, 50, 60, 70}},
       {{106, 40, 100, 40, 106, 106, 40, 50, 60, 70}}},
      {"gang row", {P::GangRow, 3}, {{0x1FFF}}, {{4095}}},
  };
  for (const Case& c : cases) {
    // InRange must agree with LimitToRange: a value counts as in range exactly when limiting
    // leaves it unchanged.
    EXPECT_EQ(LimitToRange(c.ref, c.asked), c.used) << c.what;
    EXPECT_TRUE(InRange(c.ref, c.used)) << c.what;
    EXPECT_EQ(InRange(c.ref, c.asked), c.asked == c.used) << c.what;
  }
}

}  // namespace
}  // namespace vemora
