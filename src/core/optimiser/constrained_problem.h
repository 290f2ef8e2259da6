// The residuals of a constrained run as the bounded solver sees them, in
// double precision: first the fit's residuals at the grid points inside
// BAND (the sound-pressure, directional-curve or impedance objective of
// circuit_objectives.h,
// its weights normalised over the band), then, with a floor, one penalty
// residual per grid point (constrained_optimiser.h says which and why).
// The variables are ln(value / 1 ohm, farad or henry) of the VARIABLE
// components in table order; the Jacobian is the objectives' exact adjoint
// one (with respect to the logarithm, whatever the unit).
#ifndef ZEPHON_OPTIMISER_CONSTRAINED_PROBLEM_H_
#define ZEPHON_OPTIMISER_CONSTRAINED_PROBLEM_H_

#include <memory>
#include <span>
#include <vector>

#include "core/circuit/network_solver.h"
#include "core/optimiser/bounded_least_squares.h"
#include "core/optimiser/circuit_objectives.h"

namespace zephon {

// What one evaluation found besides the residuals.
struct ConstrainedState {
  double fitSquares = 0.0;   // sum of the squared fit residuals
  double violation = 0.0;    // dB the input impedance falls below ZMIN at worst
  float lowestImpedance = 0.0f;  // ohms over the whole grid
  float lowestFrequency = 0.0f;  // Hz
  bool Feasible() const { return violation <= 0.0; }
};

class ConstrainedProblem : public BoundedProblem {
 public:
  ConstrainedProblem(SystemDescription& description, const FrequencyGrid& grid,
                     const ResponseStore& store, std::span<const float> weighting,
                     bool impedance, float target, const DirectionalForms* curve = nullptr);

  // The box of the variables: the logarithms of the ranges.
  const std::vector<double>& Lower() const { return lower_; }
  const std::vector<double>& Upper() const { return upper_; }
  // The logarithms of the description's values now.
  std::vector<double> Current() const;
  // Writes exp(x), kept inside the ranges, into the VARIABLE components.
  void SetValues(std::span<const double> x);
  // Evaluates the VARIABLE components at values (one per variable, as they
  // are, not kept inside the ranges) and leaves them there; false when the
  // network cannot be solved. State() tells the rest.
  bool EvaluateValues(std::span<const double> values);

  void SetPenalty(double mu) { mu_ = mu; }
  bool HasFloor() const { return floorGiven_; }
  int FitRows() const { return static_cast<int>(fitRows_.size()); }

  bool Evaluate(std::span<const double> x, std::span<double> residual,
                std::span<double> jacobian) override;
  bool GoalMet() const override;
  const std::vector<ValueRange>& Ranges() const { return ranges_; }
  const ConstrainedState& State() const { return state_; }

 private:
  // Evaluates the values now in the description.
  bool EvaluateHere(std::span<double> residual, std::span<double> jacobian);

  SystemDescription& description_;
  const FrequencyGrid& grid_;
  std::unique_ptr<CircuitSolver> solver_;
  ObjectiveContext context_;
  bool impedance_;
  const DirectionalForms* curve_;  // a sound-pressure fit on this curve, or null
  double targetSquares_;
  std::vector<int> fitRows_;  // grid points inside BAND
  std::vector<float> impedanceWeight_;
  std::vector<ValueRange> ranges_;
  std::vector<double> lower_, upper_;
  bool floorGiven_ = false;
  double floorLevel_ = 0.0;  // admittance level the penalty aims below (dB)
  double zminLevel_ = 0.0;   // admittance level of ZMIN itself (dB)
  double mu_ = 1.0;
  std::vector<float> fit_, level_;
  DenseMatrix fitJacobian_, levelJacobian_;
  ConstrainedState state_;
};

}  // namespace zephon

#endif  // ZEPHON_OPTIMISER_CONSTRAINED_PROBLEM_H_
