// Measurement, target and prediction over the EQ plots as a user reaches them: loading both,
// lining them up, the prediction following every edit, the export of what is shown, and
// "Fit to target" through the filter import's preview as one undo step.
#include "app/curve_overlays.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "app/child_frame.h"
#include "app/compare_dlg.h"
#include "app/dialog_runner.h"
#include "app/eq_page_dlg.h"
#include "app/filter_dlg.h"
#include "app/form_view.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "controls/caption_controls.h"
#include "controls/language.h"
#include "controls/plot_win.h"
#include "controls/tra_button.h"
#include "model/scales.h"
#include "pages/editor_session.h"
#include "presets/measurement_file.h"
#include "recording_messages.h"
#include "simulator/virtual_processor.h"
#include "window_rig.h"

namespace vemora {
namespace {

using test::RecordingMessages;

// A room with a 6 dB hump around 1 kHz, and a flat target 10 dB above it from 100 Hz up.
constexpr const char* kRoom =
    "* room measurement\nFreq(Hz) SPL(dB) Phase\n20 70 0\n500 70 0\n1000 76 0\n2000 70 0\n"
    "20000 70 0\n";
constexpr const char* kTarget = "frequency,raw\n100,80\n20000,80\n";

class CurveOverlaysTest : public ::testing::Test {
 protected:
  CurveOverlaysTest() {
    SetInterfaceLanguage(kLcidEnglishUs);
    child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
    frame = std::make_unique<CMainFrame>(child);
    frame->show();
    processor = child->Simulator();
    processor->SetDelivery(VirtualProcessor::Delivery::kManual);
  }
  ~CurveOverlaysTest() override {
    SetCurveFileChooser({});
    frame.reset();
    SetInterfaceLanguage(kLcidEnglishUs);
  }

  CEqPageDlg* OutputPage(int c) const {
    return qobject_cast<CEqPageDlg*>(child->View()->SubPageWidget(SubPage::OutEq, c));
  }
  CEqPageDlg* MicPage() const {
    return qobject_cast<CEqPageDlg*>(child->View()->SubPageWidget(SubPage::Mic));
  }
  QString Write(const char* name, const std::string& text) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    std::ofstream(path.toStdString(), std::ios::binary) << text;
    return path;
  }
  CCurveOverlays& Loaded(CEqPageDlg* page) {
    CCurveOverlays& o = *page->Overlays();
    EXPECT_TRUE(o.LoadMeasurement(Write("room.txt", kRoom)));
    EXPECT_TRUE(o.LoadTarget(Write("target.csv", kTarget)));
    return o;
  }
  static int Index(double hz) {
    const auto& scale = FreqScale();
    int best = 0;
    for (int i = 0; i < kFreqCount; ++i) {
      if (std::abs(scale[i] - hz) < std::abs(scale[best] - hz)) best = i;
    }
    return best;
  }

