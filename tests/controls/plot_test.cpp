#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/plot_win.h"
#include "dsp/curves.h"
#include "dsp/response_set.h"

namespace vemora {
namespace {

enum class PlotClass { EFOut, Mic, Dly, Rev };

std::unique_ptr<CResponsePlotWin> MakePlot(PlotClass c) {
  switch (c) {
    case PlotClass::EFOut:
      return std::make_unique<CEFOutPlotWin>();
    case PlotClass::Mic:
      return std::make_unique<CMicPlotWin>();
    case PlotClass::Dly:
      return std::make_unique<CDlyPlotWin>();
    case PlotClass::Rev:
      return std::make_unique<CRevPlotWin>();
  }
  return nullptr;
}

const char* Name(PlotClass c) {
  switch (c) {
    case PlotClass::EFOut:
      return "EFOut";
    case PlotClass::Mic:
      return "Mic";
    case PlotClass::Dly:
      return "Dly";
    case PlotClass::Rev:
      return "Rev";
  }
  return "?";
}

// A page in miniature: owns the records, logs every callback with the record
// state the plot left behind at that moment.
struct PlotPage {
  explicit PlotPage(PlotClass c) : plot(MakePlot(c)) {
    for (int b = 0; b < kMaxPlotBands; ++b) bands[b] = PeqBand{1, kPeak, 22, 100 + 60 * b, 120};
    plot->resize(plot->sizeHint());
    plot->SetBands(bands.data(), plot->Config().bandCount);
    plot->SetPassFilters(&highPass, &lowPass);
    Listen([this](int b) { Log("select", b); }, [this](int b) { Log("moved", b); },
           [this](int b) { Log("q", b); }, [this](int b) { Log("refresh", b); });
  }

  // The page's handlers instead of whatever was connected; an empty one hears nothing.
  using Handler = std::function<void(int band)>;
  void Listen(Handler select, Handler moved, Handler q = {}, Handler refresh = {}) {
    plot->disconnect(plot.get());
    const auto to = [this](auto signal, Handler handler) {
      if (handler) QObject::connect(plot.get(), signal, plot.get(), handler);
    };
    to(&CResponsePlotWin::selectBand, std::move(select));
    to(&CResponsePlotWin::bandMoved, std::move(moved));
    to(&CResponsePlotWin::bandQChanged, std::move(q));
    to(&CResponsePlotWin::bandRefresh, std::move(refresh));
  }
  ~PlotPage() {
    // Qt Test keeps the pressed buttons globally; never leave one down.
    if (plot->Drag() != CResponsePlotWin::DragMode::None) Release(QPoint(0, 0));
  }

  void Log(const char* what, int b) {
    log.push_back(std::string(what) + " " + std::to_string(b));
    // The plot must have recomputed the band before it calls the page.
    Curve fresh;
    ComputeBandCurve(bands[b], fresh);
    if (fresh != plot->BandCurve(b)) staleCurveSeen = true;
  }

  void Press(QPoint p) { QTest::mousePress(plot.get(), Qt::LeftButton, Qt::NoModifier, p); }
  void Move(QPoint p) { QTest::mouseMove(plot.get(), p); }
  void Release(QPoint p) { QTest::mouseRelease(plot.get(), Qt::LeftButton, Qt::NoModifier, p); }
  void Drag(QPoint from, QPoint to) {
    Press(from);
    Move(to);
    Release(to);
  }

