// The editor on the desktop: one editor per user (a second start hands its file to the first),
// an effect file named from outside opened into the working values, and Help showing the
// rendered guide in the interface language.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QUuid>
#include <atomic>
#include <fstream>
#include <memory>
#include <thread>

#include "app/child_frame.h"
#include "app/compare_dlg.h"
#include "app/dialog_runner.h"
#include "app/guide_window.h"
#include "app/main_dlg.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "app/single_instance.h"
#include "app/status_bar.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/value_edit.h"
#include "link/virtual_processor.h"
#include "recording_messages.h"
#include "window_rig.h"

namespace vemora {
namespace {

void Write(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// A socket name no other test or editor uses.
QString UniqueName() {
  return QStringLiteral("vemora-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// A later start, run where it runs in life: another thread blocking on the socket while this
// one's event loop serves it.
class LaterStart {
 public:
  LaterStart(QString name, HandOver handOver)
      : m_thread([this, name = std::move(name), handOver = std::move(handOver)] {
          m_accepted = HandOverToRunningEditor(name, handOver, 3000);
          m_done = true;
        }) {}
  ~LaterStart() { m_thread.join(); }
  // Serves the event loop until the later start has its answer.
  bool Accepted() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_done.load(); }, 10000));
    return m_accepted;
  }

 private:
  std::atomic<bool> m_done{false};
  std::atomic<bool> m_accepted{false};
  std::thread m_thread;
};

TEST(HandOverTest, MessagesRoundTripAndMalformedOnesAreRefused) {
  const HandOver sent{{QStringLiteral("/tmp/a room.eff"), QString::fromUtf8("/tmp/客厅.eff")},
                      QStringLiteral("token-1")};
  HandOver got;
  ASSERT_TRUE(DecodeHandOver(EncodeHandOver(sent), &got));
  EXPECT_EQ(got.files, sent.files);
  EXPECT_EQ(got.activationToken, sent.activationToken);

  const QByteArray good = EncodeHandOver(sent);
  QByteArray wrongMagic = good;
  wrongMagic[4] = char(wrongMagic[4] ^ 0x55);
  QByteArray longerThanSaid = good + QByteArray("x");
  QByteArray oversized = good;
  oversized[0] = char(0x7f);
  const struct {
    const char* what;
    QByteArray bytes;
  } bad[] = {
      {"empty", QByteArray()},
      {"length only", good.left(4)},
      {"cut short", good.left(good.size() - 3)},
      {"trailing bytes", longerThanSaid},
      {"wrong magic", wrongMagic},
      {"oversized length", oversized},
      {"garbage", QByteArray("\x00\x00\x00\x04"
                             "abcd",
                             8)},
  };
  for (const auto& b : bad) {
    HandOver untouched{{QStringLiteral("keep")}, {}};
    EXPECT_FALSE(DecodeHandOver(b.bytes, &untouched)) << b.what;
    EXPECT_EQ(untouched.files, QStringList{QStringLiteral("keep")}) << b.what;
  }
}

TEST(HandOverTest, TheFirstStartListensAndALaterStartHandsOverAndEnds) {
  const QString name = UniqueName();
  // Nobody listens yet: a start finds no editor and becomes the editor.
  EXPECT_FALSE(HandOverToRunningEditor(name, {}, 500));
  CInstanceServer first;
  ASSERT_TRUE(first.Listen(name)) << first.ErrorText().toStdString();
  QSignalSpy handed(&first, &CInstanceServer::handedOver);

  // Another editor may not take the name while the first one runs.
  CInstanceServer second;
  EXPECT_FALSE(second.Listen(name));

  {
    LaterStart later(name, {{QStringLiteral("/tmp/room.eff")}, QStringLiteral("tok")});
    EXPECT_TRUE(later.Accepted());
  }
  ASSERT_EQ(handed.count(), 1);
  const auto got = handed.at(0).at(0).value<HandOver>();
  EXPECT_EQ(got.files, QStringList{QStringLiteral("/tmp/room.eff")});
  EXPECT_EQ(got.activationToken, QStringLiteral("tok"));

  // A peer that sends garbage, or claims a huge message, is cut off and raises nothing.
  for (const QByteArray& junk : {QByteArray("\x00\x00\x00\x03"
                                            "abc",
                                            7),
                                 QByteArray("\x7f\xff\xff\xff", 4)}) {
    QLocalSocket peer;
    peer.connectToServer(name);
    ASSERT_TRUE(peer.waitForConnected(1000));
    peer.write(junk);
    peer.flush();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 3000));
  }
  EXPECT_EQ(handed.count(), 1);
}

TEST(HandOverTest, ASocketLeftByAnEditorThatDiedIsTakenOver) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("editor.socket"));
  // What a crash leaves: the name taken, nobody behind it.
  Write(name, QByteArray());
  EXPECT_FALSE(HandOverToRunningEditor(name, {}, 500));
  CInstanceServer editor;
  EXPECT_TRUE(editor.Listen(name)) << editor.ErrorText().toStdString();
}

