#include "core/optimiser/optimiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <vector>

#include "core/optimiser/run_weights.h"

namespace zephon {
namespace {

using Vector = std::vector<double>;
using Rows = std::vector<Vector>;

// Residuals and Jacobian of a model in x (0-based vectors of doubles).
struct Model {
  int points;
  int variables;
  std::function<Vector(const Vector&)> residual;
  std::function<Rows(const Vector&)> jacobian;
};

// An objective over a Model that records what the core does with it; chosen
// evaluations (1 = the first) can be forced to report a given sum of squares.
class RecordingObjective : public Objective {
 public:
  RecordingObjective(Model model, Vector start)
      : model_(std::move(model)), x_(std::move(start)) {}

  float Evaluate(std::span<float> residual, DenseMatrix& jacobian) override {
    ++evaluations;
    const Vector r = model_.residual(x_);
    const Rows J = model_.jacobian(x_);
    double F = 0.0;
    for (int k = 0; k < model_.points; ++k) {
      residual[k + 1] = static_cast<float>(r[k]);
      F += r[k] * r[k];
      for (int j = 0; j < model_.variables; ++j)
        jacobian(k + 1, j + 1) = static_cast<float>(J[k][j]);
    }
    auto forced = forcedSquares.find(evaluations);
    if (forced != forcedSquares.end()) return forced->second;
    if (forceAllTrials && evaluations > 1) return *forceAllTrials;
    return static_cast<float>(F);
  }
  void SetVariables(std::span<float> x) override {
    for (int j = 0; j < model_.variables; ++j) x_[j] = x[j + 1];
    sets.push_back(x_);
  }
  void GetVariables(std::span<float> x) override {
    for (int j = 0; j < model_.variables; ++j) x[j + 1] = static_cast<float>(x_[j]);
  }

  const Vector& X() const { return x_; }

  std::map<int, float> forcedSquares;
  std::optional<float> forceAllTrials;
  int evaluations = 0;
  std::vector<Vector> sets;

 private:
  Model model_;
  Vector x_;
};

struct ProgressCall {
  float best, current, target;
  int iteration;
};

class RecordingProgress : public OptimiserProgress {
 public:
  void ShowProgress(float best, float current, float target, int iteration) override {
    calls.push_back({best, current, target, iteration});
  }
  bool StopRequested() override { return ++polls == stopAtPoll; }