  std::unique_ptr<CResponsePlotWin> plot;
  std::array<PeqBand, kMaxPlotBands> bands{};
  PassFilter highPass{2, 200};  // BW 12dB
  PassFilter lowPass{7, 650};   // BW 24dB
  std::vector<std::string> log;
  bool staleCurveSeen = false;
};

constexpr int kBaseline = CResponsePlotWin::kBaseline;

// ---- Geometry of the four classes ----

struct ClassCase {
  PlotClass cls;
  int left;
  int bands;
  int legendSecondLineY;  // entry 1
};

TEST(PlotGeometry, LeftMarginBandCountAndLegendPerClass) {
  const ClassCase cases[] = {{PlotClass::EFOut, 54, 12, 21},
                             {PlotClass::Mic, 50, 11, 24},
                             {PlotClass::Dly, 50, 3, 80},
                             {PlotClass::Rev, 50, 3, 80}};
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(Name(c.cls));
    PlotPage page(c.cls);
    CResponsePlotWin& plot = *page.plot;
    EXPECT_EQ(plot.Left(), c.left);
    EXPECT_EQ(plot.BandCount(), c.bands);
    // Handle x is one pixel per frequency index from the left edge.
    EXPECT_EQ(plot.CentreHandle(1).x(), c.left + 160);
    // Legend line of entry 1 in its band colour, from right + 6 to just before its label.
    const QImage& img = plot.Frame();
    const QRgb colour = plot.Config().bandColours[1];
    EXPECT_EQ(img.pixel(plot.Right() + 6, c.legendSecondLineY) & 0xFFFFFF, colour);
    EXPECT_EQ(img.pixel(plot.LegendLabelRect(1).left() - 4, c.legendSecondLineY) & 0xFFFFFF,
              colour);
  }
}

// Every legend label lies inside the widget, whatever its class puts there.
TEST(PlotGeometry, LegendLabelsAreWhollyInsideThePlotWindow) {
  for (PlotClass c : {PlotClass::EFOut, PlotClass::Mic, PlotClass::Dly, PlotClass::Rev}) {
    SCOPED_TRACE(Name(c));
    PlotPage page(c);
    CResponsePlotWin& plot = *page.plot;
    EXPECT_GE(plot.RightMargin(), CResponsePlotWin::kRightMargin);
    for (int k = 0; k < plot.BandCount(); ++k) {
      EXPECT_TRUE(plot.rect().contains(plot.LegendLabelRect(k))) << "entry " << k;
    }
    EXPECT_EQ(plot.sizeHint().width(), plot.Left() + kFreqCount + plot.RightMargin());
  }
  // The output and microphone plots keep their width.
  EXPECT_EQ(PlotPage(PlotClass::EFOut).plot->RightMargin(), CResponsePlotWin::kRightMargin);
}

TEST(PlotGeometry, RangeFeedsTheLeftMargin) {
  PlotPage page(PlotClass::EFOut);
  page.plot->SetRange(-240, 120, 20000, 2);  // d = 2, k = 8
  EXPECT_EQ(page.plot->Left(), 72);
  page.plot->SetRange(0, 0, 20000, 0);  // no digits at all, no crash on log10(0)
  EXPECT_EQ(page.plot->Left(), 36);
  page.bands[0].freq = 300;
  page.plot->RecomputeBand(0);
  EXPECT_EQ(page.plot->CentreHandle(0).x(), 36 + 300);
}

TEST(PlotGeometry, HandlesFollowTheBandCurve) {
  PlotPage page(PlotClass::Dly);
  struct Case {
    int type;
    int gain;
    int q;
    int y;
    int qSpan;
  };
  const Case cases[] = {
      {kPeak, 240, 22, kBaseline - 36, 103},  // +12 dB at f0: 36.6 px, truncated
      {kPeak, 0, 105, kBaseline + 36, 20},
      {kLosh, 240, 22, kBaseline - 36, 103},  // +6 dB at the corner, drawn at twice that
      {kHish, 60, 30, kBaseline + 18, 95},    // -3 dB at the corner, twice = 18 px
      {kNoch, 120, 22, kBaseline, 103},       // dip of -36 dB, handle stays on the baseline
      {kPass, 200, 22, kBaseline, 103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " gain " << c.gain);
    page.bands[1] = PeqBand{1, c.type, c.q, 468, c.gain};
    page.plot->RecomputeBand(1);
    const QPoint centre = page.plot->CentreHandle(1);
    EXPECT_EQ(centre, QPoint(page.plot->Left() + 468, c.y));
    EXPECT_EQ(page.plot->LeftQHandle(1), centre - QPoint(c.qSpan, 0));
    EXPECT_EQ(page.plot->RightQHandle(1), centre + QPoint(c.qSpan, 0));
  }
  // Bypassed: flat curve, the handle still where the band's +12 dB would put it.
  page.bands[1] = PeqBand{0, kPeak, 22, 468, 240};
  page.plot->RecomputeBand(1);
  EXPECT_EQ(page.plot->BandCurve(1)[468], 0.0);
  EXPECT_EQ(page.plot->CentreHandle(1).y(), kBaseline - 36);
}

TEST(PlotGeometry, OutOfRangeRecordsAreClampedOnlyForDrawing) {
  PlotPage page(PlotClass::EFOut);
  page.bands[2] = PeqBand{7, 9, 500, 5000, -4000};
  page.bands[3] = PeqBand{1, kPeak, -3, -20, 120};
  page.plot->RecomputeAll();
  EXPECT_EQ(page.plot->CentreHandle(2).x(), page.plot->Left() + 820);
  EXPECT_EQ(page.plot->RightQHandle(2).x() - page.plot->CentreHandle(2).x(), 125 - 109);
  EXPECT_EQ(page.plot->CentreHandle(3).x(), page.plot->Left());
  EXPECT_FALSE(page.plot->Frame().isNull());
  EXPECT_FALSE(page.plot->HandleToolTip(page.plot->CentreHandle(2)).isEmpty());
  // The records keep what was received.
  EXPECT_EQ(page.bands[2], (PeqBand{7, 9, 500, 5000, -4000}));
}

// ---- Centre drags ----

struct GainCase {
  PlotClass cls;
  int type;
  int dy;  // pixels above the baseline
  int gain;
};

// The gain follows the pointer on the curves' own scale (3.05 pixels per dB, where the handle
// is drawn), the same for every class: the handle stays under the pointer.
TEST(PlotDrag, CentreDragSetsTheGainTheHandleIsDrawnAt) {
  const GainCase cases[] = {
      {PlotClass::Dly, kPeak, 20, 186},    {PlotClass::EFOut, kPeak, 20, 186},
      {PlotClass::Mic, kPeak, 20, 186},    {PlotClass::Rev, kPeak, 20, 186},
      {PlotClass::EFOut, kPeak, -7, 97},  // -2.3 dB
      {PlotClass::Dly, kPeak, 300, 240},   {PlotClass::Dly, kPeak, -300, 0},
      {PlotClass::Dly, kLosh, -10, 87},    {PlotClass::Dly, kLosh, -70, 60},
      {PlotClass::EFOut, kHish, -200, 60}, {PlotClass::EFOut, kHish, 200, 240},
      {PlotClass::Dly, kPass, 40, 120},    {PlotClass::EFOut, kNoch, -40, 120},
  };
  for (const GainCase& c : cases) {
    SCOPED_TRACE(testing::Message() << Name(c.cls) << " type " << c.type << " dy " << c.dy);
    PlotPage page(c.cls);
    page.bands[1] = PeqBand{1, c.type, 22, 300, 120};
    page.plot->RecomputeBand(1);
    const QPoint h = page.plot->CentreHandle(1);
    ASSERT_EQ(h.y(), kBaseline);
    page.Drag(h, QPoint(h.x(), kBaseline - c.dy));
    EXPECT_EQ(page.bands[1].gain, c.gain);
    EXPECT_EQ(page.bands[1].freq, 300);
    EXPECT_EQ(page.bands[1].q, 22);
    EXPECT_EQ(page.bands[1].type, c.type);
  }
}

TEST(PlotDrag, FrequencyFollowsThePointerWithinItsLimits) {
  PlotPage page(PlotClass::EFOut);
  const int left = page.plot->Left();
  const struct {
    int x;
    int freq;
  } cases[] = {{left + 400, 400}, {left + 70, 70},   {left + 69, 70},   {left + 5, 70},
               {-50, 70},         {left + 772, 772}, {left + 773, 772}, {left + 2000, 772}};
  page.Press(page.plot->CentreHandle(1));
  for (const auto& c : cases) {
    page.Move(QPoint(c.x, kBaseline));
    EXPECT_EQ(page.bands[1].freq, c.freq) << "x " << c.x;
    EXPECT_EQ(page.plot->CentreHandle(1).x(), left + c.freq);
  }
  page.Release(QPoint(left + 2000, kBaseline));
}

// A press a few pixels off the handle's centre, then a drag: the handle keeps its offset from
// the pointer, the readout shows what is sent, and a sideways drag leaves the gain alone.
TEST(PlotDrag, TheHandleTheReadoutAndTheSentGainAgree) {
  for (PlotClass cls : {PlotClass::EFOut, PlotClass::Mic, PlotClass::Dly, PlotClass::Rev}) {
    SCOPED_TRACE(Name(cls));
    PlotPage page(cls);
    page.bands[1] = PeqBand{1, kPeak, 22, 300, 143};  // +2.3 dB
    page.plot->RecomputeBand(1);
    const QPoint h = page.plot->CentreHandle(1);
    const QPoint grab(3, 5);
    page.Press(h + grab);

    // Sideways only: frequency moves, gain stays what it was, to the tenth.
    page.Move(h + grab + QPoint(60, 0));
    EXPECT_EQ(page.bands[1].gain, 143);
    EXPECT_EQ(page.bands[1].freq, 360);

    // 18 pixels up: one grid step, 5.9 dB on the curves' scale.
    const QPoint to = h + grab + QPoint(60, -18);
    page.Move(to);
    EXPECT_EQ(page.bands[1].gain, 143 + 59);
    const QPoint moved = page.plot->CentreHandle(1);
    EXPECT_LE(std::abs(moved.y() - (to - grab).y()), 1) << "the handle follows the pointer";
    EXPECT_EQ(moved.x(), (to - grab).x());
    EXPECT_TRUE(page.plot->CurrentReadout().endsWith(QStringLiteral("  +8.2dB")))
        << page.plot->CurrentReadout().toStdString();
    page.Release(to);
    EXPECT_EQ(page.bands[1].gain, 202);
  }
}

TEST(PlotDrag, DraggingABypassedBandSwitchesItOn) {
  PlotPage page(PlotClass::Mic);
  page.bands[4].enable = 0;
  page.bands[4].gain = 200;  // bypassed: curve flat, the handle still at its +8 dB
  page.plot->RecomputeBand(4);
  const QPoint h = page.plot->CentreHandle(4);
  ASSERT_EQ(h.y(), kBaseline - 24);
  page.Press(h);
  EXPECT_EQ(page.bands[4].enable, 0) << "a press alone changes nothing";
  EXPECT_EQ(page.bands[4].gain, 200);
  page.Move(h + QPoint(3, -10));
  EXPECT_EQ(page.bands[4].enable, 1);
  EXPECT_EQ(page.bands[4].gain, 233);  // from where the handle was drawn, not from 0 dB
  EXPECT_GT(page.plot->BandCurve(4)[page.bands[4].freq], 4.0);
  page.Release(h);
}

// ---- Q drags ----

TEST(PlotDrag, QHandlesSetTheQIndexWithinLimits) {
  struct Case {
    int type;
    bool left;
    int dx;  // pointer moves this far outward from the handle
    int q;
  };
  const Case cases[] = {
      {kPeak, true, 10, 12}, {kPeak, false, 10, 12},   {kPeak, true, -30, 52},
      {kPeak, false, 40, 0}, {kPeak, true, -200, 105}, {kLosh, true, -30, 30},
      {kHish, false, 5, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "type " << c.type << (c.left ? " left " : " right ") << c.dx);
    PlotPage page(PlotClass::EFOut);
    page.bands[3] = PeqBand{1, c.type, 22, 400, 120};
    page.plot->RecomputeBand(3);
    page.plot->SetSelectedBand(3);
    const QPoint handle = c.left ? page.plot->LeftQHandle(3) : page.plot->RightQHandle(3);
    const QPoint to = handle + QPoint(c.left ? -c.dx : c.dx, 4);
    page.Press(handle);
    EXPECT_EQ(page.plot->Drag(),
              c.left ? CResponsePlotWin::DragMode::LeftQ : CResponsePlotWin::DragMode::RightQ);
    page.Move(to);
    page.Release(to);
    EXPECT_EQ(page.bands[3].q, c.q);
    EXPECT_EQ(page.bands[3].freq, 400);
    EXPECT_EQ(page.bands[3].gain, 120);
    EXPECT_EQ(page.log, (std::vector<std::string>{"q 3", "refresh 3", "q 3", "moved 3"}));
  }
}

TEST(PlotDrag, QHandlesOfAnUnselectedBandAreNotHit) {
  PlotPage page(PlotClass::Dly);
  page.plot->SetSelectedBand(0);
  const QPoint q2 = page.plot->LeftQHandle(2);
  page.Press(q2);
  EXPECT_EQ(page.plot->Drag(), CResponsePlotWin::DragMode::None);
  page.Move(q2 - QPoint(20, 0));
  page.Release(q2 - QPoint(20, 0));
  EXPECT_EQ(page.bands[2].q, 22);
  EXPECT_TRUE(page.log.empty());
  EXPECT_EQ(page.plot->SelectedBand(), 0);
}

// ---- Hit testing and callbacks ----

TEST(PlotMouse, HandleHitWithinEightPixels) {
  const struct {
    QPoint offset;
    bool hit;
  } cases[] = {{{0, 0}, true},  {{8, 8}, true},   {{-8, -8}, true}, {{8, -8}, true},
               {{9, 0}, false}, {{0, -9}, false}, {{-9, 3}, false}, {{3, 9}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x() << "," << c.offset.y());
    PlotPage page(PlotClass::EFOut);
    page.plot->SetSelectedBand(-1);
    const QPoint at = page.plot->CentreHandle(7) + c.offset;
    page.Press(at);
    EXPECT_EQ(page.plot->SelectedBand(), c.hit ? 7 : -1);
    EXPECT_EQ(page.plot->Drag(),
              c.hit ? CResponsePlotWin::DragMode::Centre : CResponsePlotWin::DragMode::None);
    EXPECT_EQ(page.plot->HandleToolTip(at).isEmpty(), !c.hit);
    page.Release(at);
  }
}

TEST(PlotMouse, CallbacksComeInThePagesOrder) {
  PlotPage page(PlotClass::EFOut);
  int selectedDuringCallback = -2;
  page.Listen(
      [&](int b) {
        selectedDuringCallback = page.plot->SelectedBand();
        page.Log("select", b);
      },
      [&](int b) { page.Log("moved", b); }, [&](int b) { page.Log("q", b); },
      [&](int b) { page.Log("refresh", b); });

  const QPoint h = page.plot->CentreHandle(2);
  page.Press(h);
  EXPECT_EQ(page.log, (std::vector<std::string>{"select 2"}));
  EXPECT_EQ(selectedDuringCallback, 2);
  page.Move(h + QPoint(10, -10));
  page.Move(h + QPoint(20, -20));
  page.Release(h + QPoint(20, -20));
  EXPECT_EQ(page.log, (std::vector<std::string>{"select 2", "moved 2", "refresh 2", "moved 2",
                                                "refresh 2", "q 2", "moved 2"}));
  EXPECT_FALSE(page.staleCurveSeen);
  EXPECT_EQ(page.bands[2].freq, 240);

  // A click outside every handle is no drag and calls nobody.
  page.log.clear();
  page.Drag(QPoint(page.plot->Left() + 30, 140), QPoint(page.plot->Left() + 50, 140));
  EXPECT_TRUE(page.log.empty());
  EXPECT_EQ(page.plot->SelectedBand(), 2);
}

// With a page that decides, a drag step is only a proposal: the record stays as the page left
// it, and what the page stores is what the plot draws.
TEST(PlotMouse, ADragProposesAndThePageDecides) {
  PlotPage page(PlotClass::EFOut);
  std::vector<PeqBand> proposals;
  page.Listen({}, [&](int b) { page.Log("moved", b); });
  page.plot->SetPageDecides(true);
  QObject::connect(page.plot.get(), &CResponsePlotWin::bandProposed, page.plot.get(),
                   [&](int b, const PeqBand& proposed) {
                     proposals.push_back(proposed);
                     PeqBand decided = proposed;
                     decided.gain = std::min(decided.gain, 130);  // this page allows at most +1 dB
                     page.bands[b] = decided;
                     page.plot->RecomputeBand(b);
                   });
  const PeqBand before = page.bands[4];
  const QPoint h = page.plot->CentreHandle(4);
  page.Press(h);
  page.Move(h + QPoint(15, -40));
  ASSERT_EQ(proposals.size(), 1u);
  EXPECT_EQ(proposals[0].freq, before.freq + 15);
  EXPECT_GT(proposals[0].gain, 130);
  EXPECT_EQ(page.bands[4].gain, 130) << "the page's decision, not the proposal";
  Curve fresh;
  ComputeBandCurve(page.bands[4], fresh);
  EXPECT_EQ(page.plot->BandCurve(4), fresh);
  page.Release(h + QPoint(15, -40));
  EXPECT_EQ(page.log, (std::vector<std::string>{"moved 4"})) << "only the release flush";
}

TEST(PlotMouse, PageMayReenterThePlotFromItsCallbacks) {
  // A page highlights and recomputes from inside its callbacks.
  PlotPage page(PlotClass::Rev);
  page.Listen([&](int b) { page.plot->SetSelectedBand(b); },
              [&](int b) {
                page.plot->RecomputeBand(b);
                page.plot->RecomputePassFilters();
              });
  const QPoint h = page.plot->CentreHandle(0);
  page.Drag(h, h + QPoint(40, -30));
  EXPECT_EQ(page.plot->SelectedBand(), 0);
  EXPECT_EQ(page.bands[0].freq, 140);
  EXPECT_EQ(page.bands[0].gain, 218);
}

TEST(PlotMouse, DisablingThePlotMidDragDropsTheDrag) {
  PlotPage page(PlotClass::Dly);
  const QPoint h = page.plot->CentreHandle(1);
  page.Press(h);
  page.plot->setEnabled(false);
  EXPECT_EQ(page.plot->Drag(), CResponsePlotWin::DragMode::None);
  page.plot->setEnabled(true);
  page.Release(h);  // the release still reaches a re-enabled plot: nothing to end
  EXPECT_EQ(page.log, (std::vector<std::string>{"select 1"}));
}

TEST(PlotMouse, HoverShowsMoveCursorAndToolTip) {
  PlotPage page(PlotClass::Dly);
  page.bands[2] = PeqBand{1, kPeak, 22, 468, 150};
  page.plot->RecomputeBand(2);
  page.plot->SetSelectedBand(2);
  page.plot->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.plot.get()));

  const QPoint centre = page.plot->CentreHandle(2);
  const QPoint far(page.plot->Left() + 600, 140);
  page.Move(centre + QPoint(5, 5));
  EXPECT_EQ(page.plot->cursor().shape(), Qt::SizeAllCursor);
  page.Move(far);
  EXPECT_EQ(page.plot->cursor().shape(), Qt::ArrowCursor);
  page.Move(page.plot->RightQHandle(2));
  EXPECT_EQ(page.plot->cursor().shape(), Qt::SizeAllCursor);
  page.Move(page.plot->RightQHandle(1));  // Q handles of other bands are not handles
  EXPECT_EQ(page.plot->cursor().shape(), Qt::ArrowCursor);

  EXPECT_EQ(page.plot->HandleToolTip(centre), QStringLiteral("3: 1007Hz  Q 0.84  3.0dB"));
  EXPECT_EQ(page.plot->HandleToolTip(page.plot->LeftQHandle(2)), page.plot->HandleToolTip(centre));
  EXPECT_TRUE(page.plot->HandleToolTip(far).isEmpty());

  QHelpEvent help(QEvent::ToolTip, centre, page.plot->mapToGlobal(centre));
  QCoreApplication::sendEvent(page.plot.get(), &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("3: 1007Hz  Q 0.84  3.0dB"));
  QToolTip::hideText();
}

