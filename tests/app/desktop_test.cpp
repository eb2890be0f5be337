// The editor on the desktop: one editor per user (a second start hands its file to the first),
// an effect file named from outside opened into the working values, and Help showing the
// rendered guide in the interface language.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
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
#include <QtEndian>

#include <atomic>
#include <fstream>
#include <functional>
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
#include "link/clock.h"
#include "recording_messages.h"
#include "simulator/virtual_processor.h"
#include "window_rig.h"

namespace vemora {
namespace {

void Write(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// A socket path no other test or editor uses, in a folder of this user's alone.
QString UniqueName() {
  static const QTemporaryDir folder;
  return folder.filePath(QStringLiteral("vemora-test-") +
                         QUuid::createUuid().toString(QUuid::Id128));
}

// A later start, run where it runs in life: another thread blocking on the socket while this
// one's event loop serves it.
class LaterStart {
 public:
  LaterStart(QString name, HandOver handOver)
      : m_thread([this, name = std::move(name), handOver = std::move(handOver)] {
          m_accepted = HandOverToRunningEditor(name, handOver, 3000).Taken();
          m_done = true;
        }) {}
  ~LaterStart() { m_thread.join(); }
  bool Done() const { return m_done; }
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
  EXPECT_EQ(HandOverToRunningEditor(name, {}, 500).status, HandOverResult::Status::NoEditor);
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
  EXPECT_EQ(HandOverToRunningEditor(name, {}, 500).status, HandOverResult::Status::NoEditor);
  CInstanceServer editor;
  EXPECT_TRUE(editor.Listen(name)) << editor.ErrorText().toStdString();
}

// ---- Whom a hand-over goes to -----------------------------------------------------------------

// Someone listening where the editor would: counts what reaches it.
class Impostor {
 public:
  explicit Impostor(const QString& path) {
    EXPECT_TRUE(m_server.listen(path)) << m_server.errorString().toStdString();
  }
  // Serves the event loop a little, then says whether anyone connected or sent a byte.
  bool Reached() {
    QTest::qWait(50);
    bool reached = false;
    while (QLocalSocket* s = m_server.nextPendingConnection()) {
      reached = true;
      s->waitForReadyRead(50);
      m_bytes += s->readAll();
    }
    return reached;
  }
  QByteArray m_bytes;

 private:
  QLocalServer m_server;
};

QString Mkdir(const QString& path, mode_t mode = 0700) {
  EXPECT_EQ(::mkdir(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
  EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
  return path;
}

// A file, a folder or a socket of another user: made as root, or the editor told it is
// another user.
constexpr UserId kOtherUser = 54321;

// A folder or socket that anyone else could have made or changed, a link at the socket's path
// or in place of its folder: the files and the token are handed to none of them, the start
// becomes an editor of its own, and says why.
TEST(HandOverTrustTest, NothingIsHandedToAPlaceThatIsNotTheUsersOwn) {
  const UserId me = CurrentUserId();
  const bool root = ::getuid() == 0;
  struct Case {
    const char* what;
    // Builds the place under `base` and returns the socket path the editor is given.
    std::function<QString(const QString& base, std::unique_ptr<Impostor>& impostor)> build;
    UserId owner;
    const char* problem;  // in the reason given
    bool needsRoot;
  };
  const auto chown = [](const QString& path) {
    EXPECT_EQ(::lchown(QFile::encodeName(path).constData(), uid_t(kOtherUser), gid_t(-1)), 0);
  };
  const std::vector<Case> cases = {
      {"a folder anyone may write in",
       [](const QString& base, std::unique_ptr<Impostor>& impostor) {
         const QString folder = Mkdir(base + "/run", 0777);
         impostor = std::make_unique<Impostor>(folder + "/vemora-editor.socket");
         return folder + "/vemora-editor.socket";
       },
       me, "can be written by other users", false},
      {"a folder of another user",
       [chown](const QString& base, std::unique_ptr<Impostor>& impostor) {
         const QString folder = Mkdir(base + "/run");
         impostor = std::make_unique<Impostor>(folder + "/vemora-editor.socket");
         chown(folder);
         return folder + "/vemora-editor.socket";
       },
       me, "belongs to user 54321", true},
      {"the user told apart from the folder's owner",
       [](const QString& base, std::unique_ptr<Impostor>& impostor) {
         const QString folder = Mkdir(base + "/run");
         impostor = std::make_unique<Impostor>(folder + "/vemora-editor.socket");
         return folder + "/vemora-editor.socket";
       },
       kOtherUser, "not to this user (54321)", false},
      {"a link in place of the folder",
       [](const QString& base, std::unique_ptr<Impostor>& impostor) {
         const QString real = Mkdir(base + "/real");
         impostor = std::make_unique<Impostor>(real + "/vemora-editor.socket");
         EXPECT_TRUE(QFile::link(real, base + "/run"));
         return base + "/run/vemora-editor.socket";
       },
       me, "is a link", false},
      {"a link at the socket's path",
       [](const QString& base, std::unique_ptr<Impostor>& impostor) {
         const QString folder = Mkdir(base + "/run");
         const QString elsewhere = Mkdir(base + "/elsewhere");
         impostor = std::make_unique<Impostor>(elsewhere + "/listener");
         EXPECT_TRUE(QFile::link(elsewhere + "/listener", folder + "/vemora-editor.socket"));
         return folder + "/vemora-editor.socket";
       },
       me, "is a link", false},
      {"a socket anyone may connect to and replace",
       [](const QString& base, std::unique_ptr<Impostor>& impostor) {
         const QString folder = Mkdir(base + "/run");
         impostor = std::make_unique<Impostor>(folder + "/vemora-editor.socket");
         ::chmod(QFile::encodeName(folder + "/vemora-editor.socket").constData(), 0777);
         return folder + "/vemora-editor.socket";
       },
       me, "can be written by other users", false},
      {"a socket of another user",
       [chown](const QString& base, std::unique_ptr<Impostor>& impostor) {
         const QString folder = Mkdir(base + "/run");
         impostor = std::make_unique<Impostor>(folder + "/vemora-editor.socket");
         chown(folder + "/vemora-editor.socket");
         return folder + "/vemora-editor.socket";
       },
       me, "the socket", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && !root) continue;
    QTemporaryDir base;
    std::unique_ptr<Impostor> impostor;
    const QString path = c.build(base.path(), impostor);
    const QString problem = InstanceSocketProblem(path, c.owner);
    EXPECT_TRUE(problem.contains(QLatin1String(c.problem))) << problem.toStdString();
    const HandOverResult handed = HandOverToRunningEditor(
        path, {{QStringLiteral("/tmp/room.eff")}, QStringLiteral("secret-token")}, 500, c.owner);
    EXPECT_EQ(handed.status, HandOverResult::Status::Untrusted);
    EXPECT_EQ(handed.problem, problem);
    EXPECT_FALSE(impostor->Reached());
    EXPECT_TRUE(impostor->m_bytes.isEmpty());
    // Nor does the editor listen there.
    CInstanceServer editor;
    editor.SetOwner(c.owner);
    EXPECT_FALSE(editor.Listen(path));
    EXPECT_EQ(editor.ErrorText(), problem);
  }
}

// Folder and socket look right, but the process listening is someone else's: its credentials
// give it away before a byte is sent.
TEST(HandOverTrustTest, AListenerOfAnotherUserGetsNothing) {
  if (::getuid() != 0) GTEST_SKIP() << "making files of another user takes root";
  QTemporaryDir base;
  const QString folder = Mkdir(base.filePath(QStringLiteral("run")));
  const QString path = folder + "/vemora-editor.socket";
  Impostor impostor(path);
  // The place is the other user's own; the listener is this process (root).
  for (const QString& p : {folder, path})
    ASSERT_EQ(::lchown(QFile::encodeName(p).constData(), uid_t(kOtherUser), gid_t(-1)), 0);
  ASSERT_TRUE(InstanceSocketProblem(path, kOtherUser).isEmpty());
  const HandOverResult handed = HandOverToRunningEditor(
      path, {{QStringLiteral("/tmp/room.eff")}, QStringLiteral("secret-token")}, 500, kOtherUser);
  EXPECT_EQ(handed.status, HandOverResult::Status::Untrusted);
  EXPECT_TRUE(handed.problem.contains(QLatin1String("belongs to user 0")))
      << handed.problem.toStdString();
  impostor.Reached();
  EXPECT_TRUE(impostor.m_bytes.isEmpty());
}

// Without a runtime folder the editor makes a folder of its own in the temporary folder; one
// that someone else made there first is refused with the reason.
TEST(HandOverTrustTest, WithoutARuntimeFolderAFolderOfTheUsersOwnIsMade) {
  const UserId me = CurrentUserId();
  QTemporaryDir temp;
  const InstancePlace made = InstancePlaceFor(QString(), temp.path(), me);
  EXPECT_TRUE(made.problem.isEmpty()) << made.problem.toStdString();
  const QString folder = temp.filePath(QStringLiteral("vemora-%1").arg(me));
  EXPECT_EQ(made.socket, folder + "/vemora-editor.socket");
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A second start finds the same place.
  EXPECT_EQ(InstancePlaceFor(QString(), temp.path(), me).socket, made.socket);

  // Another user was there first: a folder under the same name, open to all.
  QTemporaryDir shared;
  Mkdir(shared.filePath(QStringLiteral("vemora-%1").arg(me)), 0777);
  const InstancePlace taken = InstancePlaceFor(QString(), shared.path(), me);
  EXPECT_TRUE(taken.problem.contains(QLatin1String("can be written by other users")))
      << taken.problem.toStdString();

  // The runtime folder is used as given, and checked all the same.
  QTemporaryDir runtime;
  const InstancePlace given = InstancePlaceFor(runtime.path(), temp.path(), me);
  EXPECT_TRUE(given.problem.isEmpty());
  EXPECT_EQ(given.socket, runtime.filePath(QStringLiteral("vemora-editor.socket")));
  EXPECT_FALSE(InstancePlaceFor(QStringLiteral("run"), temp.path(), me).problem.isEmpty());
  EXPECT_FALSE(InstancePlaceFor(runtime.path(), temp.path(), kOtherUser).problem.isEmpty());
}

// ---- The running editor's listener under load ---------------------------------------------

class HandOverServerTest : public ::testing::Test {
 protected:
  HandOverServerTest() : server(clock) {
    EXPECT_TRUE(server.Listen(name)) << server.ErrorText().toStdString();
  }
  // Connects a peer that sends `bytes` and then nothing.
  std::unique_ptr<QLocalSocket> Peer(const QByteArray& bytes = QByteArray()) {
    auto peer = std::make_unique<QLocalSocket>();
    peer->connectToServer(name);
    EXPECT_TRUE(peer->waitForConnected(1000));
    if (!bytes.isEmpty()) {
      peer->write(bytes);
      peer->flush();
    }
    return peer;
  }
  // Lets the clock run in steps of the server's idle time until the later start is served.
  bool Served(LaterStart& later) {
    for (int step = 0; step < 40 && !later.Done(); ++step) {
      clock.Advance(kHandOverIdleMs);
      (void)QTest::qWaitFor([&] { return later.Done(); }, 100);
    }
    return later.Accepted();
  }

  const QString name = UniqueName();
  VirtualClock clock;
  CInstanceServer server;
};

// A peer that sends nothing, three bytes of a length, or part of a 1 MiB message is dropped
// once its time is up, its buffer with it; until then it keeps its place.
TEST_F(HandOverServerTest, IdleAndHalfSentPeersAreDroppedWhenTheirTimeIsUp) {
  QByteArray halfOfMegabyte(4, '\0');
  qToBigEndian<quint32>(quint32(kMaxHandOverBytes), halfOfMegabyte.data());
  halfOfMegabyte += QByteArray(kMaxHandOverBytes / 2, 'x');
  std::vector<std::unique_ptr<QLocalSocket>> peers;
  peers.push_back(Peer());
  peers.push_back(Peer(QByteArray("\x00\x00\x00", 3)));
  peers.push_back(Peer(halfOfMegabyte));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.PeerCount() == 3; }, 3000));

  clock.Advance(kHandOverIdleMs - 1);
  QTest::qWait(20);
  EXPECT_EQ(server.PeerCount(), 3);
  for (const auto& peer : peers) EXPECT_EQ(peer->state(), QLocalSocket::ConnectedState);

  clock.Advance(1000);
  EXPECT_EQ(server.PeerCount(), 0);
  for (const auto& peer : peers) {
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return peer->state() == QLocalSocket::UnconnectedState; }, 3000));
  }
  QSignalSpy handed(&server, &CInstanceServer::handedOver);
  LaterStart later(name, {{QStringLiteral("/tmp/room.eff")}, {}});
  EXPECT_TRUE(Served(later));
  EXPECT_EQ(handed.count(), 1);
}

