// The preset list's effect-file entries and the copy button as a user reaches them, against the
// virtual processor: export, change, import and the processor is back; a bad file is reported
// and pushes nothing; "Copy Parm" copies and the copies read back after another sync.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>

#include "app/child_frame.h"
#include "app/copy_dlg.h"
#include "app/form_view.h"
#include "app/main_dlg.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "app/status_bar.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/tra_button.h"
#include "recording_messages.h"
#include "simulator/virtual_processor.h"
#include "window_rig.h"

namespace vemora {
namespace {

// Sync, RunTransfer, dlg, processor, child, frame, clock, messages and m_dir come from the two
// base classes. This class adds only the path helper.
class EffectFileDlgTest : public test::ScratchFolders, public test::SimulatedWindowTest {
 protected:
  // Joins a file name onto the scratch folder m_dir and returns it as std::string, the form
  // std::ofstream and the chooser lambdas below take.
  std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }
};

TEST_F(EffectFileDlgTest, ExportChangeImportPutsTheProcessorBack) {
  Sync();
  const QString file = QString::fromStdString(Path("room.eff"));
  // The chooser ignores whether it is asked to save or to load and always answers room.eff, so the
  // export and the later import use the same file with no dialog.
  dlg->SetFileChooser([file](bool) { return file; });
  // Copied by value before anything changes, so it keeps the exported state while the processor's
  // store moves on. The checks after the import compare against it.
  const vemora::Setup saved = processor->Store().current;

  dlg->PresetList()->activated(3);  // "Save As PC Presets File"
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(frame->Bar()->PaneText(kStatusPaneActivity).startsWith(QStringLiteral("Saved")));

  // Change things on the processor and in the editor, then load the file.
  child->Session().OutEq(2).OnGainEntered(0, 200);
  // The band gain goes through the EQ page's handler and the CH8 volume straight into the editor's
  // state. The clock advance and pump deliver what was queued, and the assertion below needs only
  // the band to differ before importing.
  child->State().outputs[7].volume = 700;
  clock.Advance(2000);
  processor->PumpPending();
  ASSERT_NE(processor->Store().current.outputs[2].bands[0].gain, saved.outputs[2].bands[0].gain);

  dlg->PresetList()->activated(2);  // "Load PC Presets File"
  // While the import runs as a session task, the view is disabled and the status bar shows
  // progress. RunTransfer drives the task to its end, after which the view is enabled again.
  EXPECT_TRUE(child->Session().TaskRunning());
  EXPECT_FALSE(child->View()->isEnabled());
  EXPECT_TRUE(frame->Bar()->ProgressVisible());
  RunTransfer();
  EXPECT_TRUE(child->View()->isEnabled());
  EXPECT_EQ(frame->Bar()->PaneText(kStatusPaneActivity), QStringLiteral("Import finished!"));
  EXPECT_EQ(processor->Store().current.outputs[2].bands, saved.outputs[2].bands);
  EXPECT_EQ(processor->Store().current.outputs[7].volume, saved.outputs[7].volume);
  EXPECT_EQ(child->State().outputs[2].bands[0].gain, saved.outputs[2].bands[0].gain);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EffectFileDlgTest, AFileThatIsNoEffectFileIsReportedAndPushesNothing) {
  Sync();
  // The text below is written through a temporary stream, which is flushed and closed at the end
  // of its statement, before the dialog opens the file.
  const std::string path = Path("notes.txt");
  { std::ofstream(path) << "[OTHER]\nA=1\n"; }
  dlg->SetFileChooser([path](bool) { return QString::fromStdString(path); });
  const int before = processor->CommandCount();
  dlg->PresetList()->activated(2);
  // The file is refused before any task starts: one message naming its path. After two seconds of
  // virtual time and a pump, the processor has received no command.
  EXPECT_FALSE(child->Session().TaskRunning());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].contains(QString::fromStdString(path)));
  clock.Advance(2000);
  processor->PumpPending();
  EXPECT_EQ(processor->CommandCount(), before);

  // Saving where a folder stands says so, with the path.
  messages.shown.clear();
  // A folder is created under the name the chooser will give, so writing the file there must fail.
  // The message names the path and the status pane reads Not saved.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("folder.eff"))));
  const std::string folder = Path("folder.eff");
  dlg->SetFileChooser([folder](bool) { return QString::fromStdString(folder); });
  dlg->PresetList()->activated(3);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].contains(QString::fromStdString(folder)));
  EXPECT_EQ(frame->Bar()->PaneText(kStatusPaneActivity), QStringLiteral("Not saved"));
}

