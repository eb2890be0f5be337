/*
 * Tests MainPage, the editor's main screen. Its handlers for entries, faders, lists and buttons
 * update the EditorState records, send frames through the SetupEditor into a RecordingSink and
 * rebuild the View that the tests read back. The fixture connects each page signal to a lambda
 * that logs a line, counts textsChanged pushes, forwards crossover changes to the PageHost or
 * answers the factory-reset question with confirmAnswer. Language and channel-name files go to a
 * temporary working directory, so each test starts without them. RefreshMainPage rebuilds the view
 * from the records and sends nothing.
 */
#include "pages/main_page.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "link/clock.h"
#include "pages/input_gain.h"
#include "pages/page_host.h"
#include "pages/recording_sink.h"

namespace vemora {
namespace {

using test::RecordingSink;
using test::SentFrame;

class MainPageTest : public ::testing::Test {
 protected:
  MainPageTest() {
    QObject::connect(&page, &MainPage::textsChanged, [this] { ++pushes; });
    QObject::connect(&page, &MainPage::messageBox,
                     [this](const std::string& s) { log.push_back("box " + s); });
    QObject::connect(&page, &MainPage::applyCrossover,
                     [this](CrossoverFilter f, int c) { host.ApplyCrossover(f, c); });
    QObject::connect(&page, &MainPage::languageChanged,
                     [this](int lcid) { log.push_back("language " + std::to_string(lcid)); });
    QObject::connect(&page, &MainPage::showAbout, [this] { log.push_back("about"); });
    QObject::connect(&page, &MainPage::factoryResetAsked, [this] {
      log.push_back("confirm");
      // Recalling from inside the signal lets each test decide whether the question was answered
      // yes; when confirmAnswer is false, nothing is sent.
      if (confirmAnswer) page.RecallFactorySetup();
    });
    QObject::connect(&page, &MainPage::recallFromDevice, [this] { log.push_back("recall"); });
    QObject::connect(&page, &MainPage::storeToDevice, [this] { log.push_back("store"); });
    QObject::connect(&page, &MainPage::importEffectFile, [this] { log.push_back("import"); });
    QObject::connect(&page, &MainPage::exportEffectFile, [this] { log.push_back("export"); });
    QObject::connect(&page, &MainPage::openGangDialog, [this] { log.push_back("gang dialog"); });
    QObject::connect(&page, &MainPage::openCopyDialog, [this] { log.push_back("copy dialog"); });
    // Points every file the page reads or writes at the temporary directory, which is removed
    // along with the fixture.
    page.SetWorkingDirectory(dir.path().toStdString());
  }

  // Expects exactly one frame and returns it; an empty sink yields a static zeroed frame, so
  // callers can read fields without indexing past the end.
  const SentFrame& Only() {
    EXPECT_EQ(sink.frames.size(), 1u);
    static const SentFrame none{};
    return sink.frames.empty() ? none : sink.frames.front();
  }

  std::string FileBytes(const char* name) const {
    QFile f(dir.filePath(name));
    // A marker that none of the compared contents equals, so a missing file fails the comparison
    // visibly.
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
  }

