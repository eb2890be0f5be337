#pragma once
// The rules every ganging path follows: with ganging off a change stays on its channel; with
// it on, the channel's gang is looked up and the change goes to the gang's other channels in
// ascending order; a channel in no gang is reported and nothing follows.
#include <string>

#include "model/records.h"

namespace vemora {

constexpr const char* kGangingErrorText = "ganging seting error!";
// The main page's report of the same fault: "out %d........." with the row it failed to find.
std::string GangLookupErrorText(int row = -1);

struct GangResolution {
  enum class Status { Disabled, NoGang, Ganged };
  Status status = Status::Disabled;
  int row = -1;     // the gang when Ganged
  int members = 0;  // bit j = channel j is in the gang (the changed channel included)
  bool Contains(int channel) const {
    return channel >= 0 && channel < kGangSize && ((members >> channel) & 1) != 0;
  }
};

// Disabled when ganging is off; NoGang when the channel's column holds no 1 (or the channel is
// outside 0..11); otherwise the first row holding the channel and its members.
GangResolution ResolveGang(const GangingTable& table, int channel);

}  // namespace vemora
