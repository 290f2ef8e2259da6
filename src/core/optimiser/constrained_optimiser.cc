/*
 * Fits component values by bounded least squares from several starting points and can then move
 * the result to standard series values. Each start runs through stages of rising penalty until its
 * end point is feasible, and the best end point over the starts is kept. ConstrainedProblem
 * carries the shared state: State() describes the most recent evaluation, so the code evaluates
 * again at the chosen point before reading errors or building the result.
 */
#include "core/optimiser/constrained_optimiser.h"

#include <cmath>
#include <random>

#include "core/optimiser/bounded_least_squares.h"
#include "core/optimiser/constrained_problem.h"
#include "core/optimiser/series_snap.h"

namespace zephon {
namespace {

// The end point of one start.
struct StartEnd {
  std::vector<double> x;
  ConstrainedState state;
  // Tells how the last penalty stage run for this start ended.
  BoundedStop stop = BoundedStop::Converged;
  bool found = false;
};

// Ranks a feasible point above an infeasible one whatever their errors; two infeasible points
// compare by violation, two feasible ones by fit. The comparisons are strict, so on a tie the
// earlier start stays.
bool Better(const StartEnd& a, const StartEnd& b) {
  if (!b.found) return true;
  if (a.state.Feasible() != b.state.Feasible()) return a.state.Feasible();
  if (!a.state.Feasible()) return a.state.violation < b.state.violation;
  return a.state.fitSquares < b.state.fitSquares;
}

// A uniform number in [0, 1) from the generator's bits, the same on every
// library (the standard distributions are not).
double Uniform(std::mt19937& generator) {
  // Dropping 8 of the 32 bits leaves 24, and 16777216 is 2^24, so the largest result is 1 - 2^-24
  // and 1 itself is never reached.
  return static_cast<double>(generator() >> 8) * (1.0 / 16777216.0);
}

// Combines the errors of the problem's last evaluation with the values now in the description, so
// both must belong to the same point when this is called.
ConstrainedResult Facts(const ConstrainedProblem& problem, const SystemDescription& d) {
  ConstrainedResult result;
  const ConstrainedState& state = problem.State();
  result.bandError = static_cast<float>(std::sqrt(state.fitSquares));
  result.lowestImpedance = state.lowestImpedance;
  result.lowestFrequency = state.lowestFrequency;
  for (int i = 1; i <= static_cast<int>(d.components.size()); ++i) {
    const Component& c = d.components[i - 1];
    if (!c.variable) continue;
    ConstrainedVariable v;
    // Component numbers in the result count from 1 over the whole table, fixed components
    // included.
    v.component = i;
    v.value = c.value;
    v.range = RangeOf(d, i);
    v.atLow = c.value <= v.range.low;
    v.atHigh = c.value >= v.range.high;
    result.variables.push_back(v);
  }
  return result;
}

// Evaluates the problem at x for its state; false when it cannot.
bool EvaluateAt(ConstrainedProblem& problem, std::span<const double> x) {
  // The residuals and the Jacobian are only scratch space here; the caller reads problem.State()
  // afterwards.
  std::vector<double> r(problem.residuals);
  std::vector<double> j(static_cast<size_t>(problem.residuals) * problem.variables);
  return problem.Evaluate(x, r, j);
}

// Snaps the VARIABLE components of the kinds with a series from the values
// now in the description (the continuous optimum) to their series' values;
// leaves the winning values there, evaluated. exhaustive tells whether
// every combination was tried; false when no combination keeps the ranges
// and the floor.
bool SnapToSeries(ConstrainedProblem& problem, SystemDescription& d, bool& exhaustive) {
  const Constraints& constraints = d.constraints;
  std::vector<double> optimum;
  std::vector<int> snapped;  // indices into optimum
  std::vector<std::vector<double>> candidates;
  for (const Component& c : d.components) {
    if (!c.variable) continue;
    const auto& series = constraints.kindSeries[static_cast<int>(c.kind)];
    if (series) {
      const SeriesNeighbours n = ESeriesNeighbours(c.value, *series);
      snapped.push_back(static_cast<int>(optimum.size()));
      // A value already on the series has equal neighbours and gets one candidate, which keeps the
      // number of combinations down.
      candidates.push_back(n.lower == n.upper ? std::vector<double>{n.lower}
                                              : std::vector<double>{n.lower, n.upper});
    }
    // Components without a series are stored too, so they hold their continuous values in every
    // combination tried.
    optimum.push_back(c.value);
  }
  std::vector<double> snappedOptimum;
  for (int j : snapped) snappedOptimum.push_back(optimum[j]);
  const auto valuesOf = [&](const std::vector<double>& chosen) {
    std::vector<double> values = optimum;
    for (size_t s = 0; s < snapped.size(); ++s) values[snapped[s]] = chosen[s];
    return values;
  };
  const SnapError error = [&](const std::vector<double>& chosen) {
    const std::vector<double> values = valuesOf(chosen);
    bool inside = true;
    for (int j : snapped) {
      const ValueRange& range = problem.Ranges()[j];
      // The range's limits as single-precision numbers, as they are written.
      const auto value = static_cast<float>(values[j]);
      inside = inside && value >= range.low && value <= range.high;
    }
    // A combination that cannot be evaluated scores as infeasible with infinite error. One outside
    // its range is still evaluated and keeps its real error, but is marked infeasible.
    if (!problem.EvaluateValues(values)) return SnapScore{false, HUGE_VAL};
    const ConstrainedState& state = problem.State();
    return SnapScore{inside && state.Feasible(), std::sqrt(state.fitSquares)};
  };
  const SnapResult result = SnapToCandidates(snappedOptimum, candidates, error);
  exhaustive = result.exhaustive;
  // The last combination tried need not be the winner, so the winner is evaluated again to put its
  // values and state in place.
  problem.EvaluateValues(valuesOf(result.values));
  return result.score.feasible;
}

}  // namespace

// Reports on the values as they stand, without optimising; the target of 0 is only a filler for
// the constructor.
ConstrainedResult ConstrainedFacts(SystemDescription& description,
                                   const FrequencyGrid& grid, const ResponseStore& store,
                                   std::span<const float> weighting, bool impedance) {
  ConstrainedProblem problem(description, grid, store, weighting, impedance, 0.0f);
  const std::vector<double> x = problem.Current();
  EvaluateAt(problem, x);
  return Facts(problem, description);
}

ConstrainedResult OptimiseConstrained(SystemDescription& description,
                                      const FrequencyGrid& grid,
                                      const ResponseStore& store,
                                      std::span<const float> weighting,
                                      const ConstrainedOptions& options,
                                      OptimiserProgress& progress) {
  ConstrainedProblem problem(description, grid, store, weighting, options.impedance,
                             options.target, options.curve);
  const double targetSquares = static_cast<double>(options.target) * options.target;
  progress.ShowProgress(0.0f, 0.0f, options.target, -1);
  progress.RefreshStatus();

  const std::vector<double> first = problem.Current();
  const int n = problem.variables;
  // The evaluation count starts at 1 for the starting point evaluated just below.
  int iterations = 0, evaluations = 1;
  float startError = 0.0f;
  if (EvaluateAt(problem, first))
    startError = static_cast<float>(std::sqrt(problem.State().fitSquares));
  // Lives outside the loop over starts, so the best error shown does not rise when a new start
  // begins from a worse point.
  double best = HUGE_VAL;
  bool aborted = false;
  BoundedOptions bounded;
  // This limit is handed to each SolveBounded call, so the total over all starts and stages can
  // exceed it.
  bounded.maxTrials = std::max(options.maxIterations, 1);
  bounded.ftol = problem.HasFloor() ? kFloorRelativeReduction : kRelativeReduction;
  bounded.afterTrial = [&](double kept, double trial) {
    best = std::min(best, kept);
    ++iterations;
    progress.ShowProgress(static_cast<float>(best), static_cast<float>(trial),
                          options.target, iterations);
    progress.RefreshStatus();
    // Once set, the flag stays set: it ends the current solve through the return value and also
    // the loop over starts.
    aborted = aborted || progress.StopRequested();
    return aborted;
  };

  // The fixed seed makes repeated runs draw the same starting points.
  std::mt19937 generator(kStartSeed);
  StartEnd kept;
  int startsRun = 0;
  for (int s = 0; s < description.constraints.starts && !aborted; ++s) {
    StartEnd end;
    end.x = first;
    // Start 0 keeps the present values; later ones are drawn between the bounds. With bounds -2
    // and 6, a draw of 0.25 gives 0.
    if (s > 0) {
      for (int j = 0; j < n; ++j) {
        const double lo = problem.Lower()[j], hi = problem.Upper()[j];
        end.x[j] = lo + (hi - lo) * Uniform(generator);
      }
    }
    ++startsRun;
    for (int stage = 0; stage < kPenaltyStages; ++stage) {
      // The penalty grows tenfold per stage, so stage 2 uses 100 times kPenaltyStart. Each stage
      // continues from the end.x of the one before.
      problem.SetPenalty(kPenaltyStart * std::pow(10.0, stage));
      const BoundedResult run =
          SolveBounded(problem, problem.Lower(), problem.Upper(), end.x, bounded);
      // The added 1 counts the evaluation at the end point that follows.
      evaluations += run.evaluations + 1;
      end.stop = run.stop;
      end.found = EvaluateAt(problem, end.x);
      if (!end.found || run.stop == BoundedStop::Stopped) break;
      end.state = problem.State();
      // A feasible point needs no stronger penalty, and without a floor one stage is enough.
      if (end.state.Feasible() || !problem.HasFloor()) break;
    }
    if (end.found && Better(end, kept)) kept = end;
    // Further starts are skipped once a feasible point meets the target.
    if (kept.found && kept.state.Feasible() && kept.state.fitSquares <= targetSquares)
      break;
  }
  // With no usable end point, the result falls back to the starting values.
  if (!kept.found) {
    kept.x = first;
    kept.found = EvaluateAt(problem, first);
  } else {
    // The problem still holds the last start's state, which may not be the kept one.
    EvaluateAt(problem, kept.x);
  }
  problem.SetValues(kept.x);
  // Read before snapping, because SnapToSeries overwrites the problem's state.
  const float continuousError = static_cast<float>(std::sqrt(problem.State().fitSquares));
  const bool snap = description.constraints.SeriesGiven() && !aborted;
  bool exhaustive = false;
  // Without snapping this counts as feasible, so the stop reason below then rests on the state
  // alone.
  const bool snapFeasible = !snap || SnapToSeries(problem, description, exhaustive);
  ConstrainedResult result = Facts(problem, description);
  result.snapped = snap;
  result.snapExhaustive = exhaustive;
  result.continuousError = continuousError;
  const ConstrainedState& state = problem.State();
  result.iterations = iterations;
  result.evaluations = evaluations;
  result.startsRun = startsRun;
  result.startError = startError;
  // The order sets the priority: an abort outranks infeasibility, and a met target outranks the
  // trial limit. The state is the one after snapping, so a continuous fit within the target can
  // still end as Converged if its series values miss it.
  if (aborted) {
    result.stop = ConstrainedStop::Aborted;
  } else if (!state.Feasible() || !snapFeasible) {
    result.stop = ConstrainedStop::Infeasible;
  } else if (state.fitSquares <= targetSquares) {
    result.stop = ConstrainedStop::TargetMet;
  } else if (kept.stop == BoundedStop::TrialLimit) {
    result.stop = ConstrainedStop::IterationLimit;
  } else {
    result.stop = ConstrainedStop::Converged;
  }
  progress.RefreshStatus();
  return result;
}

}  // namespace zephon
