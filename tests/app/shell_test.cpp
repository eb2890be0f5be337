// The application shell: the fixed frameless window, its drag band and buttons, the status bar,
// the connect button against the virtual processor, sub-page switching and the message texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app_options.h"
#include "app/child_frame.h"
#include "app/dialog_runner.h"
#include "app/form_view.h"
#include "app/main_dlg.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "app/out_eq_dlg.h"
#include "app/status_bar.h"
#include "controls/language.h"
#include "controls/plot_win.h"
#include "controls/tra_button.h"
#include "link/recording_transport.h"
#include "pages/connection_texts.h"
#include "pages/ganging.h"
#include "recording_messages.h"
#include "simulator/virtual_processor.h"

namespace vemora {
namespace {

using test::RecordingMessages;

// Replies of the virtual processor come through the event loop.
bool WaitFor(const std::function<bool()>& done) {
  // QTest::qWaitFor keeps processing events until `done` holds or 5000 ms pass, and returns false
  // on timeout, so callers wrap it in ASSERT_ or EXPECT_.
  return QTest::qWaitFor(done, 5000);
}

// Each test runs in US English and gets back the process's previous language afterwards. Members
// are built in declaration order and destroyed in reverse. So `frame` (and with it `child`) goes
// before `dialogs`, `scopedMessages`, `messages` and `clock`. The window therefore never outlives
// the clock it was built on, or the services that catch its boxes and dialogs.
class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    // Read before the switch so the destructor can put back whatever language was active, not just
    // English.
    m_savedLanguage = InterfaceLanguage();
    SetInterfaceLanguage(kLcidEnglishUs);
  }
  // The destructor body runs before the members are destroyed, so a frame still alive at the end
  // of a test sees this language change.
  ~ShellTest() override { SetInterfaceLanguage(m_savedLanguage); }

  // The editor as `vemora --simulate` builds it, on the test clock.
  void MakeSimulated() {
    // `true` asks ChooseTransport for the simulated transport; the raw `child` pointer is handed
    // to the frame, which from then on owns it.
    child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
    frame = std::make_unique<CMainFrame>(child);
    // A fatal assertion inside a helper only leaves the helper, so the test goes on even if these
    // fail; they still mark the test failed.
    ASSERT_NE(child->Simulator(), nullptr);
    // The HID service has to be running before any connect click, otherwise the simulated
    // processor cannot answer.
    ASSERT_TRUE(child->StartHidService());
  }
  // Builds the editor around a caller's transport with no simulator behind it and without starting
  // the HID service; used where the open itself is under test.
  void MakeWith(std::unique_ptr<HidTransport> transport) {
    TransportChoice choice;
    choice.transport = std::move(transport);
    child = new CVemoraChildFrame(std::move(choice), clock);
    frame = std::make_unique<CMainFrame>(child);
  }

  // Accessors read through `child` and `frame`, so they are valid only between
  // MakeSimulated/MakeWith and the next `frame.reset()`.
  CVemoraFormView* View() const { return child->View(); }
  CCVTraButton* Connect() const { return View()->ConnectButton(); }
  QString Pane(int pane) const { return frame->Bar()->PaneText(pane); }

  void ClickConnectAndSync() {
    // The spy is created before the click, so a sync that finishes while the click's events are
    // still being processed is counted too.
    QSignalSpy finished(&child->Link(), &DeviceLink::syncFinished);
    QTest::mouseClick(Connect(), Qt::LeftButton);
    // Exactly one finished sync is awaited; a caller that connects a second time needs a new call,
    // because each call makes its own spy starting at zero.
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1; }));
  }

  // Timers of the editor run on this clock, which tests move on by hand with Advance or
  // RunUntilIdle.
  VirtualClock clock;
  RecordingMessages messages;
  // Holds a reference to `messages`, which is why it is declared after it.
  ScopedMessageService scopedMessages{messages};
  // A locked processor's login dialog is cancelled.
  ScopedDialogRunner dialogs{[](QDialog&) { return int(QDialog::Rejected); }};
  CVemoraChildFrame* child = nullptr;  // owned by the frame
  // Tests that loop call `frame.reset()` at the end of each pass, destroying window and child
  // before the next MakeSimulated.
  std::unique_ptr<CMainFrame> frame;

 private:
  int m_savedLanguage = 0;
};

// ---- window --------------------------------------------------------------------------------