  // Member order matters: the clock comes before the sink, state and sink before the editor, and
  // the editor before host and page, since each is built from those above it.
  EditorState state;
  VirtualClock clock;
  RecordingSink sink{&clock};
  SetupEditor editor{state, sink};
  PageHost host{editor};
  MainPage page{editor};
  QTemporaryDir dir;
  std::vector<std::string> log;
  int pushes = 0;
  bool confirmAnswer = true;
};

TEST_F(MainPageTest, SourceLevelEntrySendsAndMovesTheMirroredFader) {
  page.OnSourceLevelEntered(kSourceDigital, 1030);  // 3.0 typed
  const SentFrame& f = Only();
  EXPECT_FALSE(f.isLong);
  EXPECT_EQ(f.code, 4099);
  EXPECT_EQ(f.value, 1030);
  EXPECT_EQ(state.inputGain.level[kSourceDigital], 1030);
  // In these cases the fader mirrors the level as 1460 minus the level: 1460 - 1030 = 430. Levels
  // are in tenths of a dB around 1000, so 1030 shows as 3.0.
  EXPECT_EQ(page.View().sources[kSourceDigital].faderPos, 430);
  EXPECT_EQ(page.View().sources[kSourceDigital].levelText, "3.0");
  EXPECT_GT(pushes, 0);
  sink.Clear();

  page.OnSourceLevelEntered(kSourceDigital, 1030);  // unchanged: nothing
  EXPECT_TRUE(sink.frames.empty());

  page.OnSourceLevelEntered(kSourceAnalog, -1);   // no number: -60 dB
  page.OnSourceLevelEntered(kSourceMusic, 1150);  // above the entry's +6 dB
  page.OnSourceLevelEntered(kSourceCount, 1000);  // no such source
  // Only two of the three entries send: the empty entry sends 400, shown as -60.0, and 1150 is
  // held to 1060, while the source past the end is dropped.
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_EQ(sink.frames[0].code, 4100);
  EXPECT_EQ(sink.frames[0].value, 400);
  EXPECT_EQ(sink.frames[1].code, 4101);
  EXPECT_EQ(sink.frames[1].value, 1060);
  EXPECT_EQ(page.View().sources[kSourceAnalog].levelText, "-60.0");
}

TEST_F(MainPageTest, SourceFaderSendsOnEveryNotification) {
  // Unlike the entry, the fader sends even when its position repeats; position 460 mirrors level
  // 1000, shown as 0.0.
  page.OnSourceFader(kSourceBluetooth, 460);
  page.OnSourceFader(kSourceBluetooth, 460);
  ASSERT_EQ(sink.frames.size(), 2u);
  for (const SentFrame& f : sink.frames) {
    EXPECT_EQ(f.code, 4098);
    EXPECT_EQ(f.value, 1000);
  }
  EXPECT_EQ(page.View().sources[kSourceBluetooth].levelText, "0.0");
}

TEST_F(MainPageTest, SourceMuteAndPhaseToggleAndSend) {
  // Each click flips the stored flag and sends the new value, so two clicks per control send 1 and
  // then 0.
  page.OnSourceMuteClicked(kSourceMic);
  page.OnSourcePhaseClicked(kSourceMusic);
  EXPECT_TRUE(page.View().sources[kSourceMic].muted);
  EXPECT_EQ(page.View().sources[kSourceMusic].phaseText, "反相");
  page.OnSourceMuteClicked(kSourceMic);
  page.OnSourcePhaseClicked(kSourceMusic);
  EXPECT_FALSE(page.View().sources[kSourceMic].muted);
  EXPECT_EQ(page.View().sources[kSourceMusic].phaseText, "正相");

  const std::vector<std::pair<int, int>> expected = {{417, 1}, {1269, 1}, {417, 0}, {1269, 0}};
  ASSERT_EQ(sink.frames.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sink.frames[i].code, expected[i].first);
    EXPECT_EQ(sink.frames[i].value, expected[i].second);
  }
}

TEST_F(MainPageTest, InputListSendsSourceAndDigitalChoice) {
  struct Case {
    int item;
    int inputSource;
    int digitalInput;
    bool sendsDigital;
  };
  // Run in order: the digital choice survives the items that leave it alone.
  const Case cases[] = {
      {2, 1, 1, true},   // digitalB
      {0, 0, 1, false},  // analog
      {3, 2, 1, false},  // mixer
      {1, 1, 0, true},   // digitalA
      {4, 3, 0, false},  // BT
  };
  // The sink is cleared per case, so the frame count covers only that selection.
  for (const Case& c : cases) {
    sink.Clear();
    page.OnInputListSelected(c.item);
    // Items that choose a digital input also send code 441; the other items leave digitalInput as
    // the previous case set it.
    ASSERT_EQ(sink.frames.size(), c.sendsDigital ? 2u : 1u) << c.item;
    const SentFrame& source = sink.frames[0];
    EXPECT_TRUE(source.isLong);
    EXPECT_EQ(source.code, 438);
    EXPECT_EQ(source.flag, 0);
    EXPECT_EQ(source.word1, c.inputSource);
    EXPECT_EQ(source.word2 + source.word3 + source.word4 + source.extra, 0);
    if (c.sendsDigital) {
      EXPECT_FALSE(sink.frames[1].isLong);
      EXPECT_EQ(sink.frames[1].code, 441);
      EXPECT_EQ(sink.frames[1].value, c.digitalInput);
    }
    EXPECT_EQ(state.inputGain.sourceChoice, c.inputSource);
    EXPECT_EQ(state.inputGain.digitalInput, c.digitalInput);
    EXPECT_EQ(page.View().inputListIndex, c.item);
  }
  sink.Clear();
  // Item 5 lies past the list, so nothing is sent.
  page.OnInputListSelected(5);
  EXPECT_TRUE(sink.frames.empty());
}

TEST_F(MainPageTest, RefreshShowsTheInputListItemAndSendsNothing) {
  const struct {
    int inputSource, digitalInput, item;
  } cases[] = {{0, 1, 0}, {1, 0, 1},  {1, 1, 2},  {2, 0, 3},
               {3, 1, 4}, {7, 0, -1}, {1, 5, -1}, {-1, 0, -1}};
  // Source 1 maps to item 1 or 2 depending on digitalInput; pairs with no item, such as source 7,
  // digital input 5 or source -1, give index -1.
  for (const auto& c : cases) {
    state.inputGain.sourceChoice = c.inputSource;
    state.inputGain.digitalInput = c.digitalInput;
    page.RefreshMainPage();
    EXPECT_EQ(page.View().inputListIndex, c.item) << c.inputSource << "/" << c.digitalInput;
  }
  EXPECT_TRUE(sink.frames.empty());
}

TEST_F(MainPageTest, RefreshTakesEveryControlFromTheRecord) {
  MainPageRecord& r = state.mainPage;
  state.autoModeSwitching = 1;
  state.mic.feedback = 3;
  state.mic.noiseGate = 55;
  state.mic.phase = 1;
  state.mic.effectVolume = 1100;
  state.inputGain.level[kSourceAnalog] = 950;
  state.inputGain.mute[kSourceAnalog] = 1;
  state.outputs[7].volume = 1150;
  state.outputs[7].mute = 1;
  state.outputs[7].delay = 961;
  r.selectedHpfType = 4;
  r.selectedLpfFreq = 701;
  state.inputGain.level[kSourceMic] = 5000;  // as received: shown, fader held in range
  page.RefreshMainPage();

  const MainPageView& v = page.View();
  EXPECT_TRUE(v.autoModeSwitching);
  EXPECT_EQ(v.mic.feedbackIndex, 3);
  // Noise-gate values read as value minus 100 dB in these tests: 55 shows -45, 40 is -60 and 68 is
  // -32.
  EXPECT_EQ(v.mic.noiseGateText, "-45");
  EXPECT_EQ(v.mic.phaseText, "反相");
  // Unlike a source level, the mic effect fader takes the level itself: 1100 shows as 10.0 with
  // the fader at 1100.
  EXPECT_EQ(v.mic.levelText, "10.0");
  EXPECT_EQ(v.mic.faderPos, 1100);
  EXPECT_EQ(v.sources[kSourceAnalog].levelText, "-5.0");
  EXPECT_EQ(v.sources[kSourceAnalog].faderPos, 510);
  EXPECT_TRUE(v.sources[kSourceAnalog].muted);
  EXPECT_EQ(v.sources[kSourceMic].levelText, "400.0");
  EXPECT_EQ(v.sources[kSourceMic].faderPos, 400);
  // Output 7's volume of 1150 leaves its fader at 400, the same held end as the over-range mic
  // source level above.
  EXPECT_EQ(page.Strips().Strip(7).faderPos, 400);
  EXPECT_TRUE(page.Strips().Strip(7).muted);
  EXPECT_EQ(page.Strips().Strip(7).delayMsText, " 20.00ms");
  EXPECT_EQ(page.Strips().Crossover().hpfTypeIndex, 4);
  EXPECT_EQ(page.Strips().Crossover().lpfFreqText, "10003");
  EXPECT_TRUE(sink.frames.empty());
}

TEST_F(MainPageTest, MicEffectStrip) {
  page.OnMicEffectLevelEntered(1100);  // +10 dB: the entry takes the fader's range
  page.OnMicEffectLevelEntered(1100);  // unchanged: text reset, nothing sent
  page.OnMicEffectFader(1150);
  page.StepFocusedValue({MainControl::MicEffectLevel, 0}, true);  // at +15 dB: sent again
  page.OnFeedbackSelected(0);                                     // already stored
  page.OnFeedbackSelected(4);
  page.OnFeedbackSelected(6);  // no such level
  page.OnMicPhaseClicked();

  // Five frames are sent: the first entry, the fader, the step at the top (resent though the value
  // did not change), feedback 4 as a long frame and the phase flip. Feedback 0 equals the stored
  // value and 6 has no level, so neither sends.
  ASSERT_EQ(sink.frames.size(), 5u);
  EXPECT_EQ(sink.frames[0].code, 4102);
  EXPECT_EQ(sink.frames[0].value, 1100);
  EXPECT_EQ(sink.frames[1].value, 1150);
  EXPECT_EQ(sink.frames[2].code, 4102);
  EXPECT_EQ(sink.frames[2].value, 1150);
  EXPECT_TRUE(sink.frames[3].isLong);
  EXPECT_EQ(sink.frames[3].code, 4113);
  EXPECT_EQ(sink.frames[3].flag, 1);
  EXPECT_EQ(sink.frames[3].word1, 4);
  EXPECT_EQ(sink.frames[4].code, 4114);
  EXPECT_EQ(sink.frames[4].value, 1);
  EXPECT_EQ(page.View().mic.faderPos, 1150);
  EXPECT_EQ(page.View().mic.levelText, "15.0");
}

TEST_F(MainPageTest, NoiseGateCommitsOnLeavingAndStepsWithinItsLimits) {
  page.OnNoiseGateEntered(40);  // unchanged
  EXPECT_TRUE(sink.frames.empty());
  page.OnNoiseGateEntered(55);  // -45 dB typed
  page.OnNoiseGateEntered(90);  // above -32 dB
  state.mic.noiseGate = 68;
  page.StepFocusedValue({MainControl::NoiseGate, 0}, true);
  page.StepFocusedValue({MainControl::NoiseGate, 0}, false);
  page.OnNoiseGateEntered(-1);  // no number: -60 dB

  // 55 is typed; 90 is held to 68, the -32 dB limit; a step up from 68 stays at 68 but is still
  // sent, and a step down gives 67; the empty entry sends 40.
  const std::vector<int> expected = {55, 68, 68, 67, 40};
  ASSERT_EQ(sink.frames.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sink.frames[i].code, 4119);
    EXPECT_EQ(sink.frames[i].value, expected[i]);
  }
  EXPECT_EQ(page.View().mic.noiseGateText, "-60");
}

