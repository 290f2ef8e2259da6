#include "core/optimiser/optimiser.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "core/base/complex_arithmetic.h"
#include "core/optimiser/householder_qr.h"

namespace zephon {

namespace {

// The storage of one run, taken at its start and released at its end.
struct RunStorage {
  RunStorage(int n, int nf)
      : J(nf, n),
        J0(nf, n),
        A(n, n),
        r(nf + 1),
        r0(nf + 1),
        X(n + 1),
        Xbest(n + 1),
        g(n + 1),
        delta(n + 1) {
    qr.Resize(nf + n, n);
  }
  DenseMatrix J, J0, A;
  QrSystem qr;
  std::vector<float> r, r0, X, Xbest, g, delta;
};

// One run of the method: the variables, the linear model at the best point,
// the damping and the counts. The loop in Run shows the method; each step
// below holds its arithmetic.
class DampedLeastSquares {
 public:
  DampedLeastSquares(Objective& objective, OptimiserProgress& progress,
                     const OptimiseOptions& options)
      : objective_(objective),
        progress_(progress),
        n_(options.variableCount),
        nf_(options.pointCount),
        target_(options.target),
        maxIterations_(options.maxIterations),
        s_(n_, nf_) {}

  // Evaluates the model's current variables, which become the best point.
  void Start() {
    F_ = Evaluate();
    objective_.GetVariables(s_.X);
    Fbest_ = F_;
    result_.startSquares = F_;
    s_.Xbest = s_.X;
    ShowProgress();
  }

  // Linearise at the best point, then trial steps from it until one is
  // accepted (linearise again) or a stop is reached. Esc is looked for after
  // each linearisation, before each trial evaluation, after the progress
  // update of an accepted step and before that of a rejected one.
  OptimiseStop Run() {
    for (;;) {
      Linearise();
      if (progress_.StopRequested()) return OptimiseStop::Aborted;
      for (;;) {
        ComputeStep();
        if (progress_.StopRequested()) return OptimiseStop::Aborted;
        EvaluateTrial();
        UpdateDamping(StepRatio());
        ++iteration_;
        if (IsStepSuccessful()) {
          HandleSuccessfulStep();
          if (TargetMet()) return OptimiseStop::Converged;
          ShowProgress();
          if (progress_.StopRequested()) return OptimiseStop::Aborted;
          if (IterationLimitReached()) return OptimiseStop::IterationLimit;
          break;
        }
        if (TargetMet()) return OptimiseStop::Converged;
        if (IterationLimitReached()) return OptimiseStop::IterationLimit;
        if (DampingStalled()) return OptimiseStop::Stalled;
        if (progress_.StopRequested()) return OptimiseStop::Aborted;
        ShowProgress();
      }
    }
  }

  // Shows the last state and leaves the best variables in the model.
  OptimiseResult Finish(OptimiseStop stop) {
    ShowProgress();
    s_.X = s_.Xbest;
    objective_.SetVariables(s_.X);
    result_.stop = stop;
    result_.iterations = iteration_;
    result_.bestSquares = Fbest_;
    return result_;
  }

 private:
  float Evaluate() { return Counted(objective_.Evaluate(s_.r, s_.J)); }

  float Counted(float squares) {
    ++result_.evaluations;
    result_.lastSquares = std::isfinite(squares) ? squares : kUnusableSquares;
    return result_.lastSquares;
  }

  void ShowProgress() { progress_.ShowProgress(Fbest_, F_, target_, iteration_); }

  // A = JtJ, g = Jt r, r0 = r, J0 = J: the linear model at the best point.
  // Rejected steps reuse it; only the damping changes between them.
  void Linearise() {
    for (int i = 1; i <= n_; ++i) {
      for (int j = i; j <= n_; ++j) {
        double sum = 0.0;
        for (int k = 1; k <= nf_; ++k)
          sum += static_cast<double>(s_.J(k, i)) * s_.J(k, j);
        s_.A(i, j) = static_cast<float>(sum);
        s_.A(j, i) = s_.A(i, j);
      }
      double sum = 0.0;
      for (int k = 1; k <= nf_; ++k) sum += static_cast<double>(s_.J(k, i)) * s_.r[k];
      s_.g[i] = static_cast<float>(sum);
    }
    s_.r0 = s_.r;
    s_.J0 = s_.J;
  }

  // delta = the least-squares solution of
  // [J0; sqrt(lambda diag A)] delta = [-r0; 0], and X = Xbest + delta.
  void ComputeStep() {
    QrSystem& qr = s_.qr;
    const int m = nf_ + n_;
    for (int k = 1; k <= nf_; ++k) {
      for (int j = 1; j <= n_; ++j) qr.B(k, j) = s_.J0(k, j);
      qr.b[k] = -s_.r0[k];
    }
    for (int i = nf_ + 1; i <= m; ++i) {
      for (int j = 1; j <= n_; ++j) qr.B(i, j) = 0.0f;
      qr.b[i] = 0.0f;
    }
    for (int j = 1; j <= n_; ++j) {
      qr.B(nf_ + j, j) =
          static_cast<float>(std::sqrt(static_cast<double>(lambda_) * s_.A(j, j)));
    }
    // A zero column is a variable that changes no residual at the best point
    // (or one exactly dependent on others). The solve goes on with the small
    // factor in its place; the step along that variable is then whatever the
    // transformed right-hand side leaves, and the objective's clamp bounds it.
    if (!QrFactor(qr).FullRank()) ++result_.zeroColumnTrials;
    QrSolve(qr);
    for (int j = 1; j <= n_; ++j) s_.delta[j] = qr.b[j];
    for (int j = 1; j <= n_; ++j) s_.X[j] = s_.Xbest[j] + s_.delta[j];
  }