// ---- Curves and painting ----

TEST(PlotCurves, TotalHoldsTheBandsAndTheClassesPassFilters) {
  for (PlotClass cls : {PlotClass::EFOut, PlotClass::Mic, PlotClass::Dly, PlotClass::Rev}) {
    SCOPED_TRACE(Name(cls));
    PlotPage page(cls);
    page.bands[0].gain = 200;
    page.bands[1].type = kLosh;
    page.bands[1].gain = 60;
    page.plot->RecomputeAll();
    const CResponsePlotWin& plot = *page.plot;
    Curve expected{};
    for (int b = 0; b < plot.BandCount(); ++b) {
      Curve c;
      ComputeBandCurve(page.bands[b], c);
      AddCurve(expected, c);
    }
    Curve pass;
    if (plot.Config().showsHighPass) {
      ComputePassCurve(page.highPass, true, pass);
      AddCurve(expected, pass);
    }
    ComputePassCurve(page.lowPass, false, pass);
    AddCurve(expected, pass);
    for (int i = 0; i < kFreqCount; i += 41) EXPECT_NEAR(plot.TotalCurve()[i], expected[i], 1e-9);
    // The echo and reverb plots never show a high-pass, even if handed one.
    EXPECT_EQ(plot.TotalCurve()[100] < -6.0, plot.Config().showsHighPass);
  }
}