TEST_F(ShellTest, FramelessWindowWithTheMainPageAboveTheStatusBar) {
  MakeSimulated();
  frame->show();
  // As large as the page and the bar where the screen has room, and never larger than the screen.
  const QSize full(kMainPageWidth, kMainPageHeight + kStatusBarHeight);
  // The expected size is derived from the real screen of the test machine, so the assertions hold
  // on any display.
  const QSize fitted = CMainFrame::FittedSize(frame->screen()->availableGeometry().size());
  EXPECT_EQ(fitted, full.boundedTo(frame->screen()->availableGeometry().size()));
  EXPECT_EQ(frame->size(), fitted);
  // Minimum and maximum both equal to the fitted size make the window fixed: the user cannot
  // resize it.
  EXPECT_EQ(frame->minimumSize(), fitted);
  EXPECT_EQ(frame->maximumSize(), fitted);
  EXPECT_TRUE(frame->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Vemora"));
  EXPECT_FALSE(frame->windowIcon().isNull());
  // The icon must provide a real 48×48 image, not only a smaller one scaled up.
  EXPECT_EQ(frame->windowIcon().pixmap(QSize(48, 48)).size(), QSize(48, 48));
  // The page keeps its designed size at the window's top-left corner, scrolled to the start.
  EXPECT_EQ(QRect(View()->mapTo(frame.get(), QPoint(0, 0)), View()->size()),
            QRect(0, 0, kMainPageWidth, kMainPageHeight));
  // The bar spans the whole window width in the last kStatusBarHeight rows, below the scrolled
  // page.
  EXPECT_EQ(frame->Bar()->geometry(),
            QRect(0, fitted.height() - kStatusBarHeight, fitted.width(), kStatusBarHeight));
  EXPECT_EQ(View()->SubPageArea()->geometry(), kSubPageRect);
  // No menu bar sits above the page; the page's top band takes its place.
  EXPECT_TRUE(frame->menuWidget() == nullptr);
}

// FittedSize clamps width and height independently. For {1280, 688}, the width keeps full.width(),
// which the {1280, 720} case shows fits in 1280. The height is cut to 688. An empty size means no
// screen is known, and gives the full size.
TEST(MainFrameTest, TheWindowFitsTheScreenAndThePageScrollsInside) {
  const QSize full = CMainFrame::FixedSize();
  const struct {
    QSize available;
    QSize window;
  } cases[] = {
      {{1920, 1050}, full},                // a 1080p desktop with a panel
      {{1280, 688}, {full.width(), 688}},  // 1920 x 1080 at 150 %, a 32-pixel panel
      {{1280, 720}, full},
      {{853, 480}, {853, 480}},  // 1280 x 720 at 150 %
      {{}, full},                // no screen known
  };
  // SCOPED_TRACE labels each failure with the available size that produced it.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.available.width() << "x" << c.available.height());
    EXPECT_EQ(CMainFrame::FittedSize(c.available), c.window);
  }

  // A window smaller than the page scrolls to every part of it, the bar staying in view.
  VirtualClock clock;
  auto* child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
  CMainFrame frame(child);
  frame.show();
  // Shrinks the window below the page's designed size so the page must scroll inside it.
  frame.setFixedSize(CMainFrame::FittedSize({853, 480}));
  // Lets the layout apply the new size before the scroll bars are read.
  QApplication::processEvents();
  ASSERT_EQ(frame.size(), QSize(853, 480));
  QScrollBar* down = frame.PageScroller()->verticalScrollBar();
  QScrollBar* across = frame.PageScroller()->horizontalScrollBar();
  EXPECT_GT(down->maximum(), 0);
  EXPECT_GT(across->maximum(), 0);
  // Scrolling both bars to their ends should bring the page's bottom-right corner into view.
  down->setValue(down->maximum());
  across->setValue(across->maximum());
  // The page's rectangle in window coordinates; it keeps the designed size however small the
  // window is.
  const QRect page(child->mapTo(&frame, QPoint(0, 0)), child->size());
  EXPECT_EQ(page.size(), QSize(kMainPageWidth, kMainPageHeight));
  QWidget* viewport = frame.PageScroller()->viewport();
  // At full scroll the page's last pixel sits exactly on the viewport's last pixel: every part of
  // the page can be reached, and nothing lies beyond it.
  EXPECT_EQ(page.bottomRight(), viewport->mapTo(&frame, viewport->rect().bottomRight()));
  // The bar's bottom row is the window's last row, so the bar sits outside the scrolled area and
  // never scrolls away.
  EXPECT_EQ(frame.Bar()->geometry().bottom(), frame.height() - 1);
}