  // The trial variables are clamped into the model and evaluated there. Only
  // a trial that becomes the best point is linearised: the Jacobian is of
  // no use unless its sum of squares comes out below the best one.
  void EvaluateTrial() {
    objective_.SetVariables(s_.X);
    F_ = Counted(objective_.EvaluateTrial(s_.r, s_.J, Fbest_));
  }

  // R = actual / predicted change of the sum of squares. The linear model
  // predicts 2 s2 + s1 for the (unclamped) step, s2 = g.delta and
  // s1 = delta.(A delta), each summed wide and kept as a single like the
  // run's other scalars. A zero prediction gives R = sign(actual).
  float StepRatio() {
    double gDelta = 0.0, deltaAdelta = 0.0;
    for (int i = 1; i <= n_; ++i) {
      gDelta += static_cast<double>(s_.g[i]) * s_.delta[i];
      double row = 0.0;
      for (int j = 1; j <= n_; ++j) row += static_cast<double>(s_.A(i, j)) * s_.delta[j];
      deltaAdelta += s_.delta[i] * row;
    }
    s2_ = static_cast<float>(gDelta);
    const float s1 = static_cast<float>(deltaAdelta);
    const float predicted = static_cast<float>(2.0 * s2_ + s1);
    const double change = ActualChange();
    return predicted == 0.0f ? SignOf(static_cast<float>(change))
                             : static_cast<float>(change / predicted);
  }

  double ActualChange() const { return static_cast<double>(F_) - Fbest_; }

  // Fletcher's control: poor agreement (R <= 0.01) raises lambda by nu in
  // [2, 10], larger the worse the step did against its first-order
  // prediction, starting from the critical value when lambda was 0; good
  // agreement (R >= 0.1) halves it, to 0 once below the critical value; in
  // between it stays.
  void UpdateDamping(float ratio) {
    if (ratio <= 0.01f) {
      const double change = ActualChange();
      float nu = s2_ != 0.0f ? static_cast<float>(2.0 - change / s2_) : 2.0f;
      if (!(nu >= 2.0f)) nu = 2.0f;
      if (nu > 10.0f) nu = 10.0f;
      if (lambda_ == 0.0f) {
        lambdaC_ = CriticalDamping();
        lambda_ = lambdaC_;
        nu *= 0.5f;
      }
      lambda_ = nu * lambda_;
    } else if (ratio >= 0.1f) {
      lambda_ *= 0.5f;
      if (lambda_ < lambdaC_) lambda_ = 0.0f;
    }
  }

  // The critical damping 1 / sMax^2 (Fletcher), from the factors of an
  // undamped trial: sMax is the largest sum of |x[1..n]| over the
  // least-squares solutions x of the unit right-hand sides e_1..e_n. Zero
  // when the factors give nothing finite.
  float CriticalDamping() {
    QrSystem& qr = s_.qr;
    double sMax = 0.0;
    for (int t = 1; t <= n_; ++t) {
      std::fill(qr.b.begin(), qr.b.end(), 0.0f);
      qr.b[t] = 1.0f;
      QrSolve(qr);
      double sum = 0.0;
      for (int j = 1; j <= n_; ++j) sum += std::fabs(qr.b[j]);
      sMax = std::max(sMax, sum);
    }
    if (!(sMax > 0.0) || !std::isfinite(sMax)) return 0.0f;
    return static_cast<float>(1.0 / (sMax * sMax));
  }

  bool IsStepSuccessful() const { return F_ < Fbest_; }

  // The trial becomes the best point; the next step starts from a new
  // linearisation there.
  void HandleSuccessfulStep() {
    s_.Xbest = s_.X;
    Fbest_ = F_;
  }

  bool TargetMet() const { return std::sqrt(Fbest_) <= target_; }
  bool IterationLimitReached() const { return iteration_ == maxIterations_; }
  // The damping has grown so large that the critical value no longer
  // changes it in single precision: further steps would not move.
  bool DampingStalled() const { return lambda_ + lambdaC_ == lambda_; }

  Objective& objective_;
  OptimiserProgress& progress_;
  const int n_;
  const int nf_;
  const float target_;
  const int maxIterations_;
  RunStorage s_;
  OptimiseResult result_;
  int iteration_ = 0;
  float F_ = 0.0f;        // sum of squares of the last evaluation
  float Fbest_ = 0.0f;    // smallest accepted
  float s2_ = 0.0f;       // g.delta of the last step
  float lambda_ = 0.0f;   // damping, 0 at the start: Gauss-Newton steps
  float lambdaC_ = 0.0f;  // critical damping, until the first poor undamped step
};

}  // namespace

ClosingMessage ClosingMessageFor(OptimiseStop stop) {
  switch (stop) {
    case OptimiseStop::Aborted:
      return ClosingMessage::None;
    case OptimiseStop::IterationLimit:
      return ClosingMessage::IterationLimit;
    case OptimiseStop::Converged:
    case OptimiseStop::Stalled:
      break;
  }
  return ClosingMessage::Converged;
}

OptimiseResult Optimise(Objective& objective, OptimiserProgress& progress,
                        const OptimiseOptions& options) {
  [[maybe_unused]] const int n = options.variableCount;
  [[maybe_unused]] const int nf = options.pointCount;
  assert(n >= 1 && nf >= n && nf >= 1);
  assert(options.maxIterations >= 1);

  progress.ShowProgress(0.0f, 0.0f, options.target, -1);
  progress.RefreshStatus();
  DampedLeastSquares run(objective, progress, options);
  progress.RefreshStatus();
  run.Start();
  const OptimiseResult result = run.Finish(run.Run());
  progress.RefreshStatus();
  return result;
}

}  // namespace zephon
