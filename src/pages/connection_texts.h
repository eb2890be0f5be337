#pragma once
// What the connection looks like to the user in either language: the connect button's picture
// and caption, and the status bar's texts, all following the link's state.
#include <string>

#include "link/device_link.h"
#include "link/hid_transport.h"

namespace vemora {

// Pictures of the main page's connect button.
constexpr int kConnectImageOff = 60033;
constexpr int kConnectImageOn = 60034;

struct ConnectButtonLook {
  int image = kConnectImageOff;
  std::string caption;
  bool operator==(const ConnectButtonLook& o) const {
    return image == o.image && caption == o.caption;
  }
  bool operator!=(const ConnectButtonLook& o) const { return !(*this == o); }
};

ConnectButtonLook ConnectButtonFor(ConnectionState state, bool chinese);
// What a click on the button does in this state.
std::string ConnectButtonTip(ConnectionState state, bool chinese);

// The activity pane: what the connection is doing (empty when there is nothing to say).
std::string ActivityText(ConnectionState state, bool chinese);
// The connection pane.
std::string ConnectionText(ConnectionState state, bool chinese);
// The lock pane, once the processor has reported its lock.
std::string LockText(bool locked);
// The processor answered a login by staying locked.
std::string LoginRefusedText(bool chinese);
// An edit made while the processor reports its lock on: the status bar's note, and the box
// shown once a lock period, which also says how to unlock.
std::string LockedEditNote(bool chinese);
std::string LockedEditMessage(bool chinese);

// Why Open failed and what to do about it, one or two lines; empty for kOpenOk.
std::string OpenFailureReason(int openResult, bool chinese);
// What the user is told when Open fails: "error on open", the reason, and that the editor
// runs without a processor as `vemora --simulate`. Empty for kOpenOk.
std::string OpenFailureMessage(int openResult, bool chinese);

}  // namespace vemora
