/*
 * Turns a set of component values into the residuals, Jacobian and summary facts the bounded
 * solver works from. The constructor fixes the problem's shape: the fit rows, the box, the floor
 * levels and the buffer sizes. An evaluation then writes values into the shared description, runs
 * the circuit objectives on it and refills the state from what they return. GoalMet therefore
 * speaks of the last evaluation, and the description keeps the last values written.
 */
#include "core/optimiser/constrained_problem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/optimiser/constrained_optimiser.h"

namespace zephon {

// The description and grid are held by reference and must outlive the problem. Which components
// are variable must not change afterwards, since the ranges and Jacobian columns are matched to
// them by position.
ConstrainedProblem::ConstrainedProblem(SystemDescription& description,
                                       const FrequencyGrid& grid,
                                       const ResponseStore& store,
                                       std::span<const float> weighting, bool impedance,
                                       float target, const DirectionalForms* curve)
    : description_(description),
      grid_(grid),
      solver_(std::make_unique_for_overwrite<CircuitSolver>()),
      context_{description, grid, store, *solver_, {}},
      impedance_(impedance),
      curve_(curve),
      targetSquares_(static_cast<double>(target) * target) {
  PrepareNetworkPattern(*solver_, description);
  const Constraints& constraints = description.constraints;
  // Points outside the band keep weight 0; element 0 is unused because grid points count from 1.
  std::vector<float> bandWeighting(grid.count + 1, 0.0f);
  for (int k = 1; k <= grid.count; ++k) {
    if (!constraints.InBand(grid.frequency[k])) continue;
    fitRows_.push_back(k);
    if (!impedance) bandWeighting[k] = weighting[k];
  }
  if (impedance) {
    impedanceWeight_.assign(grid.count + 1, 0.0f);
    // The squared weights add up to 1: 25 points in the band get 0.2 each. The max avoids a
    // division by zero when the band holds no grid point.
    const auto weight =
        static_cast<float>(std::sqrt(1.0 / std::max<size_t>(fitRows_.size(), 1)));
    for (int k : fitRows_) impedanceWeight_[k] = weight;
  } else {
    context_.weights = WeightsForRun(description, bandWeighting, grid.count);
  }
  for (int i = 1; i <= static_cast<int>(description.components.size()); ++i) {
    if (!description.components[i - 1].variable) continue;
    const ValueRange range = RangeOf(description, i);
    ranges_.push_back(range);
    lower_.push_back(std::log(static_cast<double>(range.low)));
    upper_.push_back(std::log(static_cast<double>(range.high)));
  }
  variables = static_cast<int>(ranges_.size());
  floorGiven_ = constraints.minimumImpedance > 0.0f;
  // Admittance level rises as impedance falls: 4 ohms gives about -12.041 dB, and the penalty
  // starts at -12.046. With no minimum given the logarithm is infinite, so both levels may be used
  // only behind floorGiven_.
  zminLevel_ = -20.0 * std::log10(static_cast<double>(constraints.minimumImpedance));
  floorLevel_ = zminLevel_ - kFloorMargin;
  residuals = FitRows() + (floorGiven_ ? grid.count : 0);
  fit_.assign(grid.count + 1, 0.0f);
  level_.assign(grid.count + 1, 0.0f);
  fitJacobian_.Resize(grid.count, variables);
  levelJacobian_.Resize(grid.count, variables);
}

std::vector<double> ConstrainedProblem::Current() const {
  std::vector<double> x;
  for (const Component& c : description_.components) {
    // Not clamped: a value outside its range gives a point outside the box.
    if (c.variable) x.push_back(std::log(static_cast<double>(c.value)));
  }
  return x;
}

void ConstrainedProblem::SetValues(std::span<const double> x) {
  int j = 0;
  for (Component& c : description_.components) {
    if (!c.variable) continue;
    const ValueRange& range = ranges_[j];
    // At a bound the value is the range's own, so that it reads back inside.
    c.value = x[j] <= lower_[j]   ? range.low
              : x[j] >= upper_[j] ? range.high
                                  : std::clamp(static_cast<float>(std::exp(x[j])),
                                               range.low, range.high);
    ++j;
  }
  FollowCoilResistances(description_);
}

bool ConstrainedProblem::Evaluate(std::span<const double> x, std::span<double> residual,
                                  std::span<double> jacobian) {
  SetValues(x);
  return EvaluateHere(residual, jacobian);
}

// The residuals and Jacobian are scratch here; the caller reads the outcome from the state, which
// the penalty factor does not affect.
bool ConstrainedProblem::EvaluateValues(std::span<const double> values) {
  int j = 0;
  for (Component& c : description_.components) {
    if (c.variable) c.value = static_cast<float>(values[j++]);
  }
  FollowCoilResistances(description_);
  std::vector<double> r(residuals);
  std::vector<double> jacobian(static_cast<size_t>(residuals) * variables);
  return EvaluateHere(r, jacobian);
}

bool ConstrainedProblem::EvaluateHere(std::span<double> residual,
                                      std::span<double> jacobian) {
  const int n = variables;
  const Evaluation fit =
      impedance_ ? EvaluateImpedance(context_, impedanceWeight_, fit_, fitJacobian_)
      : curve_ != nullptr
          ? EvaluateDirectionalCurve(context_, *curve_, fit_, fitJacobian_)
          : EvaluateSpl(context_, fit_, fitJacobian_);
  // After a false return here or at the admittance levels, state_ does not describe the current
  // values and must not be read.
  if (fit.singularPoints > 0) return false;
  state_ = {};
  int row = 0;
  for (int k : fitRows_) {
    residual[row] = fit_[k];
    state_.fitSquares += static_cast<double>(fit_[k]) * fit_[k];
    // Objective columns count from 1, the solver's row-major block from 0: with 3 variables, row 2
    // starts at element 6.
    for (int j = 1; j <= n; ++j) jacobian[row * n + j - 1] = fitJacobian_(k, j);
    ++row;
  }
  // Every grid point's impedance, for the facts even without a floor.
  const float above = floorGiven_ ? static_cast<float>(floorLevel_)
                                  : std::numeric_limits<float>::infinity();
  if (EvaluateAdmittanceLevels(context_, level_, levelJacobian_, above).singularPoints > 0)
    return false;
  float highest = -std::numeric_limits<float>::infinity();
  for (int k = 1; k <= grid_.count; ++k) {
    // The highest admittance marks the lowest impedance; on a tie the earlier grid point stays.
    if (level_[k] > highest) {
      highest = level_[k];
      state_.lowestFrequency = grid_.frequency[k];
    }
    if (!floorGiven_) continue;
    const double excess = level_[k] - floorLevel_;
    const bool active = excess > 0.0;
    // Inactive points still write zeros, so the row count stays fixed and nothing old remains in
    // the buffers.
    residual[row] = active ? mu_ * excess : 0.0;
    for (int j = 1; j <= n; ++j)
      jacobian[row * n + j - 1] = active ? mu_ * levelJacobian_(k, j) : 0.0;
    ++row;
  }
  state_.lowestImpedance = static_cast<float>(std::pow(10.0, -highest / 20.0));
  // Measured from the minimum itself, not the margin: for 4 ohms, a level of -12.043 dB is
  // penalised yet feasible.
  state_.violation = floorGiven_ ? highest - zminLevel_ : 0.0;
  return std::isfinite(state_.fitSquares);
}

bool ConstrainedProblem::GoalMet() const {
  return state_.Feasible() && state_.fitSquares <= targetSquares_;
}

}  // namespace zephon
