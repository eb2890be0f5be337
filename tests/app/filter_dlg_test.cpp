// "Import filters…" and "Export filters…" on the EQ pages as a user reaches them: the file, the
// preview with both curves, Import and Cancel, a list the channel cannot take, and the export.
#include "app/filter_dlg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/child_frame.h"
#include "app/compare_dlg.h"
#include "app/dialog_runner.h"
#include "app/eq_page_dlg.h"
#include "app/form_view.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "app/status_bar.h"
#include "controls/caption_controls.h"
#include "controls/language.h"
#include "controls/tra_button.h"
#include "recording_messages.h"
#include "simulator/virtual_processor.h"
#include "window_rig.h"

namespace vemora {
namespace {

using test::RecordingMessages;

// A preamp line and three filters: a peak, a low shelf and a band-pass. The preview shows two
// table lines for it and a note on BP, and after Import CH3's third band is off.
constexpr const char* kList =
    "Preamp: -3.0 dB\n"
    "Filter 1: ON PK Fc 63 Hz Gain -5.5 dB Q 4\n"
    "Filter 2: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.7\n"
    "Filter 3: ON BP Fc 100 Hz\n";

class FilterDlgTest : public ::testing::Test {
 protected:
  // Files are written by absolute path into dir through Write, so the working folder is left
  // alone.
  FilterDlgTest() {
    SetInterfaceLanguage(kLcidEnglishUs);
    child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
    frame = std::make_unique<CMainFrame>(child);
    frame->show();
    processor = child->Simulator();
    // The simulator is switched to manual delivery before any test acts. Transfers are then driven
    // by test::RunTransfer and test::SyncWindow.
    processor->SetDelivery(VirtualProcessor::Delivery::kManual);
    // The chooser hook replaces the open and save dialogs: it records which one was asked for and
    // answers with chosen, where an empty string means the dialog was cancelled. The hook captures
    // this, so the destructor clears it.
    SetFilterFileChooser([this](bool save, const QString&) {
      chooserAskedSave = save;
      return chosen;
    });
  }
  ~FilterDlgTest() override {
    SetFilterFileChooser({});
    frame.reset();
    // Tests switch to Chinese without switching back, so English is restored here.
    SetInterfaceLanguage(kLcidEnglishUs);
  }

  void Sync() { test::SyncWindow(*child, *processor); }
  void RunTransfer() { test::RunTransfer(clock, *child, *processor); }
  // c counts output channels from 0, so 2 is CH3 and 4 is CH5. Returns null if no such page exists
  // as a CEqPageDlg.
  CEqPageDlg* OutputPage(int c) const {
    return qobject_cast<CEqPageDlg*>(child->View()->SubPageWidget(SubPage::OutEq, c));
  }
  CEqPageDlg* MicPage() const {
    return qobject_cast<CEqPageDlg*>(child->View()->SubPageWidget(SubPage::Mic));
  }
  QString Write(const char* name, const std::string& text) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    // Binary mode keeps the line ends exactly as given on every platform. The temporary stream is
    // closed at the end of the statement, so the file is complete when its path is returned.
    std::ofstream(path.toStdString(), std::ios::binary) << text;
    return path;
  }

  QTemporaryDir dir;
  VirtualClock clock;
  RecordingMessages messages;
  ScopedMessageService scoped{messages};
  CVemoraChildFrame* child = nullptr;
  std::unique_ptr<CMainFrame> frame;
  VirtualProcessor* processor = nullptr;
  QString chosen;
  bool chooserAskedSave = false;
};

TEST_F(FilterDlgTest, EveryPageWithBandsHasBothButtonsInBothLanguages) {
  for (CEqPageDlg* page : {OutputPage(0), OutputPage(11), MicPage()}) {
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->ImportFiltersButton(), nullptr);
    EXPECT_EQ(page->ImportFiltersButton()->Caption(), QString::fromUtf8("Import filters…"));
    EXPECT_EQ(page->ExportFiltersButton()->Caption(), QString::fromUtf8("Export filters…"));
  }
  SetInterfaceLanguage(kLcidChinese);
  EXPECT_EQ(MicPage()->ImportFiltersButton()->Caption(), QString::fromUtf8("导入滤波器…"));
  EXPECT_EQ(OutputPage(3)->ExportFiltersButton()->Caption(), QString::fromUtf8("导出滤波器…"));
}