  QTemporaryDir dir;
  VirtualClock clock;
  RecordingMessages messages;
  ScopedMessageService scoped{messages};
  CVemoraChildFrame* child = nullptr;
  std::unique_ptr<CMainFrame> frame;
  VirtualProcessor* processor = nullptr;
};

TEST_F(CurveOverlaysTest, EveryEqPageShowsMeasurementTargetAndPrediction) {
  for (CEqPageDlg* page : {OutputPage(0), OutputPage(11), MicPage()}) {
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->Overlays(), nullptr);
    ASSERT_NE(page->CurvesButton(), nullptr);
    EXPECT_EQ(page->CurvesButton()->Caption(), QString::fromUtf8("Curves…"));
    CCurveOverlays& o = Loaded(page);
    const auto& shown = o.Plot()->Overlays();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].label, QStringLiteral("Target: target.csv"));
    EXPECT_EQ(shown[1].label, QStringLiteral("Measurement: room.txt"));
    EXPECT_TRUE(shown[2].plusTotal);
    // Every curve in a colour of its own, none the total's red.
    EXPECT_NE(shown[0].colour, shown[1].colour);
    EXPECT_NE(shown[1].colour, shown[2].colour);
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(CurveOverlaysTest, AlignmentMovesTheMeasurementAndSaysBy) {
  CCurveOverlays& o = Loaded(OutputPage(1));
  const int at2k = Index(2000.0);
  struct Case {
    AlignMode mode;
    double hz, low, high;
    double level2k;  // the shown measurement at 2 kHz
    const char* suffix;
  };
  const Case cases[] = {
      {AlignMode::None, 0, 0, 0, 70.0, ""},
      {AlignMode::AtFrequency, 2000.0, 0, 0, 80.0, " (+10.0 dB)"},
      {AlignMode::AtFrequency, 50.0, 0, 0, 70.0, " (not aligned: no common data there)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    o.State().SetAlignment(OverlayAlignment{c.mode, c.hz, c.low, c.high});
    const PlotOverlay& m = o.Plot()->Overlays()[1];
    EXPECT_NEAR(m.curve.db[at2k], c.level2k, 0.05);
    EXPECT_EQ(m.label, QStringLiteral("Measurement: room.txt") + QString::fromLatin1(c.suffix));
  }
  o.State().SetAlignment(OverlayAlignment{AlignMode::BestFit, 0, 300.0, 3000.0});
  const double shifted = o.Plot()->Overlays()[1].curve.db[at2k];
  // Best fit over the hump and its sides: between lining up the 76 dB top and the 70 dB sides.
  EXPECT_GT(shifted, 74.5);
  EXPECT_LT(shifted, 79.5);
}

// The prediction is the measurement plus the channel's EQ as it is now: an edit through the
// editor, and its undo, show at once without any refresh by hand.
TEST_F(CurveOverlaysTest, ThePredictionFollowsEveryEdit) {
  CEqPageDlg* page = OutputPage(4);
  CCurveOverlays& o = Loaded(page);
  const int i = Index(1000.0);
  Curve predicted;
  o.Plot()->OverlayLevels(2, predicted);
  const double before = predicted[i];
  EXPECT_NEAR(before - o.Plot()->TotalCurve()[i], 76.0, 0.05);

  SetupEditor& editor = child->Session().Editor();
  const ParamRef band{Param::OutputBand, 4, 0};
  const PeqBand cut{1, kPeak, 30, i, 60};  // -6 dB at 1 kHz
  editor.Apply(editor.Change(band, BandValue(cut)));
  o.Plot()->OverlayLevels(2, predicted);
  EXPECT_NEAR(predicted[i], before - 6.0, 0.2);

  ASSERT_TRUE(child->Session().Undo());
  o.Plot()->OverlayLevels(2, predicted);
  EXPECT_NEAR(predicted[i], before, 1e-9);
}

TEST_F(CurveOverlaysTest, ExportsAreThePlotAsDrawnAndTheCsvReadsBack) {
  CCurveOverlays& o = Loaded(MicPage());
  CResponsePlotWin* plot = o.Plot();
  const QString png = dir.filePath(QStringLiteral("curves.png"));
  const QString svg = dir.filePath(QStringLiteral("curves.svg"));
  const QString csv = dir.filePath(QStringLiteral("curves.csv"));
  ASSERT_TRUE(o.SavePng(png));
  ASSERT_TRUE(o.SaveSvg(svg));
  ASSERT_TRUE(o.SaveCsv(csv));

  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), plot->size());
  EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
            plot->Frame().convertToFormat(QImage::Format_RGB32));

  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains(QStringLiteral("width=\"%1\" height=\"%2\"")
                                .arg(plot->width())
                                .arg(plot->height())
                                .toUtf8()));
  EXPECT_TRUE(text.contains("Measurement: room.txt"));
  EXPECT_TRUE(text.contains("Target: target.csv"));
  EXPECT_EQ(text.count("<polyline"), 4);  // the total and the three overlays
  EXPECT_TRUE(text.trimmed().endsWith("</svg>"));

  // Each column read back by the measurement reader gives the curve shown.
  const struct {
    const char* column;
    int overlay;  // -1: the EQ's total
  } columns[] = {{"eq", -1}, {"target", 0}, {"measurement", 1}, {"predicted", 2}};
  for (const auto& c : columns) {
    SCOPED_TRACE(c.column);
    ResponseFile back;
    ASSERT_TRUE(ReadResponseFile(csv.toStdString(), back, c.column).Ok());
    EXPECT_EQ(back.levelColumn, c.column);
    Curve shown;
    int first = 1, last = kFreqCount - 1;
    if (c.overlay < 0) {
      shown = plot->TotalCurve();
    } else {
      plot->OverlayLevels(c.overlay, shown);
      first = std::max(first, plot->Overlays()[c.overlay].curve.first);
      last = plot->Overlays()[c.overlay].curve.last;
    }
    ASSERT_EQ(back.points.size(), static_cast<std::size_t>(last - first + 1));
    for (std::size_t k = 0; k < back.points.size(); ++k) {
      const int i = first + static_cast<int>(k);
      EXPECT_NEAR(back.points[k].hz, FreqScale()[i], FreqScale()[i] * 1e-5);
      ASSERT_NEAR(back.points[k].db, shown[i], 1e-4) << "point " << i;
    }
  }
}