// The editor as main() sets it up; the user's answer to a question is `answer`.
class DesktopTest : public test::SimulatedWindowTest {
 protected:
  DesktopTest() {
    dlg->SetConfirmFunction([this](const QString& text) {
      questions << text;
      return answer;
    });
    // The file's CH1 volume and CH2's first band gain differ from the demo room's.
    file = dir.filePath(QStringLiteral("room.eff"));
    std::ofstream(file.toStdString()) << "[VEMORA]\r\nCH01_VOLUME=700\r\nCH02_PEQ01_BOOST=80\r\n";
  }

  QTemporaryDir dir;
  QString file;
  QStringList questions;
  bool answer = true;
};

// `vemora room.eff` before any processor connects: the file becomes the working values, nothing
// is sent, and the processor's differing values are offered for comparison on connect.
TEST_F(DesktopTest, AFileFromTheCommandLineBecomesTheWorkingValuesComparedOnConnect) {
  frame->OpenEffectFileFromOutside(file);
  EXPECT_TRUE(questions.isEmpty()) << "nothing is sent, so nothing is asked";
  EXPECT_EQ(child->State().outputs[0].volume, 700);
  EXPECT_EQ(child->State().outputs[1].bands[0].gain, 80);
  EXPECT_EQ(dlg->Output(0).volume->text().trimmed(), QStringLiteral("-30.0"));
  EXPECT_TRUE(frame->Bar()->PaneText(kStatusPaneActivity).startsWith(QStringLiteral("Loaded")));
  EXPECT_TRUE(messages.shown.empty());
  // One undo step takes the whole file back.
  ASSERT_TRUE(child->Session().CanUndo());

  int compared = 0;
  ScopedDialogRunner dialogs([&](QDialog& d) {
    if (dynamic_cast<CCompareDlg*>(&d) != nullptr) ++compared;
    return int(QDialog::Rejected);
  });
  Sync();
  EXPECT_EQ(compared, 1);
  EXPECT_NE(processor->Store().current.outputs[0].volume, 700) << "nothing sent unasked";
}

// Handed over while a processor is connected: the user is asked before its setup is replaced.
TEST_F(DesktopTest, AFileHandedToAConnectedEditorIsSentOnlyWhenTheUserSaysSo) {
  Sync();
  const int volume = processor->Store().current.outputs[0].volume;
  ASSERT_NE(volume, 700);

  answer = false;
  frame->OpenEffectFileFromOutside(file);
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].contains(QDir::toNativeSeparators(file)));
  EXPECT_FALSE(child->Session().TaskRunning());
  RunTransfer();
  EXPECT_EQ(processor->Store().current.outputs[0].volume, volume);

  answer = true;
  frame->OpenEffectFileFromOutside(file);
  EXPECT_EQ(questions.size(), 2);
  EXPECT_TRUE(child->Session().TaskRunning());
  RunTransfer();
  EXPECT_EQ(processor->Store().current.outputs[0].volume, 700);
  EXPECT_EQ(processor->Store().current.outputs[1].bands[0].gain, 80);
  EXPECT_EQ(processor->OutOfRangeCommands(), 0);
}

// A second start while the editor runs: the window comes back from the task bar and opens the
// file, after the dialog the user is in closes; a file that is not there is told, not sent.
TEST_F(DesktopTest, ASecondStartRaisesTheWindowAndHandsItTheFile) {
  const QString name = UniqueName();
  CInstanceServer server;
  ASSERT_TRUE(server.Listen(name));
  AcceptHandOvers(server, *frame);
  frame->showMinimized();
  ASSERT_TRUE(frame->isMinimized());

  // A modal dialog is open in the running editor: the file waits for it.
  auto* busy = new QDialog(frame.get());
  busy->setModal(true);
  busy->show();
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 2000));
  {
    LaterStart later(name, {{file}, {}});
    EXPECT_TRUE(later.Accepted());
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->isMinimized(); }, 2000));
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->PendingFiles(), QStringList{file});
  EXPECT_NE(child->State().outputs[0].volume, 700);

  busy->close();
  delete busy;
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame->PendingFiles().isEmpty(); }, 3000));
  EXPECT_EQ(child->State().outputs[0].volume, 700);

  const QString missing = dir.filePath(QStringLiteral("gone.eff"));
  {
    LaterStart later(name, {{missing}, {}});
    EXPECT_TRUE(later.Accepted());
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown.empty(); }, 3000));
  EXPECT_TRUE(messages.shown.back().contains(missing)) << messages.shown.back().toStdString();
  EXPECT_EQ(child->State().outputs[0].volume, 700);
}

// ---- Help ------------------------------------------------------------------------------------

