// Undo and redo through a whole session against the virtual processor: every kind of edit goes
// back and forth on the wire, what the processor runs follows the screen, and the history's
// merge rules run on the virtual clock.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <sstream>

#include "link/frame_parser.h"
#include "link/trace.h"
#include "model/state_fields.h"
#include "pages/edit_text.h"
#include "pages/editor_session.h"
#include "simulator/virtual_processor.h"
#include "support/session_rig.h"

namespace vemora {
namespace {

class UndoTest : public ::testing::Test {
 public:
  UndoTest() { processor.SetDelivery(VirtualProcessor::Delivery::kManual); }
  ~UndoTest() override { EXPECT_EQ(processor.OutOfRangeCommands(), 0); }

  void Sync() {
    ASSERT_EQ(session.Link().Connect(), kOpenOk);
    processor.PumpPending();
    ASSERT_TRUE(session.Link().MainConnected());
  }

  void Settle() { test::Settle(clock, processor, session); }

  // What the processor runs, read the way a sync reads it.
  vemora::Setup Running() const { return test::RunningSetup(processor); }

  static std::string Names(const std::vector<ParamRef>& refs) {
    std::string names;
    for (const ParamRef& ref : refs) names += ParamName(ref) + "; ";
    return names;
  }

  void RecordSent() {
    sent = 0;
    session.Link().SetTraceHook([this](TraceDirection direction, const uint8_t*, std::size_t, int) {
      sent += direction == TraceDirection::kSent;
    });
  }

  std::string ExportWith(const std::string& key, int value) {
    const std::string path = dir.filePath("room.eff").toStdString();
    EXPECT_TRUE(session.ExportEffectFile(path).ok);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    std::string text = out.str();
    const std::size_t at = text.find("\n" + key + "=");
    EXPECT_NE(at, std::string::npos) << key;
    const std::size_t from = at + key.size() + 2;
    text.replace(from, text.find('\r', from) - from, std::to_string(value));
    const std::string changed = dir.filePath("changed.eff").toStdString();
    std::ofstream(changed, std::ios::binary) << text;
    return changed;
  }

