#pragma once
// The one rule of what the other channels of a gang take when one output channel's parameter
// is edited on its page, a filter import or a remote client: which fields copy and which stay
// each channel's own. Frames are not part of it: the processor copies a ganged channel's frames
// itself.
#include <cstdint>
#include <utility>
#include <vector>

#include "model/setup.h"

namespace vemora {

enum class GangFollow : uint8_t {
  None,      // each channel keeps its own (delay, the mix gains)
  Copy,      // the partner takes the whole value (bands, volume, mute, phase)
  TypeOnly,  // the partner takes the filter's type and keeps its own frequency (HPF, LPF)
};

GangFollow GangFollowOf(Param param);

// The partners' values after output channel `ref.a`'s parameter took `after`: one for each other
// channel whose bit is set in `members` (ascending), none for a parameter that does not follow.
std::vector<std::pair<ParamRef, ParamValue>> GangPartnerValues(const Setup& setup,
                                                               const ParamRef& ref,
                                                               const ParamValue& after,
                                                               int members);

}  // namespace vemora