TEST(UserGuideTest, TheGuideInTheLanguageAskedForFromTheFirstFolderHoldingOne) {
  QTemporaryDir empty, english, both;
  Write(QDir(english.path()).filePath(QString::fromLatin1(kUserGuideFileName)), "# Guide\n");
  Write(QDir(both.path()).filePath(QString::fromLatin1(kUserGuideFileName)), "# Guide\n");
  Write(QDir(both.path()).filePath(QString::fromLatin1(kChineseUserGuideFileName)), "# 说明\n");
  const auto in = [](const QTemporaryDir& d, const char* name) {
    return QDir(d.path()).filePath(QString::fromLatin1(name));
  };
  const struct {
    QStringList dirs;
    bool chinese;
    QString found;
  } cases[] = {
      {{empty.path()}, false, {}},
      {{empty.path()}, true, {}},
      {{empty.path(), english.path()}, false, in(english, kUserGuideFileName)},
      // No Chinese beside the English one: the English guide rather than another folder's.
      {{english.path(), both.path()}, true, in(english, kUserGuideFileName)},
      {{both.path()}, true, in(both, kChineseUserGuideFileName)},
      {{both.path()}, false, in(both, kUserGuideFileName)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dirs.join(' ').toStdString() << " " << c.chinese);
    EXPECT_EQ(FindUserGuide(c.dirs, c.chinese), c.found);
  }
  // The build tree finds the source tree's guides, both languages.
  EXPECT_TRUE(FindUserGuide(UserGuideDirectories(), false).endsWith("docs/user-guide.md"));
  EXPECT_TRUE(FindUserGuide(UserGuideDirectories(), true).endsWith("docs/user-guide.zh_CN.md"));
}

// "Help" shows the guide rendered, its pictures loaded, in the interface language, and follows a
// switch of language while it shows; without a guide it says where it looked.
TEST_F(DesktopTest, HelpShowsTheRenderedGuideWithItsPicturesInTheInterfaceLanguage) {
  QTemporaryDir guides;
  Write(QDir(guides.path()).filePath(QString::fromLatin1(kUserGuideFileName)),
        "# Vemora guide\n\nThe **main page**:\n\n![Main page](main.png)\n");
  Write(QDir(guides.path()).filePath(QString::fromLatin1(kChineseUserGuideFileName)),
        "# 使用说明\n\n**主页面**：\n\n![主页面](main.png)\n");
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QDir(guides.path()).filePath(QStringLiteral("main.png"))));
  dlg->SetGuideDirectories({guides.path()});

  emit dlg->SystemList()->activated(kSystemListHelp);
  CGuideWindow* guide = dlg->GuideWindow();
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->isVisible());
  QTextDocument* shown = guide->Browser()->document();
  // Rendered: the heading is a heading and no Markdown mark is left in the text.
  EXPECT_EQ(shown->toPlainText().split('\n').front(), QStringLiteral("Vemora guide"));
  EXPECT_FALSE(shown->toPlainText().contains(QLatin1Char('#')));
  EXPECT_FALSE(shown->toPlainText().contains(QStringLiteral("**")));
  EXPECT_EQ(shown->rootFrame()->firstCursorPosition().blockFormat().headingLevel(), 1);
  const QVariant image = guide->Browser()->loadResource(QTextDocument::ImageResource,
                                                        QUrl(QStringLiteral("main.png")));
  EXPECT_TRUE(image.isValid() && !image.isNull()) << "the picture beside the guide loads";
  EXPECT_EQ(guide->windowTitle(), QStringLiteral("Vemora user guide"));

  SetInterfaceLanguage(kLcidChinese);
  EXPECT_TRUE(guide->GuidePath().endsWith(QString::fromLatin1(kChineseUserGuideFileName)));
  EXPECT_TRUE(shown->toPlainText().startsWith(QString::fromUtf8("使用说明")));
  EXPECT_NE(guide->windowTitle(), QStringLiteral("Vemora user guide"));

  // The reader follows the link to the English guide and closes the window. Asked again, the one
  // window comes back with the guide in the interface language.
  guide->Browser()->setSource(
      QUrl::fromLocalFile(QDir(guides.path()).filePath(QString::fromLatin1(kUserGuideFileName))));
  ASSERT_TRUE(shown->toPlainText().startsWith(QStringLiteral("Vemora guide")));
  guide->close();
  emit dlg->SystemList()->activated(kSystemListHelp);
  EXPECT_EQ(dlg->GuideWindow(), guide);
  EXPECT_TRUE(guide->isVisible());
  EXPECT_TRUE(shown->toPlainText().startsWith(QString::fromUtf8("使用说明")));
  EXPECT_TRUE(messages.shown.empty());

  QTemporaryDir nowhere;
  CMainDlg* page = dlg;
  page->SetGuideDirectories({nowhere.path()});
  guide->close();
  delete guide;
  emit page->SystemList()->activated(kSystemListHelp);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].contains(nowhere.path())) << messages.shown[0].toStdString();
}

}  // namespace
}  // namespace vemora
