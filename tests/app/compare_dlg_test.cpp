// The comparison on connect as a user meets it, against the virtual processor: settings changed
// before connecting are listed when the sync ends, "Send mine" sends them and "Keep the
// processor's" sends nothing; an effect file loaded with no processor is compared the same way.
#include "app/compare_dlg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/child_frame.h"
#include "app/dialog_runner.h"
#include "app/form_view.h"
#include "app/main_dlg.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "app/status_bar.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/look.h"
#include "controls/title_strip.h"
#include "controls/tra_button.h"
#include "controls/value_edit.h"
#include "model/values.h"
#include "recording_messages.h"
#include "simulator/virtual_processor.h"
#include "window_rig.h"

namespace vemora {
namespace {

std::vector<std::string> Flatten(const std::vector<ComparisonLine>& lines) {
  std::vector<std::string> out;
  for (const ComparisonLine& line : lines) {
    out.push_back(line.heading ? line.label.toStdString()
                               : (line.label + QStringLiteral(" | ") + line.mine +
                                  QStringLiteral(" | ") + line.processor)
                                     .toStdString());
  }
  return out;
}

class CompareDlgTest : public test::ScratchFolders, public test::SimulatedWindowTest {
 protected:
  // The dialog as the sync opens it: its lines are kept, then `button` is clicked.
  ScopedDialogRunner Answer(CCVTraButton* (CCompareDlg::*button)() const) {
    return ScopedDialogRunner([this, button](QDialog& d) {
      auto& compare = dynamic_cast<CCompareDlg&>(d);
      shown = Flatten(compare.Table()->Lines());
      if (button != nullptr) QTest::mouseClick((compare.*button)(), Qt::LeftButton);
      return d.result();
    });
  }

  std::vector<std::string> shown;
};

TEST_F(CompareDlgTest, SendMineListsTheOfflineEditAndSendsIt) {
  child->Session().Main().Strips().OnVolumeEntered(2, 900);
  ScopedDialogRunner runner = Answer(&CCompareDlg::SendButton);
  Sync();
  ASSERT_EQ(runner.Count(), 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"Output CH3", "CH3 volume | -10.0 dB | 3.0 dB"}));
  EXPECT_TRUE(child->Session().TaskRunning());
  RunTransfer();
  EXPECT_EQ(processor->Store().current.outputs[2].volume, 900);
  EXPECT_EQ(dlg->Output(2).volume->text(), QString::fromStdString(FormatVolume(900)));
  EXPECT_EQ(frame->Bar()->PaneText(kStatusPaneActivity), QStringLiteral("Sent to the processor"));
  EXPECT_TRUE(messages.shown.empty());
}

// "Send mine" closes the dialog and blocks the window while the push runs; the keyboard then
// returns to the control it was in, not to whatever Qt found enabled meanwhile.
TEST_F(CompareDlgTest, TheFocusGoesBackWhereItWasAfterSendingMine) {
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  QLineEdit* entry = dlg->Output(5).volume;
  entry->setFocus();
  ASSERT_EQ(frame->focusWidget(), entry);
  child->Session().Main().Strips().OnVolumeEntered(2, 900);
  ScopedDialogRunner runner = Answer(&CCompareDlg::SendButton);
  Sync();
  ASSERT_TRUE(child->Session().TaskRunning());
  RunTransfer();
  EXPECT_EQ(frame->focusWidget(), entry);
}

// A row names several fields of a band: it wraps in its columns instead of being cut off, the
// rows below move down, and the whole row is its tool tip.
TEST(ComparisonTable, ALongRowIsShownWholeAndAsItsToolTip) {
  CComparisonTable table;
  const QString longMine = QStringLiteral("type Low shelf, Q 2.10, freq 44.72 Hz, gain +3.0 dB");
  const QString longTheirs = QStringLiteral("type Peak, Q 1.30, freq 200.0 Hz, gain 0.0 dB");
  table.SetLines(
      QStringLiteral("Setting"), QStringLiteral("Mine"), QStringLiteral("Processor"),
      {{true, QStringLiteral("Output CH1"), {}, {}},
       {false, QStringLiteral("CH1 band 2"), longMine, longTheirs},
       {false, QStringLiteral("CH1 volume"), QStringLiteral("-2.0 dB"), QStringLiteral("4.0 dB")}});
  const QFontMetrics metrics(look::CaptionFont(10));
  for (int i = 1; i < 3; ++i) {
    const ComparisonLine& line = table.Lines()[static_cast<std::size_t>(i)];
    const QString texts[3] = {line.label, line.mine, line.processor};
    const std::vector<QRect> cells = table.CellRects(i);
    ASSERT_EQ(cells.size(), 3u);
    for (int c = 0; c < 3; ++c) {
      const QRect need =
          metrics.boundingRect(QRect(0, 0, cells[static_cast<std::size_t>(c)].width(), 100000),
                               Qt::AlignLeft | Qt::TextWordWrap, texts[c]);
      EXPECT_LE(need.height(), cells[static_cast<std::size_t>(c)].height()) << i << " " << c;
      EXPECT_LE(need.width(), cells[static_cast<std::size_t>(c)].width()) << i << " " << c;
    }
    EXPECT_EQ(table.LineRect(i).top(), table.LineRect(i - 1).bottom() + 1);
  }
  EXPECT_GT(table.LineRect(1).height(), table.LineRect(2).height());
  EXPECT_EQ(table.sizeHint().height(), table.LineRect(2).bottom() + 1);
  const QString tip = table.ToolTipAt(table.LineRect(1).center());
  EXPECT_TRUE(tip.contains(longMine)) << tip.toStdString();
  EXPECT_TRUE(tip.contains(longTheirs)) << tip.toStdString();
  EXPECT_TRUE(table.ToolTipAt(table.LineRect(2).center()).contains(QStringLiteral("-2.0 dB")));
}