  std::vector<ProgressCall> calls;
  int polls = 0;
  int stopAtPoll = -1;
};

// r = J x - y with a fixed J.
Model LinearModel(const Rows& J, const Vector& y) {
  const int n = static_cast<int>(J[0].size());
  return {static_cast<int>(J.size()), n,
          [J, y, n](const Vector& x) {
            Vector r(J.size());
            for (size_t k = 0; k < J.size(); ++k) {
              r[k] = -y[k];
              for (int j = 0; j < n; ++j) r[k] += J[k][j] * x[j];
            }
            return r;
          },
          [J](const Vector&) { return J; }};
}

// y = a exp(-b t) sampled at t = 0..5 from a = 2, b = 0.5; variables (a, b).
Model ExponentialFit() {
  return {6, 2,
          [](const Vector& x) {
            Vector r(6);
            for (int t = 0; t < 6; ++t)
              r[t] = x[0] * std::exp(-x[1] * t) - 2.0 * std::exp(-0.5 * t);
            return r;
          },
          [](const Vector& x) {
            Rows J(6, Vector(2));
            for (int t = 0; t < 6; ++t) {
              J[t][0] = std::exp(-x[1] * t);
              J[t][1] = -t * x[0] * std::exp(-x[1] * t);
            }
            return J;
          }};
}

// Rosenbrock's valley as least squares: r = (10 (x2 - x1^2), 1 - x1).
Model Rosenbrock() {
  return {2, 2,
          [](const Vector& x) {
            return Vector{10.0 * (x[1] - x[0] * x[0]), 1.0 - x[0]};
          },
          [](const Vector& x) {
            return Rows{{-20.0 * x[0], 10.0}, {-1.0, 0.0}};
          }};
}

OptimiseOptions Options(const Model& model, float target, int maxIterations = 32000) {
  return {model.variables, model.points, target, maxIterations};
}

TEST(OptimiserTest, FitsNonlinearProblems) {
  struct Case {
    const char* name;
    Model model;
    Vector start, solution;
  };
  const Case cases[] = {{"exponential", ExponentialFit(), {1.0, 0.1}, {2.0, 0.5}},
                        {"rosenbrock", Rosenbrock(), {-1.2, 1.0}, {1.0, 1.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingObjective objective(c.model, c.start);
    RecordingProgress progress;
    const OptimiseResult result = Optimise(objective, progress, Options(c.model, 1e-4f));
    EXPECT_EQ(result.stop, OptimiseStop::Converged);
    EXPECT_LE(std::sqrt(result.bestSquares), 1e-4f);
    EXPECT_NEAR(objective.X()[0], c.solution[0], 1e-3);
    EXPECT_NEAR(objective.X()[1], c.solution[1], 1e-3);
    EXPECT_EQ(result.evaluations, result.iterations + 1);
    // The display is drawn first, then shows the starting error twice.
    ASSERT_GE(progress.calls.size(), 2u);
    EXPECT_EQ(progress.calls[0].iteration, -1);
    EXPECT_EQ(progress.calls[0].best, 0.0f);
    EXPECT_EQ(progress.calls[0].current, 0.0f);
    EXPECT_EQ(progress.calls[1].iteration, 0);
    EXPECT_EQ(progress.calls[1].best, result.startSquares);
    EXPECT_EQ(progress.calls[1].current, result.startSquares);
    EXPECT_EQ(progress.calls.back().best, result.bestSquares);
    EXPECT_EQ(progress.calls.back().iteration, result.iterations);
  }
}

// After a rejected undamped step the damping is nu/2 times the critical
// value, and the next trial is the Marquardt step for that damping.
TEST(OptimiserTest, RejectedStepIsFollowedByTheDampedStep) {
  const Rows J = {{1.0, 2.0}, {0.5, -1.0}, {2.0, 0.3}, {-1.0, 1.5}};
  const Vector y = {1.0, 2.0, -0.5, 0.7};
  const Model model = LinearModel(J, y);
  RecordingObjective objective(model, {0.0, 0.0});
  const double F0 = std::inner_product(y.begin(), y.end(), y.begin(), 0.0);
  objective.forcedSquares[2] = static_cast<float>(F0 + 10.0);
  RecordingProgress progress;
  Optimise(objective, progress, Options(model, 0.0f, 2));
  ASSERT_EQ(objective.evaluations, 3);

  // Reference values in double from the closed forms.
  auto solve2 = [](double a, double b, double c, double d, double e, double f) {
    const double det = a * d - b * c;  // [[a b][c d]] x = (e, f)
    return Vector{(e * d - b * f) / det, (a * f - c * e) / det};
  };
  double A11 = 0, A12 = 0, A22 = 0, g1 = 0, g2 = 0;
  for (int k = 0; k < 4; ++k) {
    A11 += J[k][0] * J[k][0];
    A12 += J[k][0] * J[k][1];
    A22 += J[k][1] * J[k][1];
    g1 -= J[k][0] * y[k];  // r0 = -y
    g2 -= J[k][1] * y[k];
  }
  const Vector gaussNewton = solve2(A11, A12, A12, A22, -g1, -g2);
  double sMax = 0.0;
  for (int t = 0; t < 2; ++t) {  // columns of (JtJ)^-1 Jt
    const Vector col = solve2(A11, A12, A12, A22, J[t][0], J[t][1]);
    sMax = std::max(sMax, std::fabs(col[0]) + std::fabs(col[1]));
  }
  const double s2 = g1 * gaussNewton[0] + g2 * gaussNewton[1];
  const double nu = std::clamp(2.0 - 10.0 / s2, 2.0, 10.0);
  const double lambda = nu * 0.5 / (sMax * sMax);
  const Vector damped =
      solve2(A11 * (1 + lambda), A12, A12, A22 * (1 + lambda), -g1, -g2);

  ASSERT_GE(objective.sets.size(), 2u);
  EXPECT_NEAR(objective.sets[0][0], gaussNewton[0], 1e-5);
  EXPECT_NEAR(objective.sets[0][1], gaussNewton[1], 1e-5);
  EXPECT_NEAR(objective.sets[1][0], damped[0], 1e-5);
  EXPECT_NEAR(objective.sets[1][1], damped[1], 1e-5);
}

TEST(OptimiserTest, OneIterationMakesOneTrialAndEndsAtTheLimit) {
  const Model model = ExponentialFit();
  RecordingObjective objective(model, {1.0, 0.1});
  RecordingProgress progress;
  const OptimiseResult result = Optimise(objective, progress, Options(model, 1e-6f, 1));
  EXPECT_EQ(objective.evaluations, 2);
  EXPECT_EQ(result.iterations, 1);
  EXPECT_EQ(result.stop, OptimiseStop::IterationLimit);
  EXPECT_EQ(ClosingMessageFor(result.stop), ClosingMessage::IterationLimit);
  EXPECT_LT(result.bestSquares, result.startSquares);
}

TEST(OptimiserTest, TargetMetAtTheLimitIsConverged) {
  const Model model = LinearModel({{1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}, {1.0, 2.0, 3.0});
  RecordingObjective objective(model, {0.0, 0.0});
  RecordingProgress progress;
  const OptimiseResult result = Optimise(objective, progress, Options(model, 1e-3f, 1));
  EXPECT_EQ(result.iterations, 1);
  EXPECT_EQ(result.stop, OptimiseStop::Converged);
}

TEST(OptimiserTest, StopRequestLeavesTheBestValues) {
  // Polls: 1 after the first linearisation, 2 before the first trial
  // evaluation, 3 after the progress update of the accepted first step.
  struct Case {
    int poll;
    int evaluations;
    bool movedFromStart;
  };
  for (const Case c : {Case{1, 1, false}, Case{2, 1, false}, Case{3, 2, true}}) {
    SCOPED_TRACE(c.poll);
    const Model model = ExponentialFit();
    RecordingObjective objective(model, {1.0, 0.1});
    RecordingProgress progress;
    progress.stopAtPoll = c.poll;
    const OptimiseResult result = Optimise(objective, progress, Options(model, 1e-6f));
    EXPECT_EQ(result.stop, OptimiseStop::Aborted);
    EXPECT_EQ(ClosingMessageFor(result.stop), ClosingMessage::None);
    EXPECT_EQ(objective.evaluations, c.evaluations);
    ASSERT_FALSE(objective.sets.empty());
    EXPECT_EQ(objective.sets.back() != Vector({1.0, double{0.1f}}), c.movedFromStart);
    EXPECT_EQ(progress.calls.back().best, result.bestSquares);
    if (c.movedFromStart) {
      EXPECT_LT(result.bestSquares, result.startSquares);
    }
  }
}

// A rejected step looks for Esc before its progress update: stopping there
// shows only the closing update and leaves the start values.
TEST(OptimiserTest, StopRequestAfterARejectedStepComesBeforeItsUpdate) {
  const Model model = ExponentialFit();
  RecordingObjective objective(model, {1.0, 0.1});
  objective.forcedSquares[2] = 1.0e6f;
  RecordingProgress progress;
  progress.stopAtPoll = 3;  // after the linearisation, before the trial, this one
  const OptimiseResult result = Optimise(objective, progress, Options(model, 1e-6f));
  EXPECT_EQ(result.stop, OptimiseStop::Aborted);
  EXPECT_EQ(result.iterations, 1);
  EXPECT_EQ(objective.evaluations, 2);
  ASSERT_EQ(progress.calls.size(), 3u);  // drawing, start, closing update
  EXPECT_EQ(progress.calls[2].iteration, 1);
  EXPECT_EQ(progress.calls[2].best, result.startSquares);
  EXPECT_EQ(progress.calls[2].current, 1.0e6f);
  EXPECT_EQ(objective.sets.back(), Vector({1.0, double{0.1f}}));
}

// Every trial worse than the start: the damping grows until the critical
// value no longer changes it, and the run stops with the start values,
// reporting convergence. A trial that cannot be evaluated counts as worse.
TEST(OptimiserTest, DampingStallsWhenEveryTrialFails) {
  for (float forced : {10.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(), kUnusableSquares}) {
    SCOPED_TRACE(forced);
    const Model model = ExponentialFit();
    RecordingObjective objective(model, {1.0, 0.1});
    objective.forceAllTrials = forced;
    RecordingProgress progress;
    const OptimiseResult result = Optimise(objective, progress, Options(model, 1e-6f));
    EXPECT_EQ(result.stop, OptimiseStop::Stalled);
    EXPECT_EQ(ClosingMessageFor(result.stop), ClosingMessage::Converged);
    EXPECT_GT(result.iterations, 5);
    EXPECT_LT(result.iterations, 100);
    EXPECT_EQ(result.bestSquares, result.startSquares);
    EXPECT_EQ(objective.sets.back(), Vector({1.0, double{0.1f}}));
  }
}

TEST(OptimiserTest, StartWithinTargetStillTriesOneStep) {
  const Model model = ExponentialFit();
  RecordingObjective objective(model, {2.0, 0.5});
  RecordingProgress progress;
  const OptimiseResult result = Optimise(objective, progress, Options(model, 0.1f));
  EXPECT_EQ(result.iterations, 1);
  EXPECT_EQ(result.stop, OptimiseStop::Converged);
  EXPECT_NEAR(objective.X()[0], 2.0, 1e-5);
  EXPECT_NEAR(objective.X()[1], 0.5, 1e-5);
}

// A variable that changes no residual leaves a zero column in every trial's
// augmented matrix: the run counts those trials and goes on, fitting the
// variables that matter. With full column rank no trial is counted.
TEST(OptimiserTest, ZeroColumnsAreReportedAndTheRunGoesOn) {
  struct Case {
    const char* name;
    Rows J;
    bool zeroColumn;
  };
  const Case cases[] = {
      {"second variable idle", {{1.0, 0.0}, {2.0, 0.0}, {1.0, 0.0}}, true},
      {"full rank", {{1.0, 0.0}, {2.0, 1.0}, {1.0, 0.0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Model model = LinearModel(c.J, {1.0, 2.0, 1.0});
    RecordingObjective objective(model, {0.0, 0.5});
    RecordingProgress progress;
    const OptimiseResult result = Optimise(objective, progress, Options(model, 1e-4f));
    EXPECT_EQ(result.stop, OptimiseStop::Converged);
    EXPECT_NEAR(objective.X()[0], 1.0, 1e-5);
    if (c.zeroColumn) {
      EXPECT_EQ(result.zeroColumnTrials, result.iterations);
      EXPECT_GE(result.zeroColumnTrials, 1);
    } else {
      EXPECT_EQ(result.zeroColumnTrials, 0);
    }
  }
}

TEST(RunWeightsTest, FrequencyWeightsAreRootsOfTheSharesAndLeaveTheStoredOnes) {
  struct Case {
    std::vector<float> weighting;  // slot 0 unused
    std::vector<float> expected;
  };
  const Case cases[] = {
      {{0.0f, 1.0f, 3.0f, 0.0f, 4.0f, 2.0f, 0.0f},  // sum 10
       {0.0f, std::sqrt(0.1f), std::sqrt(0.3f), 0.0f, std::sqrt(0.4f), std::sqrt(0.2f),
        0.0f}},
      {{7.0f, 2.0f, 2.0f, 2.0f, 2.0f}, {0.0f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},  // nothing to share
  };
  for (const Case& c : cases) {
    const int nf = static_cast<int>(c.weighting.size()) - 1;
    const std::vector<float> before = c.weighting;
    const std::vector<float> w = NormalisedFrequencyWeights(c.weighting, nf);
    ASSERT_EQ(w.size(), c.expected.size());
    double squares = 0.0;
    for (int k = 1; k <= nf; ++k) {
      EXPECT_FLOAT_EQ(w[k], c.expected[k]) << k;
      squares += double{w[k]} * w[k];
    }
    if (c.expected[1] > 0.0f) {
      EXPECT_NEAR(squares, 1.0, 1e-6);
    }
    EXPECT_EQ(c.weighting, before);
  }
}

TEST(RunWeightsTest, ListeningPointsAreWeightedByTheRootOfTheirWeightAsRead) {
  SystemDescription d;
  d.observationPoints.resize(3);
  d.Point(1) = {.weight = 9.0f, .active = true};
  d.Point(2) = {.weight = 4.0f, .active = false};
  d.Point(3) = {.weight = 0.25f, .active = true};
  const std::vector<float> weighting = {0.0f, 1.0f};
  const RunWeights weights = WeightsForRun(d, weighting, 1);
  EXPECT_EQ(weights.point[1], 3.0f);
  EXPECT_EQ(weights.point[2], 0.0f);
  EXPECT_EQ(weights.point[3], 0.5f);
  EXPECT_EQ(d.Point(1).weight, 9.0f);
}

}  // namespace
}  // namespace zephon
