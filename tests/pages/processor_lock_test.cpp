// A locked processor: how the session learns that a login was refused.
#include <gtest/gtest.h>

#include "link/virtual_processor.h"
#include "pages/editor_session.h"
#include "pages/login_dialog.h"
#include "support/session_rig.h"

namespace vemora {
namespace {

class ProcessorLockTest : public ::testing::Test {
 protected:
  ProcessorLockTest() {
    processor.SetDelivery(VirtualProcessor::Delivery::kManual);
    processor.SetLocked(true);
    QObject::connect(&session, &EditorSession::loginRefused, [this] { ++refused; });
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

  VirtualClock clock;
  VirtualProcessor processor;
  EditorSession session{processor, clock};
  int refused = 0;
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

}  // namespace
}  // namespace vemora