// Far more peers than the server serves at once, none sending a byte: it serves a few, the
// rest wait their turn, the socket stays, and a real later start is served in the end.
TEST_F(HandOverServerTest, ManyHeldConnectionsWaitTheirTurnAndTheListenerStays) {
  std::vector<std::unique_ptr<QLocalSocket>> peers;
  for (int i = 0; i < 40; ++i) peers.push_back(Peer());
  (void)QTest::qWaitFor([&] { return server.PeerCount() == kMaxHandOverPeers; }, 3000);
  QTest::qWait(50);
  EXPECT_EQ(server.PeerCount(), kMaxHandOverPeers);

  QSignalSpy handed(&server, &CInstanceServer::handedOver);
  LaterStart later(name, {{QStringLiteral("/tmp/room.eff")}, QStringLiteral("tok")});
  EXPECT_TRUE(Served(later));
  ASSERT_EQ(handed.count(), 1);
  EXPECT_EQ(handed.at(0).at(0).value<HandOver>().activationToken, QStringLiteral("tok"));
  EXPECT_TRUE(server.IsListening());
  EXPECT_TRUE(QFileInfo::exists(name));
  EXPECT_LE(server.PeerCount(), kMaxHandOverPeers);
}

// The socket file removed under the editor, or its listener closed (as Qt closes it when a
// connection cannot be accepted): on the next tick it listens again and a later start finds it.
TEST_F(HandOverServerTest, ARemovedOrClosedSocketIsPutBack) {
  ASSERT_TRUE(QFile::remove(name));
  clock.Advance(kHandOverIdleMs);
  EXPECT_TRUE(QFileInfo::exists(name));
  {
    LaterStart later(name, {{QStringLiteral("/tmp/a.eff")}, {}});
    EXPECT_TRUE(Served(later));
  }
  QLocalServer* listener = server.findChild<QLocalServer*>();
  ASSERT_NE(listener, nullptr);
  listener->close();
  ASSERT_FALSE(server.IsListening());
  clock.Advance(kHandOverIdleMs);
  EXPECT_TRUE(server.IsListening());
  {
    LaterStart later(name, {{QStringLiteral("/tmp/b.eff")}, {}});
    EXPECT_TRUE(Served(later));
  }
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

// Fifty quick hand-overs while the user is busy: one file waits, each later one replaces it
// (the status bar and stderr say so), and one question is asked, about the latest.
TEST_F(DesktopTest, ABurstOfHandOversAsksOnceAboutTheLatestFile) {
  Sync();
  auto* busy = new QDialog(frame.get());
  busy->setModal(true);
  busy->show();
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 2000));
  QString last;
  for (int i = 1; i <= 50; ++i) {
    last = dir.filePath(QStringLiteral("room%1.eff").arg(i));
    QFile::copy(file, last);
    frame->OpenEffectFileFromOutside(last);
  }
  EXPECT_EQ(frame->PendingFiles(), QStringList{last});
  EXPECT_EQ(frame->Bar()->PaneText(kStatusPaneActivity),
            QStringLiteral("room50.eff replaces room49.eff, which was waiting to be opened"));
  EXPECT_TRUE(questions.isEmpty());

  answer = false;
  busy->close();
  delete busy;
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame->PendingFiles().isEmpty(); }, 3000));
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].contains(QStringLiteral("room50.eff")));
}

