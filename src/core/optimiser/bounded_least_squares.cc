/*
 * Minimises a sum of squared residuals inside a box by repeated damped steps. Linearise condenses
 * the residuals and Jacobian into a gradient and a normal matrix, from which SolveBounded takes
 * the part of the variables free to move and has CholeskySolve find the step. The clamped step is
 * evaluated and judged against the reduction the linear model predicted. Acceptance replaces x, r
 * and jac together, while rejection changes only the damping, so x remains the best point found.
 */
#include "core/optimiser/bounded_least_squares.h"

#include <algorithm>
#include <cmath>

namespace zephon {
namespace {

double SumOfSquares(std::span<const double> r) {
  double s = 0.0;
  for (double v : r) s += v * v;
  return s;
}

double Norm(std::span<const double> v) { return std::sqrt(SumOfSquares(v)); }

// Solves the symmetric positive definite system a d = b (n x n, row after
// row) in place by Cholesky; false when it is not positive definite.
bool CholeskySolve(std::vector<double>& a, std::vector<double>& b, int n) {
  // The factor L, with a = L L^T, overwrites the lower triangle, the only half that is read. On
  // failure a is left partly overwritten, so the caller must rebuild it before another attempt.
  for (int j = 0; j < n; ++j) {
    double d = a[j * n + j];
    for (int k = 0; k < j; ++k) d -= a[j * n + k] * a[j * n + k];
    if (!(d > 0.0) || !std::isfinite(d)) return false;
    d = std::sqrt(d);
    a[j * n + j] = d;
    for (int i = j + 1; i < n; ++i) {
      double s = a[i * n + j];
      for (int k = 0; k < j; ++k) s -= a[i * n + k] * a[j * n + k];
      a[i * n + j] = s / d;
    }
  }
  // Forward substitution with L, then backward with its transpose, both within b.
  for (int i = 0; i < n; ++i) {
    double s = b[i];
    for (int k = 0; k < i; ++k) s -= a[i * n + k] * b[k];
    b[i] = s / a[i * n + i];
  }
  for (int i = n - 1; i >= 0; --i) {
    double s = b[i];
    for (int k = i + 1; k < n; ++k) s -= a[k * n + i] * b[k];
    b[i] = s / a[i * n + i];
  }
  return true;
}

struct Linearisation {
  std::vector<double> gradient;  // J^T r
  std::vector<double> normal;    // J^T J, n x n
};

void Linearise(std::span<const double> r, std::span<const double> jacobian, int m, int n,
               Linearisation& lin) {
  lin.gradient.assign(n, 0.0);
  lin.normal.assign(static_cast<size_t>(n) * n, 0.0);
  for (int k = 0; k < m; ++k) {
    const double* row = jacobian.data() + static_cast<size_t>(k) * n;
    if (r[k] == 0.0 && std::all_of(row, row + n, [](double v) { return v == 0.0; }))
      continue;
    for (int i = 0; i < n; ++i) {
      if (row[i] == 0.0) continue;
      lin.gradient[i] += row[i] * r[k];
      for (int j = 0; j <= i; ++j) lin.normal[i * n + j] += row[i] * row[j];
    }
  }
  // Only the lower half was summed; the mirror is needed because SolveBounded reads whole rows.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j) lin.normal[j * n + i] = lin.normal[i * n + j];
  }
}

}  // namespace