// Presses at `at` (view coordinates), drags by `by` and releases, as the window system would
// deliver it to the widget under the pointer.
void Drag(CVemoraFormView* view, QPoint at, QPoint by) {
  // childAt returns the deepest child under the point, so the events go to a label or button
  // there, as a real press would; only empty view area falls back to the view.
  QWidget* target = view->childAt(at);
  if (target == nullptr) target = view;
  const QPointF local = target->mapFrom(view, at);
  const QPointF global = view->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  // Two moves, at half and then the full offset: for `by` = (40, 25), the pointer passes (20,
  // 12.5) and then (40, 25) away from the press.
  for (int step = 1; step <= 2; ++step) {
    const QPointF g = global + QPointF(by) * step / 2.0;
    // During a move no button changes, but the left button is reported as still held, which is
    // what a drag handler checks.
    QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(g), g, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
  }
  // The release lands at the same point as the last move, so a handler that moves the window on
  // release adds no extra offset.
  const QPointF end = global + QPointF(by);
  QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(end), end, Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

// Only rows 0 to kMainTitleHeight − 1 of the view move the window, whatever widget lies under the
// pointer; the two edge cases pin the boundary row.
TEST_F(ShellTest, OnlyTheTopBandDragsTheWindow) {
  MakeSimulated();
  frame->show();
  const struct {
    const char* where;
    QPoint at;
    bool drags;
  } cases[] = {
      {"wordmark", {40, 12}, true},
      {"empty top bar", {599, 15}, true},
      {"last row of the band", {760, kMainTitleHeight - 1}, true},
      {"first row below the band", {760, kMainTitleHeight}, false},
      {"sub-page area", {200, 200}, false},
      {"output strips", {500, 600}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    // Each case starts from the same position, so one drag that failed to move the window cannot
    // shift the next case's expectation.
    frame->move(100, 80);
    const QPoint before = frame->pos();
    Drag(View(), c.at, QPoint(40, 25));
    // A dragging press moves the window by exactly the pointer's offset; any other press leaves it
    // where it was.
    EXPECT_EQ(frame->pos(), c.drags ? before + QPoint(40, 25) : before);
  }
}

TEST_F(ShellTest, MinimiseAndQuitButtons) {
  MakeSimulated();
  frame->show();
  QSignalSpy quit(View(), &CVemoraFormView::quitRequested);
  // Minimise acts on the frame itself and emits no quit request.
  QTest::mouseClick(View()->TitleStrip()->MinimiseButton(), Qt::LeftButton);
  EXPECT_TRUE(frame->isMinimized());
  EXPECT_EQ(quit.count(), 0);
  // Quit only emits quitRequested; closing is left to whoever listens.
  QTest::mouseClick(View()->TitleStrip()->QuitButton(), Qt::LeftButton);
  EXPECT_EQ(quit.count(), 1);
}

TEST_F(ShellTest, BackgroundClickTakesTheFocusAndEnterMovesItOn) {
  MakeSimulated();
  frame->show();
  // Keyboard focus only goes to widgets of the active window, so the window is made active first.
  QApplication::setActiveWindow(frame.get());
  auto* first = new QLineEdit(View()->SourceArea());
  auto* second = new QLineEdit(View()->SourceArea());
  first->setGeometry(5, 5, 80, 20);
  second->setGeometry(5, 35, 80, 20);
  first->show();
  second->show();
  first->setFocus();
  ASSERT_TRUE(first->hasFocus());
  // Return in one line edit passes focus to the next one in tab order, here the line edit created
  // second.
  QTest::keyClick(first, Qt::Key_Return);
  EXPECT_TRUE(second->hasFocus());

  // Types into the second edit before the spy exists, so only the commit caused by the click below
  // is counted.
  QTest::keyClicks(second, "5");
  QSignalSpy committed(second, &QLineEdit::editingFinished);
  // A press on plain background (the output strips, per the drag cases) makes the view take focus;
  // the line edit loses it and commits its text once.
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 600));
  EXPECT_TRUE(View()->hasFocus());
  EXPECT_EQ(committed.count(), 1);
}

// ---- connect button and status bar ------------------------------------------------------------

TEST_F(ShellTest, ConnectButtonFollowsTheLinkThroughSyncDisconnectAndCable) {
  // One state of the connect button: its caption in each interface language and the image it
  // shows.
  struct Step {
    const char* english;
    const char* chinese;
    int image;
  };
  const Step syncing{"Sync,wait", "同步中,稍候", kConnectImageOn};
  const Step connected{"Connected", "已连接", kConnectImageOn};
  const Step disconnected{"Disconnect", "未连接", kConnectImageOff};
  const Step unbound{"Device unbind", "设备断开", kConnectImageOff};
  // Connect syncs and connects; a click disconnects; a click syncs and connects again. Unplugging
  // shows "Device unbind", and plugging back in syncs and connects once more: eight button changes
  // in all.
  const std::vector<Step> expected = {syncing,   connected, disconnected, syncing,
                                      connected, unbound,   syncing,      connected};

  // Each language gets a fresh frame, so the captions come from a window built in that language,
  // not from one switched over afterwards.
  for (const int lcid : {kLcidEnglishUs, kLcidChinese}) {
    SCOPED_TRACE(lcid);
    SetInterfaceLanguage(lcid);
    MakeSimulated();
    const bool chinese = lcid == kLcidChinese;
    EXPECT_EQ(Connect()->Caption(), QString::fromUtf8(chinese ? "未连接" : "Disconnect"));
    EXPECT_EQ(Connect()->ImageId(), kConnectImageOff);

    // What the button shows each time the link changes it (the view's handler runs first).
    std::vector<std::pair<QString, int>> shown;
    // With `child` as context, the connection dies with the child, which `frame.reset()` destroys
    // while `shown` is still in scope.
    QObject::connect(&child->Link(), &DeviceLink::connectionChanged, child,
                     [&] { shown.emplace_back(Connect()->Caption(), Connect()->ImageId()); });
    QSignalSpy finished(&child->Link(), &DeviceLink::syncFinished);
    VirtualProcessor& processor = *child->Simulator();

    QTest::mouseClick(Connect(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1; }));
    QTest::mouseClick(Connect(), Qt::LeftButton);  // disconnect
    QTest::mouseClick(Connect(), Qt::LeftButton);  // connect again
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 2; }));
    processor.SetPresent(false);
    // The sixth recorded change is the unbound state after the unplug.
    ASSERT_TRUE(WaitFor([&] { return shown.size() == 6; }));
    processor.SetPresent(true);  // plugged back in: connects without a click
    // The third sync comes from the replug alone; no click is made here.
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 3; }));

    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(shown[i].first,
                QString::fromUtf8(chinese ? expected[i].chinese : expected[i].english));
      EXPECT_EQ(shown[i].second, expected[i].image);
    }
    // None of these transitions may raise a message box in either language.
    EXPECT_TRUE(messages.shown.empty());
    frame.reset();
  }
}