TEST_F(MainPageTest, StepFocusedValueRoutesToTheFocusedControl) {
  state.inputGain.level[kSourceDigital] = 1060;
  EXPECT_TRUE(page.StepFocusedValue({MainControl::SourceLevel, kSourceDigital}, true));
  EXPECT_TRUE(page.StepFocusedValue({MainControl::OutputVolume, 2}, false));
  EXPECT_TRUE(page.StepFocusedValue({MainControl::OutputDelayMs, 11}, true));
  EXPECT_TRUE(page.StepFocusedValue({MainControl::HpfFreq, 0}, true));
  // Controls with no step rule, no focus, or an index past the sources or outputs return false and
  // send nothing.
  EXPECT_FALSE(page.StepFocusedValue({MainControl::OutputDelayMetres, 0}, true));
  EXPECT_FALSE(page.StepFocusedValue({MainControl::None, 0}, true));
  EXPECT_FALSE(page.StepFocusedValue({MainControl::SourceLevel, 9}, true));
  EXPECT_FALSE(page.StepFocusedValue({MainControl::OutputVolume, 12}, true));

  ASSERT_EQ(sink.frames.size(), 4u);
  // Stepping up from 1060, the level's top, resends 1060, and the mirrored fader stays at 400.
  EXPECT_EQ(sink.frames[0].code, 4099);
  EXPECT_EQ(sink.frames[0].value, 1060);
  EXPECT_EQ(page.View().sources[kSourceDigital].faderPos, 400);
  EXPECT_EQ(sink.frames[1].code, 515);
  EXPECT_EQ(sink.frames[1].value, 999);
  EXPECT_EQ(sink.frames[2].code, 1180);
  EXPECT_EQ(sink.frames[2].word1, 2);
  EXPECT_EQ(sink.frames[3].code, 1153);
  EXPECT_EQ(sink.frames[3].word2, 11);
}

