// vemora-cli devices: which processors are attached and whether this user may open them.
#include <cstdio>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "link/hidapi_transport.h"
#include "pages/connection_texts.h"

namespace vemora::cli {

int RunDevices(const std::vector<std::string>& args) {
  if (!args.empty()) return BadArguments("devices", "unexpected argument '" + args[0] + "'");

  const std::vector<HidDeviceListing> list = ListHidDevices();
  bool anyProcessor = false;
  bool anyNoAccess = false;
  for (const HidDeviceListing& d : list) {
    std::string state;
    if (!d.isProcessor) {
      state = "other release, not used";
    } else if (d.openResult == kOpenOk) {
      state = "processor, can be opened";
    } else if (d.openResult == kOpenNoAccess) {
      state = "processor, no access";
      anyNoAccess = true;
    } else {
      state = "processor, cannot be opened";
      if (!d.error.empty()) state += ": " + d.error;
    }
    anyProcessor = anyProcessor || d.isProcessor;
    std::printf("%s  release %04x  %s\n", d.path.c_str(), unsigned{d.release}, state.c_str());
  }
  if (!anyProcessor) std::printf("no processor found\n");
  if (anyNoAccess) {
    std::printf("%s\n", OpenFailureReason(kOpenNoAccess, false).c_str());
  }
  const int written = FinishOutput("devices");
  // Nothing to work with is a failure a script must see.
  return written != 0 || !anyProcessor ? 1 : 0;
}

}  // namespace vemora::cli