// Edits of a locked processor show and are sent, and the processor ignores them: the status bar
// says so at each, a box once a lock period, with how to unlock.
TEST_F(ShellTest, EditsOfALockedProcessorAreSaidToBeIgnored) {
  struct Case {
    int lcid;
    const char* note;
    const char* ignored;  // the box: the same sense, and how to unlock
    const char* unlock;
  };
  const Case cases[] = {
      {kLcidEnglishUs, "Locked: the processor ignores changes until it is unlocked",
       "ignores changes until it is unlocked", "log in with the password"},
      {kLcidChinese, "已锁定：处理器在解锁前忽略更改", "解锁前它会忽略所有更改",
       "登录对话框中输入密码"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lcid);
    SetInterfaceLanguage(c.lcid);
    // `messages` belongs to the fixture and outlives each pass, so its boxes are cleared per
    // language.
    messages.shown.clear();
    MakeSimulated();
    frame->show();
    // Locked before connecting, so the sync reads the lock and the (rejected) login is asked for.
    child->Simulator()->SetLocked(true);
    ClickConnectAndSync();  // the login is cancelled
    CMainDlg* dlg = MainDlgOf(View());
    ASSERT_NE(dlg, nullptr);
    // A baseline, since the sync itself may already have counted commands as ignored.
    const int ignored = child->Simulator()->IgnoredCommandCount();
    for (int click = 0; click < 3; ++click) {
      QTest::mouseClick(dlg->Output(0).mute, Qt::LeftButton);
      // The note is set at the click itself, before any clock time passes.
      EXPECT_EQ(Pane(kStatusPaneActivity), QString::fromUtf8(c.note)) << click;
      // Advancing by zero runs what is due now, which is when the box appears.
      clock.Advance(0);
      // After three clicks there is still one box: within a lock period only the first edit raises
      // it.
      ASSERT_EQ(messages.shown.size(), 1u) << click;
      EXPECT_TRUE(messages.shown[0].contains(QString::fromUtf8(c.ignored)))
          << messages.shown[0].toStdString();
      EXPECT_TRUE(messages.shown[0].contains(QString::fromUtf8(c.unlock)))
          << messages.shown[0].toStdString();
      clock.Advance(40 * 20);  // each click's frame leaves before the next
    }
    // All three mute clicks were sent and reached the processor, which ignored each one.
    EXPECT_TRUE(WaitFor([&] { return child->Simulator()->IgnoredCommandCount() == ignored + 3; }));

    // Unlocked, edits say nothing more.
    child->Simulator()->SetLocked(false);
    // Disconnect and a new sync make the editor read the processor's unlocked state; unlocking the
    // simulator alone is not enough.
    child->Link().Disconnect();
    ClickConnectAndSync();
    EXPECT_EQ(Pane(kStatusPaneLock), QStringLiteral("Lock:Off"));
    QTest::mouseClick(dlg->Output(0).mute, Qt::LeftButton);
    clock.Advance(0);
    EXPECT_NE(Pane(kStatusPaneActivity), QString::fromUtf8(c.note));
    // Still only the one box from the locked period; the unlocked edit raised none.
    EXPECT_EQ(messages.shown.size(), 1u);
    // The window goes before the next language's pass, and a new one is built there.
    frame.reset();
  }
}

TEST_F(ShellTest, StatusBarShowsConnectionAndLockAndFollowsTheLanguage) {
  MakeSimulated();
  // Before any connection, the pane shows "Not connect", which differs from "Disconnected" after a
  // lost link below.
  EXPECT_EQ(Pane(kStatusPaneConnection), QStringLiteral("Not connect"));
  EXPECT_FALSE(frame->Bar()->ConnectedLook());
  child->Simulator()->SetLocked(true);
  // The spy is made before the click, so the login request raised during the sync is counted.
  QSignalSpy login(child, &CVemoraChildFrame::loginRequested);
  ClickConnectAndSync();
  EXPECT_EQ(Pane(kStatusPaneActivity), QStringLiteral("Params sync finished..."));
  EXPECT_EQ(Pane(kStatusPaneConnection), QStringLiteral("Connected"));
  EXPECT_EQ(Pane(kStatusPaneLock), QStringLiteral("Lock:On"));
  EXPECT_TRUE(frame->Bar()->ConnectedLook());
  EXPECT_EQ(login.count(), 1);

  // A closing word in English does not stay behind in a Chinese bar.
  frame->Bar()->ShowNote(QStringLiteral("Import finished!"));
  EXPECT_EQ(Pane(kStatusPaneActivity), QStringLiteral("Import finished!"));
  SetInterfaceLanguage(kLcidChinese);
  // After the switch, the pane shows the sync's finishing text translated, not the English note
  // set just before.
  EXPECT_EQ(Pane(kStatusPaneActivity), QString::fromUtf8("机器参数同步完成..."));
  EXPECT_EQ(Pane(kStatusPaneConnection), QString::fromUtf8("已连接"));
  // The lock pane reads the same in both languages.
  EXPECT_EQ(Pane(kStatusPaneLock), QStringLiteral("Lock:On"));
  EXPECT_EQ(Connect()->Caption(), QString::fromUtf8("已连接"));

  child->Simulator()->SetPresent(false);
  // The bar loses its connected look only once the unplug reaches it through the event loop, hence
  // the wait.
  ASSERT_TRUE(WaitFor([&] { return !frame->Bar()->ConnectedLook(); }));
  // An unplug says "disconnected"; switching back to English turns the same state into
  // "Disconnected".
  EXPECT_EQ(Pane(kStatusPaneConnection), QString::fromUtf8("已断开"));
  SetInterfaceLanguage(kLcidEnglishUs);
  EXPECT_EQ(Pane(kStatusPaneConnection), QStringLiteral("Disconnected"));

  // An unlocked processor: "Lock:Off" and no login.
  child->Simulator()->SetLocked(false);
  // Plugged back in, the link connects and syncs by itself, as in the connect-button test.
  child->Simulator()->SetPresent(true);
  ASSERT_TRUE(WaitFor([&] { return frame->Bar()->ConnectedLook(); }));
  EXPECT_EQ(Pane(kStatusPaneLock), QStringLiteral("Lock:Off"));
  // The unlocked processor asks for no new login; the count stays at the one from the locked sync.
  EXPECT_EQ(login.count(), 1);

  // The user's disconnect: no text may still claim a finished sync or a connection.
  QTest::mouseClick(Connect(), Qt::LeftButton);
  // A disconnect by the user takes effect during the click; no waiting is needed.
  EXPECT_FALSE(frame->Bar()->ConnectedLook());
  EXPECT_EQ(Pane(kStatusPaneActivity), QString());
  EXPECT_EQ(Pane(kStatusPaneConnection), QStringLiteral("Not connect"));
  EXPECT_EQ(Connect()->Caption(), QStringLiteral("Disconnect"));
}

