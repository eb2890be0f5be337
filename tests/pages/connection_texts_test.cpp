#include "pages/connection_texts.h"

#include <gtest/gtest.h>

namespace vemora {
namespace {

TEST(OpenFailureMessageTest, NamesTheUdevRuleOnlyWhenRightsAreMissing) {
  for (const bool chinese : {false, true}) {
    SCOPED_TRACE(chinese);
    EXPECT_EQ(OpenFailureMessage(kOpenOk, chinese), "");
    EXPECT_EQ(OpenFailureMessage(kOpenNoDevice, chinese), "error on open");
    EXPECT_EQ(OpenFailureMessage(kOpenOutOfMemory, chinese), "error on open");
    const std::string noAccess = OpenFailureMessage(kOpenNoAccess, chinese);
    EXPECT_EQ(noAccess.rfind("error on open\n", 0), 0u);
#if defined(__linux__)
    EXPECT_NE(noAccess.find("packaging/linux/70-vemora.rules"), std::string::npos);
#endif
  }
  EXPECT_NE(OpenFailureMessage(kOpenNoAccess, true), OpenFailureMessage(kOpenNoAccess, false));
}

// Every state has its own button look and texts in both languages, and nothing claims a
// connection or a finished sync once the device is closed.
TEST(ConnectionTexts, FollowTheState) {
  struct Case {
    ConnectionState state;
    int image;
    const char* captionZh;
    const char* captionEn;
    bool activity;
  };
  const Case cases[] = {
      {ConnectionState::NotConnected, kConnectImageOff, "未连接", "Disconnect", false},
      {ConnectionState::Syncing, kConnectImageOn, "同步中,稍候", "Sync,wait", true},
      {ConnectionState::Connected, kConnectImageOn, "已连接", "Connected", true},
      {ConnectionState::Removed, kConnectImageOff, "设备断开", "Device unbind", false},
      {ConnectionState::SyncStalled, kConnectImageOff, "同步未完成,重试", "Sync failed,retry",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ConnectionStateName(c.state));
    EXPECT_EQ(ConnectButtonFor(c.state, true), (ConnectButtonLook{c.image, c.captionZh}));
    EXPECT_EQ(ConnectButtonFor(c.state, false), (ConnectButtonLook{c.image, c.captionEn}));
    EXPECT_EQ(ActivityText(c.state, false).empty(), !c.activity);
    EXPECT_FALSE(ConnectButtonTip(c.state, true).empty());
    EXPECT_NE(ConnectButtonTip(c.state, true), ConnectButtonTip(c.state, false));
  }
  EXPECT_EQ(ConnectionText(ConnectionState::NotConnected, false), "Not connect");
  EXPECT_EQ(ConnectionText(ConnectionState::Removed, true), "已断开");
  EXPECT_EQ(ConnectionText(ConnectionState::Connected, false), "Connected");
}

}  // namespace
}  // namespace vemora
