/*
 * Maps the link's ConnectionState and Open's integer result codes to what the user reads, each
 * text looked up through Tr under the "connection" context and given in Chinese or English by the
 * flag. The button's look pairs one of two pictures with a caption. The tip, activity and
 * connection-pane functions let several states break out of their switch and share the text after
 * it. OpenFailureMessage wraps OpenFailureReason, so both treat the same codes specially and both
 * give empty text for kOpenOk.
 */
#include "pages/connection_texts.h"

#include "texts/ui_text.h"

namespace vemora {

namespace {}  // namespace

// Only Syncing and Connected get the on picture; a stalled sync shows the off picture, as
// NotConnected and Removed do.
ConnectButtonLook ConnectButtonFor(ConnectionState state, bool chinese) {
  switch (state) {
    case ConnectionState::NotConnected:
      return {kConnectImageOff, Tr("connection", "Disconnect").In(chinese)};
    case ConnectionState::Syncing:
      return {kConnectImageOn, Tr("connection", "Sync,wait").In(chinese)};
    case ConnectionState::Connected:
      return {kConnectImageOn, Tr("connection", "Connected").In(chinese)};
    case ConnectionState::Removed:
      return {kConnectImageOff, Tr("connection", "Device unbind").In(chinese)};
    case ConnectionState::SyncStalled:
      return {kConnectImageOff, Tr("connection", "Sync failed,retry").In(chinese)};
  }
  // Reached only for a value outside the named enumerators: the default look, the off picture with
  // an empty caption.
  return {};
}

// NotConnected and Removed break out of the switch and share the connect tip after it.
std::string ConnectButtonTip(ConnectionState state, bool chinese) {
  switch (state) {
    case ConnectionState::Connected:
      return Tr("connection", "Disconnect from the processor").In(chinese);
    case ConnectionState::SyncStalled:
      return Tr("connection", "The processor stopped answering: read all settings again")
          .In(chinese);
    case ConnectionState::Syncing:
      return Tr("connection", "Reading every setting from the processor; click to connect again")
          .In(chinese);
    case ConnectionState::NotConnected:
    case ConnectionState::Removed:
      break;
  }
  return Tr("connection", "Connect to the processor and read all its settings").In(chinese);
}

// NotConnected and Removed give an empty string, which leaves the activity pane with nothing to
// say.
std::string ActivityText(ConnectionState state, bool chinese) {
  switch (state) {
    case ConnectionState::Syncing:
      return Tr("connection", "Connected, read matche params......").In(chinese);
    case ConnectionState::Connected:
      return Tr("connection", "Params sync finished...").In(chinese);
    case ConnectionState::SyncStalled:
      return Tr("connection",
                "Sync did not finish: the processor stopped answering; click the link button to "
                "retry")
          .In(chinese);
    case ConnectionState::NotConnected:
    case ConnectionState::Removed:
      break;
  }
  return {};
}

// Syncing, Connected and SyncStalled all read "Connected" here, as a device is open in each. How
// far the sync has got is left to the activity pane.
std::string ConnectionText(ConnectionState state, bool chinese) {
  switch (state) {
    case ConnectionState::NotConnected:
      return Tr("connection", "Not connect").In(chinese);
    case ConnectionState::Removed:
      return Tr("connection", "Disconnected").In(chinese);
    case ConnectionState::Syncing:
    case ConnectionState::Connected:
    case ConnectionState::SyncStalled:
      break;
  }
  return Tr("connection", "Connected").In(chinese);
}

// Takes no language flag: the same two texts show in either language.
std::string LockText(bool locked) {
  return locked ? "Lock:On" : "Lock:Off";
}

std::string LoginRefusedText(bool chinese) {
  return Tr("connection", "The password was not accepted: the processor stays locked.").In(chinese);
}

std::string LockedEditNote(bool chinese) {
  return Tr("connection", "Locked: the processor ignores changes until it is unlocked").In(chinese);
}

std::string LockedEditMessage(bool chinese) {
  // The login dialog opens after every sync of a locked processor: a new connection brings it.
  return Tr("connection",
            "The processor is locked: it ignores changes until it is unlocked. The editor shows "
            "and sends them, but they take no effect.\n\nTo unlock it, disconnect and connect "
            "again with the connect button, then log in with the password in the login dialog.")
      .In(chinese);
}

// openResult is a plain int, so the default case takes any code other than the four named. Those
// codes get the generic advice to plug the processor in again.
std::string OpenFailureReason(int openResult, bool chinese) {
  switch (openResult) {
    case kOpenOk:
      return {};
    case kOpenNoDevice:
      return Tr("connection",
                "No processor was found: check that it is switched on and its USB cable is plugged "
                "in.")
          .In(chinese);
    case kOpenNoAccess:
#if defined(__linux__)
      return Tr("connection",
                "The processor is present but this user may not open it. Copy "
                "packaging/linux/70-vemora.rules to /etc/udev/rules.d/ (the Debian package "
                "installs it already) and plug the processor in again.")
          .In(chinese);
#else
      return Tr("connection", "The processor is present but this user may not open it.")
          .In(chinese);
#endif
    case kOpenBusy:
      return Tr("connection",
                "The processor is busy: another program (another editor or vemora-cli) is using "
                "it. Close that program and connect again.")
          .In(chinese);
    default:
      break;
  }
  return Tr("connection",
            "The processor is present but could not be opened. Plug it in again and retry.")
      .In(chinese);
}

std::string OpenFailureMessage(int openResult, bool chinese) {
  // kOpenOk gives an empty string here too, so a caller can test the result for emptiness. For
  // kOpenBusy the message is three lines: "error on open", the busy reason, then the --simulate
  // hint.
  if (openResult == kOpenOk) return {};
  return "error on open\n" + OpenFailureReason(openResult, chinese) + "\n" +
         Tr("connection", "Without a processor the editor runs as: vemora --simulate").In(chinese);
}

}  // namespace vemora