TEST_F(CompareDlgTest, KeepTheProcessorsSendsNothingAndShowsItsValue) {
  child->Session().Main().Strips().OnVolumeEntered(2, 900);
  ScopedDialogRunner runner = Answer(&CCompareDlg::KeepButton);
  Sync();
  ASSERT_EQ(runner.Count(), 1);
  const int frames = processor->CommandCount();
  RunTransfer();
  EXPECT_EQ(processor->CommandCount(), frames);
  EXPECT_EQ(child->State().outputs[2].volume, 1030);
  EXPECT_EQ(dlg->Output(2).volume->text(), QString::fromStdString(FormatVolume(1030)));
}

TEST_F(CompareDlgTest, NoDialogWithoutAnOfflineDifference) {
  ScopedDialogRunner runner = Answer(nullptr);
  Sync();
  EXPECT_EQ(runner.Count(), 0);
}

// Both languages, relabelled on a switch; Escape does not leave without a choice.
TEST_F(CompareDlgTest, SpeaksTheInterfaceLanguageAndWaitsForAChoice) {
  child->Session().Main().Strips().OnVolumeEntered(2, 900);
  {
    ScopedDialogRunner later = Answer(nullptr);
    Sync();
  }
  SetInterfaceLanguage(kLcidChinese);
  CCompareDlg compare(child->Session());
  EXPECT_EQ(compare.TitleStrip()->Title(), QString::fromUtf8("与处理器比较"));
  EXPECT_EQ(compare.SendButton()->Caption(), QString::fromUtf8("把我的发送到处理器"));
  EXPECT_EQ(compare.KeepButton()->Caption(), QString::fromUtf8("保留处理器的"));
  EXPECT_EQ(Flatten(compare.Table()->Lines()),
            (std::vector<std::string>{"输出 CH3", "CH3 音量 | -10.0 dB | 3.0 dB"}));
  SetInterfaceLanguage(kLcidEnglishUs);
  EXPECT_EQ(compare.KeepButton()->Caption(), QStringLiteral("Keep the processor's"));
  EXPECT_EQ(Flatten(compare.Table()->Lines()).front(), "Output CH3");

  compare.show();
  QTest::keyClick(&compare, Qt::Key_Escape);
  EXPECT_TRUE(compare.isVisible());
  EXPECT_FALSE(compare.Comparison().Empty());
  QTest::mouseClick(compare.KeepButton(), Qt::LeftButton);
  EXPECT_FALSE(compare.isVisible());
  EXPECT_EQ(compare.result(), QDialog::Accepted);
}

// An effect file loaded with no processor: no push, no progress, a note; on connecting, what it
// changed is compared.
TEST_F(CompareDlgTest, AnImportWithNoProcessorLoadsAndIsComparedOnConnect) {
  // The editor's values as a file, one changed: a file without a key reads its default.
  const std::string path = m_dir.filePath("room.eff").toStdString();
  ASSERT_TRUE(child->Session().ExportEffectFile(path).ok);
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string key = "\nCH03_VOLUME=";
  const std::size_t at = text.find(key) + key.size();
  text.replace(at, text.find('\r', at) - at, "900");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  dlg->SetFileChooser([path](bool) { return QString::fromStdString(path); });
  dlg->PresetList()->activated(2);  // "Load PC Presets File"
  EXPECT_FALSE(child->Session().TaskRunning());
  EXPECT_FALSE(frame->Bar()->ProgressVisible());
  EXPECT_EQ(frame->Bar()->PaneText(kStatusPaneActivity),
            QStringLiteral("Loaded, not sent: compared with the processor when one connects"));
  EXPECT_EQ(child->State().outputs[2].volume, 900);
  EXPECT_EQ(dlg->Output(2).volume->text(), QString::fromStdString(FormatVolume(900)));
  EXPECT_TRUE(child->Session().CanUndo());
  EXPECT_EQ(processor->CommandCount(), 0);

  ScopedDialogRunner runner = Answer(&CCompareDlg::SendButton);
  Sync();
  ASSERT_EQ(runner.Count(), 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"Output CH3", "CH3 volume | -10.0 dB | 3.0 dB"}));
  RunTransfer();
  EXPECT_EQ(processor->Store().current.outputs[2].volume, 900);
}

}  // namespace
}  // namespace vemora
