// Least squares within bounds, lower <= x <= upper, in double precision:
// a Levenberg-Marquardt method whose damping acts as a trust region
// (J. J. Moré, "The Levenberg-Marquardt algorithm: implementation and
// theory", Numerical Analysis, LNM 630, 1978), with Marquardt's scaling by
// the largest diagonal of JtJ met so far and the damping controlled by the
// gain ratio (H. B. Nielsen, "Damping parameter in Marquardt's method",
// IMM-REP-1999-05). The bounds are kept by projection: a variable at a bound
// whose gradient pushes it outwards is held, the damped step is solved for
// the others and the trial point is projected onto the box (the projected
// LM of C. Kanzow, N. Yamashita and M. Fukushima, J. Comput. Appl. Math.
// 172, 2004); the predicted reduction is that of the projected step, so the
// gain ratio judges the step that is actually taken.
//
// It stops when the problem says its goal is met, when an accepted step
// lowers the sum of squares by less than ftol of it, when the step is below
// xtol relative to x, when the projected gradient is below gtol (the tests
// scipy's least_squares makes, with the same meaning), at the trial limit,
// or when asked to.
#ifndef ZEPHON_OPTIMISER_BOUNDED_LEAST_SQUARES_H_
#define ZEPHON_OPTIMISER_BOUNDED_LEAST_SQUARES_H_

#include <functional>
#include <span>
#include <vector>

namespace zephon {

class BoundedProblem {
 public:
  virtual ~BoundedProblem() = default;
  int variables = 0;  // n
  int residuals = 0;  // m
  // residual[0..m) and jacobian (m x n, row after row) at x[0..n); false
  // when the point cannot be evaluated (the step is then rejected).
  virtual bool Evaluate(std::span<const double> x, std::span<double> residual,
                        std::span<double> jacobian) = 0;
  // Whether the point of the last successful Evaluate meets the goal.
  virtual bool GoalMet() const { return false; }
};

enum class BoundedStop { GoalMet, Converged, TrialLimit, Stopped, Unusable };

struct BoundedOptions {
  double ftol = 1.0E-8;
  double xtol = 1.0E-8;
  double gtol = 1.0E-8;
  int maxTrials = 1000;  // evaluations after the first
  // Called after each trial with the best and the trial's sum of squares;
  // true stops the run.
  std::function<bool(double best, double trial)> afterTrial;
};

struct BoundedResult {
  BoundedStop stop = BoundedStop::Converged;
  int evaluations = 0;  // the first included
  int trials = 0;
  double squares = 0.0;  // sum of squares at x
};

// Solves from x (moved into the box first) and leaves the best point in x.
BoundedResult SolveBounded(BoundedProblem& problem, std::span<const double> lower,
                           std::span<const double> upper, std::vector<double>& x,
                           const BoundedOptions& options);

}  // namespace zephon

#endif  // ZEPHON_OPTIMISER_BOUNDED_LEAST_SQUARES_H_
