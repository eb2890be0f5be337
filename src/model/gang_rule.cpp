/*
 * GangFollowOf sorts output parameters into those a gang copies whole, those whose filter type
 * alone is copied, and those it leaves alone. GangPartnerValues uses that rule to build the value
 * each other member channel takes. The Setup is read only for a TypeOnly partner's current
 * frequency.
 */
#include "model/gang_rule.h"

namespace vemora {

GangFollow GangFollowOf(Param param) {
  switch (param) {
    case Param::OutputBand:
    case Param::OutputVolume:
    case Param::OutputMute:
    case Param::OutputPhase:
      return GangFollow::Copy;
    case Param::OutputHpf:
    case Param::OutputLpf:
      return GangFollow::TypeOnly;
    default:
      return GangFollow::None;
  }
}

std::vector<std::pair<ParamRef, ParamValue>> GangPartnerValues(const Setup& setup,
                                                               const ParamRef& ref,
                                                               const ParamValue& after,
                                                               int members) {
  std::vector<std::pair<ParamRef, ParamValue>> out;
  const GangFollow follow = GangFollowOf(ref.param);
  // An empty result for a parameter that does not follow, or for a channel outside
  // 0..kOutputCount-1.
  if (follow == GangFollow::None || ref.a < 0 || ref.a >= kOutputCount) return out;
  for (int j = 0; j < kOutputCount; ++j) {
    // Skips the edited channel and any channel whose bit is clear. For example, with members 0b101
    // and ref.a 0, only channel 2 is returned.
    if (j == ref.a || (members >> j & 1) == 0) continue;
    const ParamRef partner{ref.param, j, ref.b};
    // A partner starts from the edited value and keeps the same b, such as the band number.
    ParamValue value = after;
    if (follow == GangFollow::TypeOnly) {
      // Every channel keeps its own frequency.
      value.f[kFilterFreq] = GetParam(setup, partner).f[kFilterFreq];
    }
    out.emplace_back(partner, value);
  }
  return out;
}

}  // namespace vemora
