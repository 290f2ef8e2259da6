/*
 * Looks up parts of a description by the numbers the data file uses, and resets it for another
 * reading. The lookups walk the lists on each call and keep no index that would have to follow a
 * change.
 */
#include "core/description/system_description.h"

#include <algorithm>

namespace zephon {

SpkBranch* SystemDescription::BranchByNumber(int number) {
  for (SpkBranch& branch : branches) {
    // Branches sit newest first, so the number is compared and not used as a position.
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

int ObservationPointCount(const SystemDescription& description) {
  return std::min(static_cast<int>(description.observationPoints.size()),
                  kMaxObservationPoints);
}

void Clear(SystemDescription& description) {
  const int16_t activePointCount = description.activePointCount;
  const int16_t firstActivePoint = description.firstActivePoint;
  // The assignment resets every member, so the two values that outlive it are saved beforehand.
  description = SystemDescription{};
  description.activePointCount = activePointCount;
  description.firstActivePoint = firstActivePoint;
}

ValueRange RangeOf(const SystemDescription& description, int number) {
  const Constraints& constraints = description.constraints;
  for (auto it = constraints.componentRanges.rbegin();
       it != constraints.componentRanges.rend(); ++it) {
    if (it->component == number) return it->range;
  }
  // Reached when no RANGE names the component; number must lie in 1 to components.size().
  const Component& component = description.components[number - 1];
  return constraints.kindRange[static_cast<int>(component.kind)];
}

int ExperimentalSetStart(const SystemDescription& description, int set) {
  int start = 1;
  for (int k = 1; k < set && k <= static_cast<int>(description.experimentalSets.size());
       ++k) {
    // With 40 points in set 1, set 2 starts at 1 + 40 = 41.
    start += description.experimentalSets[k - 1].count;
  }
  return start;
}

}  // namespace zephon