TEST(PlotCurves, PassFilterChangeNeedsOnlyTheFilterRecompute) {
  PlotPage page(PlotClass::EFOut);
  const double before = page.plot->TotalCurve()[750];
  page.lowPass = PassFilter{0, 650};  // by pass
  page.plot->RecomputePassFilters();
  EXPECT_LT(before, -20.0);
  EXPECT_NEAR(page.plot->TotalCurve()[750], 0.0, 0.01);
}

TEST(PlotCurves, ShowsAPagesSetAndRedrawsWhenThePageChangesIt) {
  // A page owns the records and their curves; the plot draws them and designs nothing twice.
  std::array<PeqBand, 3> bands{};
  for (int b = 0; b < 3; ++b) bands[b] = PeqBand{1, kPeak, 22, 200 + 200 * b, 120};
  PassFilter lowPass{0, 650};
  ResponseSet set;
  set.BindBands(bands.data(), 3);
  set.BindPassFilters(nullptr, &lowPass);
  CDlyPlotWin plot;
  plot.resize(plot.sizeHint());
  plot.SetResponseSet(&set);
  EXPECT_EQ(&plot.Responses(), &set);
  const int left = plot.Left();
  plot.Frame();

  // The page recomputes on its own; the plot's next frame and handles show it.
  bands[1].gain = 240;  // +12 dB at index 400
  set.RecomputeBand(1);
  EXPECT_EQ(plot.CentreHandle(1), QPoint(left + 400, kBaseline - 36));
  const int y = kBaseline - static_cast<int>(std::lround(set.TotalPlotUnits()[450]));
  ASSERT_LT(y, kBaseline - 5);
  EXPECT_EQ(plot.Frame().pixel(left + 450, y) & 0xFFFFFF, 0xFF0000u);

  // A drag writes the page's record and designs that band once per step.
  const int designs = set.DesignCount();
  const QPoint h = plot.CentreHandle(2);
  QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, h);
  QTest::mouseMove(&plot, h + QPoint(10, -20));
  QTest::mouseMove(&plot, h + QPoint(20, -20));
  QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, h + QPoint(20, -20));
  EXPECT_EQ(bands[2].freq, 620);
  EXPECT_EQ(bands[2].gain, 186);
  EXPECT_EQ(set.DesignCount() - designs, 2);
  EXPECT_FALSE(set.RecomputeAll()) << "nothing left for the page to design";

  // Without the page's set the plot shows its own again.
  plot.SetResponseSet(nullptr);
  EXPECT_EQ(plot.BandCount(), 0);
  plot.SetBands(bands.data(), 3);
  EXPECT_NE(&plot.Responses(), &set);
  EXPECT_EQ(plot.CentreHandle(2).x(), left + 620);
}

