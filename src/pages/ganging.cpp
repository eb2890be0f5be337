/*
 * Builds the ganging fault text and resolves which gang a changed channel belongs to, as a status,
 * the gang row and a bitmask of its members.
 */
#include "pages/ganging.h"

#include <cstdio>

namespace vemora {

std::string GangLookupErrorText(int row) {
  char text[32];
  std::snprintf(text, sizeof text, "out %d.........", row);
  return text;
}

GangResolution ResolveGang(const GangingTable& table, int channel) {
  GangResolution result;
  if (table.enabled == 0) return result;
  const auto row = table.GangOf(channel);
  if (!row) {
    result.status = GangResolution::Status::NoGang;
    return result;
  }
  result.status = GangResolution::Status::Ganged;
  result.row = *row;
  // Same test as the lookup: a cell counts when it is 1.
  for (int j = 0; j < kGangSize; ++j) {
    // Example: row 2 holding 1 in columns 0, 2 and 5 gives members 0b100101 = 37.
    if (table.cells[*row][j] == 1) result.members |= 1 << j;
  }
  return result;
}

}  // namespace vemora