TEST_F(ShellTest, AStalledSyncSaysSoAndTheButtonRetries) {
  MakeSimulated();
  VirtualProcessor& processor = *child->Simulator();
  // The processor takes the request but never answers.
  processor.SetDelivery(VirtualProcessor::Delivery::kManual);
  QTest::mouseClick(Connect(), Qt::LeftButton);
  // Advancing by exactly kSyncStallMs without a reply is enough for the link to call the sync
  // stalled.
  clock.Advance(kSyncStallMs);
  EXPECT_EQ(child->Link().Connection(), ConnectionState::SyncStalled);
  EXPECT_EQ(Connect()->Caption(), QStringLiteral("Sync failed,retry"));
  EXPECT_TRUE(Pane(kStatusPaneActivity).startsWith(QStringLiteral("Sync did not finish")));

  QSignalSpy finished(&child->Link(), &DeviceLink::syncFinished);
  // On a stalled sync, the button starts a new sync instead of disconnecting.
  QTest::mouseClick(Connect(), Qt::LeftButton);
  EXPECT_EQ(Connect()->Caption(), QStringLiteral("Sync,wait"));
  // PumpPending delivers the held replies at once, so the sync can be checked right after, without
  // waiting.
  processor.PumpPending();  // now it answers
  ASSERT_GE(finished.count(), 1);
  EXPECT_EQ(Connect()->Caption(), QStringLiteral("Connected"));
  EXPECT_EQ(Pane(kStatusPaneActivity), QStringLiteral("Params sync finished..."));
}

TEST_F(ShellTest, GangedChangeWritesItsChannelsIntoTheStatusBar) {
  MakeSimulated();
  // The table is changed in place through a reference, so the edits below are what the host sees
  // on the next change.
  GangingTable& gangs = child->State().ganging;
  gangs.enabled = 1;
  // Channels 1, 2 and 4 in gang 0; channel 2 and 4 leave their own rows.
  gangs.cells[0][1] = 1;
  gangs.cells[0][3] = 1;
  gangs.cells[1][1] = 0;
  gangs.cells[3][3] = 0;
  // A frequency change on the EQ of output index 1, band 2. The pane lists the changed channel
  // first, then the rest of its gang in ascending order: "2+1+4".
  child->Host().OutEq(1).OnFreqEntered(2, child->State().outputs[1].bands[2].freq + 5);
  EXPECT_EQ(Pane(kStatusPaneGanging), QStringLiteral("Output ch 2+1+4"));
  EXPECT_TRUE(messages.shown.empty());

  // A channel in no gang: the fixed error text, and the bar keeps its text.
  gangs.cells[0][3] = 0;
  // Channel index 3 now belongs to no gang at all, which is the case that raises the fixed error
  // text.
  child->Host().FollowGang({Param::OutputVolume, 3});
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0], QString::fromLatin1(kGangingErrorText));
  // The failed follow leaves the pane with the previous gang's text.
  EXPECT_EQ(Pane(kStatusPaneGanging), QStringLiteral("Output ch 2+1+4"));

  // In the Chinese interface the pane says it in Chinese.
  gangs.cells[0][3] = 1;
  SetInterfaceLanguage(kLcidChinese);
  // This time the change starts from index 3, so channel 4 leads and channels 1 and 2 follow:
  // "4+1+2".
  child->Host().OutEq(3).OnFreqEntered(2, child->State().outputs[3].bands[2].freq + 5);
  EXPECT_EQ(Pane(kStatusPaneGanging), QString::fromUtf8("输出通道 4+1+2"));
  // Switched back here even though the fixture would restore it too.
  SetInterfaceLanguage(kLcidEnglishUs);
}