class PlotPaint : public testing::Test {
 protected:
  static QRgb Rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
};

TEST_F(PlotPaint, FrameDrawsGridSelectedAreaTotalAndHandles) {
  PlotPage page(PlotClass::Dly);
  page.plot->SetGridColor(QColor(0x15, 0x64, 0x15));
  page.plot->SetAxisTitles(QString(), QString());
  page.lowPass = PassFilter{0, 650};
  page.bands[0] = PeqBand{1, kPeak, 22, 200, 240};
  page.bands[1] = PeqBand{1, kPeak, 22, 400, 0};
  page.bands[2] = PeqBand{1, kPass, 22, 600, 120};
  page.plot->RecomputeAll();
  page.plot->SetSelectedBand(1);
  const QImage& img = page.plot->Frame();
  const int left = page.plot->Left();
  const QRgb green = 0x00FF00;  // band 2's colour

  EXPECT_EQ(Rgb(img, left - 1, 100), 0x96FA56u);           // frame
  EXPECT_EQ(Rgb(img, left + 650, 8 + 18 * 3), 0x156415u);  // grid line
  EXPECT_EQ(Rgb(img, left + 465, 140), 0x156415u);         // 1 kHz line
  // Selected band (a -12 dB dip at 400) filled from the baseline down.
  EXPECT_EQ(Rgb(img, left + 400, kBaseline + 20), green);
  EXPECT_EQ(Rgb(img, left + 405, kBaseline + 10), green);
  // Total curve in red: at band 1's +12 dB peak, where only the total is drawn.
  const int peakY = kBaseline - static_cast<int>(std::lround(page.plot->TotalCurve()[200] * 3.05));
  EXPECT_EQ(Rgb(img, left + 200, peakY), 0xFF0000u);
  // Unselected handle: outlined square, hollow inside.
  const QPoint h0 = page.plot->CentreHandle(0);
  EXPECT_EQ(Rgb(img, h0.x() - 5, h0.y()), 0x6FD8EAu);
  EXPECT_NE(Rgb(img, h0.x() - 2, h0.y() + 2), 0x6FD8EAu);
  // Selected handle filled, and its Q handles outlined.
  const QPoint h1 = page.plot->CentreHandle(1);
  EXPECT_EQ(Rgb(img, h1.x() + 2, h1.y() - 3), green);
  const QPoint q1 = page.plot->RightQHandle(1);
  EXPECT_EQ(Rgb(img, q1.x() - 4, q1.y()), green);
  EXPECT_EQ(Rgb(img, q1.x() + 3, q1.y()), green);
  // No Q handles on unselected bands.
  const QPoint q0 = page.plot->RightQHandle(0);
  EXPECT_NE(Rgb(img, q0.x() - 4, q0.y()), 0x6FD8EAu);
}

