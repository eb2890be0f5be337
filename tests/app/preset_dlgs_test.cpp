// The preset list, the recall, store and rename dialogs and the login dialog: what the user
// sees in them and what leaves for the processor when the buttons are pressed.
#include "app/preset_dlgs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "app/child_frame.h"
#include "app/dialog_runner.h"
#include "app/login_dlg.h"
#include "app/main_dlg.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/look.h"
#include "controls/title_strip.h"
#include "controls/tra_button.h"
#include "controls/value_edit.h"
#include "pages/recording_sink.h"
#include "presets/name_codec.h"
#include "recording_messages.h"
#include "simulator/virtual_processor.h"

namespace vemora {
namespace {

using test::RecordingSink;

using test::RecordingMessages;

// Copies each recorded frame into its code and four words, in the order the sink received them, so
// that a whole expected sequence can be checked with a single EXPECT_EQ.
std::vector<std::array<int, 5>> Frames(const RecordingSink& sink) {
  std::vector<std::array<int, 5>> out;
  for (const auto& f : sink.frames) out.push_back({f.code, f.word1, f.word2, f.word3, f.word4});
  return out;
}

// Uses a real left-button press and release through QTest, so the button reacts through the same
// mouse handling as it would for the user rather than through a direct click() call.
void Click(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

// Rows are zero-based: row 7 is the eighth entry, which the recall test below sends as memory 8,
// and row 2 appears in the rename dialog as id 3.
void SelectRow(QTableWidget* list, int row) {
  list->selectRow(row);
}

// Opened on first use and kept for the whole run, so every dialog model built in these tests
// borrows the same codec by reference.
const PresetNameCodec& Gbk() {
  static const std::unique_ptr<CodePageNameCodec> codec = CodePageNameCodec::Open("GBK");
  return *codec;
}

class PresetDialogsTest : public ::testing::Test {
 protected:
  // The member initializer runs before the constructor body, so the language in force is saved
  // before English is set for the expected strings.
  PresetDialogsTest() : m_savedLanguage(InterfaceLanguage()) {
    SetInterfaceLanguage(kLcidEnglishUs);
  }
  ~PresetDialogsTest() override {
    // The window is destroyed while the test's language is still set, and only then is the saved
    // language put back.
    frame.reset();
    SetInterfaceLanguage(m_savedLanguage);
  }

  // `vemora --simulate`, synced.
  void MakeSimulatedAndSync(bool locked = false) {
    // The comment above names the simulate option, so the first argument true matches it; the
    // processor this gives is the one Simulator() returns below.
    child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
    frame = std::make_unique<CMainFrame>(child);
    // Set before Connect, so the sync that Connect starts already finds the processor in the
    // requested lock state.
    child->Simulator()->SetLocked(locked);
    // The spy exists before Connect, so a syncFinished raised during the connection is still
    // counted; the wait below requires exactly one.
    QSignalSpy finished(&child->Link(), &DeviceLink::syncFinished);
    ASSERT_EQ(child->Link().Connect(), kOpenOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
  }
  // Every queued frame written, and the processor's answers handled.
  void Exchange() {
    // Moves the virtual clock forward by 800 in one step, so that frames timed on it are written,
    // then lets the real event loop run for 50 ms to handle the answers.
    clock.Advance(40 * 20);
    QTest::qWait(50);
  }

  // Declared first, so it is built before the child frame that is given it in
  // MakeSimulatedAndSync.
  VirtualClock clock;
  RecordingMessages messages;
  // Declared after messages, so it is constructed after the recorder it installs and destroyed
  // before it; every box shown during a test lands in messages.shown.
  ScopedMessageService scopedMessages{messages};
  // Raw pointer handed to the frame at construction; it is reassigned on each call to
  // MakeSimulatedAndSync.
  CVemoraChildFrame* child = nullptr;
  std::unique_ptr<CMainFrame> frame;

 private:
  int m_savedLanguage;
};

TEST_F(PresetDialogsTest, PresetListOpensRecallAndStoreWithTheProcessorsNames) {
  std::vector<std::string> opened;
  std::vector<QString> recallNames;
  // Each dialog the application would run modally goes through this lambda instead; returning
  // Rejected closes it at once, after its contents have been read.
  ScopedDialogRunner runner([&](QDialog& d) {
    if (auto* recall = qobject_cast<CReCallDlg*>(&d)) {
      opened.push_back("recall");
      // Column 1 holds the memory names; column 2 holds the layout, as the column test below
      // checks.
      for (int r = 0; r < recall->List()->rowCount(); ++r)
        recallNames.push_back(recall->List()->item(r, 1)->text());
    } else if (auto* store = qobject_cast<CStoreDlg*>(&d)) {
      opened.push_back("store");
      // One row fewer than the recall list, whose eighth and last row is "Factory setup".
      EXPECT_EQ(store->List()->rowCount(), 7);
    }
    return int(QDialog::Rejected);
  });
  MakeSimulatedAndSync();
  CMainDlg* dlg = MainDlgOf(child->View());
  ASSERT_NE(dlg, nullptr);
  CBtnComboBox* list = dlg->PresetList();
  ASSERT_EQ(list->count(), 4);
  EXPECT_EQ(list->itemText(0), QStringLiteral("Load Machine Preset"));
  EXPECT_EQ(list->itemText(3), QStringLiteral("Save As PC Presets File"));
  // Emitting activated for entries 0 and 1 stands in for picking them from the open list; the
  // runner records which dialog each one opened, in order.
  for (int entry = 0; entry < 2; ++entry) emit list->activated(entry);
  EXPECT_EQ(opened, (std::vector<std::string>{"recall", "store"}));
  ASSERT_EQ(recallNames.size(), 8u);
  EXPECT_EQ(recallNames[1], QStringLiteral("Ballad"));  // the processor's own names
  EXPECT_EQ(recallNames[7], QStringLiteral("Factory setup"));
}

// The list's entries are commands: closed, it shows its caption, at start and after each.
TEST_F(PresetDialogsTest, PresetListShowsItsCaptionAfterEachCommand) {
  ScopedDialogRunner runner([](QDialog&) { return int(QDialog::Rejected); });
  MakeSimulatedAndSync();
  CMainDlg* dlg = MainDlgOf(child->View());
  ASSERT_NE(dlg, nullptr);
  // An empty path from the chooser means the two file commands are cancelled, so entries 2 and 3
  // only have to return the list to its caption.
  dlg->SetFileChooser([](bool) { return QString(); });  // the file commands are cancelled
  CBtnComboBox* list = dlg->PresetList();
  // Index -1 means no entry is current, which is what lets the placeholder caption show.
  EXPECT_EQ(list->currentIndex(), -1);
  EXPECT_EQ(list->placeholderText(), QStringLiteral("Presets"));
  // The closed list is captured once at start; after each command its image must match this one
  // pixel for pixel.
  const QImage atStart = list->grab().toImage();
  for (int entry = 0; entry < list->count(); ++entry) {
    // An open list leaves the picked entry current before activated is emitted; the command must
    // clear it again.
    list->setCurrentIndex(entry);  // as the open list leaves it
    emit list->activated(entry);
    EXPECT_EQ(list->currentIndex(), -1) << entry;
    EXPECT_EQ(list->grab().toImage(), atStart) << entry;
  }
}

// The recall and store lists name every column, the third (the speaker layout a memory is meant
// for) in the interface language, each header whole in its column.
TEST_F(PresetDialogsTest, PresetColumnsHaveWholeHeadersInBothLanguages) {
  RecordingSink sink;
  EditorState state;
  struct Case {
    int lcid;
    const char* layout;
  };
  const Case cases[] = {{kLcidEnglishUs, "Layout"}, {kLcidChinese, "声道布局"}};
  for (const Case& c : cases) {
    SetInterfaceLanguage(c.lcid);
    // Recall and store are built with different second arguments but show the same three columns.
    CReCallDlg recall(RecallDialogModel(state, false, Gbk()), sink);
    CStoreDlg store(StoreDialogModel(state, true, Gbk()), sink);
    for (QTableWidget* list : {recall.List(), store.List()}) {
      ASSERT_EQ(list->columnCount(), 3);
      // A default EditorState gives "5.1" as the layout of row 0 in both lists.
      EXPECT_EQ(list->item(0, 2)->text(), QStringLiteral("5.1"));
      EXPECT_EQ(list->horizontalHeaderItem(2)->text(), QString::fromUtf8(c.layout));
      QHeaderView* header = list->horizontalHeader();
      const QFontMetrics metrics(header->font());
      for (int column = 0; column < 3; ++column) {
        const QString text = list->horizontalHeaderItem(column)->text();
        EXPECT_FALSE(text.isEmpty()) << column;
        // Each header needs its text width plus 8 pixels within its section; for example, a header
        // whose text is 60 pixels wide needs a section of at least 68.
        EXPECT_LE(metrics.horizontalAdvance(text) + 8, header->sectionSize(column)) << column;
      }
      // Every column in view.
      EXPECT_LE(header->length(), list->contentsRect().width());
    }
  }
}

// In a Chinese session the preset lists and the login dialog say nothing in English.
TEST_F(PresetDialogsTest, DialogTextsFollowTheInterfaceLanguage) {
  RecordingSink sink;
  EditorState state;
  struct Case {
    int lcid;
    const char* name;
    const char* factory;
    const char* select;
    // Expected in the order title, user button, supervisor button, OK button, as the checks below
    // read them.
    std::vector<const char*> login;  // title, user, supervisor, OK
  };
  const Case cases[] = {
      {kLcidEnglishUs,
       "Name",
       "Factory setup",
       "Please select item!",
       {"Login dialog", "User", "Supervisor", "OK"}},
      {kLcidChinese, "名称", "出厂设置", "请选择一项!", {"登录", "用户", "管理员", "确定"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lcid);
    SetInterfaceLanguage(c.lcid);
    // Cleared per language, so only the box raised by this case's Recall click is compared.
    messages.shown.clear();
    CReCallDlg recall(RecallDialogModel(state, false, Gbk()), sink);
    EXPECT_EQ(recall.List()->horizontalHeaderItem(1)->text(), QString::fromUtf8(c.name));
    EXPECT_EQ(recall.List()->item(7, 1)->text(), QString::fromUtf8(c.factory));
    // No row is selected, so Recall can only raise the "select" message, in the current language.
    Click(recall.RecallButton());
    EXPECT_EQ(messages.shown, std::vector<QString>{QString::fromUtf8(c.select)});
    CLoginDlg login(LoginDialogModel(), sink);
    EXPECT_EQ(login.TitleStrip()->Title(), QString::fromUtf8(c.login[0]));
    EXPECT_EQ(login.UserButton()->text(), QString::fromUtf8(c.login[1]));
    EXPECT_EQ(login.SupervisorButton()->text(), QString::fromUtf8(c.login[2]));
    EXPECT_EQ(login.OkButton()->Caption(), QString::fromUtf8(c.login[3]));
  }
  // Put back before the final check; the fixture's destructor then restores the language that was
  // in force before the test.
  SetInterfaceLanguage(kLcidEnglishUs);
  // The refused recall and the login dialogs that were never confirmed sent no frames in either
  // language.
  EXPECT_TRUE(sink.frames.empty());
}

TEST_F(PresetDialogsTest, RecallAsksForARowAndSendsTheOneChosen) {
  RecordingSink sink;
  EditorState state;
  CReCallDlg dialog(RecallDialogModel(state, false, Gbk()), sink);
  // With nothing selected, the click shows one message and the dialog keeps its Rejected result
  // without sending anything.
  Click(dialog.RecallButton());
  EXPECT_EQ(messages.shown, std::vector<QString>{QStringLiteral("Please select item!")});
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(sink.frames.empty());

  SelectRow(dialog.List(), 7);
  Click(dialog.RecallButton());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The selected row plus one goes into the first word, so row 7 sends memory 8.
  EXPECT_EQ(Frames(sink), (std::vector<std::array<int, 5>>{{8434, 8, 0, 0, 0}}));
}

TEST_F(PresetDialogsTest, StoreRenamesARowWithAChineseNameThenSaves) {
  RecordingSink sink;
  EditorState state;
  CStoreDlg dialog(StoreDialogModel(state, true, Gbk()), sink);
  Click(dialog.RenameButton());
  EXPECT_EQ(messages.shown, std::vector<QString>{QStringLiteral("Please select item!")});

  QString idShown;
  QString leftShown;
  // Runs inside the rename dialog's modal loop: it reads the id, types the new name, reads the
  // byte count and confirms, all before the store dialog resumes.
  ScopedDialogRunner runner([&](QDialog& d) {
    auto* rename = qobject_cast<CReNameDlg*>(&d);
    if (rename == nullptr) return int(QDialog::Rejected);
    idShown = rename->IdField()->text();
    rename->NameField()->setText(QString::fromUtf8("包房三号"));
    leftShown = rename->BytesLeftLabel()->text();
    Click(rename->RenameButton());
    return rename->result();
  });
  SelectRow(dialog.List(), 2);
  Click(dialog.RenameButton());
  EXPECT_EQ(idShown, QStringLiteral("3"));
  // The four characters take the eight bytes checked just below, which leaves 8 of the 16.
  EXPECT_EQ(leftShown, QStringLiteral("8 of 16 bytes left (GBK)"));
  EXPECT_EQ(dialog.List()->item(2, 1)->text(), QString::fromUtf8("包房三号"));
  // The state keeps the name as codec bytes, not as Qt text.
  EXPECT_EQ(PresetNameBytes(state.presetNames[2]), "\xB0\xFC\xB7\xBF\xC8\xFD\xBA\xC5");
  EXPECT_EQ(dialog.Outcome(), QString::fromUtf8("Memory 3 renamed: 包房三号"));

  // Replaces the confirmation box with an immediate yes, so Save goes ahead without a modal
  // question.
  dialog.SetConfirmFunction([](const QString&) { return true; });
  Click(dialog.SaveButton());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Outcome(), QStringLiteral("Saved to memory 3"));
  // The name bytes are packed two to a word, the first byte low: the pair B0, FC becomes 0xFCB0.
  // The last frame is the store frame with memory 3, the same code the overwrite test sends with
  // memory 5.
  EXPECT_EQ(Frames(sink), (std::vector<std::array<int, 5>>{{1888, 0xFCB0, 0xBFB7, 0xFDC8, 0xC5BA},
                                                           {1889, 0, 0, 0, 0},
                                                           {1921, 3, 0, 0, 0},
                                                           {8433, 3, 0, 0, 0}}));
}

// Saving over a memory asks first, naming it; No sends nothing, Yes stores and says so in the
// status bar, with no second box to close.
TEST_F(PresetDialogsTest, SaveAsksBeforeOverwritingAndSaysWhenDone) {
  RecordingSink sink;
  EditorState state;
  // Index 4 is memory 5; giving it a name lets the question be checked for the memory's name.
  SetPresetName(state.presetNames[4], "Party");
  const struct {
    int lcid;
    const char* question;
    const char* done;
  } cases[] = {
      {kLcidEnglishUs, "Store the current setup in memory 5 (Party)?", "Saved to memory 5"},
      {kLcidChinese, "将当前设置存入存储 5（Party）？", "已保存到机内预设 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lcid);
    SetInterfaceLanguage(c.lcid);
    // Each language is tried with No and then Yes, each on a fresh dialog with the same selection.
    for (const bool yes : {false, true}) {
      // Both recorders are cleared, so each answer is judged only on what it caused itself.
      sink.Clear();
      messages.shown.clear();
      CStoreDlg dialog(StoreDialogModel(state, true, Gbk()), sink);
      QString asked;
      dialog.SetConfirmFunction([&](const QString& text) {
        asked = text;
        return yes;
      });
      SelectRow(dialog.List(), 4);
      Click(dialog.SaveButton());
      // Only the start is compared, so the question may carry more text after the expected part.
      EXPECT_TRUE(asked.startsWith(QString::fromUtf8(c.question))) << asked.toStdString();
      if (!yes) {
        EXPECT_TRUE(sink.frames.empty());
        EXPECT_TRUE(messages.shown.empty());
        // After No, the dialog has not been accepted, and the user can still choose again.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        continue;
      }
      EXPECT_EQ(Frames(sink), (std::vector<std::array<int, 5>>{{8433, 5, 0, 0, 0}}));
      // The confirmation is reported through Outcome() only, with no message box.
      EXPECT_TRUE(messages.shown.empty());
      EXPECT_EQ(dialog.Outcome(), QString::fromUtf8(c.done));
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
  }
  SetInterfaceLanguage(kLcidEnglishUs);
}

// The rename dialog's warning for a name too long shows whole, in either language.
TEST_F(PresetDialogsTest, RenameWarningShowsWhole) {
  for (const int lcid : {kLcidEnglishUs, kLcidChinese}) {
    SetInterfaceLanguage(lcid);
    // Memory index 2 with an empty current name, using the same codec as the lists.
    CReNameDlg dialog(RenameDialogModel(2, "", Gbk()));
    // Far longer than the 16-byte limit, so the label holds the over-length warning.
    dialog.NameField()->setText(QStringLiteral("A name much longer than sixteen bytes"));
    QLabel* left = dialog.BytesLeftLabel();
    // Measured with word wrap at the label's own width; the height of 1000 leaves the wrapped text
    // free to take all the lines it needs.
    const QRect needed = left->fontMetrics().boundingRect(QRect(0, 0, left->width(), 1000),
                                                          Qt::TextWordWrap, left->text());
    EXPECT_LE(needed.width(), left->width()) << left->text().toStdString();
    EXPECT_LE(needed.height(), left->height()) << left->text().toStdString();
    // The label must end at or above the top of the Rename button, so the two do not overlap.
    EXPECT_LE(left->geometry().bottom(), dialog.RenameButton()->geometry().top());
  }
  SetInterfaceLanguage(kLcidEnglishUs);
}

TEST_F(PresetDialogsTest, LoginMasksThePasswordAndSendsOnlyOnOk) {
  RecordingSink sink;
  {
    // Built with the password filled in, which is shown masked.
    CLoginDlg dialog(LoginDialogModel("E9F6"), sink);
    // Without a role kept from an earlier login, "User" is chosen.
    EXPECT_TRUE(dialog.UserButton()->isChecked());
    EXPECT_FALSE(dialog.SupervisorButton()->isChecked());
    EXPECT_EQ(dialog.PasswordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.PasswordField()->text(), QStringLiteral("E9F6"));
    // The toggle switches the echo mode each time it is clicked, so two clicks bring the masking
    // back.
    Click(dialog.ShowToggle());
    EXPECT_EQ(dialog.PasswordField()->echoMode(), QLineEdit::Normal);
    Click(dialog.ShowToggle());
    EXPECT_EQ(dialog.PasswordField()->echoMode(), QLineEdit::Password);
    Click(dialog.CancelButton());
    EXPECT_TRUE(sink.frames.empty());
  }
  CLoginDlg dialog(LoginDialogModel(), sink);
  EXPECT_EQ(dialog.PasswordField()->text(), QString());  // nothing filled in by default
  // A programmatic click selects the role without going through mouse handling.
  dialog.UserButton()->click();
  dialog.PasswordField()->setFocus();
  // The sent frame below carries one digit per word: a becomes 10, then 1 and 7, and f becomes 15.
  // The z is dropped, which leaves exactly four digits.
  QTest::keyClicks(dialog.PasswordField(), QStringLiteral("a1z7f"));  // "z" is no hex digit
  Click(dialog.OkButton());
  EXPECT_EQ(Frames(sink), (std::vector<std::array<int, 5>>{{1544, 10, 1, 7, 15}}));
  // The four remaining digits pass the length check, so no box is raised.
  EXPECT_TRUE(messages.shown.empty());
}

// The processor takes four digits: a shorter or longer password is refused in the dialog,
// which stays open, and nothing is sent.
TEST_F(PresetDialogsTest, LoginRefusesAPasswordOfTheWrongLength) {
  RecordingSink sink;
  // The lengths are 0, 1, 3, 5 and 16; none of them is four.
  for (const char* password : {"", "7", "E9F", "E9F60", "0123456789ABCDEF"}) {
    SCOPED_TRACE(password);
    messages.shown.clear();
    CLoginDlg dialog(LoginDialogModel(password), sink);
    Click(dialog.OkButton());
    EXPECT_TRUE(sink.frames.empty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Exactly one box per refusal, naming the required form.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("four hexadecimal digits")));
  }
}

// The chosen role stands out: its indicator is filled with the lit colour, the other's not.
TEST_F(PresetDialogsTest, LoginShowsTheChosenRoleClearly) {
  RecordingSink sink;
  CLoginDlg dialog(LoginDialogModel("E9F6"), sink);
  dialog.SupervisorButton()->click();
  // Counts the pixels whose red, green and blue differ from the lit colour by less than 30 in
  // total, which tolerates antialiasing at the indicator's edge.
  const auto litPixels = [](QRadioButton* radio) {
    const QImage image = radio->grab().toImage();
    const QColor lit = look::StateOn();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - lit.red()) + std::abs(c.green() - lit.green()) +
                std::abs(c.blue() - lit.blue()) <
            30)
          ++count;
      }
    }
    return count;
  };
  // At least 30 lit pixels on the chosen role, and none at all on the other one.
  EXPECT_GE(litPixels(dialog.SupervisorButton()), 30);
  EXPECT_EQ(litPixels(dialog.UserButton()), 0);
}

// `vemora --simulate-locked E9F6`: the dialog after the sync; a wrong password leaves the
// processor locked and the dialog is offered again (here cancelled); the right one after the
// next sync unlocks it, and the sync after that asks nothing.
TEST_F(PresetDialogsTest, LockedProcessorAsksAfterEachSyncUntilUnlocked) {
  // Wrong at first; the right password given later is lowercase "e9f6", which the processor also
  // accepts.
  QString password = QStringLiteral("E9F7");
  int asked = 0;
  bool cancel = false;
  std::vector<bool> supervisorAtOpen;
  // Records which role each dialog opens with, then either cancels it or logs in as Supervisor
  // with the current password.
  ScopedDialogRunner runner([&](QDialog& d) {
    auto* login = qobject_cast<CLoginDlg*>(&d);
    if (login == nullptr) return int(QDialog::Rejected);
    ++asked;
    supervisorAtOpen.push_back(login->SupervisorButton()->isChecked());
    if (cancel) {
      Click(login->CancelButton());
      return login->result();
    }
    login->SupervisorButton()->click();
    login->PasswordField()->setText(password);
    Click(login->OkButton());
    return login->result();
  });
  // With the processor locked, the sync itself opens the dialog; the wrong password is sent during
  // that first run.
  MakeSimulatedAndSync(true);
  EXPECT_EQ(asked, 1);
  cancel = true;
  // Lets the refusal come back; the dialog is offered a second time, cancelled, and the link stays
  // locked.
  Exchange();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(child->Link().Locked());

  cancel = false;
  password = QStringLiteral("e9f6");
  // Disconnecting and reconnecting starts a fresh sync; each reconnect gets its own spy so that
  // the count of one applies to that sync alone.
  child->Link().Disconnect();
  {
    QSignalSpy finished(&child->Link(), &DeviceLink::syncFinished);
    ASSERT_EQ(child->Link().Connect(), kOpenOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
  }
  EXPECT_EQ(asked, 3);
  // The right password's answer is handled here, unlocking the link; the simulator records the
  // Supervisor login.
  Exchange();
  EXPECT_FALSE(child->Link().Locked());
  EXPECT_EQ(child->Simulator()->Store().loggedIn, kLoginSupervisor);

  child->Link().Disconnect();
  {
    QSignalSpy finished(&child->Link(), &DeviceLink::syncFinished);
    ASSERT_EQ(child->Link().Connect(), kOpenOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
  }
  // No fourth dialog: once unlocked, a sync asks for nothing.
  EXPECT_EQ(asked, 3);
  // Every dialog after the first login offers the role it was sent as.
  ASSERT_EQ(supervisorAtOpen.size(), 3u);
  // The first entry is not checked, since no role had been sent before the first dialog.
  EXPECT_TRUE(supervisorAtOpen[1]);
  EXPECT_TRUE(supervisorAtOpen[2]);
}

// The processor's lock report after a login is its answer: a refusal is said, in the interface
// language, and the dialog is offered again at once; its frames are the login frames alone.
TEST_F(PresetDialogsTest, ARefusedPasswordIsSaidAndTheDialogOfferedAgain) {
  struct Case {
    int lcid;
    const char* said;
  };
  const Case cases[] = {
      {kLcidEnglishUs, "The password was not accepted: the processor stays locked."},
      {kLcidChinese, "密码不正确，处理器仍处于锁定状态。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lcid);
    SetInterfaceLanguage(c.lcid);
    messages.shown.clear();
    // The first dialog sends the wrong password and the second sends the right one; any dialog
    // after that is rejected.
    std::vector<QString> tried = {QStringLiteral("E9F7"), QStringLiteral("E9F6")};
    std::vector<std::size_t> saidBefore;  // boxes shown when each dialog opened
    ScopedDialogRunner runner([&](QDialog& d) {
      auto* login = qobject_cast<CLoginDlg*>(&d);
      if (login == nullptr || saidBefore.size() >= tried.size()) return int(QDialog::Rejected);
      login->UserButton()->click();
      login->PasswordField()->setText(tried[saidBefore.size()]);
      // Records how many boxes were already shown when this dialog opened, before its OK sends
      // anything.
      saidBefore.push_back(messages.shown.size());
      Click(login->OkButton());
      return login->result();
    });
    MakeSimulatedAndSync(true);
    const VirtualProcessor& processor = *child->Simulator();
    // Counts every command except the login ones received by the end of the sync, so that only
    // extra non-login traffic shows up in the final check.
    const int others = processor.CommandCount() - processor.CommandCount(1544);
    Exchange();
    ASSERT_EQ(saidBefore.size(), 2u);
    // A count of 1 at the second dialog shows that the refusal box came before the dialog was
    // offered again.
    EXPECT_EQ(saidBefore[1], 1u);  // the refusal was said before the dialog came again
    Exchange();
    EXPECT_FALSE(child->Link().Locked());
    EXPECT_EQ(messages.shown, std::vector<QString>{QString::fromUtf8(c.said)});
    // The two login frames and nothing else.
    EXPECT_EQ(processor.CommandCount(1544), 2);
    EXPECT_EQ(processor.CommandCount() - processor.CommandCount(1544), others);
    // Dropped per language, so the next case builds a new window and simulator through
    // MakeSimulatedAndSync.
    frame.reset();
  }
}

}  // namespace
}  // namespace vemora