TEST_F(ShellTest, FailedOpenSaysWhyInTheInterfaceLanguage) {
  const struct {
    int result;
    bool chinese;
  } cases[] = {{kOpenNoDevice, false}, {kOpenNoAccess, true}, {kOpenBusy, false},
               {kOpenBusy, true},      {kOpenFailed, false},  {kOpenOutOfMemory, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.result << (c.chinese ? " zh" : " en"));
    SetInterfaceLanguage(c.chinese ? kLcidChinese : kLcidEnglishUs);
    messages.shown.clear();
    auto transport = std::make_unique<test::RecordingTransport>();
    // The transport starts closed, so the connect click must open it, and the open returns
    // `openResult`.
    transport->SetOpen(false);
    transport->openResult = c.result;
    MakeWith(std::move(transport));
    QTest::mouseClick(Connect(), Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    // The box equals OpenFailureMessage and also contains the reason and the `--simulate` hint, so
    // neither part may be left out of the message.
    EXPECT_EQ(messages.shown[0].toStdString(), OpenFailureMessage(c.result, c.chinese));
    EXPECT_TRUE(
        messages.shown[0].contains(QString::fromStdString(OpenFailureReason(c.result, c.chinese))));
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("vemora --simulate")));
    EXPECT_EQ(Connect()->Caption(),
              c.chinese ? QString::fromUtf8("未连接") : QStringLiteral("Disconnect"));
    // After a failed open, the link reports no USB connection and the button stays on its
    // disconnected caption.
    EXPECT_FALSE(child->Link().UsbConnected());
    frame.reset();
  }
}

TEST_F(ShellTest, SimulatorUnpluggedAtStartFailsToOpen) {
  MakeSimulated();
  // Unplugged before the first click, the simulator fails the open as if no device were there, in
  // English by the fixture's language.
  child->Simulator()->SetPresent(false);
  QTest::mouseClick(Connect(), Qt::LeftButton);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].toStdString(), OpenFailureMessage(kOpenNoDevice, false));
  EXPECT_TRUE(
      messages.shown[0].startsWith(QStringLiteral("error on open\nNo processor was found")));
}

TEST_F(ShellTest, ViewWithoutFrameSaysSoAndDoesNothing) {
  CVemoraFormView view;
  QWidget page;
  // Without a frame, a page can still be registered, but none is ever shown.
  EXPECT_TRUE(view.AddSubPage(&page, SubPage::OutEq, 0));
  EXPECT_EQ(view.VisibleSubPageWidget(), nullptr);
  // The click and ShowSubPage each give a box with the same text and do nothing else; the button
  // stays on its off image.
  QTest::mouseClick(view.ConnectButton(), Qt::LeftButton);
  view.ShowSubPage(SubPage::Echo);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0], QStringLiteral("pFrame == NULL"));
  EXPECT_EQ(messages.shown[1], QStringLiteral("pFrame == NULL"));
  EXPECT_EQ(view.ConnectButton()->ImageId(), kConnectImageOff);
  page.setParent(nullptr);
}

// ---- end of sync ----------------------------------------------------------------------------

// Records what a view bound to one parameter sees when the sync's end reaches it.
class ProbeView : public QObject {
 public:
  ProbeView(CVemoraChildFrame& frame, int c) : m_frame(frame), channel(c) {
    // The binding is keyed on `this`, for the output volume of `channel`.
    frame.Session().Editor().Bindings().Bind(
        this, ParamRef{Param::OutputVolume, channel}, [this](const SetupChange& change) {
          ++refreshes;
          origin = change.origin;
          // Processor record and working setup are both read inside the callback to check that
          // both are updated before any page is refreshed.
          processorVolumeAtRefresh = m_frame.State().processor.outputs[channel].volume;
          captionAtRefresh = m_frame.View()->ConnectButton()->Caption();
          volumeAtRefresh = m_frame.State().outputs[channel].volume;
        });
  }

 private:
  // Held by reference: a probe must not outlive the frame it was built on.
  CVemoraChildFrame& m_frame;

 public:
  int channel = 0;  // whose volume is looked at
  int refreshes = 0;
  // Starts as User so that a refresh from the sync shows up as a change to Processor.
  Origin origin = Origin::User;
  // −1 means no refresh has happened yet.
  int processorVolumeAtRefresh = -1;
  int volumeAtRefresh = -1;
  QString captionAtRefresh;
};

TEST_F(ShellTest, EndOfSyncRefreshesThePagesFromTheRecordsBeforeLoginAndCaption) {
  MakeSimulated();
  // A channel whose volume the demo room sets away from the editor's initial one.
  const auto& outputs = child->Simulator()->Store().current.outputs;
  // Looks for the first output whose volume differs between the demo processor and the editor, so
  // the sync has a visible value to bring over.
  int channel = 0;
  while (channel < kOutputCount &&
         outputs[channel].volume == child->State().outputs[channel].volume)
    ++channel;
  // If every volume already matched, the test could not tell a refreshed page from a stale one.
  ASSERT_LT(channel, kOutputCount);
  ProbeView main(*child, channel);
  const int processorVolume = outputs[main.channel].volume;
  // Locked, so that a login request follows the refresh and their order can be checked.
  child->Simulator()->SetLocked(true);
  std::vector<std::string> order;
  QObject::connect(child, &CVemoraChildFrame::pagesRefreshed, child,
                   [&] { order.push_back("refreshed"); });
  QObject::connect(child, &CVemoraChildFrame::loginRequested, child,
                   [&] { order.push_back("login"); });

  ClickConnectAndSync();
  EXPECT_EQ(main.refreshes, 1);
  EXPECT_EQ(main.origin, Origin::Processor);
  EXPECT_EQ(main.volumeAtRefresh, processorVolume);  // the working setup follows the sync
  EXPECT_EQ(main.processorVolumeAtRefresh, processorVolume);
  // During the refresh the button still says "Sync,wait": pages are refreshed before the caption
  // changes.
  EXPECT_EQ(main.captionAtRefresh, QStringLiteral("Sync,wait"));
  EXPECT_EQ(Connect()->Caption(), QStringLiteral("Connected"));
  // Pages are refreshed before the login is asked for.
  EXPECT_EQ(order, (std::vector<std::string>{"refreshed", "login"}));
}