// The preamp box names where the preamp goes: the channel volume of an output, the MIC level of
// the microphone.
TEST_F(FilterDlgTest, ThePreampBoxNamesWhereThePreampGoes) {
  Sync();
  chosen = Write("list.txt", kList);
  const struct {
    const char* name;
    std::function<void()> open;
    const char* target;
  } cases[] = {
      {"output", [&] { OutputPage(2)->ImportFiltersButton()->click(); }, "to the channel volume"},
      {"mic", [&] { MicPage()->ImportFiltersButton()->click(); }, "to the MIC level"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString caption;
    // The runner receives each modal dialog in place of the user. Returning Rejected closes it
    // without importing, once the preamp box caption has been read.
    ScopedDialogRunner runner([&](QDialog& d) {
      caption = dynamic_cast<CFilterImportDlg&>(d).PreampBox()->text();
      return int(QDialog::Rejected);
    });
    c.open();
    // The caption ends with where the preamp will go, which differs between an output page and the
    // mic page.
    EXPECT_TRUE(caption.endsWith(QString::fromLatin1(c.target))) << caption.toStdString();
  }
}

// The preview shows each filter beside its band and both curves; Import applies it, sends it
// and leaves one undo step.
TEST_F(FilterDlgTest, ThePreviewAndImport) {
  Sync();
  chosen = Write("list.txt", kList);
  const PeqBand before = processor->Store().current.outputs[2].bands[0];
  int shown = 0;
  ScopedDialogRunner runner([&](QDialog& d) {
    auto& dialog = dynamic_cast<CFilterImportDlg&>(d);
    ++shown;
    // Two lines for three filters: the BP filter gets no band line, and a note explains BP
    // instead.
    EXPECT_EQ(dialog.Table()->Lines().size(), 2u);
    // The processor column shows what band 1 will hold: 63.14 Hz and Q 6.0 for the file's 63 Hz
    // and Q 4.
    EXPECT_EQ(dialog.Table()->Lines()[0].processor,
              QStringLiteral("band 1: Peak 63.14 Hz -5.5 dB Q 6.0"));
    EXPECT_TRUE(dialog.Difference()->text().startsWith(QStringLiteral("Largest difference: ")));
    EXPECT_TRUE(dialog.Notes()->text().contains(QStringLiteral("BP: band-pass")));
    EXPECT_TRUE(dialog.PreampBox()->isEnabled());
    EXPECT_LT(dialog.Curves()->BottomDb(), -5.0);
    dialog.PreampBox()->click();  // the preamp goes to the volume
    dialog.OkButton()->click();
    // The OK click has set the dialog's result, and returning it lets the import go ahead.
    return dialog.result();
  });
  OutputPage(2)->ImportFiltersButton()->click();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(chooserAskedSave);
  EXPECT_TRUE(messages.shown.empty());
  RunTransfer();
  const OutChannelRecord& ch3 = processor->Store().current.outputs[2];
  EXPECT_EQ(ch3.bands[0], (PeqBand{1, kPeak, 56, 187, 65}));
  EXPECT_EQ(ch3.bands[1].type, kLosh);
  EXPECT_EQ(ch3.bands[2].enable, 0);
  // With the preamp box ticked, the preamp went to the volume, and the processor's volume must
  // match the editor's after the transfer.
  EXPECT_EQ(ch3.volume, child->Session().State().outputs[2].volume);
  EXPECT_TRUE(child->StatusBar()
                  ->PaneText(kStatusPaneActivity)
                  .contains(QStringLiteral("Filters imported")));

  // The whole import is one undo step: a single Undo and transfer bring band 1 back.
  ASSERT_TRUE(child->Session().Undo());
  RunTransfer();
  EXPECT_EQ(processor->Store().current.outputs[2].bands[0], before);
}

// A configuration that includes its filters: the preview names the included file beside its
// lines, plays the cut below the shelves' floor as the opposite shelf and says so, and a list of
// numbers nobody means still draws a plot with a scale.
TEST_F(FilterDlgTest, AnIncludedListAndAMirroredShelf) {
  Sync();
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("phones")));
  Write("phones/hd600.txt",
        "Preamp: -1 dB\nFilter 1: ON LS 6dB Fc 100 Hz Gain -9 dB\n"
        "Filter 2: ON PK Fc 1e308 Hz Gain 1e308 dB Q 1\n");
  // The backslash path is followed into phones, and the table labels it with a forward slash. The
  // preamps add up: -2 dB here and -1 dB in the included file give the -3.0 dB on the box.
  chosen = Write("config.txt", "Preamp: -2 dB\nInclude: phones\\hd600.txt\nInclude: none.txt\n");
  int shown = 0;
  ScopedDialogRunner runner([&](QDialog& d) {
    auto& dialog = dynamic_cast<CFilterImportDlg&>(d);
    ++shown;
    const auto& lines = dialog.Table()->Lines();
    EXPECT_EQ(lines.size(), 2u);
    if (lines.size() == 2u) {
      EXPECT_EQ(lines[0].label, QStringLiteral("phones/hd600.txt line 2"));
      EXPECT_TRUE(lines[0].processor.startsWith(QStringLiteral("band 1: Hish ")))
          << lines[0].processor.toStdString();
      EXPECT_TRUE(lines[0].processor.endsWith(QStringLiteral(", volume -9.0 dB")))
          << lines[0].processor.toStdString();
    }
    const QString notes = dialog.Notes()->text();
    EXPECT_TRUE(notes.contains(QStringLiteral("Included phones/hd600.txt: included from line 2")))
        << notes.toStdString();
    // The -9 dB low shelf lies below what a shelf can cut. It is played as a +9 dB high shelf with
    // the volume lowered by 9 dB, as the table line's ending shows.
    EXPECT_TRUE(notes.contains(QStringLiteral("played as a high shelf +9.0 dB with the volume")))
        << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("line 3: included file not read")))
        << notes.toStdString();
    EXPECT_TRUE(dialog.PreampBox()->text().contains(QStringLiteral("-3.0 dB")))
        << dialog.PreampBox()->text().toStdString();
    // The 1e308 filter still leaves a bounded scale: the top is at most kDesignGainLimitDb, and
    // the bottom is no lower than 6 dB under the preview floor.
    EXPECT_LE(dialog.Curves()->TopDb(), kDesignGainLimitDb);
    EXPECT_GE(dialog.Curves()->BottomDb(), kPreviewFloorDb - 6.0);
    dialog.CancelButton()->click();
    return dialog.result();
  });
  OutputPage(2)->ImportFiltersButton()->click();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FilterDlgTest, CancelAndRefusedListsChangeNothing) {
  Sync();
  const vemora::Setup before = processor->Store().current;
  chosen = Write("list.txt", kList);
  {
    ScopedDialogRunner runner([](QDialog& d) {
      dynamic_cast<CFilterImportDlg&>(d).CancelButton()->click();
      return d.result();
    });
    // Cancel in the preview imports nothing. The check for it comes at the end, after every case
    // here.
    MicPage()->ImportFiltersButton()->click();
  }
  std::string twelve;
  // Twelve filters for the mic's eleven bands are refused before any preview: no dialog, and one
  // message with both counts.
  for (int i = 0; i < 12; ++i) twelve += "Filter: ON PK Fc 1000 Hz Gain 1 dB Q 1\n";
  chosen = Write("twelve.txt", twelve);
  int dialogs = 0;
  // Any dialog shown from here on is counted, and none should be.
  ScopedDialogRunner never([&](QDialog&) { return ++dialogs, 0; });
  MicPage()->ImportFiltersButton()->click();  // eleven bands
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("12 filters for the channel's 11 bands")))
      << messages.shown[0].toStdString();
  // A configuration whose filters sit in a file it cannot include says which and why.
  Write("empty.txt", "# nothing here\n");
  // empty.txt holds only a comment line and gone.txt does not exist. So the message says the file
  // holds no usable filter and names both includes with their lines.
  chosen = Write("config.txt", "Include: empty.txt\nInclude: gone.txt\n");
  MicPage()->ImportFiltersButton()->click();
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_TRUE(messages.shown[1].contains(QStringLiteral("the file holds no usable filter")));
  EXPECT_TRUE(
      messages.shown[1].contains(QStringLiteral("Included empty.txt: included from line 1")))
      << messages.shown[1].toStdString();
  EXPECT_TRUE(messages.shown[1].contains(
      QStringLiteral("line 2: included file not read (Include: 'gone.txt': no such file)")))
      << messages.shown[1].toStdString();
  // Dropping the include message brings the count to 1. The missing file's message then makes it 2
  // again, and the cancelled chooser adds none.
  messages.shown.pop_back();
  chosen = dir.filePath(QStringLiteral("missing.txt"));
  MicPage()->ImportFiltersButton()->click();
  EXPECT_EQ(messages.shown.size(), 2u);
  chosen.clear();  // the file dialog cancelled
  MicPage()->ImportFiltersButton()->click();
  EXPECT_EQ(messages.shown.size(), 2u);
  RunTransfer();
  // After every case, the processor's whole setup is unchanged and the session has nothing to
  // undo.
  EXPECT_TRUE(processor->Store().current == before);
  EXPECT_FALSE(child->Session().CanUndo());
}

