// Preset memories and the login: the frames the dialogs send, the rows they show, the rename's
// byte budget, and the whole round through the virtual processor.
#include "pages/preset_memory.h"

#include <gtest/gtest.h>

#include "link/usb_queue.h"
#include "model/values.h"
#include "pages/editor_session.h"
#include "pages/login_dialog.h"
#include "pages/main_page.h"
#include "pages/recording_sink.h"
#include "presets/name_codec.h"
#include "simulator/virtual_processor.h"

namespace vemora {
namespace {

using test::RecordingSink;
using test::SentFrame;

LongCommand AsCommand(const SentFrame& f) {
  return LongCommand{f.code, f.flag, f.word1, f.word2, f.word3, f.word4, f.extra};
}

std::vector<LongCommand> Sent(const RecordingSink& sink) {
  std::vector<LongCommand> out;
  for (const SentFrame& f : sink.frames) {
    EXPECT_TRUE(f.isLong);
    EXPECT_FALSE(f.now);  // queued like every page command
    out.push_back(AsCommand(f));
  }
  return out;
}

const PresetNameCodec& Gbk() {
  static const std::unique_ptr<CodePageNameCodec> codec = CodePageNameCodec::Open("GBK");
  return *codec;
}

TEST(PresetMemory, StoreAndRecallFramesAndTheirLimits) {
  RecordingSink sink;
  EXPECT_TRUE(StoreMemory(sink, 7));
  EXPECT_TRUE(RecallMemory(sink, 1));
  EXPECT_TRUE(RecallMemory(sink, kFactoryMemory));
  // Memory 8 is the factory setup: recalled, never written; nothing outside 1..8.
  EXPECT_FALSE(StoreMemory(sink, 8));
  EXPECT_FALSE(StoreMemory(sink, 0));
  EXPECT_FALSE(RecallMemory(sink, 9));
  EXPECT_FALSE(RecallMemory(sink, 0));
  EXPECT_EQ(Sent(sink), (std::vector<LongCommand>{LongCommand{8433, 1, 7, 0, 0, 0, 0},
                                                  LongCommand{8434, 1, 1, 0, 0, 0, 0},
                                                  LongCommand{8434, 1, 8, 0, 0, 0, 0}}));
}

// What a name typed into the rename dialog becomes on the wire: pairs with the first
// character in the low byte, 1921 repeating the last three words of 1889.
TEST(PresetMemory, RenameFramesCarryTheNameAsTheProcessorTakesIt) {
  struct Case {
    const char* what;
    int memory;
    std::string typed;
    std::vector<LongCommand> frames;
    std::string stored;  // the bytes the editor keeps for the memory
  };
  const std::vector<Case> cases = {
      {"ROOM A",
       3,
       "ROOM A",
       {{1888, 1, 0x4F52, 0x4D4F, 0x4120, 0, 0},
        {1889, 1, 0, 0, 0, 0, 0},
        {1921, 1, 3, 0, 0, 0, 0}},
       "ROOM A"},
      {"twenty characters: the first sixteen",
       7,
       "ABCDEFGHIJKLMNOPQRST",
       {{1888, 1, 0x4241, 0x4443, 0x4645, 0x4847, 0},
        {1889, 1, 0x4A49, 0x4C4B, 0x4E4D, 0x504F, 0},
        {1921, 1, 7, 0x4C4B, 0x4E4D, 0x504F, 0}},
       "ABCDEFGHIJKLMNOP"},
      // "K" and eight GBK characters are 17 bytes: the eighth would be cut in half, so it is
      // left out whole (B0FC B7BF C8FD BAC5 ...).
      {"Chinese cut between characters",
       1,
       "K包房三号包房三号",
       {{1888, 1, 0xB04B, 0xB7FC, 0xC8BF, 0xBAFD, 0},
        {1889, 1, 0xB0C5, 0xB7FC, 0xC8BF, 0x00FD, 0},
        {1921, 1, 1, 0xB7FC, 0xC8BF, 0x00FD, 0}},
       "K\xB0\xFC\xB7\xBF\xC8\xFD\xBA\xC5\xB0\xFC\xB7\xBF\xC8\xFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorState state;
    state.presetNames[c.memory - 1].fill('x');  // an older, longer name leaves nothing behind
    StoreDialogModel dialog(state, true, Gbk());
    std::optional<RenameDialogModel> rename = dialog.BeginRename(c.memory - 1);
    ASSERT_TRUE(rename.has_value());
    rename->SetName(c.typed);
    RecordingSink sink;
    dialog.FinishRename(*rename, sink);
    EXPECT_EQ(Sent(sink), c.frames);
    EXPECT_EQ(PresetNameBytes(state.presetNames[c.memory - 1]), c.stored);
    EXPECT_EQ(state.presetNames[c.memory - 1][16], 0);
    // The row shows what the processor holds, not what was typed.
    EXPECT_EQ(dialog.Rows()[c.memory - 1].name, Gbk().Decode(c.stored));
  }
}

TEST(PresetMemory, RenameFieldCountsTheBytesLeftAndSaysWhatIsLost) {
  RenameDialogModel rename(2, "", Gbk());
  EXPECT_EQ(rename.BytesLeft(), 16);
  rename.SetName("包房 A");  // two double-byte characters, a space and a letter
  EXPECT_EQ(rename.BytesLeft(), 10);
  EXPECT_EQ(rename.StatusText(false), "10 of 16 bytes left (GBK)");
  rename.SetName("A@B");  // the name entry never takes "@"
  EXPECT_EQ(rename.Name(), "AB");
  rename.SetName("ABCDEFGHIJKLMNO包");  // 15 + 2 bytes: the last character does not fit
  EXPECT_EQ(rename.BytesLeft(), 1);
  EXPECT_TRUE(rename.Encoded().cut);
  EXPECT_NE(rename.StatusText(false).find("dropped"), std::string::npos);
  rename.SetName("A한€");  // the euro sign is in code page 936, Hangul is not
  EXPECT_TRUE(rename.Encoded().replaced);
  EXPECT_EQ(rename.Encoded().bytes, "A?\x80");
}

TEST(PresetMemory, DialogRowsAndThePleaseSelectPaths) {
  EditorState state;
  SetPresetName(state.presetNames[0], "\xB0\xFC\xB7\xBF");  // "包房" in GBK
  SetPresetName(state.presetNames[6], "Seven");
  SetPresetName(state.presetNames[7], "Never shown");

  // Before the processor acknowledged a connect, every name is empty.
  const std::vector<PresetRow> early = PresetRows(state, false, Gbk(), false);
  ASSERT_EQ(early.size(), 7u);
  for (const PresetRow& row : early) EXPECT_EQ(row.name, "");

  RecallDialogModel recall(state, true, Gbk());
  ASSERT_EQ(recall.Rows().size(), 8u);
  EXPECT_EQ(recall.Rows()[0].id, "1");
  EXPECT_EQ(recall.Rows()[0].name, "包房");
  EXPECT_EQ(recall.Rows()[0].format, "5.1");
  EXPECT_EQ(recall.Rows()[1].format, "2.0");
  EXPECT_EQ(recall.Rows()[2].format, "");
  EXPECT_EQ(recall.Rows()[6].name, "Seven");
  EXPECT_EQ(recall.Rows()[7].id, "8");
  EXPECT_EQ(recall.Rows()[7].name, "Factory setup");  // entry 7 is kept, never shown

  // No row selected: nothing is sent and the dialog stays open with "Please select item!".
  RecordingSink sink;
  EXPECT_FALSE(recall.Recall(-1, sink));
  StoreDialogModel store(state, true, Gbk());
  EXPECT_EQ(store.Rows().size(), 7u);
  EXPECT_FALSE(store.Save(-1, sink));
  EXPECT_FALSE(store.BeginRename(-1).has_value());
  EXPECT_TRUE(sink.frames.empty());

  // Rename starts with the row's memory and at most 19 characters of its name.
  SetPresetName(state.presetNames[4], "ABCDEFGHIJKLMNOP");
  const std::optional<RenameDialogModel> rename =
      StoreDialogModel(state, true, Gbk()).BeginRename(4);
  ASSERT_TRUE(rename.has_value());
  EXPECT_EQ(rename->Memory(), 5);
  EXPECT_EQ(rename->Name(), "ABCDEFGHIJKLMNOP");

  EXPECT_TRUE(recall.Recall(7, sink));
  EXPECT_TRUE(store.Save(2, sink));
  EXPECT_EQ(Sent(sink), (std::vector<LongCommand>{LongCommand{8434, 1, 8, 0, 0, 0, 0},
                                                  LongCommand{8433, 1, 3, 0, 0, 0, 0}}));
}

TEST(PresetMemory, FactoryResetIsTheRecallOfRowEight) {
  EditorState viaMenu;
  RecordingSink menuSink;
  SetupEditor editor(viaMenu, menuSink);
  MainPage page(editor);
  QObject::connect(&page, &MainPage::factoryResetAsked, [&page] { page.RecallFactorySetup(); });
  page.OnSystemListSelected(1);

  RecordingSink dialogSink;
  EditorState viaDialog;
  RecallDialogModel(viaDialog, true, Gbk()).Recall(7, dialogSink);
  EXPECT_EQ(Sent(menuSink), Sent(dialogSink));
}

// ---- login -----------------------------------------------------------------------------------

TEST(LoginDialog, CodeFollowsTheRoleAndEachWordOneCharacter) {
  struct Case {
    LoginAs role;
    const char* password;
    LongCommand expected;
  };
  const std::vector<Case> cases = {
      {LoginAs::User, "E9F6", {1544, 1, 14, 9, 15, 6, 0}},
      {LoginAs::User, "e9f6", {1544, 1, 14, 9, 15, 6, 0}},  // either case
      {LoginAs::Supervisor, "aB01", {1546, 1, 10, 11, 0, 1, 0}},
      {LoginAs::Unchosen, "E9F6", {1546, 1, 14, 9, 15, 6, 0}},  // no choice: supervisor
      {LoginAs::User, "7", {1544, 1, 7, 0, 0, 0, 0}},           // short: padded with zeros
      {LoginAs::User, "", {1544, 1, 0, 0, 0, 0, 0}},
      {LoginAs::User, "123456789ABCDEF0", {1544, 1, 1, 2, 3, 4, 0}},  // four digits count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    LoginDialogModel login;
    login.SetRole(c.role);
    ASSERT_TRUE(login.SetPassword(c.password));
    RecordingSink sink;
    login.Accept(sink);
    EXPECT_EQ(Sent(sink), std::vector<LongCommand>{c.expected});
  }
}

TEST(LoginDialog, FieldTakesHexDigitsOnlyAndStartsWithTheSetting) {
  LoginDialogModel login("E9F6");
  EXPECT_EQ(login.Password(), "E9F6");
  EXPECT_EQ(login.Role(), LoginAs::Unchosen);
  EXPECT_FALSE(login.SetPassword("E9G6"));
  EXPECT_FALSE(login.SetPassword("12345678901234567"));  // 17 digits
  EXPECT_EQ(login.Password(), "E9F6");
  EXPECT_EQ(LoginDialogModel("not hex").Password(), "");
  EXPECT_EQ(LoginDialogModel().Password(), "");
}

// ---- with the virtual processor --------------------------------------------------------------

class PresetRoundTrip : public ::testing::Test {
 protected:
  PresetRoundTrip() { processor.SetDelivery(VirtualProcessor::Delivery::kManual); }

  void Sync() {
    if (session.Link().UsbConnected()) session.Link().Disconnect();
    ASSERT_EQ(session.Link().Connect(), kOpenOk);
    Exchange();
  }
  // Every queued frame leaves and every answer comes back.
  void Exchange() {
    for (int i = 0; i < 50; ++i) {
      clock.Advance(kSendPeriodMs);
      processor.PumpPending();
    }
  }

  VirtualClock clock;
  VirtualProcessor processor;
  EditorSession session{processor, clock};
};

TEST_F(PresetRoundTrip, StoreRenameChangeAndRecallBringTheSetupAndNameBack) {
  Sync();
  EditorState& state = session.State();
  const int volume = state.outputs[4].volume;

  StoreDialogModel store(state, session.Link().SyncStarted(), Gbk());
  std::optional<RenameDialogModel> rename = store.BeginRename(2);
  ASSERT_TRUE(rename.has_value());
  rename->SetName("包房三号");
  store.FinishRename(*rename, session.Link());
  ASSERT_TRUE(store.Save(2, session.Link()));
  Exchange();
  EXPECT_EQ(processor.Store().memories[2], processor.Store().current);

  session.Main().Strips().OnVolumeEntered(4, volume - 100);
  Exchange();
  ASSERT_EQ(processor.Store().current.outputs[4].volume, volume - 100);

  ASSERT_TRUE(RecallDialogModel(state, true, Gbk()).Recall(2, session.Link()));
  Exchange();
  EXPECT_EQ(state.outputs[4].volume, volume);
  EXPECT_EQ(session.Main().Strips().Strip(4).volumeText, FormatVolume(volume));

  // A second editor reads the new name in its sync.
  VirtualClock otherClock;
  EditorSession other{processor, otherClock};
  ASSERT_EQ(other.Link().Connect(), kOpenOk);
  processor.PumpPending();
  EXPECT_EQ(RecallDialogModel(other.State(), true, Gbk()).Rows()[2].name, "包房三号");
}

TEST_F(PresetRoundTrip, LoginAfterTheSyncUnlocksOnlyWithTheRightPassword) {
  processor.SetLocked(true);
  processor.SetPassword(kLoginUser, {0xE, 0x9, 0xF, 0x6});
  std::vector<std::string> events;
  QObject::connect(&session, &EditorSession::pagesRefreshed, [&] { events.push_back("pages"); });
  QObject::connect(&session, &EditorSession::loginRequested, [&] { events.push_back("login"); });
  Sync();
  EXPECT_EQ(events, (std::vector<std::string>{"pages", "login"}));

  LoginDialogModel wrong("E9F7");
  wrong.SetRole(LoginAs::User);
  wrong.Accept(session.Link());
  Exchange();
  EXPECT_TRUE(session.Link().Locked());
  events.clear();
  Sync();
  EXPECT_EQ(events, (std::vector<std::string>{"pages", "login"}));  // asked again

  LoginDialogModel right("e9f6");
  right.SetRole(LoginAs::User);
  right.Accept(session.Link());
  Exchange();
  EXPECT_FALSE(session.Link().Locked());
  events.clear();
  Sync();
  EXPECT_EQ(events, (std::vector<std::string>{"pages"}));  // unlocked: no dialog
}

}  // namespace
}  // namespace vemora
