#include "pages/connection_texts.h"

#include <gtest/gtest.h>

namespace vemora {
namespace {

// Each reason gets its own help in each language, after "error on open" and before the way
// to run without a processor.
TEST(OpenFailureMessageTest, SaysWhyAndHowToGoOnInBothLanguages) {
  struct Case {
    int result;
    const char* english;  // in the English reason
    const char* chinese;  // in the Chinese reason
  };
  const Case cases[] = {
    {kOpenNoDevice, "No processor was found", "未找到处理器"},
#if defined(__linux__)
    {kOpenNoAccess, "packaging/linux/70-vemora.rules", "packaging/linux/70-vemora.rules"},
    {kOpenNoAccess, "the Debian package installs it already", "Debian 软件包"},
#else
    {kOpenNoAccess, "may not open it", "无权访问"},
#endif
    {kOpenBusy, "another program", "其他程序占用"},
    {kOpenFailed, "could not be opened", "无法打开"},
    {kOpenOutOfMemory, "could not be opened", "无法打开"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    for (const bool chinese : {false, true}) {
      SCOPED_TRACE(chinese);
      const std::string reason = OpenFailureReason(c.result, chinese);
      EXPECT_NE(reason.find(chinese ? c.chinese : c.english), std::string::npos) << reason;
      const std::string message = OpenFailureMessage(c.result, chinese);
      EXPECT_EQ(message,
                "error on open\n" + reason + "\n" +
                    (chinese ? "不连接处理器也可以试用编辑器: vemora --simulate"
                             : "Without a processor the editor runs as: vemora --simulate"));
    }
    EXPECT_NE(OpenFailureReason(c.result, true), OpenFailureReason(c.result, false));
  }
  // Every failure has its own help.
  const int distinct[] = {kOpenNoDevice, kOpenNoAccess, kOpenBusy, kOpenFailed};
  for (int a : distinct) {
    for (int b : distinct) {
      if (a != b) {
        EXPECT_NE(OpenFailureReason(a, false), OpenFailureReason(b, false));
      }
    }
  }
  EXPECT_EQ(OpenFailureMessage(kOpenOk, false), "");
  EXPECT_EQ(OpenFailureMessage(kOpenOk, true), "");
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
