// An evaluation whose solver is prepared for the network's pattern (all
// active observation points' adjoints in one sweep over the pattern's
// factors) against one whose solver solves every point the dense way: the
// same residuals, sums and Jacobians to the bit, for both objectives, so an
// optimisation takes the same steps either way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "optimiser/circuit_objectives.h"
#include "optimiser/run_weights.h"
#include "support/objective_evaluation.h"
#include "support/sample_system.h"
#include "support/scripted_app.h"
#include "support/three_way_network.h"
#include "worst_case_data.h"

namespace zephon {
namespace {

void ExpectSameEvaluations(const std::string& name, SystemDescription& d,
                           const FrequencyGrid& grid, const ResponseStore& store) {
  const int pointCount = grid.count;
  for (bool impedance : {false, true}) {
    SCOPED_TRACE(name + (impedance ? ", impedance" : ", sound pressure"));
    const EvaluatedObjective dense = EvaluateObjective(d, grid, store, impedance, false);
    const EvaluatedObjective pattern = EvaluateObjective(d, grid, store, impedance, true);
    EXPECT_EQ(pattern.densePoints, 0);
    EXPECT_EQ(pattern.evaluation.singularPoints, dense.evaluation.singularPoints);
    EXPECT_EQ(std::memcmp(&pattern.evaluation.squares, &dense.evaluation.squares,
                          sizeof(float)),
              0);
    for (int k = 1; k <= pointCount; ++k) {
      EXPECT_EQ(std::memcmp(&pattern.residual[k], &dense.residual[k], sizeof(float)), 0)
          << "residual " << k;
      for (int j = 1; j <= d.variableCount; ++j) {
        const float a = pattern.jacobian(k, j), b = dense.jacobian(k, j);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "Jacobian " << k << ", " << j;
      }
    }
  }
}

TEST(PatternEvaluation, SampleAndWorstCaseEvaluateAsTheDenseSolves) {
  {
    ScriptedApp s;
    ASSERT_TRUE(LoadSample(s.app));
    ExpectSameEvaluations("sample", s.app.description, s.app.grid, s.app.store);
  }
  // Every component VARIABLE, five active observation points.
  ScriptedApp s;
  ASSERT_TRUE(LoadSystem(s.app, WorstCaseData(), 20.0f, 20000.0f, 100));
  SystemDescription& d = s.app.description;
  for (Component& c : d.components) c.variable = true;
  d.variableCount = static_cast<int16_t>(d.components.size());
  ASSERT_EQ(d.activePointCount, 5);
  ExpectSameEvaluations("worst case", d, s.app.grid, s.app.store);
}

TEST(PatternEvaluation, ThreeWayEvaluatesAsTheDenseSolves) {
  std::unique_ptr<TestSystem> system = ThreeWaySystem();
  ExpectSameEvaluations("three-way, two active points", system->description, system->grid,
                        *system->store);
  SetPoints(*system, {false, true, false});
  ExpectSameEvaluations("three-way, one active point", system->description, system->grid,
                        *system->store);
}

}  // namespace
}  // namespace zephon