// Point 0 of every curve is 0 dB whatever the filters do; drawn, it joins a deep low end (a
// high-pass, a low shelf's cut) with a bar up the plot's left edge.
TEST_F(PlotPaint, NoBarAtTheLeftEdgeAboveADeepLowEnd) {
  struct Case {
    const char* what;
    PlotClass cls;
    PassFilter highPass;
    PeqBand band0;
  };
  const Case cases[] = {
      {"output high-pass", PlotClass::EFOut, {2, 200}, {1, kPeak, 22, 300, 120}},
      {"mic high-pass", PlotClass::Mic, {7, 300}, {1, kPeak, 22, 300, 120}},
      {"echo low shelf", PlotClass::Dly, {0, 0}, {1, kLosh, 22, 200, 0}},
      {"reverb low shelf", PlotClass::Rev, {0, 0}, {1, kLosh, 22, 250, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlotPage page(c.cls);
    page.highPass = c.highPass;
    page.bands[0] = c.band0;
    page.plot->RecomputeAll();
    page.plot->SetSelectedBand(0);
    const int left = page.plot->Left();
    ASSERT_LT(page.plot->TotalCurve()[1], -10.0) << "the low end is deep";
    const QImage& img = page.plot->Frame();
    const QRgb colour = page.plot->Config().bandColours[0];
    for (int y = CResponsePlotWin::kTop; y <= CResponsePlotWin::kBottom; ++y) {
      EXPECT_NE(Rgb(img, left, y), 0xFF0000u) << y;
      EXPECT_NE(Rgb(img, left, y), colour) << y;
    }
    // The curve itself is drawn from the next point on.
    int red = 0;
    for (int x = left + 1; x <= page.plot->Right(); ++x) {
      for (int y = CResponsePlotWin::kTop; y <= CResponsePlotWin::kBottom; ++y)
        red += Rgb(img, x, y) == 0xFF0000u ? 1 : 0;
    }
    EXPECT_GT(red, 0);
  }
}

// A bypassed band's handle is grey and hollow, selected or not, and says so in its tip.
TEST_F(PlotPaint, BypassedHandlesAreGreyAndHollow) {
  PlotPage page(PlotClass::Dly);
  page.bands[0] = PeqBand{0, kPeak, 22, 200, 200};
  page.bands[1] = PeqBand{0, kPeak, 22, 400, 200};
  page.plot->RecomputeAll();
  page.plot->SetSelectedBand(1);
  const QImage& img = page.plot->Frame();
  for (int b : {0, 1}) {
    SCOPED_TRACE(b);
    const QPoint h = page.plot->CentreHandle(b);
    EXPECT_EQ(Rgb(img, h.x() - 5, h.y()), 0x808080u);
    EXPECT_NE(Rgb(img, h.x() - 2, h.y() + 2), 0x808080u);
    EXPECT_NE(Rgb(img, h.x() - 2, h.y() + 2), QRgb(page.plot->Config().bandColours[b]));
  }
  EXPECT_TRUE(page.plot->HandleToolTip(page.plot->CentreHandle(0)).contains("bypassed"));
  EXPECT_FALSE(page.plot->HandleToolTip(page.plot->CentreHandle(2)).contains("bypassed"));
}

TEST_F(PlotPaint, EverythingThatMovesIsCutAtThePlotRectangle) {
  PlotPage page(PlotClass::EFOut);
  // Total far above +24 dB; the selected notch's -36 dB dip far below -24 dB.
  for (int b = 1; b < 12; ++b) page.bands[b] = PeqBand{1, kPeak, 22, 500, 240};
  page.bands[0] = PeqBand{1, kNoch, 22, 520, 120};
  page.lowPass = PassFilter{0, 650};
  page.highPass = PassFilter{0, 650};
  page.plot->RecomputeAll();
  page.plot->SetSelectedBand(0);
  const QImage& img = page.plot->Frame();
  const int left = page.plot->Left();
  ASSERT_GT(page.plot->TotalCurve()[500] * 3.05, 80.0);
  for (int y = 0; y < 7; ++y) EXPECT_NE(Rgb(img, left + 500, y), 0xFF0000u) << y;
  EXPECT_EQ(Rgb(img, left + 520, 152), 0x6FD8EAu);  // the dip reaches the bottom row
  for (int y = 154; y < img.height(); ++y) EXPECT_NE(Rgb(img, left + 520, y), 0x6FD8EAu) << y;
}

TEST_F(PlotPaint, BackgroundIsRebuiltOnlyWhenTheSetupChanges) {
  PlotPage page(PlotClass::EFOut);
  CResponsePlotWin& plot = *page.plot;
  plot.SetRange(-24, 24, 20000, 1);
  plot.SetBackgroundColor(Qt::black);
  plot.SetGridColor(QColor(0x156415));
  plot.SetAxisTitles(QString(), QString());
  plot.Frame();
  const int base = plot.BackgroundBuilds();

  // Drags, selection, curve changes and repeated setters leave it alone.
  const QPoint h = plot.CentreHandle(4);
  page.Press(h);
  for (int i = 1; i <= 5; ++i) {
    page.Move(h + QPoint(i * 7, -i * 3));
    plot.Frame();
  }
  page.Release(h + QPoint(35, -15));
  plot.SetSelectedBand(6);
  page.plot->RecomputeAll();
  plot.SetRange(-24, 24, 20000, 1);
  plot.SetGridColor(QColor(0x156415));
  plot.SetAxisTitles(QString(), QString());
  plot.Frame();
  EXPECT_EQ(plot.BackgroundBuilds(), base);

  // Each real setup change costs one rebuild, however many come before a paint.
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"grid", [&] { plot.SetGridColor(QColor(0x00FFFF)); }},
      {"background", [&] { plot.SetBackgroundColor(QColor(0x101010)); }},
      {"titles", [&] { plot.SetAxisTitles("Hz", "dB"); }},
      {"language", [&] { plot.SetChinese(true); }},
      {"range", [&] { plot.SetRange(-240, 240, 20000, 1); }},
      {"size", [&] { plot.resize(plot.width() + 10, plot.height()); }},
      {"two at once",
       [&] {
         plot.SetGridColor(QColor(0x156415));
         plot.SetAxisTitles(QString(), QString());
       }},
  };
  int expected = base;
  for (const auto& c : changes) {
    c.change();
    plot.Frame();
    plot.Frame();
    EXPECT_EQ(plot.BackgroundBuilds(), ++expected) << c.what;
  }
}

TEST_F(PlotPaint, ChangingTheBackgroundShowsInTheFrame) {
  PlotPage page(PlotClass::Mic);
  page.plot->SetBackgroundColor(QColor(0x202040));
  EXPECT_EQ(Rgb(page.plot->Frame(), 2, page.plot->height() - 2), 0x202040u);
}

// ---- Legend, numbers and readout ----

int ColourDistance(QRgb a, QRgb b) {
  const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
  return static_cast<int>(std::sqrt(dr * dr + dg * dg + db * db));
}

