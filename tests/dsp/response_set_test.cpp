#include "dsp/response_set.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "dsp/curves.h"

namespace vemora {
namespace {

Curve FreshBand(const PeqBand& band) {
  Curve c;
  ComputeBandCurve(band, c);
  return c;
}

Curve FreshPass(const PassFilter& filter, bool highPass) {
  Curve c;
  ComputePassCurve(filter, highPass, c);
  return c;
}

// A page's records with a set bound to them.
class ResponseSetTest : public ::testing::Test {
 public:  // the case table edits the records from outside
  ResponseSetTest() {
    for (int b = 0; b < kMaxResponseBands; ++b) bands[b] = PeqBand{1, kPeak, 22, 100 + 55 * b, 150};
    set.BindBands(bands.data(), kMaxResponseBands);
    set.BindPassFilters(&highPass, &lowPass);
  }

  void ExpectTotalOfParts(int bandCount, bool withHighPass, bool withLowPass) {
    Curve expected{};
    for (int b = 0; b < bandCount; ++b) AddCurve(expected, FreshBand(bands[b]));
    if (withHighPass) AddCurve(expected, FreshPass(highPass, true));
    if (withLowPass) AddCurve(expected, FreshPass(lowPass, false));
    for (int i = 0; i < kFreqCount; ++i) {
      ASSERT_NEAR(set.Total()[i], expected[i], 1e-9) << "point " << i;
      ASSERT_DOUBLE_EQ(set.TotalPlotUnits()[i], set.Total()[i] * kPlotUnitsPerDb) << "point " << i;
    }
  }