// ---- sub-pages ------------------------------------------------------------------------------

TEST_F(ShellTest, OneSubPageAtATimeAsThePageHostDecides) {
  MakeSimulated();
  CVemoraFormView* view = View();
  std::array<QWidget*, kOutputCount> eq{};
  std::array<QWidget*, kOutputCount> matrix{};
  // Every output channel gets an EQ page and a matrix page.
  for (int c = 0; c < kOutputCount; ++c) {
    eq[c] = new QWidget;
    matrix[c] = new QWidget;
    ASSERT_TRUE(view->AddSubPage(eq[c], SubPage::OutEq, c));
    ASSERT_TRUE(view->AddSubPage(matrix[c], SubPage::Matrix, c));
  }
  auto* echo = new QWidget;
  ASSERT_TRUE(view->AddSubPage(echo, SubPage::Echo));
  auto* stray = new QWidget(view);
  // Channel kOutputCount is one past the last output, and −1 is below the first; both are refused,
  // as is a null page.
  EXPECT_FALSE(view->AddSubPage(stray, SubPage::OutEq, kOutputCount));
  EXPECT_FALSE(view->AddSubPage(stray, SubPage::Matrix, -1));
  EXPECT_FALSE(view->AddSubPage(nullptr, SubPage::Mic));

  // Lists the direct children of the sub-page area that are not hidden; exactly one entry is
  // expected each time.
  const auto shownPages = [&] {
    std::vector<QWidget*> shown;
    for (QWidget* w :
         view->SubPageArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!w->isHidden()) shown.push_back(w);
    }
    return shown;
  };
  // Channel 1's EQ page is up from the start.
  EXPECT_EQ(shownPages(), std::vector<QWidget*>{eq[0]});
  // The visible page is placed at the area's origin and given the whole area.
  EXPECT_EQ(eq[0]->geometry(), QRect(QPoint(0, 0), kSubPageRect.size()));

  QSignalSpy changed(child, &CVemoraChildFrame::subPageChanged);
  view->ShowSubPage(SubPage::OutEq, 4);
  EXPECT_EQ(shownPages(), std::vector<QWidget*>{eq[4]});
  EXPECT_EQ(child->Host().SelectedChannel(), 4);
  view->ShowSubPage(SubPage::Matrix, 2);
  EXPECT_EQ(shownPages(), std::vector<QWidget*>{matrix[2]});
  // The matrix page leaves the selected channel at 4; only the EQ page changed it.
  EXPECT_EQ(child->Host().SelectedChannel(), 4);
  view->ShowSubPage(SubPage::Echo);
  EXPECT_EQ(shownPages(), std::vector<QWidget*>{echo});
  // The microphone page is the view's own; the host selects the microphone.
  view->ShowSubPage(SubPage::Mic);
  ASSERT_NE(view->SubPageWidget(SubPage::Mic), nullptr);
  EXPECT_EQ(shownPages(), std::vector<QWidget*>{view->SubPageWidget(SubPage::Mic)});
  EXPECT_EQ(child->Host().SelectedChannel(), kMicSelected);
  view->ShowSubPage(SubPage::OutEq, kOutputCount);  // no such channel: nothing changes
  // Four changes: OutEq 4, Matrix 2, Echo and Mic; the refused channel did not emit one.
  EXPECT_EQ(changed.count(), 4);

  // A second widget for the visible page replaces the first one on screen.
  view->ShowSubPage(SubPage::OutEq, 7);
  auto* replacement = new QWidget;
  // Registering a second widget for the page now visible swaps it on screen at once, with no
  // further ShowSubPage.
  ASSERT_TRUE(view->AddSubPage(replacement, SubPage::OutEq, 7));
  EXPECT_EQ(shownPages(), std::vector<QWidget*>{replacement});
  EXPECT_EQ(view->SubPageWidget(SubPage::OutEq, 7), replacement);
}

TEST_F(ShellTest, OutputEqPageGetsItsWholePlotInTheSubPageArea) {
  MakeSimulated();
  // A real output EQ page, for the first output.
  auto* page = new CEFOutDlg(child->Host().OutEq(0));
  ASSERT_TRUE(View()->AddSubPage(page, SubPage::OutEq, 0));
  frame->show();
  EXPECT_FALSE(page->isHidden());
  // The page asks for no more width than the sub-page area has, so it can be laid out without
  // cutting anything.
  EXPECT_LE(page->sizeHint().width(), kSubPageRect.width());
  // One pixel per frequency step: a plot narrower than it asks for would cut the curve.
  EXPECT_EQ(page->Plot()->width(), page->Plot()->sizeHint().width());
  // The whole plot lies inside the page.
  EXPECT_TRUE(page->rect().contains(page->Plot()->geometry()));
}

