// A locked processor: how the session learns that a login was refused, and how it tells of
// edits the processor ignores, while sending them as ever.
#include <gtest/gtest.h>

#include "pages/editor_session.h"
#include "pages/login_dialog.h"
#include "simulator/virtual_processor.h"
#include "support/session_rig.h"

namespace vemora {
namespace {

class ProcessorLockTest : public ::testing::Test {
 protected:
  ProcessorLockTest() {
    processor.SetDelivery(VirtualProcessor::Delivery::kManual);
    processor.SetLocked(true);
    QObject::connect(&session, &EditorSession::loginRefused, [this] { ++refused; });
    QObject::connect(&session, &EditorSession::editedWhileLocked, [this] { ++notes; });
    QObject::connect(&session, &EditorSession::lockExplanationDue, [this] { ++boxes; });
  }

  void Connect() {
    ASSERT_EQ(session.Link().Connect(), kOpenOk);
    processor.PumpPending();
    ASSERT_EQ(session.Link().Connection(), ConnectionState::Connected);
  }
  void Settle() { test::Settle(clock, processor, session); }
  // The login dialog's OK as the window sends it.
  void Login(const char* password) {
    LoginDialogModel model;
    model.SetRole(LoginAs::Supervisor);
    ASSERT_TRUE(model.SetPassword(password));
    model.Accept(session.Link());
    session.LoginSent();
    Settle();
  }
  void Edit(int value) { session.Echo().OnParamEntered(kEchoLeftGain, value); }

  VirtualClock clock;
  VirtualProcessor processor;
  EditorSession session{processor, clock};
  int refused = 0;
  int notes = 0;
  int boxes = 0;
};

TEST_F(ProcessorLockTest, TheLockReportAfterALoginTellsWhetherItWasAccepted) {
  Connect();
  // The sync's own lock report answers no login.
  EXPECT_TRUE(session.Link().Locked());
  EXPECT_EQ(refused, 0);

  Login("E9F7");
  EXPECT_EQ(refused, 1);
  EXPECT_TRUE(session.Link().Locked());
  Login("e9f6");
  EXPECT_EQ(refused, 1);
  EXPECT_FALSE(session.Link().Locked());

  // A login whose answer the connection did not live to bring is not taken as refused.
  processor.SetLocked(true);
  session.Link().Disconnect();
  Connect();
  LoginDialogModel model;
  model.SetRole(LoginAs::User);
  ASSERT_TRUE(model.SetPassword("0000"));
  model.Accept(session.Link());
  session.LoginSent();
  session.Link().Disconnect();
  Connect();
  Settle();
  EXPECT_EQ(refused, 1);
}

TEST_F(ProcessorLockTest, EditsWhileLockedAreSentAndToldOfWithOneBoxALockPeriod) {
  Connect();
  const int ignoredBefore = processor.IgnoredCommandCount();
  Edit(40);
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(boxes, 0);  // after the edit's handlers
  clock.Advance(0);
  EXPECT_EQ(boxes, 1);
  Settle();
  Edit(41);
  Settle();
  EXPECT_EQ(notes, 2);  // every edit
  EXPECT_EQ(boxes, 1);  // once
  // Sent as ever, and ignored by the processor.
  EXPECT_EQ(processor.IgnoredCommandCount() - ignoredBefore, 2);
  EXPECT_NE(processor.Store().current.echo.leftEchoGain, 41);
  Edit(42);
  Settle();
  EXPECT_EQ(notes, 3);
  EXPECT_EQ(boxes, 1);

  // Unlocked: nothing to tell. Locked again on the next connection: a new period, whose box
  // waits for the end of the drag that edited.
  Login("E9F6");
  Edit(43);
  Settle();
  EXPECT_EQ(notes, 3);
  EXPECT_EQ(processor.Store().current.echo.leftEchoGain, 43);
  processor.SetLocked(true);
  session.Link().Disconnect();
  Connect();
  session.Editor().BeginGesture();
  Edit(44);
  Edit(45);
  clock.Advance(0);
  EXPECT_EQ(notes, 5);
  EXPECT_EQ(boxes, 1);
  session.Editor().EndGesture();
  clock.Advance(0);
  EXPECT_EQ(boxes, 2);

  // Without a processor listening the edits are not sent at all: nothing to tell.
  session.Link().Disconnect();
  Edit(46);
  clock.Advance(0);
  EXPECT_EQ(notes, 5);
  EXPECT_EQ(boxes, 2);
}

}  // namespace
}  // namespace vemora