TEST_F(FilterDlgTest, ExportWritesTheChannelsBands) {
  Sync();
  chosen = dir.filePath(QStringLiteral("ch5.txt"));
  OutputPage(4)->ExportFiltersButton()->click();
  EXPECT_TRUE(chooserAskedSave);
  std::ifstream in(chosen.toStdString());
  std::stringstream text;
  text << in.rdbuf();
  const FilterFile file = ParseFilterFile(text.str());
  ASSERT_GE(file.filters.size(), static_cast<std::size_t>(kOutputBandCount));
  // The written file is read back and fitted to CH5 again. Each band that is not a pass band must
  // come back exactly as it was.
  const FilterFit fit = FitFilters(file, child->Session().State(), 4, false);
  ASSERT_TRUE(fit.Ok());
  for (int b = 0; b < kOutputBandCount; ++b) {
    const PeqBand band = child->Session().State().outputs[4].bands[b];
    if (band.type == kPass) continue;  // exported as a flat Peak
    EXPECT_EQ(ToBand(fit.values[b].second), band) << b;
  }
  EXPECT_TRUE(
      child->StatusBar()->PaneText(kStatusPaneActivity).contains(QStringLiteral("Filters saved")));
}

}  // namespace
}  // namespace vemora

namespace vemora {
namespace {

// Levels below the preview's floor are drawn along it; the floor is then a line of its own with
// its label, and the scale reaches below it.
TEST(FilterCurves, TheFloorIsDrawnAndSaidWhenACurveGoesBelowIt) {
  Curve flat{}, deep{};
  // deep sits at -60 dB for the first 150 frequency points and at 0 dB above them; flat is 0 dB
  // throughout.
  for (int i = 0; i < kFreqCount; ++i) deep[i] = i < 150 ? -60.0 : 0.0;
  CFilterCurves curves;
  // The widget gets its preferred size so the grab below has pixels to search.
  curves.resize(curves.sizeHint());
  curves.SetCurves(flat, flat);
  EXPECT_FALSE(curves.Floored());
  // With nothing below the floor, the scale's bottom is -12 dB and the plot is not floored.
  EXPECT_EQ(curves.BottomDb(), -12.0);
  curves.SetCurves(deep, flat);
  EXPECT_TRUE(curves.Floored());
  EXPECT_LT(curves.BottomDb(), kPreviewFloorDb);
  // The label writes the minus as U+2212, the typographic minus sign, not a hyphen.
  EXPECT_TRUE(CFilterCurves::FloorLabel(false).contains(QString::fromUtf8("\u221236 dB")));
  EXPECT_NE(CFilterCurves::FloorLabel(true), CFilterCurves::FloorLabel(false));
  const QImage shot = curves.grab().toImage();
  // The dotted floor line somewhere across the plot at the -36 dB row.
  bool line = false;
  for (int y = 0; y < shot.height() && !line; ++y) {
    int dots = 0;
    // Pixels are compared on their RGB part with alpha masked off. A row counts as the floor line
    // when more than a quarter of its width has the line's colour.
    for (int x = 0; x < shot.width(); ++x) dots += (shot.pixel(x, y) & 0xFFFFFF) == 0xB06060u;
    line = dots > shot.width() / 4;
  }
  EXPECT_TRUE(line);
}

}  // namespace
}  // namespace vemora
