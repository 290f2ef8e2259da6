/*
 * Looks up branches by their number rather than their position, and resets a description while
 * carrying the active-point fields over.
 */
#include "description/system_description.h"

namespace zephon {

// Returns the first match, or null; the pointer refers to the element inside branches.
SpkBranch* SystemDescription::BranchByNumber(int number) {
  for (SpkBranch& branch : branches) {
    if (branch.number == number) return &branch;
  }
  return nullptr;
}

const SpkBranch* SystemDescription::BranchByNumber(int number) const {
  for (const SpkBranch& branch : branches) {
    if (branch.number == number) return &branch;
  }
  return nullptr;
}

void Clear(SystemDescription& description) {
  const int16_t activePointCount = description.activePointCount;
  const int16_t firstActivePoint = description.firstActivePoint;
  description = SystemDescription{};
  description.activePointCount = activePointCount;
  description.firstActivePoint = firstActivePoint;
}

}  // namespace zephon