TEST_F(ShellTest, APacedReSendBlocksInputUntilItEnds) {
  MakeSimulated();
  frame->show();
  EditorSession& session = child->Session();
  // RunTask returns true when the paced sequence has started; here it re-sends every EQ setting of
  // output index 4.
  ASSERT_TRUE(session.RunTask("Sending output 5", session.OutEq(4).BuildSendAllSequence()));
  // Input to the view is blocked while the task runs.
  EXPECT_FALSE(View()->isEnabled());
  EXPECT_TRUE(View()->isVisible()) << "the window keeps painting";
  // Five paced steps on the virtual clock: the progress is shown and has moved, and the activity
  // pane names the task.
  clock.Advance(5 * kPacedStepMs);
  EXPECT_TRUE(frame->Bar()->ProgressVisible());
  EXPECT_GT(frame->Bar()->ProgressValue(), 0);
  EXPECT_EQ(Pane(kStatusPaneActivity), QStringLiteral("Sending output 5"));
  // Runs the remaining steps to the end; afterwards the view is enabled again and the progress is
  // hidden.
  clock.RunUntilIdle();
  EXPECT_FALSE(session.TaskRunning());
  EXPECT_TRUE(View()->isEnabled());
  EXPECT_FALSE(frame->Bar()->ProgressVisible());
}

// ---- trace and command line -----------------------------------------------------------------

TEST_F(ShellTest, TracePrintsTheSyncRequestAndTheReplies) {
  MakeSimulated();
  std::vector<std::string> lines;
  // Each traced frame reaches the callback as one formatted line.
  child->EnableTrace([&](const std::string& line) { lines.push_back(line); });
  ClickConnectAndSync();
  // At least the request, a reply and the final reply.
  ASSERT_GE(lines.size(), 3u);
  const QRegularExpression sent(
      QStringLiteral(R"(^\[ *\d+ ms\] > FC FD 0A 01 20 F6 00 03 FE FF$)"));
  EXPECT_TRUE(sent.match(QString::fromStdString(lines[0])).hasMatch()) << lines[0];
  // Received lines use `<` and start with the same two bytes as the request, followed by one or
  // more bytes in uppercase hex.
  const QRegularExpression received(QStringLiteral(R"(^\[ *\d+ ms\] < FC FD( [0-9A-F]{2})+$)"));
  EXPECT_TRUE(received.match(QString::fromStdString(lines[1])).hasMatch()) << lines[1];
  // The last reply is the end of the sync, 8435.
  EXPECT_NE(lines.back().find("20 F3"), std::string::npos) << lines.back();
}

TEST(CommandLineTest, Options) {
  const struct {
    QStringList args;
    bool simulate, trace, help, error;
    // Empty unless the case names a file.
    QString file = {};
  } cases[] = {
      {{}, false, false, false, false},
      {{"--simulate"}, true, false, false, false},
      {{"--trace", "--simulate"}, true, true, false, false},
      {{"--trace"}, false, true, false, false},
      {{"--help"}, false, false, true, false},
      {{"-h"}, false, false, true, false},
      {{"--simulate=yes"}, false, false, false, true},
      {{"--bogus"}, false, false, false, true},
      {{"file.eff"}, false, false, false, false, QDir::current().absoluteFilePath("file.eff")},
      {{"--simulate", "/tmp/../tmp/room.eff"}, true, false, false, false, "/tmp/room.eff"},
      {{"file:///tmp/with%20space.eff"}, false, false, false, false, "/tmp/with space.eff"},
      {{"a.eff", "b.eff"}, false, false, false, true},
      {{""}, false, false, false, true},
      {{"--simulate-locked", "e9F6"}, true, false, false, false},
      {{"--simulate-locked"}, false, false, false, true},
      {{"--simulate-locked", "E9F"}, false, false, false, true},
      {{"--simulate-locked", "E9G6"}, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const AppOptions o = ParseCommandLine(QStringList{"vemora"} + c.args);
    EXPECT_EQ(o.simulate, c.simulate);
    EXPECT_EQ(o.trace, c.trace);
    EXPECT_EQ(o.help, c.help);
    // A parse failure is an error text that is not empty.
    EXPECT_EQ(!o.error.isEmpty(), c.error);
    EXPECT_EQ(o.file, c.file);
  }
  const AppOptions locked = ParseCommandLine({"vemora", "--simulate-locked", "e9F6"});
  // Each hex digit becomes its value: e → 14, 9 → 9, F → 15, 6 → 6.
  EXPECT_EQ(locked.simulatedPassword, (std::array<int, 4>{14, 9, 15, 6}));
  const QString help = HelpText();
  // `--version` sets its flag, and combined with another option it still parses without error.
  const AppOptions version = ParseCommandLine({"vemora", "--version", "--simulate"});
  EXPECT_TRUE(version.version);
  EXPECT_TRUE(version.error.isEmpty());
  EXPECT_FALSE(ParseCommandLine({"vemora", "--version=2"}).error.isEmpty());
  EXPECT_FALSE(ParseCommandLine({"vemora"}).version);
  // The help text mentions each listed option and text.
  for (const char* text :
       {"--simulate", "--trace", "--version", "USB", "0405", "A0C0", "70-vemora.rules"})
    EXPECT_TRUE(help.contains(QLatin1String(text))) << text;
  EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: vemora [options] [FILE.eff]")))
      << help.toStdString();
}

}  // namespace
}  // namespace vemora