// A file that cannot be imported is refused before the question: a pipe or a device would
// otherwise be read only after "Yes". A name with control characters is shown escaped.
TEST_F(DesktopTest, AFileFromOutsideIsCheckedBeforeTheQuestionAndItsNameShownEscaped) {
  Sync();
  const int volume = processor->Store().current.outputs[0].volume;
  const QString fifo = dir.filePath(QStringLiteral("pipe.eff"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString notEffect = dir.filePath(QStringLiteral("notes.eff"));
  Write(notEffect, "[OTHER]\nA=1\n");
  const QString odd = dir.filePath(QStringLiteral("odd\x1B]0;x\x07\n.eff"));
  Write(odd, "[OTHER]\n");
  const struct {
    QString path;
    const char* shown;  // in the message
  } refused[] = {
      {fifo, "pipe.eff"},
      {QStringLiteral("/dev/zero"), "/dev/zero"},
      {dir.path(), "not a regular file"},
      {notEffect, "not an effect file"},
      {odd, "odd\\x1B]0;x\\x07\\x0A.eff"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.path.toStdString());
    messages.shown.clear();
    frame->OpenEffectFileFromOutside(r.path);
    EXPECT_TRUE(questions.isEmpty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].contains(QString::fromUtf8(r.shown)))
        << messages.shown[0].toStdString();
    EXPECT_FALSE(messages.shown[0].contains(QChar(0x1B)));
  }

  // A good file with such a name: the question shows it escaped.
  Write(odd, "[VEMORA]\r\nCH01_VOLUME=700\r\n");
  answer = false;
  frame->OpenEffectFileFromOutside(odd);
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].contains(QStringLiteral("odd\\x1B]0;x\\x07\\x0A.eff")))
      << questions[0].toStdString();
  EXPECT_FALSE(questions[0].contains(QChar(0x1B)));
  RunTransfer();
  EXPECT_EQ(processor->Store().current.outputs[0].volume, volume);
}

// A value of megabytes in a file opened from outside: the report lists it cut, at once.
TEST_F(DesktopTest, AHugeValueIsReportedCut) {
  Write(file, "[VEMORA]\r\nCH01_VOLUME=" + QByteArray(1 << 20, '7') + "\r\n");
  frame->OpenEffectFileFromOutside(file);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_LT(messages.shown[0].size(), 2000);
  EXPECT_TRUE(messages.shown[0].contains(QString(40, QLatin1Char('7')) + QChar(0x2026)));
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