TEST(PlotLegend, BandColoursAreDistinctAndLinesMissTheLabels) {
  for (PlotClass c : {PlotClass::EFOut, PlotClass::Mic, PlotClass::Dly, PlotClass::Rev}) {
    SCOPED_TRACE(Name(c));
    PlotPage page(c);
    CResponsePlotWin& plot = *page.plot;
    const auto& colours = plot.Config().bandColours;
    const int n = plot.Config().bandCount;
    for (int i = 0; i < n; ++i) {
      // Bright enough to stand out on the black plot, filled area and all.
      EXPECT_GE(std::max({qRed(colours[i]), qGreen(colours[i]), qBlue(colours[i])}), 0x90) << i;
      // And light enough: a contrast of 3 to 1 against black at least (pure blue has 2.4).
      const auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
      };
      const double luminance = 0.2126 * linear(qRed(colours[i])) +
                               0.7152 * linear(qGreen(colours[i])) +
                               0.0722 * linear(qBlue(colours[i]));
      EXPECT_GE((luminance + 0.05) / 0.05, 3.0) << "band " << i + 1;
      // Nor mistaken for the total curve or a bypassed handle.
      EXPECT_GT(ColourDistance(colours[i], 0xFF0000), 60) << i;
      EXPECT_GT(ColourDistance(colours[i], 0x808080), 40) << i;
      for (int j = i + 1; j < n; ++j)
        EXPECT_GT(ColourDistance(colours[i], colours[j]), 60) << i << "," << j;
    }
    // No legend line runs through any label.
    const QImage& img = plot.Frame();
    for (int k = 0; k < n; ++k) {
      const QRect label = plot.LegendLabelRect(k).intersected(img.rect());
      for (int y = label.top(); y <= label.bottom(); ++y) {
        for (int x = label.left(); x <= label.right(); ++x) {
          const QRgb px = img.pixel(x, y) & 0xFFFFFF;
          for (int j = 0; j < n; ++j) ASSERT_NE(px, colours[j]) << "label " << k << " line " << j;
        }
      }
    }
  }
}

TEST(PlotNumbers, NumbersOfCloseBandsDoNotOverlap) {
  struct Case {
    const char* what;
    std::array<int, 4> freq;
    std::array<int, 4> gain;
  };
  const Case cases[] = {
      {"side by side", {300, 304, 308, 312}, {120, 120, 120, 120}},
      {"on one spot", {400, 400, 400, 400}, {150, 150, 150, 150}},
      {"near the top", {500, 503, 506, 509}, {240, 240, 240, 240}},
      {"near the bottom", {600, 602, 604, 606}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlotPage page(PlotClass::EFOut);
    for (int b = 0; b < 4; ++b) page.bands[b] = PeqBand{1, kPeak, 22, c.freq[b], c.gain[b]};
    page.plot->RecomputeAll();
    const std::vector<QRect> rects = page.plot->NumberRects();
    ASSERT_EQ(rects.size(), 12u);
    for (int i = 0; i < 4; ++i) {
      for (int j = i + 1; j < 4; ++j) {
        EXPECT_FALSE(rects[i].intersects(rects[j])) << i << "," << j;
      }
    }
  }
  // Bands far apart keep the plain place above their handle.
  PlotPage page(PlotClass::EFOut);
  const std::vector<QRect> rects = page.plot->NumberRects();
  for (int b = 0; b < 12; ++b) {
    const QPoint h = page.plot->CentreHandle(b);
    EXPECT_EQ(rects[b].topLeft(), QPoint(h.x() - 4, h.y() - 20)) << b;
  }
}

// Every band of a page in a crowd: on one spot, or in a row closer than a number is wide, at
// 0 dB and at the top; each number still has a place of its own inside the plot.
TEST(PlotNumbers, NumbersOfACrowdOfBandsDoNotOverlap) {
  struct Case {
    const char* what;
    PlotClass cls;
    int spacing;  // frequency indices between neighbours
    int gain;
  };
  const Case cases[] = {
      {"output, one spot", PlotClass::EFOut, 0, 120},
      {"output, in a row", PlotClass::EFOut, 3, 120},
      {"mic, one spot", PlotClass::Mic, 0, 120},
      {"mic, in a row", PlotClass::Mic, 4, 120},
      {"mic, in a row at the top", PlotClass::Mic, 2, 240},
      {"echo, one spot", PlotClass::Dly, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlotPage page(c.cls);
    const int n = page.plot->BandCount();
    for (int b = 0; b < n; ++b) page.bands[b] = PeqBand{1, kPeak, 22, 450 + c.spacing * b, c.gain};
    page.plot->RecomputeAll();
    const std::vector<QRect> rects = page.plot->NumberRects();
    ASSERT_EQ(static_cast<int>(rects.size()), n);
    const QRect plot(QPoint(page.plot->Left(), CResponsePlotWin::kTop),
                     QPoint(page.plot->Right(), CResponsePlotWin::kBottom));
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(plot.contains(rects[i])) << i;
      for (int j = i + 1; j < n; ++j) EXPECT_FALSE(rects[i].intersects(rects[j])) << i << "," << j;
    }
  }
}

TEST(PlotReadout, FrequencyAndLevelUnderThePointer) {
  PlotPage page(PlotClass::EFOut);
  CResponsePlotWin& plot = *page.plot;
  const int left = plot.Left();
  struct Case {
    QPoint at;
    const char* text;
  };
  const Case cases[] = {
      {{left + 465, kBaseline}, "977.5Hz  0.0dB"},
      {{left + 234, kBaseline - 61}, "100.3Hz  +20.0dB"},
      {{left + 70, kBaseline + 18}, "19.93Hz  -5.9dB"},
      {{left + 771, 8}, "19940Hz  +23.6dB"},
      {{left - 1, kBaseline}, ""},   // left of the plot
      {{left + 100, 200}, ""},       // below it
      {{plot.Right() + 5, 20}, ""},  // on the legend
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plot.ReadoutText(c.at).toStdString(), c.text) << c.at.x() << "," << c.at.y();
  }
  // Moving the pointer shows it in the plot's corner; leaving the plot clears it.
  const QRect box = plot.ReadoutRect();
  EXPECT_TRUE(
      QRect(QPoint(left, CResponsePlotWin::kTop), QPoint(plot.Right(), CResponsePlotWin::kBottom))
          .contains(box));
  plot.show();
  const QImage before = plot.grab(box).toImage();
  page.Move(QPoint(left + 465, kBaseline));
  EXPECT_NE(plot.grab(box).toImage(), before);
  page.Move(QPoint(plot.Right() + 5, 20));
  EXPECT_EQ(plot.grab(box).toImage(), before);
}