TEST_F(MainPageTest, AutoModeSwitchingTogglesAndSends) {
  page.OnAutoModeSwitchingClicked();
  page.OnAutoModeSwitchingClicked();
  ASSERT_EQ(sink.frames.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    // Each toggle sends a long frame whose word1 is the new state, 1 and then 0.
    EXPECT_TRUE(sink.frames[i].isLong);
    EXPECT_EQ(sink.frames[i].code, 1286);
    EXPECT_EQ(sink.frames[i].flag, 1);
    EXPECT_EQ(sink.frames[i].word1, 1 - i);
  }
  EXPECT_FALSE(page.View().autoModeSwitching);
}

TEST_F(MainPageTest, LanguageSwitchWritesTheFileAndRelabelsTheLists) {
  page.OnInputListSelected(2);
  // SwitchLanguage flips to the other language, writes the choice to Language.ini and relabels the
  // lists; the system list's first entry then names the language to switch back to.
  ASSERT_TRUE(page.SwitchLanguage());
  EXPECT_EQ(FileBytes("Language.ini"), std::string("\x04\x08\x00\x00", 4));
  EXPECT_EQ(page.Language(), 2052);
  EXPECT_EQ(page.View().systemList.front(), "English");
  EXPECT_EQ(page.View().presetList.front(), "调用机内参数");
  // The input list keeps its selected index across the switch; only its labels change.
  EXPECT_EQ(page.View().inputList[page.View().inputListIndex], "光纤B");

  // System entry 0 is the language switch: it rewrites the file and emits languageChanged again.
  page.OnSystemListSelected(0);
  EXPECT_EQ(FileBytes("Language.ini"), std::string("\x09\x04\x00\x00", 4));
  EXPECT_EQ(page.View().systemList.front(), "中文");
  EXPECT_EQ(page.View().inputList[page.View().inputListIndex], "digitalB");
  EXPECT_EQ(log, (std::vector<std::string>{"language 2052", "language 1033"}));

  EXPECT_EQ(OtherLanguage(0x0809), 2052);  // the language the editor starts in
  EXPECT_EQ(OtherLanguage(2052), 1033);
  // Titles number channels from one, so index 2 shows 3 and index 11 shows 12.
  EXPECT_EQ(SubPageTitle(PageKind::Matrix, 2, 2052), "输入-通道3");
  EXPECT_EQ(SubPageTitle(PageKind::OutEq, 11, 1033), "EQ-CH12");
  EXPECT_EQ(SubPageTitle(PageKind::Reverb, 0, 1033), "MIC reverb");
}

