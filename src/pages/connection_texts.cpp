#include "pages/connection_texts.h"

namespace vemora {

namespace {

std::string Pick(bool chinese, const char* zh, const char* en) {
  return chinese ? zh : en;
}

}  // namespace

ConnectButtonLook ConnectButtonFor(ConnectionState state, bool chinese) {
  switch (state) {
    case ConnectionState::NotConnected:
      return {kConnectImageOff, Pick(chinese, "未连接", "Disconnect")};
    case ConnectionState::Syncing:
      return {kConnectImageOn, Pick(chinese, "同步中,稍候", "Sync,wait")};
    case ConnectionState::Connected:
      return {kConnectImageOn, Pick(chinese, "已连接", "Connected")};
    case ConnectionState::Removed:
      return {kConnectImageOff, Pick(chinese, "设备断开", "Device unbind")};
    case ConnectionState::SyncStalled:
      return {kConnectImageOff, Pick(chinese, "同步未完成,重试", "Sync failed,retry")};
  }
  return {};
}

std::string ConnectButtonTip(ConnectionState state, bool chinese) {
  switch (state) {
    case ConnectionState::Connected:
      return Pick(chinese, "断开与处理器的连接", "Disconnect from the processor");
    case ConnectionState::SyncStalled:
      return Pick(chinese, "处理器没有应答: 再次读取全部参数",
                  "The processor stopped answering: read all settings again");
    case ConnectionState::Syncing:
      return Pick(chinese, "正在读取处理器的全部参数; 点击重新连接",
                  "Reading every setting from the processor; click to connect again");
    case ConnectionState::NotConnected:
    case ConnectionState::Removed:
      break;
  }
  return Pick(chinese, "连接处理器并读取全部参数",
              "Connect to the processor and read all its settings");
}

std::string ActivityText(ConnectionState state, bool chinese) {
  switch (state) {
    case ConnectionState::Syncing:
      return Pick(chinese, "已连接, 正在同步数据中......", "Connected, read matche params......");
    case ConnectionState::Connected:
      return Pick(chinese, "机器参数同步完成...", "Params sync finished...");
    case ConnectionState::SyncStalled:
      return Pick(chinese, "同步未完成: 处理器没有应答, 点击连接按钮重试",
                  "Sync did not finish: the processor stopped answering; click the link button "
                  "to retry");
    case ConnectionState::NotConnected:
    case ConnectionState::Removed:
      break;
  }
  return {};
}

std::string ConnectionText(ConnectionState state, bool chinese) {
  switch (state) {
    case ConnectionState::NotConnected:
      return Pick(chinese, "未连接", "Not connect");
    case ConnectionState::Removed:
      return Pick(chinese, "已断开", "Disconnected");
    case ConnectionState::Syncing:
    case ConnectionState::Connected:
    case ConnectionState::SyncStalled:
      break;
  }
  return Pick(chinese, "已连接", "Connected");
}

std::string LockText(bool locked) {
  return locked ? "Lock:On" : "Lock:Off";
}

std::string LoginRefusedText(bool chinese) {
  return Pick(chinese, "密码不正确，处理器仍处于锁定状态。",
              "The password was not accepted: the processor stays locked.");
}

std::string LockedEditNote(bool chinese) {
  return Pick(chinese, "已锁定：处理器在解锁前忽略更改",
              "Locked: the processor ignores changes until it is unlocked");
}

std::string LockedEditMessage(bool chinese) {
  // The login dialog opens after every sync of a locked processor: a new connection brings it.
  return Pick(
      chinese,
      "处理器已锁定：解锁前它会忽略所有更改。编辑器仍显示并发送这些更改，但它们不会生效。\n\n"
      "解锁方法：用连接按钮断开并重新连接，然后在登录对话框中输入密码。",
      "The processor is locked: it ignores changes until it is unlocked. The editor "
      "shows and sends them, but they take no effect.\n\nTo unlock it, disconnect and "
      "connect again with the connect button, then log in with the password in the login "
      "dialog.");
}

std::string OpenFailureReason(int openResult, bool chinese) {
  switch (openResult) {
    case kOpenOk:
      return {};
    case kOpenNoDevice:
      return Pick(chinese, "未找到处理器: 请确认处理器已通电, USB 线已连接。",
                  "No processor was found: check that it is switched on and its USB cable is "
                  "plugged in.");
    case kOpenNoAccess:
#if defined(__linux__)
      return Pick(chinese,
                  "已找到处理器, 但当前用户无权访问。请把 packaging/linux/70-vemora.rules 复制到 "
                  "/etc/udev/rules.d/ (安装 Debian 软件包时已自动安装), 然后重新插拔处理器。",
                  "The processor is present but this user may not open it. Copy "
                  "packaging/linux/70-vemora.rules to /etc/udev/rules.d/ (the Debian package "
                  "installs it already) and plug the processor in again.");
#else
      return Pick(chinese, "已找到处理器, 但当前用户无权访问。",
                  "The processor is present but this user may not open it.");
#endif
    case kOpenBusy:
      return Pick(
          chinese,
          "处理器正被其他程序占用 (例如另一个编辑器或 vemora-cli)。请关闭该程序后重新连接。",
          "The processor is busy: another program (another editor or vemora-cli) is "
          "using it. Close that program and connect again.");
    default:
      break;
  }
  return Pick(chinese, "已找到处理器, 但无法打开。请重新插拔处理器后再试。",
              "The processor is present but could not be opened. Plug it in again and retry.");
}

std::string OpenFailureMessage(int openResult, bool chinese) {
  if (openResult == kOpenOk) return {};
  return "error on open\n" + OpenFailureReason(openResult, chinese) + "\n" +
         Pick(chinese, "不连接处理器也可以试用编辑器: vemora --simulate",
              "Without a processor the editor runs as: vemora --simulate");
}

}  // namespace vemora
