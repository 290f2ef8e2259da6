// The optimisation under a CONSTRAINTS module: the VARIABLE components move
// within their ranges, only the grid points inside BAND count in the fit,
// and the input impedance must stay at or above ZMIN at every grid point.
//
// The variables are the natural logarithms of the values, each boxed by its
// range, and the box is left to the bounded solver
// (bounded_least_squares.h), fed with the exact adjoint derivatives of the
// objectives (circuit_objectives.h) in double precision.
//
// The floor is a penalty, not an active set: it is one inequality per grid
// point (up to 101 of them), nonlinear in the variables, while the solver
// and the fit are least squares. Each point whose input admittance level
// lies above the floor's level (-20 log10 ZMIN, with a small margin inside)
// adds the residual mu (level - floor level) in dB, and 0 otherwise; the
// squared penalty is smooth, its derivatives are the exact adjoint ones of
// the input admittance, and the fit's least-squares form is kept. mu starts
// at kPenaltyStart and grows tenfold, from the last point, while the
// solution still breaks the floor itself, up to kPenaltyStages times; what
// breaks it then is reported as infeasible, with the least violation found.
//
// Starts: the file's values, then STARTS - 1 points spread log-uniformly
// over the ranges from a fixed seed, so a file always gives the same result;
// the best feasible end point is kept (the least violating when none is).
// A run stops at once when a start meets the target within the floor.
//
// Under SERIES the kept optimum's VARIABLE components of the kinds named
// then take series values: each its lower or upper neighbour in its kind's
// series, the combination with the lowest band error among those inside
// the ranges and above the floor winning (series_snap.h searches them). The
// status is that of the snapped values; with no such combination the run is
// infeasible and the least erring combination is kept.
#ifndef ZEPHON_OPTIMISER_CONSTRAINED_OPTIMISER_H_
#define ZEPHON_OPTIMISER_CONSTRAINED_OPTIMISER_H_

#include <span>
#include <vector>

#include "core/base/frequency_grid.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"
#include "core/optimiser/circuit_objectives.h"
#include "core/optimiser/optimiser.h"

namespace zephon {

inline constexpr double kPenaltyStart = 10.0;
inline constexpr int kPenaltyStages = 4;
// The floor the penalty aims at lies this far (dB) above ZMIN.
inline constexpr double kFloorMargin = 0.005;
// A start ends when an accepted step lowers the sum of squares by less than
// this fraction of it: with a floor coarser, since finer steps crawl along
// the penalty's valley for thousands of trials; without, fine enough to end
// where an independent solver on the same residuals ends (the single
// precision of the residuals then stops it through the step's size).
inline constexpr double kFloorRelativeReduction = 1.0E-6;
inline constexpr double kRelativeReduction = 1.0E-10;
// The seed of the spread starts.
inline constexpr unsigned kStartSeed = 20231;

enum class ConstrainedStop {
  TargetMet,       // the band error is within the target and the floor holds
  Converged,       // a minimum within the floor, above the target
  IterationLimit,  // the kept start used up its trials
  Infeasible,      // no start kept the floor: the least violating is left
  Aborted,         // the user stopped the run
};

struct ConstrainedVariable {
  int component = 0;  // 1-based number in the component table
  float value = 0.0f;
  ValueRange range;
  bool atLow = false, atHigh = false;
};

struct ConstrainedResult {
  ConstrainedStop stop = ConstrainedStop::Converged;
  int iterations = 0;   // trials over all starts
  int evaluations = 0;  // over all starts
  int startsRun = 0;
  float startError = 0.0f;  // band error at the file's values (dB)
  float bandError = 0.0f;   // at the values left in the description (dB)
  float lowestImpedance = 0.0f;  // ohms, over the whole grid
  float lowestFrequency = 0.0f;  // Hz, where it lies
  std::vector<ConstrainedVariable> variables;
  // Under SERIES: the band error of the continuous optimum before the
  // values took their series' values (bandError is then the snapped one).
  bool snapped = false;
  bool snapExhaustive = false;  // every combination of neighbours was tried
  float continuousError = 0.0f;
};

struct ConstrainedOptions {
  bool impedance = false;  // fit the target impedance instead of the SPL
  float target = 0.0f;     // allowed band error in the objective's dB
  int maxIterations = 32000;  // trials per start and penalty stage
  // A sound-pressure run on this directional curve (circuit_objectives.h)
  // in place of the observation points; null for the points.
  const DirectionalForms* curve = nullptr;
};

// Runs from the description's values (inside their ranges) and leaves the
// kept values in the VARIABLE components. weighting[1..grid.count] holds the
// linear frequency weights of a sound-pressure run.
ConstrainedResult OptimiseConstrained(SystemDescription& description,
                                      const FrequencyGrid& grid,
                                      const ResponseStore& store,
                                      std::span<const float> weighting,
                                      const ConstrainedOptions& options,
                                      OptimiserProgress& progress);

// The band error, the lowest input impedance and where each variable sits,
// for the values now in the description (no run).
ConstrainedResult ConstrainedFacts(SystemDescription& description,
                                   const FrequencyGrid& grid, const ResponseStore& store,
                                   std::span<const float> weighting, bool impedance);

}  // namespace zephon

#endif  // ZEPHON_OPTIMISER_CONSTRAINED_OPTIMISER_H_
