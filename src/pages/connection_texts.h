#pragma once
// What the connection looks like to the user in either language: the connect button's picture
// and caption, and the status bar's texts, all following the link's state.
#include <string>

#include "link/device_link.h"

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

}  // namespace vemora