BoundedResult SolveBounded(BoundedProblem& problem, std::span<const double> lower,
                           std::span<const double> upper, std::vector<double>& x,
                           const BoundedOptions& options) {
  const int n = problem.variables;
  const int m = problem.residuals;
  for (int i = 0; i < n; ++i) x[i] = std::clamp(x[i], lower[i], upper[i]);
  std::vector<double> r(m), jac(static_cast<size_t>(m) * n);
  std::vector<double> rTrial(m), jacTrial(static_cast<size_t>(m) * n);
  BoundedResult result;
  result.evaluations = 1;
  if (!problem.Evaluate(x, r, jac)) {
    result.stop = BoundedStop::Unusable;
    return result;
  }
  double squares = SumOfSquares(r);
  result.squares = squares;
  if (problem.GoalMet()) {
    result.stop = BoundedStop::GoalMet;
    return result;
  }
  Linearisation lin;
  Linearise(r, jac, m, n, lin);
  std::vector<double> scale(n, 0.0);
  // Relative to the scaling, which already holds the diagonal of JtJ.
  double lambda = 1.0E-3;
  double growth = 2.0;
  std::vector<double> trial(n), step(n), a, b;
  std::vector<int> free;
  bool linearised = true;
  while (true) {
    // After a rejected trial r and jac still belong to x, so the old linearisation stays valid and
    // only the damping differs.
    if (!linearised) {
      Linearise(r, jac, m, n, lin);
      linearised = true;
    }
    // The held variables and the projected gradient.
    free.clear();
    double projected = 0.0;
    for (int i = 0; i < n; ++i) {
      const double g = lin.gradient[i];
      // This is how far a plain gradient step moves x after clamping. At an upper bound of 1 with
      // g = -3 the target 4 is clamped back to 1 and contributes 0.
      projected = std::max(
          projected, std::fabs(std::clamp(x[i] - g, lower[i], upper[i]) - x[i]));
      const bool held = (x[i] <= lower[i] && g > 0.0) || (x[i] >= upper[i] && g < 0.0);
      if (!held) free.push_back(i);
      scale[i] = std::max(scale[i], lin.normal[i * n + i]);
    }
    if (projected <= options.gtol || free.empty()) {
      result.stop = BoundedStop::Converged;
      break;
    }
    if (result.trials >= options.maxTrials) {
      result.stop = BoundedStop::TrialLimit;
      break;
    }
    // The damped step of the free variables.
    const int f = static_cast<int>(free.size());
    a.assign(static_cast<size_t>(f) * f, 0.0);
    b.assign(f, 0.0);
    for (int p = 0; p < f; ++p) {
      for (int q = 0; q < f; ++q) a[p * f + q] = lin.normal[free[p] * n + free[q]];
      // A variable without any influence so far has scale 0; using 1 keeps its diagonal positive
      // once damped.
      const double d = scale[free[p]] > 0.0 ? scale[free[p]] : 1.0;
      a[p * f + p] += lambda * d;
      b[p] = -lin.gradient[free[p]];
    }
    if (!CholeskySolve(a, b, f)) {
      // A failed factorisation costs no trial. The multiplier doubles each time (2, 4, 8), so from
      // 1E-3 the limit of 1E30 is passed after 15 failures in a row.
      lambda = std::max(lambda * growth, 1.0E-12);
      growth *= 2.0;
      if (!(lambda < 1.0E30)) {
        result.stop = BoundedStop::Converged;
        break;
      }
      continue;
    }
    std::fill(step.begin(), step.end(), 0.0);
    for (int p = 0; p < f; ++p) step[free[p]] = b[p];
    for (int i = 0; i < n; ++i) {
      trial[i] = std::clamp(x[i] + step[i], lower[i], upper[i]);
      // Clamping may shorten the step, so the tests below use the move actually made.
      step[i] = trial[i] - x[i];
    }
    // The xtol inside the parentheses keeps the threshold above zero when x is 0.
    if (Norm(step) <= options.xtol * (options.xtol + Norm(x))) {
      result.stop = BoundedStop::Converged;
      break;
    }
    // Predicted reduction of the sum of squares for the projected step.
    double gs = 0.0, sAs = 0.0;
    for (int i = 0; i < n; ++i) {
      gs += lin.gradient[i] * step[i];
      double row = 0.0;
      for (int j = 0; j < n; ++j) row += lin.normal[i * n + j] * step[j];
      sAs += step[i] * row;
    }
    // The model's change is 2 g.s + s.A.s, without damping. For r = 2, J = 1 and s = -1 it
    // predicts 3, and the squares do fall from 4 to 1.
    const double predicted = -(2.0 * gs + sAs);
    ++result.trials;
    ++result.evaluations;
    const bool usable = problem.Evaluate(trial, rTrial, jacTrial);
    // An unusable point counts as infinitely bad, which leads to rejection.
    const double trialSquares = usable ? SumOfSquares(rTrial) : HUGE_VAL;
    const double ratio =
        predicted > 0.0 ? (squares - trialSquares) / predicted : -1.0;
    const bool accepted = usable && std::isfinite(trialSquares) && ratio > 1.0E-4;
    if (accepted) {
      const double reduction = squares - trialSquares;
      x = trial;
      r.swap(rTrial);
      jac.swap(jacTrial);
      squares = trialSquares;
      linearised = false;
      const double t = 2.0 * ratio - 1.0;
      // A gain ratio of 1 cuts the damping to a third, 0.5 leaves it alone and 0.1 raises it by
      // about 1.5.
      lambda *= std::max(1.0 / 3.0, 1.0 - t * t * t);
      growth = 2.0;
      result.squares = squares;
      // GoalMet refers to the last successful evaluation, which at this moment is the accepted x.
      // A stop requested by the callback still takes precedence.
      const bool goal = problem.GoalMet();
      if (options.afterTrial && options.afterTrial(squares, trialSquares)) {
        result.stop = BoundedStop::Stopped;
        break;
      }
      if (goal) {
        result.stop = BoundedStop::GoalMet;
        break;
      }
      if (reduction <= options.ftol * squares) {
        result.stop = BoundedStop::Converged;
        break;
      }
    } else {
      lambda *= growth;
      growth *= 2.0;
      if (options.afterTrial && options.afterTrial(squares, trialSquares)) {
        result.stop = BoundedStop::Stopped;
        break;
      }
      if (!(lambda < 1.0E30)) {
        result.stop = BoundedStop::Converged;
        break;
      }
    }
  }
  result.squares = squares;
  return result;
}

}  // namespace zephon
