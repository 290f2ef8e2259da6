/*
 * Runs a Monte Carlo simulation over the component values and reduces the total SPL to percentile
 * curves. The nominal curve is solved first, then each draw fills a scratch description with new
 * values and solves the whole grid again through one shared store and solver. The levels are
 * gathered per grid point, so each point is sorted and read for its percentiles independently, and
 * a band curve need not match any single draw.
 */
#include "core/circuit/tolerance_bands.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <random>

#include "core/circuit/circuit_functions.h"
#include "core/circuit/network_solver.h"
#include "core/models/computation_progress.h"

namespace zephon {
namespace {

double TolerancePercent(ComponentKind kind, const PartTolerances& t) {
  switch (kind) {
    case ComponentKind::Res:
      return t.resistorPercent;
    case ComponentKind::Cap:
      return t.capacitorPercent;
    case ComponentKind::Ind:
      return t.inductorPercent;
  }
  return 0.0;
}

// Uniform in [0, 1) from the top 53 bits of one draw.
double Uniform(std::mt19937_64& random) {
  return static_cast<double>(random() >> 11) * 0x1.0p-53;
}

// Needs a non-empty vector in ascending order. With 100 values and q = 0.05 the position is 4.95,
// so the result lies 0.95 of the way from sorted[4] to sorted[5]. The clamp on `above` keeps q = 1
// or a single value inside the vector.
double Percentile(const std::vector<double>& sorted, double q) {
  const double position = q * static_cast<double>(sorted.size() - 1);
  const size_t below = static_cast<size_t>(position);
  const size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] +
         (position - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

// The combined total SPL of the grid for the description's values.
void TotalSpl(const SystemDescription& d, const FrequencyGrid& grid, ResponseStore& store,
              CircuitSolver& solver, std::vector<double>& spl) {
  SilentProgress progress;
  ComputationIssues issues;
  ComputeCircuitFunctions(d, grid, store, solver, progress, issues);
  for (int k = 1; k <= grid.count; ++k) spl[k] = store.totalSpl[k][0];
}

}  // namespace

ToleranceBands ComputeToleranceBands(const SystemDescription& description,
                                     const FrequencyGrid& grid,
                                     const ResponseStore& results,
                                     const PartTolerances& tolerances, int draws,
                                     uint64_t seed) {
  assert(NetworkShapeValid(description) && draws >= 1);
  const size_t points = static_cast<size_t>(grid.count) + 1;
  ToleranceBands bands{std::vector<double>(points), std::vector<double>(points),
                       std::vector<double>(points), std::vector<double>(points)};
  // The solves overwrite the store's totals, so they work on a copy and the caller's results stay
  // as they were.
  auto store = std::make_unique<ResponseStore>(results);
  auto solver = std::make_unique_for_overwrite<CircuitSolver>();
  SystemDescription drawn = description;
  TotalSpl(drawn, grid, *store, *solver, bands.nominal);

  std::mt19937_64 random(seed);
  std::vector<std::vector<double>> levels(points, std::vector<double>(draws));
  std::vector<double> spl(points);
  for (int n = 0; n < draws; ++n) {
    for (size_t i = 0; i < drawn.components.size(); ++i) {
      // Read from `description`, not `drawn`: otherwise the deviations would pile up from draw to
      // draw.
      const Component& c = description.components[i];
      const double spread = TolerancePercent(c.kind, tolerances) / 100.0;
      // One random number is used per component even at zero tolerance, so changing a tolerance
      // does not shift the numbers the other components get. At 5 % a value of 10 falls between
      // 9.5 and 10.5.
      drawn.components[i].value =
          static_cast<float>(c.value * (1.0 + spread * (2.0 * Uniform(random) - 1.0)));
    }
    TotalSpl(drawn, grid, *store, *solver, spl);
    for (size_t k = 1; k < points; ++k) levels[k][n] = spl[k];
  }
  for (size_t k = 1; k < points; ++k) {
    std::sort(levels[k].begin(), levels[k].end());
    bands.p5[k] = Percentile(levels[k], 0.05);
    bands.p50[k] = Percentile(levels[k], 0.50);
    bands.p95[k] = Percentile(levels[k], 0.95);
  }
  return bands;
}

}  // namespace zephon
