// One circuit-objective evaluation on a solver of its own, for the tests that
// compare evaluations bit for bit: with or without the network's pattern, and
// with or without a bound on the Jacobian rows.
#ifndef ZEPHON_TESTS_SUPPORT_OBJECTIVE_EVALUATION_H_
#define ZEPHON_TESTS_SUPPORT_OBJECTIVE_EVALUATION_H_

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/base/frequency_grid.h"
#include "core/circuit/network_solver.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"
#include "core/optimiser/circuit_objectives.h"
#include "core/optimiser/run_weights.h"

namespace zephon {

struct EvaluatedObjective {
  std::vector<float> residual;
  DenseMatrix jacobian;
  Evaluation evaluation;
  int densePoints = 0;  // points the solver took the dense way
};

// The sound-pressure (or, with impedance, the impedance) evaluation of the
// values now in d. The Jacobian starts filled with jacobianFill, so rows an
// evaluation leaves alone show.
inline EvaluatedObjective EvaluateObjective(
    SystemDescription& d, const FrequencyGrid& grid, const ResponseStore& store,
    bool impedance, bool prepared, float bound = std::numeric_limits<float>::infinity(),
    float jacobianFill = 0.0f) {
  const int pointCount = grid.count;
  auto solver = std::make_unique<CircuitSolver>();
  if (prepared) PrepareNetworkPattern(*solver, d);
  const ObjectiveContext context{d, grid, store, *solver,
                                 WeightsForRun(d, store.weighting, pointCount)};
  EvaluatedObjective out;
  out.residual.assign(pointCount + 1, 0.0f);
  out.jacobian.Resize(pointCount, d.variableCount);
  for (int k = 1; k <= pointCount; ++k) {
    for (int j = 1; j <= d.variableCount; ++j) out.jacobian(k, j) = jacobianFill;
  }
  if (impedance) {
    const std::vector<float> weight(pointCount + 1,
                                    static_cast<float>(std::sqrt(1.0 / pointCount)));
    out.evaluation =
        EvaluateImpedance(context, weight, out.residual, out.jacobian, bound);
  } else {
    out.evaluation = EvaluateSpl(context, out.residual, out.jacobian, bound);
  }
  out.densePoints = solver->densePoints;
  return out;
}

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_OBJECTIVE_EVALUATION_H_