TEST_F(CurveOverlaysTest, UnreadableFilesAreToldAndChangeNothing) {
  CCurveOverlays& o = *OutputPage(0)->Overlays();
  EXPECT_FALSE(o.LoadMeasurement(dir.filePath(QStringLiteral("missing.txt"))));
  EXPECT_FALSE(o.LoadTarget(Write("words.txt", "no numbers here\nat all\n")));
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_TRUE(messages.shown[1].contains(QStringLiteral("no frequency and level in it")));
  EXPECT_TRUE(o.Plot()->Overlays().empty());
  EXPECT_FALSE(o.SaveCsv(dir.filePath(QStringLiteral("no/such/dir/curves.csv"))));
}

// Fit to target opens the fitted bands in the import preview; Import applies them as one undo
// step, Cancel changes nothing.
TEST_F(CurveOverlaysTest, FitToTargetThroughThePreviewIsOneUndoStep) {
  test::SyncWindow(*child, *processor);
  constexpr int kChannel = 3;
  CEqPageDlg* page = OutputPage(kChannel);
  CCurveOverlays& o = Loaded(page);
  o.State().SetAlignment(OverlayAlignment{AlignMode::AtFrequency, 200.0, 0, 0});
  const vemora::Setup before = child->Session().State();

  int shown = 0;
  bool accept = false;
  ScopedDialogRunner runner([&](QDialog& d) {
    auto& dialog = dynamic_cast<CFilterImportDlg&>(d);
    ++shown;
    EXPECT_FALSE(dialog.Table()->Lines().empty());
    (accept ? dialog.OkButton() : dialog.CancelButton())->click();
    return dialog.result();
  });
  emit page->fitToTargetAsked();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(child->Session().State().outputs[kChannel].bands, before.outputs[kChannel].bands);

  accept = true;
  emit page->fitToTargetAsked();
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(messages.shown.empty());
  const auto& fitted = child->Session().State().outputs[kChannel].bands;
  EXPECT_NE(fitted, before.outputs[kChannel].bands);
  // The hump is cut: the prediction at 1 kHz comes close to the target.
  Curve predicted;
  o.Plot()->OverlayLevels(2, predicted);
  EXPECT_NEAR(predicted[Index(1000.0)], 80.0, 2.0);
  // What was sent is what the processor now plays.
  test::RunTransfer(clock, *child, *processor);
  EXPECT_EQ(processor->Store().current.outputs[kChannel].bands, fitted);

  ASSERT_TRUE(child->Session().Undo());
  EXPECT_EQ(child->Session().State().outputs[kChannel].bands, before.outputs[kChannel].bands);
}

TEST_F(CurveOverlaysTest, TheMenuInBothLanguages) {
  CCurveOverlays& o = *MicPage()->Overlays();
  for (bool chinese : {false, true}) {
    SetInterfaceLanguage(chinese ? kLcidChinese : kLcidEnglishUs);
    QMenu menu;
    o.FillMenu(menu);
    QStringList texts;
    for (QAction* a : menu.actions()) {
      if (!a->isSeparator()) texts << a->text();
    }
    EXPECT_EQ(texts.size(), 9);
    EXPECT_EQ(texts.front(), chinese ? QString::fromUtf8("载入测量曲线…")
                                     : QString::fromUtf8("Load measurement…"));
    // Fit and alignment need both curves.
    for (QAction* a : menu.actions()) {
      if (a->text().contains(chinese ? QString::fromUtf8("拟合") : QStringLiteral("Fit"))) {
        EXPECT_FALSE(a->isEnabled());
      }
    }
  }
}

}  // namespace
}  // namespace vemora