// The dB labels stand whole between the widget's edge and the plot, in a readable size, the
// negative ones with a true minus sign.
TEST(PlotGeometry, DbLabelsFitTheLeftMargin) {
  for (PlotClass c : {PlotClass::EFOut, PlotClass::Mic, PlotClass::Dly, PlotClass::Rev}) {
    SCOPED_TRACE(Name(c));
    PlotPage page(c);
    CResponsePlotWin& plot = *page.plot;
    const QFontMetrics metrics(plot.DbLabelFont());
    for (int k = 0; k < 9; ++k) {
      const QString label = CResponsePlotWin::DbLabel(k);
      const QRect box = plot.DbLabelRect(k);
      EXPECT_GE(box.left(), 2) << k;
      EXPECT_LE(box.right(), plot.Left() - 3) << k;
      EXPECT_LE(metrics.horizontalAdvance(label), box.width()) << label.toStdString();
      EXPECT_FALSE(label.contains(QLatin1Char('-'))) << k;
      EXPECT_EQ(label.startsWith(QChar(0x2212)), k > 4) << k;
    }
    EXPECT_GE(plot.DbLabelFont().pixelSize(), 11);
  }
}

}  // namespace
}  // namespace vemora

namespace vemora {
namespace {

// ---- Opening state ----

// A page opens with no band highlighted on the output plot: no band's Q handles or area are
// drawn, bypassed or not, until the user picks one.
TEST(PlotOpening, TheOutputPlotHighlightsNoBandUntilOneIsPicked) {
  PlotPage page(PlotClass::EFOut);
  EXPECT_EQ(page.plot->SelectedBand(), -1);
  page.bands[5].enable = 0;
  page.bands[5].gain = 180;
  page.plot->RecomputeBand(5);
  const QImage& img = page.plot->Frame();
  for (const QPoint& q : {page.plot->LeftQHandle(5), page.plot->RightQHandle(5)}) {
    // The outline of a Q handle's square, where one would be drawn.
    EXPECT_NE(img.pixel(q.x() - 4, q.y()) & 0xFFFFFF, 0x808080u);
    EXPECT_NE(img.pixel(q.x() - 4, q.y()) & 0xFFFFFF, page.plot->Config().bandColours[5]);
  }
}

// ---- Overlays ----

MeasuredCurve Flat(double db, int first, int last) {
  MeasuredCurve c;
  c.first = first;
  c.last = last;
  for (double& v : c.db) v = db;
  return c;
}

TEST(PlotOverlays, DrawnWhereTheyHaveDataAndThePredictionAddsTheTotal) {
  PlotPage page(PlotClass::Mic);
  CResponsePlotWin& plot = *page.plot;
  page.plot->SetSelectedBand(-1);
  plot.SetGridColor(QColor(0x156415));
  plot.SetOverlays({PlotOverlay{Flat(6.0, 300, 600), false, 0x00FFFF, Qt::SolidLine, "m"},
                    PlotOverlay{Flat(-9.0, 300, 600), true, 0xFFFF00, Qt::SolidLine, "p"}});
  const int left = plot.Left();
  const int y6 = kBaseline - static_cast<int>(std::lround(6.0 * CResponsePlotWin::kPixelsPerDb));
  EXPECT_EQ(plot.Frame().pixel(left + 450, y6) & 0xFFFFFF, 0x00FFFFu);
  EXPECT_NE(plot.Frame().pixel(left + 250, y6) & 0xFFFFFF, 0x00FFFFu) << "no data there";

  // The prediction follows the total: a band raised by 6 dB lifts it there.
  Curve p;
  plot.OverlayLevels(1, p);
  EXPECT_NEAR(p[450], -9.0 + plot.TotalCurve()[450], 1e-9);
  page.bands[3] = PeqBand{1, kPeak, 10, 450, 180};
  plot.RecomputeBand(3);
  Curve lifted;
  plot.OverlayLevels(1, lifted);
  EXPECT_NEAR(lifted[450] - p[450], 6.0, 0.05);
  const int y =
      kBaseline - static_cast<int>(std::lround(lifted[450] * CResponsePlotWin::kPixelsPerDb));
  EXPECT_EQ(plot.Frame().pixel(left + 450, y) & 0xFFFFFF, 0xFFFF00u);
}

TEST(PlotOverlays, TheLegendStandsInsideThePlotOneLineEach) {
  PlotPage page(PlotClass::EFOut);
  CResponsePlotWin& plot = *page.plot;
  plot.SetOverlays({PlotOverlay{Flat(0.0, 1, 820), false, 0xFFFFFF, Qt::DashLine, "Target: t"},
                    PlotOverlay{Flat(0.0, 1, 820), false, 0xC8C8C8, Qt::SolidLine, "M"},
                    PlotOverlay{Flat(0.0, 1, 820), true, 0xFFD21E, Qt::SolidLine, "P"}});
  const QRect area(QPoint(plot.Left(), CResponsePlotWin::kTop),
                   QPoint(plot.Right(), CResponsePlotWin::kBottom));
  for (int k = 0; k < 3; ++k) {
    const QRect r = plot.OverlayLegendRect(k);
    EXPECT_TRUE(area.contains(r)) << k;
    if (k > 0) {
      EXPECT_FALSE(r.intersects(plot.OverlayLegendRect(k - 1))) << k;
    }
    // Its line, left of the label, in the curve's colour.
    const QRgb colour = plot.Overlays()[static_cast<std::size_t>(k)].colour;
    bool found = false;
    for (int x = plot.Left() + 6; x < r.left() - 4 && !found; ++x) {
      found = (plot.Frame().pixel(x, r.center().y()) & 0xFFFFFF) == colour;
    }
    EXPECT_TRUE(found) << k;
  }
}

TEST(PlotOverlays, ExportsHaveThePlotsSizeAndEscapeTheLabels) {
  PlotPage page(PlotClass::Dly);
  CResponsePlotWin& plot = *page.plot;
  plot.SetOverlays({PlotOverlay{Flat(3.0, 100, 700), false, 0xC8C8C8, Qt::DashLine, "a<b&c"}});
  const QImage image = plot.ExportImage();
  EXPECT_EQ(image.size(), plot.size());
  EXPECT_EQ(image, plot.Frame());
  const QByteArray svg = plot.ExportSvg();
  EXPECT_TRUE(svg.startsWith("<?xml"));
  EXPECT_TRUE(svg.contains(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                                          "height=\"%2\"")
                               .arg(plot.width())
                               .arg(plot.height())
                               .toUtf8()));
  EXPECT_TRUE(svg.contains("a&lt;b&amp;c"));
  EXPECT_FALSE(svg.contains("a<b"));
  EXPECT_TRUE(svg.contains("stroke-dasharray"));
}

}  // namespace
}  // namespace vemora
