#include "optimiser/optimiser.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "optimiser/householder_qr.h"

namespace zephon {

namespace {

float SignOf(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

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

float EvaluateChecked(Objective& objective, RunStorage& s, OptimiseResult& result) {
  const float squares = objective.Evaluate(s.r, s.J);
  ++result.evaluations;
  result.lastSquares = std::isfinite(squares) ? squares : kUnusableSquares;
  return result.lastSquares;
}

// A = JtJ, g = Jt r, r0 = r, J0 = J: the linear model at the best point.
void Linearise(RunStorage& s, int n, int nf) {
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      double sum = 0.0;
      for (int k = 1; k <= nf; ++k) sum += static_cast<double>(s.J(k, i)) * s.J(k, j);
      s.A(i, j) = static_cast<float>(sum);
      s.A(j, i) = s.A(i, j);
    }
    double sum = 0.0;
    for (int k = 1; k <= nf; ++k) sum += static_cast<double>(s.J(k, i)) * s.r[k];
    s.g[i] = static_cast<float>(sum);
  }
  s.r0 = s.r;
  s.J0 = s.J;
}

// delta = the least-squares solution of [J0; sqrt(lambda diag A)] delta = [-r0; 0].
void TrialStep(RunStorage& s, int n, int nf, float lambda) {
  QrSystem& qr = s.qr;
  const int m = nf + n;
  for (int k = 1; k <= nf; ++k) {
    for (int j = 1; j <= n; ++j) qr.B(k, j) = s.J0(k, j);
    qr.b[k] = -s.r0[k];
  }
  for (int i = nf + 1; i <= m; ++i) {
    for (int j = 1; j <= n; ++j) qr.B(i, j) = 0.0f;
    qr.b[i] = 0.0f;
  }
  for (int j = 1; j <= n; ++j) {
    qr.B(nf + j, j) =
        static_cast<float>(std::sqrt(static_cast<double>(lambda) * s.A(j, j)));
  }
  QrFactor(qr);
  QrSolve(qr);
  for (int j = 1; j <= n; ++j) s.delta[j] = qr.b[j];
}

// The critical damping 1 / sMax^2 (Fletcher), from the factors of an
// undamped trial: sMax is the largest sum of |x[1..n]| over the least-squares
// solutions x of the unit right-hand sides e_1..e_n. Zero when the factors
// give nothing finite.
float CriticalDamping(RunStorage& s, int n) {
  QrSystem& qr = s.qr;
  double sMax = 0.0;
  for (int t = 1; t <= n; ++t) {
    std::fill(qr.b.begin(), qr.b.end(), 0.0f);
    qr.b[t] = 1.0f;
    QrSolve(qr);
    double sum = 0.0;
    for (int j = 1; j <= n; ++j) sum += std::fabs(qr.b[j]);
    sMax = std::max(sMax, sum);
  }
  if (!(sMax > 0.0) || !std::isfinite(sMax)) return 0.0f;
  return static_cast<float>(1.0 / (sMax * sMax));
}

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
  const int n = options.variableCount;
  const int nf = options.pointCount;
  const float target = options.target;
  assert(n >= 1 && nf >= n && nf >= 1);
  assert(options.maxIterations >= 1);

  OptimiseResult result;
  progress.ShowProgress(0.0f, 0.0f, target, -1);
  progress.RefreshStatus();
  RunStorage s(n, nf);
  progress.RefreshStatus();

  bool aborted = false;
  bool stalled = false;
  int iteration = 0;
  float F = 0.0f;
  float Fbest = 0.0f;
  {
    F = EvaluateChecked(objective, s, result);
    objective.GetVariables(s.X);
    Fbest = F;
    result.startSquares = F;
    s.Xbest = s.X;
    progress.ShowProgress(Fbest, F, target, 0);
    float lambda = 0.0f;
    float lambdaC = 0.0f;  // until the first poor undamped step computes it

    bool linearise = true;
    while (true) {
      if (linearise) {
        Linearise(s, n, nf);
        if (progress.StopRequested()) {
          aborted = true;
          break;
        }
      }
      TrialStep(s, n, nf, lambda);
      for (int j = 1; j <= n; ++j) s.X[j] = s.Xbest[j] + s.delta[j];
      if (progress.StopRequested()) {
        aborted = true;
        break;
      }
      objective.SetVariables(s.X);
      F = EvaluateChecked(objective, s, result);

      // The change of the sum of squares the linear model predicts for the
      // (unclamped) step: 2 s2 + s1, s2 = g.delta and s1 = delta.(A delta),
      // each summed wide and kept as a single like the run's other scalars.
      double gDelta = 0.0, deltaAdelta = 0.0;
      for (int i = 1; i <= n; ++i) {
        gDelta += static_cast<double>(s.g[i]) * s.delta[i];
        double row = 0.0;
        for (int j = 1; j <= n; ++j) row += static_cast<double>(s.A(i, j)) * s.delta[j];
        deltaAdelta += s.delta[i] * row;
      }
      const float s2 = static_cast<float>(gDelta);
      const float s1 = static_cast<float>(deltaAdelta);
      const double change = static_cast<double>(F) - Fbest;
      const float predicted = static_cast<float>(2.0 * s2 + s1);
      const float ratio = predicted == 0.0f ? SignOf(static_cast<float>(change))
                                            : static_cast<float>(change / predicted);

      if (ratio <= 0.01f) {
        // Poor agreement: raise the damping by nu in [2, 10], larger the
        // worse the step did against its first-order prediction.
        float nu = s2 != 0.0f ? static_cast<float>(2.0 - change / s2) : 2.0f;
        if (!(nu >= 2.0f)) nu = 2.0f;
        if (nu > 10.0f) nu = 10.0f;
        if (lambda == 0.0f) {
          lambdaC = CriticalDamping(s, n);
          lambda = lambdaC;
          nu *= 0.5f;
        }
        lambda = nu * lambda;
      } else if (ratio >= 0.1f) {
        lambda *= 0.5f;
        if (lambda < lambdaC) lambda = 0.0f;
      }

      ++iteration;
      if (F < Fbest) {
        s.Xbest = s.X;
        Fbest = F;
        if (std::sqrt(Fbest) <= target) break;
        progress.ShowProgress(Fbest, F, target, iteration);
        if (progress.StopRequested()) {
          aborted = true;
          break;
        }
        if (iteration == options.maxIterations) break;
        linearise = true;
      } else {
        if (std::sqrt(Fbest) <= target) break;
        if (iteration == options.maxIterations) break;
        if (lambda + lambdaC == lambda) {
          stalled = true;
          break;
        }
        if (progress.StopRequested()) {
          aborted = true;
          break;
        }
        progress.ShowProgress(Fbest, F, target, iteration);
        linearise = false;
      }
    }

    progress.ShowProgress(Fbest, F, target, iteration);
    s.X = s.Xbest;
    objective.SetVariables(s.X);
  }
  progress.RefreshStatus();

  result.iterations = iteration;
  result.bestSquares = Fbest;
  if (aborted) {
    result.stop = OptimiseStop::Aborted;
  } else if (iteration == options.maxIterations && std::sqrt(Fbest) > target) {
    result.stop = OptimiseStop::IterationLimit;
  } else if (stalled) {
    result.stop = OptimiseStop::Stalled;
  } else {
    result.stop = OptimiseStop::Converged;
  }
  return result;
}

}  // namespace zephon