// The switch happens all the same; one box, in the language switched to, names the file and
// why, and later switches that fail the same way say nothing more.
TEST_F(MainPageTest, LanguageFileThatCannotBeWrittenIsReportedOnceButTheSwitchHappens) {
  // A directory in the file's place makes the write fail without changing any permission.
  ASSERT_TRUE(QDir(dir.path()).mkdir("Language.ini"));
  const std::string path = dir.filePath("Language.ini").toStdString();
  EXPECT_FALSE(page.SwitchLanguage());
  EXPECT_EQ(page.Language(), 2052);
  // The box comes after languageChanged and is worded in the language just switched to.
  ASSERT_EQ(log, (std::vector<std::string>{"language 2052",
                                           "box 无法保存界面语言: " + path +
                                               "\n不是普通文件\n下次启动时可能不使用此语言。"}));
  // A second failure of the same kind still switches, but adds only the language line and no box.
  EXPECT_FALSE(page.SwitchLanguage());
  EXPECT_EQ(page.Language(), 1033);
  EXPECT_EQ(log.size(), 3u) << log.back();
  EXPECT_EQ(log.back(), "language 1033");

  // A folder that is not there: the reason comes from the system, in the English text.
  MainPage english{editor, kLanguageChinese};
  std::vector<std::string> boxes;
  QObject::connect(&english, &MainPage::messageBox,
                   [&boxes](const std::string& text) { boxes.push_back(text); });
  english.SetWorkingDirectory(dir.filePath("missing").toStdString());
  EXPECT_FALSE(english.SwitchLanguage());
  ASSERT_EQ(boxes.size(), 1u);
  const std::string prefix = "The interface language could not be saved to " +
                             dir.filePath("missing/Language.ini").toStdString() + ": ";
  EXPECT_EQ(boxes[0].rfind(prefix, 0), 0u) << boxes[0];
  // The system's reason sits between the prefix and the closing sentence, so that sentence must
  // start after the prefix.
  const std::size_t tail = boxes[0].find(".\nThe next start may not", prefix.size());
  ASSERT_NE(tail, std::string::npos) << boxes[0];
  EXPECT_GT(tail, prefix.size()) << "no reason in " << boxes[0];
}