  std::array<PeqBand, kMaxResponseBands> bands{};
  PassFilter highPass{2, 200};
  PassFilter lowPass{7, 650};
  ResponseSet set;
};

TEST_F(ResponseSetTest, TotalHoldsTheBoundBandsAndFilters) {
  ExpectTotalOfParts(12, true, true);

  // Fewer bands and no high-pass: what is not bound is flat and stays out of the total.
  set.BindBands(bands.data(), 3);
  set.BindPassFilters(nullptr, &lowPass);
  EXPECT_EQ(set.BandCount(), 3);
  ExpectTotalOfParts(3, false, true);
  EXPECT_EQ(set.BandCurve(3), Curve{});
  EXPECT_EQ(set.BandCurve(-1), Curve{});
  EXPECT_EQ(set.HighPassCurve(), Curve{});
  EXPECT_EQ(set.Handle(3), ResponseHandle{});

  // Counts are limited to the twelve slots; no records means no bands.
  set.BindBands(bands.data(), 40);
  EXPECT_EQ(set.BandCount(), 12);
  set.BindBands(nullptr, 5);
  set.BindPassFilters(nullptr, nullptr);
  EXPECT_EQ(set.BandCount(), 0);
  for (double v : set.Total()) ASSERT_EQ(v, 0.0);
}

TEST_F(ResponseSetTest, OnlyAChangedRecordIsDesignedAgain) {
  struct Case {
    const char* what;
    void (*edit)(ResponseSetTest&);
    bool (*recompute)(ResponseSet&);
    int designs;
  };
  const auto band4 = [](ResponseSet& s) { return s.RecomputeBand(4); };
  const auto all = [](ResponseSet& s) { return s.RecomputeAll(); };
  const Case cases[] = {
      {"nothing changed", [](ResponseSetTest&) {}, all, 0},
      {"frequency", [](ResponseSetTest& t) { t.bands[4].freq += 1; }, band4, 1},
      {"gain", [](ResponseSetTest& t) { t.bands[4].gain = 90; }, band4, 1},
      {"q", [](ResponseSetTest& t) { t.bands[4].q = 40; }, band4, 1},
      {"type", [](ResponseSetTest& t) { t.bands[4].type = kHish; }, band4, 1},
      {"enable", [](ResponseSetTest& t) { t.bands[4].enable = 0; }, band4, 1},
      {"another band, asked for band 4", [](ResponseSetTest& t) { t.bands[5].gain = 60; }, band4,
       0},
      {"that band found by a full recompute", [](ResponseSetTest&) {}, all, 1},
      {"high-pass", [](ResponseSetTest& t) { t.highPass.freq = 260; },
       [](ResponseSet& s) { return s.RecomputeHighPass(); }, 1},
      {"low-pass type", [](ResponseSetTest& t) { t.lowPass.type = 12; },
       [](ResponseSet& s) { return s.RecomputeLowPass(); }, 1},
      {"low-pass asked as high-pass", [](ResponseSetTest& t) { t.lowPass.freq = 600; },
       [](ResponseSet& s) { return s.RecomputeHighPass(); }, 0},
      {"two bands, and the low-pass left over",
       [](ResponseSetTest& t) {
         t.bands[0].freq = 300;
         t.bands[11].gain = 200;
       },
       all, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.edit(*this);
    const int designs = set.DesignCount();
    const unsigned revision = set.Revision();
    EXPECT_EQ(c.recompute(set), c.designs > 0);
    EXPECT_EQ(set.DesignCount() - designs, c.designs);
    EXPECT_EQ(set.Revision() != revision, c.designs > 0) << "the total follows a redesign";
    // Whoever asks second pays nothing.
    EXPECT_FALSE(c.recompute(set));
    EXPECT_EQ(set.DesignCount() - designs, c.designs);
  }
  for (int b = 0; b < kMaxResponseBands; ++b) EXPECT_EQ(set.BandCurve(b), FreshBand(bands[b]));
  EXPECT_EQ(set.LowPassCurve(), FreshPass(lowPass, false));
  ExpectTotalOfParts(12, true, true);
}

TEST_F(ResponseSetTest, BindingDesignsEverythingAgain) {
  const int designs = set.DesignCount();
  set.BindBands(bands.data(), kMaxResponseBands);  // same records, same values
  EXPECT_EQ(set.DesignCount() - designs, 12);
  set.BindPassFilters(&highPass, nullptr);
  EXPECT_EQ(set.DesignCount() - designs, 13);
  ExpectTotalOfParts(12, true, false);
}

TEST_F(ResponseSetTest, HandlesFollowTheBandsOwnCurve) {
  struct Case {
    PeqBand band;
    int freqIndex, lift, qSpan;
  };
  const Case cases[] = {
      {{1, kPeak, 22, 468, 240}, 468, 36, 103},  // +12 dB at f0: 36.6 units, truncated
      {{1, kPeak, 105, 468, 0}, 468, -36, 20},
      {{1, kLosh, 22, 468, 240}, 468, 36, 103},  // +6 dB at the corner, drawn at twice that
      {{1, kHish, 30, 468, 60}, 468, -18, 95},
      {{1, kNoch, 22, 468, 120}, 468, 0, 103},  // deep dip, handle stays on the 0 dB line
      {{1, kPass, 22, 468, 200}, 468, 0, 103},
      // Bypassed: the curve is flat, but the handle shows the band's gain, so grabbing it
      // does not throw the gain away.
      {{0, kPeak, 22, 468, 240}, 468, 36, 103},
      {{0, kHish, 30, 468, 60}, 468, -18, 95},
      {{0, kNoch, 22, 468, 120}, 468, 0, 103},
      // Received out of range: clamped for drawing only, the record keeps it.
      {{7, 9, 500, 5000, -4000}, 820, 0, 16},
      {{1, kPeak, -3, -20, 120}, 0, 0, 125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.band.type << " gain " << c.band.gain);
    bands[2] = c.band;
    set.RecomputeBand(2);
    EXPECT_EQ(set.Handle(2), (ResponseHandle{c.freqIndex, c.lift, c.qSpan}));
    EXPECT_EQ(bands[2], c.band);
  }
  // The handle is where the curve was drawn, until the band is recomputed.
  bands[2] = PeqBand{1, kPeak, 22, 300, 240};
  EXPECT_EQ(set.Handle(2).freqIndex, 0);
  set.RecomputeBand(2);
  EXPECT_EQ(set.Handle(2).freqIndex, 300);
  // A bypassed band's own curve stays flat: only its handle shows the gain.
  bands[2] = PeqBand{0, kPeak, 22, 468, 240};
  set.RecomputeBand(2);
  for (int i = 0; i < kFreqCount; ++i) ASSERT_EQ(set.BandCurve(2)[i], 0.0) << "point " << i;
}

TEST(LimitPlotUnits, KeepsValuesConvertible) {
  EXPECT_EQ(LimitPlotUnits(std::numeric_limits<double>::quiet_NaN()), 0.0);
  EXPECT_EQ(LimitPlotUnits(-std::numeric_limits<double>::infinity()), -10000.0);
  EXPECT_EQ(LimitPlotUnits(1e300), 10000.0);
  EXPECT_EQ(LimitPlotUnits(-36.6), -36.6);
}

}  // namespace
}  // namespace vemora
