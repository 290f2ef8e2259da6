// The optimiser core: damped Gauss-Newton (Levenberg-Marquardt) with
// Marquardt's scaling by the diagonal of JtJ and a Fletcher-type control of
// the damping factor (R. Fletcher, "A modified Marquardt subroutine for
// non-linear least squares", 1971). Each damped step is the least-squares
// solution of the augmented system
//
//   [ J0                      ]         [ -r0 ]
//   [ sqrt(lambda diag(JtJ))  ] delta = [  0  ]
//
// by Householder QR, that is delta = -(JtJ + lambda diag(JtJ))^-1 Jt r0.
//
// The core knows nothing of circuits or of the console: an Objective supplies
// residuals, Jacobian and variables, an OptimiserProgress shows the progress
// and tells whether the user asked to stop.
//
// Sums of squares and the target are in the objective's units (dB for both
// of the system's objectives); the target bounds the root of the weighted sum
// of squares.
#ifndef ZEPHON_OPTIMISER_OPTIMISER_H_
#define ZEPHON_OPTIMISER_OPTIMISER_H_

#include <span>

#include "core/optimiser/dense_matrix.h"

namespace zephon {

// An evaluation that cannot be carried out (a singular network at a trial
// point) reports this sum of squares, large enough that the step is rejected.
inline constexpr float kUnusableSquares = 1.0E30f;

class Objective {
 public:
  virtual ~Objective() = default;
  // Fills residual[1..Nf] and jacobian (Nf x n, row k = point k, column j =
  // variable j) for the variables last set; returns the sum of the squared
  // residuals (kUnusableSquares when the point cannot be evaluated).
  virtual float Evaluate(std::span<float> residual, DenseMatrix& jacobian) = 0;
  // The same at a trial point, whose Jacobian is of use only when the sum of
  // squares comes out below jacobianBound (the best so far): an objective
  // may leave rows of it zero from where its running sum shows that the sum
  // will not. Residuals and sum are those Evaluate gives.
  virtual float EvaluateTrial(std::span<float> residual, DenseMatrix& jacobian,
                              float /*jacobianBound*/) {
    return Evaluate(residual, jacobian);
  }
  // Clamps x[1..n] in place to the variables' bounds and writes them into
  // the model.
  virtual void SetVariables(std::span<float> x) = 0;
  // Reads the model's current variables into x[1..n].
  virtual void GetVariables(std::span<float> x) = 0;
};

class OptimiserProgress {
 public:
  virtual ~OptimiserProgress() = default;
  // Shows sqrt(bestSquares), sqrt(currentSquares), target and the iteration;
  // iteration -1 asks for the display to be drawn first.
  virtual void ShowProgress(float bestSquares, float currentSquares, float target,
                            int iteration) = 0;
  // Brings any clock or status display up to date.
  virtual void RefreshStatus() {}
  // Empties the keyboard buffer and tells whether Esc was in it.
  virtual bool StopRequested() { return false; }
};

// Progress that goes nowhere and never asks to stop: batch runs and benchmarks.
class SilentOptimiserProgress : public OptimiserProgress {
 public:
  void ShowProgress(float, float, float, int) override {}
};

enum class OptimiseStop {
  Converged,       // the root of the best sum of squares is within the target
  IterationLimit,  // maxIterations trials made, target not met
  Stalled,         // the damping grew until the critical value no longer counts
  Aborted,         // the user stopped the run
};

struct OptimiseOptions {
  int variableCount = 0;  // n, 1..60
  int pointCount = 0;     // Nf, 2..2001 (kMaxGridPoints) and >= n
  float target = 0.0f;    // allowed root of the weighted sum of squares
  int maxIterations = 32000;
};

struct OptimiseResult {
  OptimiseStop stop = OptimiseStop::Converged;
  int iterations = 0;         // trial steps made
  int evaluations = 0;        // calls of Evaluate, the initial one included
  float startSquares = 0.0f;  // sum of squares at the starting point
  float bestSquares = 0.0f;   // at the values left in the model
  float lastSquares = 0.0f;   // of the last evaluation
  // Trials whose augmented matrix had a column of zeros, solved on with a
  // small factor in its place: some variable changed no residual.
  int zeroColumnTrials = 0;
};

// The closing message a run calls for: the iteration-limit message when the
// limit ended it with the target not met, none after a stop by the user, and
// the converged message otherwise (a stalled run included).
enum class ClosingMessage { None, Converged, IterationLimit };
ClosingMessage ClosingMessageFor(OptimiseStop stop);

// Runs the optimisation from the model's current variables and leaves the
// best variables found in the model at every stop.
OptimiseResult Optimise(Objective& objective, OptimiserProgress& progress,
                        const OptimiseOptions& options);

}  // namespace zephon

#endif  // ZEPHON_OPTIMISER_OPTIMISER_H_
