// The sample's drivers replaced by FRD and ZMA files made from their own
// models: the optimiser finds the same crossover as on the models.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "core/circuit/circuit_functions.h"
#include "core/optimiser/circuit_objectives.h"
#include "core/optimiser/circuit_variables.h"
#include "core/optimiser/optimiser.h"
#include "support/design_access.h"
#include "support/model_measurements.h"
#include "support/sample_system.h"
#include "support/scripted_app.h"
#include "support/temp_dir.h"

namespace zephon {
namespace {

// Optimises app for sound pressure down to its least error (a target of 0, so
// that where a run stops does not hang on when it first met a target), then
// computes the circuit with the values found.
OptimiseResult OptimiseAndRecompute(App& app, float target = 0.0f) {
  SplObjective objective(DescriptionOf(app), GridOf(app), StoreOf(app),
                         StoreOf(app).weighting);
  SilentOptimiserProgress progress;
  const OptimiseOptions options{DescriptionOf(app).variableCount, GridOf(app).count,
                                target, 300};
  const OptimiseResult result = Optimise(objective, progress, options);
  SilentProgress silent;
  ComputationIssues issues;
  ComputeCircuitFunctions(DescriptionOf(app), GridOf(app), StoreOf(app), silent, issues);
  return result;
}

TEST(MeasuredOptimisation, FilesFromTheModelsOptimiseAsTheModels) {
  TempDir dir;
  WriteSampleMeasurements(dir.path, "woofer", "tweeter", 24);
  ScriptedApp model, measured;
  ASSERT_TRUE(LoadSample(model.app));
  ASSERT_TRUE(LoadSystem(measured.app, MeasuredSampleText("woofer", "tweeter"), 1000.0f,
                         20000.0f, 20, dir.path));
  ASSERT_EQ(DescriptionOf(measured.app).measuredEntries.size(), 4u);
  const OptimiseResult a = OptimiseAndRecompute(model.app);
  const OptimiseResult b = OptimiseAndRecompute(measured.app);
  EXPECT_EQ(a.stop, b.stop);
  const int n = GridOf(model.app).count;
  double worst = 0.0;
  for (int k = 1; k <= n; ++k) {
    worst = std::max(worst, std::fabs(double{StoreOf(model.app).totalSpl[k][0]} -
                                      StoreOf(measured.app).totalSpl[k][0]));
  }
  EXPECT_LT(worst, 0.05);
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kExample = std::string(ZEPHON_SOURCE_DIR) + "/examples/measured/";

// The example's files are the ones its program makes from the sample's
// models, and its design optimises to the default 0.5 dB as the sample does.
TEST(MeasuredOptimisation, TheExampleIsMadeFromTheModelsAndOptimises) {
  TempDir dir;
  WriteSampleMeasurements(dir.path, "woofer", "tweeter", 48);
  for (const char* name : {"woofer.frd", "woofer.zma", "tweeter.frd", "tweeter.zma"}) {
    EXPECT_EQ(ReadWhole(kExample + name), ReadWhole(dir.path + name)) << name;
  }
  ScriptedApp example;
  ASSERT_TRUE(LoadSystem(example.app, ReadWhole(kExample + "two-way.dat"), 1000.0f,
                         20000.0f, 20, kExample));
  const OptimiseResult result =
      OptimiseAndRecompute(example.app, example.app.settings.analysis.allowableSplError);
  EXPECT_EQ(result.stop, OptimiseStop::Converged);
  EXPECT_LE(std::sqrt(result.bestSquares), 0.5f);
}

}  // namespace
}  // namespace zephon
