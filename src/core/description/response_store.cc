/*
 * Widens the per-point arrays of a response store to a larger frequency grid, all in one step so
 * that they keep a common length.
 */
#include "core/description/response_store.h"

#include <cassert>

namespace zephon {
namespace {

template <typename Value>
void Grow(PointArray<Value>& values, size_t slots) {
  if (values.size() < slots) values.resize(slots);
}

}  // namespace

void ResponseStore::HoldPoints(int points) {
  assert(points >= 0 && points <= kMaxGridPoints);
  // Slot 0 is unused, so points 1 to 2001 need 2002 slots.
  const size_t slots = static_cast<size_t>(points) + 1;
  // PointSlots reads the length of weighting alone, so an array left out of the list below would
  // stay short unnoticed.
  if (static_cast<size_t>(PointSlots()) >= slots) return;
  for (PointArray<float>* values : {&weighting, &targetSpl, &targetSplPhase,
                                    &targetImpedance, &targetImpedancePhase}) {
    Grow(*values, slots);
  }
  Grow(driverSpl, slots);
  Grow(driverAdmittance, slots);
  Grow(totalSpl, slots);
  Grow(totalSplPhase, slots);
  Grow(totalPower, slots);
  Grow(inputImpedance, slots);
  for (BranchResponse& branch : branchResponse) {
    Grow(branch.driverResponse, slots);
    Grow(branch.filterResponse, slots);
    Grow(branch.productResponse, slots);
  }
}

}  // namespace zephon
