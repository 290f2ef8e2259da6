// Trial evaluations, whose Jacobian is of use only when they beat the best
// sum of squares: the optimiser tells the objective that sum, and a circuit
// objective gives the same residuals, sum and Jacobian rows as a full
// evaluation up to the point where its running sum is no longer below it,
// and zero rows from there on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/optimiser/circuit_objectives.h"
#include "core/optimiser/optimiser.h"
#include "core/optimiser/run_weights.h"
#include "support/design_access.h"
#include "support/objective_evaluation.h"
#include "support/sample_system.h"
#include "support/scripted_app.h"
#include "support/three_way_network.h"

namespace zephon {
namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The first point at which the running sum of squares, as a single, is no
// longer below the bound; pointCount + 1 when there is none.
int FirstPointAtBound(const std::vector<float>& residual, int pointCount, float bound) {
  double squares = 0.0;
  for (int k = 1; k <= pointCount; ++k) {
    squares += static_cast<double>(residual[k]) * residual[k];
    if (!(static_cast<float>(squares) < bound)) return k;
  }
  return pointCount + 1;
}

void ExpectBoundedEvaluations(const std::string& name, SystemDescription& d,
                              const FrequencyGrid& grid, const ResponseStore& store) {
  const int pointCount = grid.count;
  const float infinity = std::numeric_limits<float>::infinity();
  for (bool impedance : {false, true}) {
    const EvaluatedObjective full =
        EvaluateObjective(d, grid, store, impedance, true, infinity, 7.0f);
    ASSERT_GT(full.evaluation.squares, 0.0f);
    // A bound reached half-way, one reached by the last point, one never
    // reached.
    double half = 0.0;
    for (int k = 1; k <= pointCount / 2; ++k)
      half += static_cast<double>(full.residual[k]) * full.residual[k];
    const float bounds[] = {static_cast<float>(half), full.evaluation.squares,
                            std::nextafter(full.evaluation.squares, infinity)};
    for (float bound : bounds) {
      SCOPED_TRACE(name + (impedance ? ", impedance" : ", sound pressure") + ", bound " +
                   std::to_string(bound));
      const EvaluatedObjective bounded =
          EvaluateObjective(d, grid, store, impedance, true, bound, 7.0f);
      EXPECT_TRUE(SameBits(bounded.evaluation.squares, full.evaluation.squares));
      EXPECT_EQ(bounded.evaluation.singularPoints, full.evaluation.singularPoints);
      const int first = FirstPointAtBound(full.residual, pointCount, bound);
      for (int k = 1; k <= pointCount; ++k) {
        EXPECT_TRUE(SameBits(bounded.residual[k], full.residual[k])) << "residual " << k;
        for (int j = 1; j <= d.variableCount; ++j) {
          const float expected = k < first ? full.jacobian(k, j) : 0.0f;
          EXPECT_TRUE(SameBits(bounded.jacobian(k, j), expected))
              << "Jacobian " << k << ", " << j;
        }
      }
    }
  }
}

TEST(TrialEvaluation, BoundedEvaluationsKeepTheRowsBeforeTheBound) {
  {
    ScriptedApp s;
    ASSERT_TRUE(LoadSample(s.app));
    ExpectBoundedEvaluations("sample", DescriptionOf(s.app), GridOf(s.app),
                             StoreOf(s.app));
  }
  std::unique_ptr<TestSystem> system = ThreeWaySystem();
  ExpectBoundedEvaluations("three-way, two active points", system->description,
                           system->grid, *system->store);
}

// Residuals x - 1 and x + 1 of one variable from x = 3: the first trial
// reaches the minimum, the later ones are rejected until the run stops.
class LineObjective : public Objective {
 public:
  float Evaluate(std::span<float> residual, DenseMatrix& jacobian) override {
    residual[1] = x_ - 1.0f;
    residual[2] = x_ + 1.0f;
    jacobian(1, 1) = jacobian(2, 1) = 1.0f;
    const float squares = residual[1] * residual[1] + residual[2] * residual[2];
    returned.push_back(squares);
    return squares;
  }
  float EvaluateTrial(std::span<float> residual, DenseMatrix& jacobian,
                      float jacobianBound) override {
    bounds.push_back(jacobianBound);
    trialOf.push_back(static_cast<int>(returned.size()));
    return Evaluate(residual, jacobian);
  }
  void SetVariables(std::span<float> x) override { x_ = x[1]; }
  void GetVariables(std::span<float> x) override { x[1] = x_; }

  std::vector<float> returned;  // every evaluation's sum, the first included
  std::vector<float> bounds;    // each trial's bound
  std::vector<int> trialOf;     // evaluations made before each trial

 private:
  float x_ = 3.0f;
};

TEST(TrialEvaluation, EachTrialIsToldTheBestSumSoFar) {
  LineObjective objective;
  SilentOptimiserProgress progress;
  const OptimiseResult result = Optimise(objective, progress, {1, 2, 0.0f, 4});
  ASSERT_GE(objective.bounds.size(), 2u);
  EXPECT_EQ(result.evaluations, static_cast<int>(objective.bounds.size()) + 1);
  for (size_t t = 0; t < objective.bounds.size(); ++t) {
    const auto before = objective.returned.begin() + objective.trialOf[t];
    EXPECT_EQ(objective.bounds[t], *std::min_element(objective.returned.begin(), before))
        << "trial " << t + 1;
  }
}

}  // namespace
}  // namespace zephon