// Values outside their ranges are limited, and listed once the push is over, in the interface
// language; a file holding no known key loads nothing and says so.
TEST_F(EffectFileDlgTest, LimitedValuesAreListedAfterThePushInEitherLanguage) {
  Sync();
  // Both keys hold values out of range, and the lines end in CRLF. The volume is listed with the
  // value used in its place, 1150, and the stored volume must equal it.
  const std::string wild = Path("wild.eff");
  { std::ofstream(wild) << "[VEMORA]\r\nCH01_VOLUME=5000\r\nCH02_PEQ03_FREQ=9999\r\n"; }
  const std::string empty = Path("empty.eff");
  { std::ofstream(empty) << "[VEMORA]\r\n"; }
  const struct {
    int lcid;
    const char* limitedHeading;
    const char* used;
    const char* nothing;
  } cases[] = {
      {kLcidEnglishUs, "outside their ranges", "CH01_VOLUME = 5000, 1150 used",
       "nothing was loaded"},
      {kLcidChinese, "超出范围", "CH01_VOLUME = 5000, 使用 1150", "未导入任何内容"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lcid);
    SetInterfaceLanguage(c.lcid);
    messages.shown.clear();
    dlg->SetFileChooser([wild](bool) { return QString::fromStdString(wild); });
    dlg->PresetList()->activated(2);
    // The limited values are reported only after the push. A message raised while the transfer
    // runs would already be counted here.
    EXPECT_TRUE(messages.shown.empty()) << "nothing stands in front of the progress";
    RunTransfer();
    ASSERT_EQ(messages.shown.size(), 1u);
    const QString& text = messages.shown[0];
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.limitedHeading))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.used))) << text.toStdString();
    // The key and its value read the same in both languages, so this line is checked outside the
    // case table.
    EXPECT_TRUE(text.contains(QStringLiteral("CH02_PEQ03_FREQ = 9999"))) << text.toStdString();
    EXPECT_EQ(processor->Store().current.outputs[0].volume, 1150);
    // The limited values, not the file's, were sent: the virtual processor saw no command out of
    // range.
    EXPECT_EQ(processor->OutOfRangeCommands(), 0);

    messages.shown.clear();
    const int before = processor->CommandCount();
    dlg->SetFileChooser([empty](bool) { return QString::fromStdString(empty); });
    dlg->PresetList()->activated(2);
    EXPECT_FALSE(child->Session().TaskRunning());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].contains(QString::fromUtf8(c.nothing)))
        << messages.shown[0].toStdString();
    clock.Advance(2000);
    processor->PumpPending();
    EXPECT_EQ(processor->CommandCount(), before);
  }
}

TEST_F(EffectFileDlgTest, CopyParmCopiesAndTheCopiesReadBack) {
  Sync();
  const vemora::Setup demo = processor->Store().current;
  CQN12ChCopyDlg copy(child->Session(), 0, child->View());
  // The confirm hook takes the place of the question box: it checks the question text and answers
  // yes.
  copy.SetConfirmFunction([](const QString& text) {
    EXPECT_EQ(text, QStringLiteral("Copy ?"));
    return true;
  });
  // Destinations stay disabled until a source is chosen. After that, the source's own channel
  // (index 3 for CH4) stays disabled.
  EXPECT_FALSE(copy.Destination(0)->isEnabled());
  copy.SourceList()->activated(3);  // CH4
  EXPECT_TRUE(copy.Destination(0)->isEnabled());
  EXPECT_FALSE(copy.Destination(3)->isEnabled());
  copy.Destination(6)->click();
  copy.PeqBox()->click();
  copy.CopyButton()->click();
  RunTransfer();
  // Only the PEQ item was ticked, so CH7 takes CH4's bands while its high-pass filter keeps its
  // earlier value.
  EXPECT_EQ(processor->Store().current.outputs[6].bands, demo.outputs[3].bands);
  EXPECT_EQ(processor->Store().current.outputs[6].hpf, demo.outputs[6].hpf);

  // Another editor syncing now reads the copy.
  EditorState fresh;
  // A second link with its own empty state connects to the same virtual processor. After the pump,
  // its copy of the processor holds what the processor reports, which must be CH4's bands on CH7.
  DeviceLink second(fresh, *processor, clock);
  ASSERT_EQ(second.Connect(), kOpenOk);
  processor->PumpPending();
  EXPECT_EQ(fresh.processor.outputs[6].bands, child->State().outputs[3].bands);
}

// With no channel or no item ticked the dialog asks nothing and says there is nothing to copy,
// in the interface language.
TEST_F(EffectFileDlgTest, CopyParmWithNothingTickedSaysSoAndAsksNothing) {
  Sync();
  const struct {
    const char* name;
    bool destination;
    bool item;
  } cases[] = {{"nothing", false, false}, {"no item", true, false}, {"no channel", false, true}};
  for (const int lcid : {kLcidEnglishUs, kLcidChinese}) {
    SetInterfaceLanguage(lcid);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      CQN12ChCopyDlg copy(child->Session(), 0, child->View());
      int asked = 0;
      // The comma expression counts each question and still answers yes, so any question asked
      // would show in the count.
      copy.SetConfirmFunction([&](const QString&) { return ++asked, true; });
      if (c.destination) copy.Destination(5)->click();
      if (c.item) copy.PeqBox()->click();
      messages.shown.clear();
      const int before = processor->CommandCount();
      copy.CopyButton()->click();
      // The transfer runs even though nothing should start, so a push begun by mistake would
      // change the command count.
      RunTransfer();
      EXPECT_EQ(asked, 0);
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_TRUE(messages.shown[0].startsWith(
          QString::fromUtf8(lcid == kLcidChinese ? "没有可复制的内容" : "Nothing to copy")))
          << messages.shown[0].toStdString();
      EXPECT_EQ(processor->CommandCount(), before);
    }
  }
  // The last pass of the loop leaves Chinese set, so English is put back.
  SetInterfaceLanguage(kLcidEnglishUs);
}

}  // namespace
}  // namespace vemora
