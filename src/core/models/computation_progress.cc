/*
 * Tallies failed factors by a linear search for a matching record; a miss appends a new one with a
 * count of 1.
 */
#include "core/models/computation_progress.h"

namespace zephon {

void ComputationIssues::AddFactorFailure(std::string_view submodule, ModuleKind module,
                                         int driver) {
  for (FactorFailure& f : factorFailures) {
    if (f.submodule == submodule && f.module == module && f.driver == driver) {
      ++f.points;
      return;
    }
  }
  factorFailures.push_back({std::string(submodule), module, driver, 1});
}

}  // namespace zephon
