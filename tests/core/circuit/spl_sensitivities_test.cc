#include "core/circuit/spl_sensitivities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/circuit/circuit_functions.h"
#include "support/computed_system.h"

namespace zephon {
namespace {

// The total SPL at every point with component i scaled by factor.
std::vector<double> TotalSpl(const ComputedSystem& system, size_t i, double factor) {
  SystemDescription d = system.description;
  d.components[i].value = static_cast<float>(d.components[i].value * factor);
  auto store = std::make_unique<ResponseStore>(*system.results);
  SilentProgress progress;
  ComputationIssues issues;
  ComputeCircuitFunctions(d, system.grid, *store, progress, issues);
  std::vector<double> spl(system.grid.count + 1);
  for (int k = 1; k <= system.grid.count; ++k) spl[k] = store->totalSpl[k][0];
  return spl;
}

// The adjoint's sensitivities are the central differences of the computed
// totals, for every component of the sample (resistors, capacitors, coils)
// at every point of the default grid.
TEST(SplSensitivities, EqualCentralDifferences) {
  const auto sample = ComputeSample();
  ASSERT_TRUE(sample->Valid());
  const SplSensitivities s =
      ComputeSplSensitivities(sample->description, sample->grid, *sample->results);
  constexpr double kStep = 0.01;  // 1 % each way, in ratio
  double largest = 0.0;
  for (size_t i = 0; i < sample->description.components.size(); ++i) {
    const std::vector<double> up = TotalSpl(*sample, i, std::exp(kStep));
    const std::vector<double> down = TotalSpl(*sample, i, std::exp(-kStep));
    for (int k = 1; k <= sample->grid.count; ++k) {
      // dB per unit of ln x, then per 1 %.
      const double central = (up[k] - down[k]) / (2.0 * kStep) * 0.01;
      largest = std::max(largest, std::fabs(central));
      EXPECT_NEAR(s.dbPerPercent[i][k], central, 2e-3 + 0.02 * std::fabs(central))
          << "component " << i + 1 << " at " << sample->grid.frequency[k] << " Hz";
    }
  }
  // Near the crossover a 1 % change moves the level by hundredths of a dB.
  EXPECT_GT(largest, 0.02);
  EXPECT_LT(largest, 0.2);
}

}  // namespace
}  // namespace zephon
