// The engine used as the command line and the tests use it: a data file read
// from disk, its responses computed, its crossover optimised and a function
// extracted, with no console, ncurses or UI target linked into this program.
#include "core/engine/engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/responses/function_extraction.h"
#include "core/responses/function_selection.h"
#include "support/computed_system.h"

namespace zephon {
namespace {

class TempFile {
 public:
  explicit TempFile(const std::string& text) {
    char name[] = "/tmp/zephon-engine-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    close(fd);
    path_ = name;
    std::ofstream(path_) << text;
  }
  ~TempFile() { unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

ExtractedSeries Extract(const EngineSystem& system, int k) {
  FunctionSelection selection;
  selection.count = 1;
  selection.functions[1] = static_cast<int16_t>(k);
  ExtractedSeries series;
  ExtractFunction(system.description, system.grid, *system.results, selection, 0, 1, k,
                  series);
  return series;
}

TEST(Engine, ReadsComputesOptimisesAndExtractsWithoutAConsole) {
  const TempFile file(SampleText());
  EngineSystem system;
  PrepareGrid(system, LogGrid(1000.0f, 20000.0f, 20));
  ReadingReport report;
  const ReadStatus status = ReadSystemFile(system, file.path(), report);
  ASSERT_TRUE(status.Usable()) << status.openError;
  EXPECT_EQ(system.grid.count, 21);

  SilentProgress progress;
  EXPECT_FALSE(ComputeResponses(system, progress).Any());
  const int n = system.description.counts.branches;
  ASSERT_EQ(n, 2);
  // Target SPL, function 4n + 4: the sample's TARGET SEN of 92 dB everywhere.
  const ExtractedSeries target = Extract(system, 4 * n + 4);
  ASSERT_EQ(target.pointCount, 21);
  for (int k = 1; k <= 21; ++k) EXPECT_NEAR(target.value[k], 92.0f, 1e-4) << k;

  AnalysisSettings analysis = LogGrid(1000.0f, 20000.0f, 20);
  ASSERT_TRUE(OptimisationPossible(system.description, system.grid, ObjectiveKind::Spl));
  class Quiet : public OptimiserProgress {
    void ShowProgress(float, float, float, int) override {}
    void RefreshStatus() override {}
    bool StopRequested() override { return false; }
  } quiet;
  const OptimiseResult result =
      OptimiseComponents(system.description, system.grid, *system.results, analysis,
                         ObjectiveKind::Spl, quiet);
  EXPECT_EQ(result.stop, OptimiseStop::Converged);
  EXPECT_NEAR(std::sqrt(result.startSquares), 1.43146, 1e-4);
  EXPECT_NEAR(std::sqrt(result.bestSquares), 0.4852, 1e-4);
  EXPECT_EQ(result.iterations, 13);

  // The circuit computed again from the values the run left: the total SPL,
  // function 4n + 1, misses the target by the run's error (flat weighting, so
  // every point weighs 1/21).
  ComputationIssues issues;
  ComputeCircuitResponses(system.description, system.grid, *system.results, progress,
                          issues);
  const ExtractedSeries total = Extract(system, 4 * n + 1);
  double squares = 0.0;
  for (int k = 1; k <= 21; ++k) {
    const double error = double{total.value[k]} - target.value[k];
    squares += error * error / 21.0;
  }
  EXPECT_NEAR(std::sqrt(squares), std::sqrt(result.bestSquares), 1e-4);
}

TEST(Engine, AFileThatCannotBeOpenedLeavesTheSystemAsItWas) {
  EngineSystem system;
  PrepareGrid(system, DefaultAnalysis());
  ReadingReport report;
  ASSERT_TRUE(ReadSystemFile(system, "", report).Usable());  // the built-in sample
  const int components = system.description.counts.components;
  const ReadStatus status = ReadSystemFile(system, "/nonexistent/zephon.dat", report);
  EXPECT_FALSE(status.opened);
  EXPECT_EQ(status.openError, "No such file or directory");
  EXPECT_TRUE(system.description.dataValid());
  EXPECT_EQ(system.description.counts.components, components);
}

TEST(Engine, OptimisationNeedsVariablesAndEnoughPoints) {
  auto sample = ComputeSample(LogGrid(1000.0f, 20000.0f, 20));
  ASSERT_TRUE(sample->Valid());
  EXPECT_TRUE(
      OptimisationPossible(sample->description, sample->grid, ObjectiveKind::Spl));
  auto few = ComputeSample(LogGrid(1000.0f, 20000.0f, 1));  // two points
  EXPECT_LT(few->grid.count, few->description.variableCount);
  EXPECT_FALSE(OptimisationPossible(few->description, few->grid, ObjectiveKind::Spl));
  for (Component& c : sample->description.components) c.variable = false;
  sample->description.variableCount = 0;
  EXPECT_FALSE(
      OptimisationPossible(sample->description, sample->grid, ObjectiveKind::Impedance));
}

// A computation takes grids past the saved settings' 101 points. Each point
// is computed on its own, so every function of the sample on 2000
// subintervals equals, bit for bit, the same function on 100 subintervals at
// the frequencies the two grids share (every 20th point).
TEST(Engine, AGridOf2001PointsGivesTheSameResponsesWhereItMeetsA101PointGrid) {
  auto coarse = ComputeSample(LogGrid(20.0f, 20000.0f, 100));
  auto fine = ComputeSample(LogGrid(20.0f, 20000.0f, kMaxGridPoints - 1));
  ASSERT_TRUE(coarse->Valid() && fine->Valid());
  ASSERT_EQ(fine->grid.count, kMaxGridPoints);
  EXPECT_GE(fine->results->PointSlots(), kMaxGridPoints + 1);
  EXPECT_FALSE(fine->issues.Any());
  for (int k = 1; k <= LastFunction(coarse->description); ++k) {
    const ExtractedSeries a = Extract(*coarse, k), b = Extract(*fine, k);
    ASSERT_EQ(b.pointCount, kMaxGridPoints) << k;
    for (int i = 1; i <= 101; ++i) {
      const int j = 20 * (i - 1) + 1;
      ASSERT_EQ(fine->grid.frequency[j], coarse->grid.frequency[i]) << i;
      EXPECT_EQ(b.value[j], a.value[i]) << "function " << k << " point " << i;
      EXPECT_EQ(b.phase[j], a.phase[i]) << "function " << k << " point " << i;
    }
  }

  // The optimiser's Jacobian is sized by the grid in use.
  ASSERT_TRUE(OptimisationPossible(fine->description, fine->grid, ObjectiveKind::Spl));
  SilentOptimiserProgress quiet;
  AnalysisSettings fewTrials = fine->analysis;
  fewTrials.maxIterations = 5;
  const OptimiseResult result =
      OptimiseComponents(fine->description, fine->grid, *fine->results, fewTrials,
                         ObjectiveKind::Spl, quiet);
  EXPECT_EQ(result.iterations, 5);
  EXPECT_LT(result.bestSquares, result.startSquares);
}

}  // namespace
}  // namespace zephon