  QTemporaryDir dir;
  VirtualClock clock;
  VirtualProcessor processor;
  EditorSession session{processor, clock};
  int sent = 0;
};

// Each kind of edit: undo puts the screen and the processor back, redo makes the edit again,
// each as one step and each on the wire.
TEST_F(UndoTest, EveryKindOfEditGoesBackAndForthOnTheWire) {
  const struct {
    const char* kind;
    std::function<void(UndoTest&)> edit;
    bool paced;  // pushed as a task, like the edit itself
  } cases[] = {
      {"band gain", [](UndoTest& t) { t.session.OutEq(2).OnGainEntered(3, 170); }, false},
      {"band on gang",  // the demo room gangs CH1 and CH2: the processor copies the band
       [](UndoTest& t) { t.session.OutEq(0).OnGainEntered(1, 90); }, false},
      {"filter",
       [](UndoTest& t) {
         t.session.OutEq(3).ApplyFilter(Param::OutputHpf, PassFilter{PassTypes()[2].code, 300});
       },
       false},
      {"volume", [](UndoTest& t) { t.session.Main().Strips().OnVolumeEntered(2, 900); }, false},
      {"mix", [](UndoTest& t) { t.session.Matrix(4).OnLevelEntered(1, 95); }, false},
      {"echo value", [](UndoTest& t) { t.session.Echo().OnParamEntered(0, 33); }, false},
      {"reset", [](UndoTest& t) { t.session.OutEq(5).ResetEq(); }, false},
      {"copy",
       [](UndoTest& t) {
         ChannelCopyModel model(2);
         model.SetDestination(6, true);
         model.Items().peq = true;
         ASSERT_TRUE(t.session.CopyChannels(model));
       },
       true},
      {"import",
       [](UndoTest& t) {
         const std::string path = t.ExportWith("CH04_VOLUME", 777);
         ASSERT_TRUE(t.session.ImportEffectFile(path).ok);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    processor.MutableStore() = DemoProcessorStore();
    session.Link().Disconnect();
    Sync();
    Settle();
    ASSERT_FALSE(session.CanUndo()) << "a sync starts a new history";
    const vemora::Setup before = session.State();
    c.edit(*this);
    Settle();
    const vemora::Setup after = session.State();
    ASSERT_FALSE(DifferingParams(before, after).empty());
    ASSERT_TRUE(session.CanUndo());
    EXPECT_EQ(session.Editor().UndoDepth(), 1u) << "one edit, one step";

    RecordSent();
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.TaskRunning(), c.paced);
    Settle();
    EXPECT_GT(sent, 0);
    EXPECT_EQ(Names(DifferingParams(session.State(), before)), "");
    EXPECT_EQ(Names(DifferingFromProcessor(Running(), session.State())), "")
        << "the processor plays what the screen shows";

    ASSERT_TRUE(session.Redo());
    Settle();
    EXPECT_EQ(Names(DifferingParams(session.State(), after)), "");
    EXPECT_EQ(Names(DifferingFromProcessor(Running(), session.State())), "");
    EXPECT_TRUE(session.CanUndo());
    EXPECT_FALSE(session.CanRedo());
  }
}

// Keys and the wheel held on one control merge within half a second; a drag is one step however
// slow; other controls, a pause or a return to where it began end a step.
TEST_F(UndoTest, StepsMergeByTimeOnOneControlAndByGesture) {
  Sync();
  Settle();
  SetupEditor& editor = session.Editor();
  EchoPage& echo = session.Echo();
  const int start = echo.Value(0);

  echo.StepParam(0, true);
  clock.Advance(300);
  echo.StepParam(0, true);
  clock.Advance(300);
  echo.StepParam(0, true);
  EXPECT_EQ(editor.UndoDepth(), 1u) << "held key";
  clock.Advance(600);
  echo.StepParam(0, true);
  EXPECT_EQ(editor.UndoDepth(), 2u) << "a pause";
  echo.StepParam(1, true);
  EXPECT_EQ(editor.UndoDepth(), 3u) << "another control";

  editor.BeginGesture();
  for (int i = 0; i < 5; ++i) {
    echo.OnParamSlider(2, 40 + i);
    clock.Advance(900);
  }
  editor.EndGesture();
  EXPECT_EQ(editor.UndoDepth(), 4u) << "one slow drag";
  editor.BeginGesture();
  echo.OnParamSlider(2, 60);
  editor.EndGesture();
  EXPECT_EQ(editor.UndoDepth(), 5u) << "a new press";

  echo.StepParam(3, true);
  clock.Advance(100);
  echo.StepParam(3, false);
  EXPECT_EQ(editor.UndoDepth(), 5u) << "up and down again changes nothing";

  for (int i = 0; i < 5; ++i) session.Undo();
  EXPECT_EQ(echo.Value(0), start);
  EXPECT_FALSE(session.CanUndo());
  session.Redo();
  EXPECT_EQ(echo.Value(0), start + 3);
  // An edit after an undo starts a step of its own and drops what could be redone.
  echo.StepParam(0, true);
  EXPECT_EQ(editor.UndoDepth(), 2u);
  EXPECT_FALSE(session.CanRedo());
}

TEST_F(UndoTest, HistoryKeepsTheLastThousandStepsAndASyncStartsAnew) {
  Sync();
  Settle();
  SetupEditor& editor = session.Editor();
  for (int i = 0; i < 1005; ++i) {
    session.Main().Strips().OnVolumeEntered(i % 12, 700 + i % 300);
    clock.Advance(kMergeWindowMs + 1);
  }
  EXPECT_EQ(editor.UndoDepth(), kHistoryDepth);
  EXPECT_EQ(session.UndoText(false).rfind("Undo: CH", 0), 0u) << session.UndoText(false);

  session.Link().Disconnect();
  Sync();
  Settle();
  EXPECT_FALSE(session.CanUndo());
  EXPECT_EQ(session.UndoText(false), "Nothing to undo: the history starts anew after a sync");
  EXPECT_EQ(session.RedoText(true), "无可重做");
}

TEST(EditText, NamesTheParameterAndItsValuesInUserUnits) {
  const auto band = [](int gain, int freq) { return BandValue(PeqBand{1, kPeak, 22, freq, gain}); };
  const struct {
    Edit edit;
    const char* english;
    const char* chinese;
  } cases[] = {
      {{{Param::OutputBand, 0, 1}, band(150, 300), band(120, 300)},
       "CH1 band 2 gain +3.0 dB → 0.0 dB",
       "CH1 频段2 增益 +3.0 dB → 0.0 dB"},
      {{{Param::OutputMute, 2}, WordValue(0), WordValue(1)},
       "CH3 mute unmuted → muted",
       "CH3 静音 有声 → 静音"},
      {{{Param::OutputBand, 0, 6},
        BandValue(PeqBand{1, kPeak, 22, 300, 120}),
        BandValue(PeqBand{0, kPeak, 22, 300, 120})},
       "CH1 band 7 on → bypassed",
       "CH1 频段7 开 → 旁通"},
      {{{Param::OutputBand, 0, 0},
        BandValue(PeqBand{1, kPeak, 22, 300, 120}),
        BandValue(PeqBand{1, kNoch, 22, 300, 120})},
       "CH1 band 1 type Peak → Noch",
       "CH1 频段1 类型 峰值 → 陷波"},
      {{{Param::EchoParam, kEchoLeftGain}, WordValue(100), WordValue(98)},
       "Echo: L Echo gain 100 → 98",
       "回声: 左回声音量 100 → 98"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EditText(c.edit, false), c.english);
    EXPECT_EQ(EditText(c.edit, true), c.chinese);
  }
  // The flat pass type is a word and has a Chinese name; the slopes are labels.
  EXPECT_EQ(PassTypeText(0, false), "By pass");
  EXPECT_EQ(PassTypeText(0, true), "旁通");
  EXPECT_EQ(PassTypeText(1, true), "LR 12dB");
  EXPECT_EQ(BandTypeText(kLosh, false), "Losh");
  EXPECT_EQ(BandTypeText(kLosh, true), "低架");
  EXPECT_EQ(BandTypeText(9, true), "9");
  EditGroup gang{{cases[0].edit, {{Param::OutputBand, 1, 1}, band(150, 300), band(120, 300)}}};
  EXPECT_EQ(GroupText(gang, false), "CH1 band 2 gain +3.0 dB → 0.0 dB (and 1 more)");
}

}  // namespace
}  // namespace vemora