TEST_F(MainPageTest, TopBarEntriesReachTheirCommands) {
  // The preset list's entries are commands too: none stays chosen and the list shows its
  // caption, before and after each.
  EXPECT_EQ(page.View().presetListSelection, -1);
  EXPECT_EQ(page.View().presetListCaption, "Presets");
  // Each preset entry runs its command and then leaves no selection.
  for (int entry = 0; entry < 5; ++entry) {
    page.OnPresetListSelected(entry);
    EXPECT_EQ(page.View().presetListSelection, -1) << entry;
  }
  EXPECT_EQ(PresetListCaption(kLanguageChinese), "参数预设");
  // The system list's entries are commands: after each the list shows its first entry again.
  for (int entry : {2, 3, 1}) {
    page.OnSystemListSelected(entry);
    EXPECT_EQ(page.View().systemListSelection, 0) << entry;
  }
  log.pop_back();  // the factory reset's question
  // Clearing drops the factory-recall frame that entry 1 sent once its question was answered yes,
  // so the check below covers only the two buttons.
  sink.Clear();
  page.OnLinkButton();
  page.OnCopyButton();
  EXPECT_EQ(log, (std::vector<std::string>{"recall", "store", "import", "export", "about",
                                           "gang dialog", "copy dialog"}));
  // Neither button sends a frame; each only emits its dialog signal.
  EXPECT_TRUE(sink.frames.empty());
}

TEST_F(MainPageTest, FactoryResetRecallsTheFactoryMemoryOnlyWhenConfirmed) {
  confirmAnswer = false;
  // Answered no, the reset still asks and logs the question but sends nothing.
  page.OnSystemListSelected(1);
  EXPECT_TRUE(sink.frames.empty());
  confirmAnswer = true;
  page.OnSystemListSelected(1);
  // Once confirmed, the factory recall goes out as one long frame with word1 8 and the other words
  // zero.
  const SentFrame& f = Only();
  EXPECT_TRUE(f.isLong);
  EXPECT_EQ(f.code, 8434);
  EXPECT_EQ(f.flag, 1);
  EXPECT_EQ(f.word1, 8);
  EXPECT_EQ(f.word2 + f.word3 + f.word4 + f.extra, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"confirm", "confirm"}));
}

TEST_F(MainPageTest, ChannelNamesAreLoadedAndSavedInTheWorkingDirectory) {
  // Loading without a dsp.txt succeeds here, while the same load in a missing folder reports
  // WriteFailed, so loading writes the file when it is absent.
  EXPECT_EQ(page.LoadChannelNames(), ChannelNamesStatus::Ok);
  EXPECT_EQ(page.OnNameEntered(1, "Sub"), ChannelNamesStatus::Ok);
  // The file holds every name, the empty ones included, so one entry rewrites the whole file.
  std::string expected("\xFF\xFE \0@\0S\0u\0b\0@\0", 14);
  for (int i = 2; i < 12; ++i) expected += std::string(" \0@\0", 4);
  EXPECT_EQ(FileBytes("dsp.txt"), expected);

  // Leaving an entry without a change writes nothing, not even over a file changed since.
  QFile changed(dir.filePath("dsp.txt"));
  ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
  changed.write("\xFF\xFE", 2);
  changed.close();
  EXPECT_EQ(page.OnNameEntered(1, "Sub"), ChannelNamesStatus::Ok);
  EXPECT_EQ(FileBytes("dsp.txt"), std::string("\xFF\xFE", 2));

  // A folder that is not there: the file cannot be made. One box says so; each later save
  // fails as quietly as leaving an entry should.
  page.SetWorkingDirectory(dir.filePath("missing").toStdString());
  // In the missing folder the load cannot make the file; it leaves the names empty and emits the
  // one box checked below.
  EXPECT_EQ(page.LoadChannelNames(), ChannelNamesStatus::WriteFailed);
  EXPECT_EQ(page.View().channelNames, ChannelNames{});
  EXPECT_EQ(page.OnNameEntered(0, "A"), ChannelNamesStatus::WriteFailed);
  EXPECT_EQ(page.OnNameEntered(1, "B"), ChannelNamesStatus::WriteFailed);
  // The edit stays in the view even though the save failed, and that failure adds no second box.
  EXPECT_EQ(page.View().channelNames[1], "B");
  ASSERT_EQ(log.size(), 1u);
  const std::string path = dir.filePath("missing/dsp.txt").toStdString();
  EXPECT_EQ(log[0].rfind("box The channel names could not be written to " + path + ": ", 0), 0u)
      << log[0];
}

TEST_F(MainPageTest, NamesFileThatCouldNotBeReadIsNeverWritten) {
  const std::string utf8 = "Front L@Sub@";
  QFile file(dir.filePath("dsp.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(utf8.data(), static_cast<qint64>(utf8.size()));
  file.close();

  // The file is not in the expected encoding, so reading fails, the names stay empty and the page
  // will not overwrite it.
  EXPECT_EQ(page.LoadChannelNames(), ChannelNamesStatus::ReadFailed);
  EXPECT_EQ(page.View().channelNames, ChannelNames{});
  EXPECT_EQ(page.OnNameEntered(0, ""), ChannelNamesStatus::Ok);  // left unchanged
  // An unchanged entry is Ok and adds no box, while a real change reports NotSaved with a box and
  // the file keeps its bytes.
  EXPECT_EQ(page.OnNameEntered(2, "Booth"), ChannelNamesStatus::NotSaved);
  EXPECT_EQ(page.View().channelNames[2], "Booth");
  EXPECT_EQ(FileBytes("dsp.txt"), utf8);
  ASSERT_EQ(log.size(), 2u);
  const std::string path = dir.filePath("dsp.txt").toStdString();
  EXPECT_EQ(log[0].rfind("box The channel names could not be read from " + path + ": ", 0), 0u)
      << log[0];
  EXPECT_EQ(log[1].rfind("box The channel names were not saved: " + path, 0), 0u) << log[1];
}

TEST_F(MainPageTest, ReportedSourceValuesShowAtTheNextRefresh) {
  // A separate InputGainPage over the same record stores the reply; the main page shows it only
  // once RefreshMainPage reads the record again.
  InputGainPage gain(state.inputGain);
  DeviceMessage m;
  m.code = 4100;
  m.word1 = 950;
  m.word2 = 1;
  ASSERT_TRUE(gain.StoreReported(m));
  page.RefreshMainPage();
  EXPECT_EQ(page.View().sources[kSourceAnalog].levelText, "-5.0");
  EXPECT_TRUE(page.View().sources[kSourceAnalog].muted);
}

}  // namespace
}  // namespace vemora
