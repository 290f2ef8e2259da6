// The design session used as every front end uses it: a data file read
// from disk or from text with its messages, its responses computed, its
// crossover optimised with progress and cancellation, its functions found
// by name and number and its text written back, with no console, ncurses
// or UI target linked into this program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/description/sample_data.h"
#include "core/engine/design.h"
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

// Counts the progress calls and asks the run to stop after `stopAfter`
// shown iterations (never when negative).
class CountingProgress : public OptimiserProgress {
 public:
  explicit CountingProgress(int stopAfter = -1) : stopAfter_(stopAfter) {}
  void ShowProgress(float, float, float, int iteration) override {
    if (iteration >= 0) ++shown;
  }
  void RefreshStatus() override {}
  bool StopRequested() override { return stopAfter_ >= 0 && shown >= stopAfter_; }
  int shown = 0;

 private:
  int stopAfter_;
};

ExtractedSeries Named(const Design& design, const std::string& name) {
  const std::optional<FunctionEntry> entry = design.FindFunction(name);
  EXPECT_TRUE(entry.has_value()) << name;
  return entry ? design.Extract(*entry) : ExtractedSeries{};
}

TEST(Design, ReadsComputesOptimisesAndWritesBackWithoutAConsole) {
  const TempFile file(SampleText());
  Design design(LogGrid(1000.0f, 20000.0f, 20));
  const ReadResult read = design.Read(file.path());
  ASSERT_TRUE(read.usable) << read.openError;
  EXPECT_TRUE(read.errors.empty() && read.findings.empty());
  EXPECT_EQ(design.SourceText(), SampleText());
  EXPECT_EQ(design.PointCount(), 21);
  EXPECT_FALSE(design.Compute().Any());

  // The sample's TARGET SEN of 92 dB everywhere.
  const ExtractedSeries target = Named(design, "target-spl");
  ASSERT_EQ(target.pointCount, 21);
  for (int k = 1; k <= 21; ++k) EXPECT_NEAR(target.value[k], 92.0f, 1e-4) << k;

  ASSERT_TRUE(design.OptimisationPossible(ObjectiveKind::Spl));
  CountingProgress progress;
  const OptimiseResult result = design.Optimise(ObjectiveKind::Spl, progress);
  EXPECT_EQ(result.stop, OptimiseStop::Converged);
  EXPECT_NEAR(std::sqrt(result.startSquares), 1.43146, 1e-4);
  EXPECT_NEAR(std::sqrt(result.bestSquares), 0.4852, 1e-4);
  EXPECT_EQ(result.iterations, 13);
  EXPECT_GE(progress.shown, 1);
  EXPECT_LE(std::sqrt(result.bestSquares), design.OptimiseTarget(ObjectiveKind::Spl));

  // The circuit computed again from the values the run left: the total SPL
  // misses the target by the run's error (flat weighting, so every point
  // weighs 1/21).
  SilentProgress silent;
  EXPECT_FALSE(design.RecomputeCircuit(silent).Any());
  const ExtractedSeries total = Named(design, "total-spl");
  double squares = 0.0;
  for (int k = 1; k <= 21; ++k) {
    const double error = double{total.value[k]} - target.value[k];
    squares += error * error / 21.0;
  }
  EXPECT_NEAR(std::sqrt(squares), std::sqrt(result.bestSquares), 1e-4);

  // The written-back text reads as the optimised design: the same values,
  // and only VARIABLE lines changed.
  std::string updated, error;
  ASSERT_TRUE(design.UpdatedSourceText(updated, error)) << error;
  EXPECT_NE(updated, SampleText());
  Design again(LogGrid(1000.0f, 20000.0f, 20));
  ASSERT_TRUE(again.ReadText(updated, "OPTIMISED.DAT", "").usable);
  const auto& before = design.Description().components;
  const auto& after = again.Description().components;
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].value, after[i].value);
}

TEST(Design, ARunStopsWhenItsProgressAsks) {
  Design design(LogGrid(1000.0f, 20000.0f, 20));
  ASSERT_TRUE(design.Read("").usable);  // the built-in sample
  design.Compute();
  CountingProgress progress(/*stopAfter=*/2);
  const OptimiseResult result = design.Optimise(ObjectiveKind::Spl, progress);
  EXPECT_EQ(result.stop, OptimiseStop::Aborted);
  EXPECT_LT(result.iterations, 13);
  EXPECT_LE(result.bestSquares, result.startSquares);
}

TEST(Design, MessagesCarryTheirFileAndLine) {
  Design design;
  ReadResult read = design.ReadText("CIRCUIT\nRES 8.2\nBOGUS 1 2 3\n", "BAD.DAT", "");
  EXPECT_FALSE(read.usable);
  ASSERT_EQ(read.errors.size(), 2u);
  EXPECT_EQ(read.errors[0].file, "BAD.DAT");
  EXPECT_EQ(read.errors[0].lineNumber, 2);
  EXPECT_EQ(read.errors[0].message, "Too few tokens of data");
  EXPECT_EQ(read.errors[1].lineNumber, 3);
  EXPECT_TRUE(read.findings.empty());  // no check after errors

  // A branch naming a driver the file does not describe: a finding of the
  // check, on the SPK line.
  std::string text = SampleText();
  const size_t spk = text.find("SPK   2");
  text.replace(spk, 7, "SPK   3");
  const int line =
      1 + static_cast<int>(std::count(text.begin(), text.begin() + spk, '\n'));
  read = design.ReadText(text, "ODD.DAT", "");
  EXPECT_TRUE(read.errors.empty());
  ASSERT_EQ(read.findings.size(), 1u);
  EXPECT_EQ(read.findings[0].file, "ODD.DAT");
  EXPECT_EQ(read.findings[0].lineNumber, line);
  EXPECT_EQ(read.findings[0].message, "DRIVER 3 not defined but used in SPK submodule");
  EXPECT_FALSE(read.usable);
}

TEST(Design, NotesNameTheMeasuredFileLineAndLeaveTheDesignUsable) {
  // The measured example's files cover 20 Hz to 20 kHz, less than this grid.
  const std::string path = ZEPHON_SOURCE_DIR "/examples/measured/two-way.dat";
  Design design(LogGrid(10.0f, 30000.0f, 20));
  const ReadResult read = design.Read(path);
  ASSERT_TRUE(read.usable);
  ASSERT_EQ(read.notes.size(), 4u);  // two FRD and two ZMA files
  const std::string text = design.SourceText();
  const size_t frd = text.find("FRD woofer.frd");
  ASSERT_NE(frd, std::string::npos);
  EXPECT_EQ(read.notes[0].file, path);
  EXPECT_EQ(read.notes[0].lineNumber,
            1 + static_cast<int>(std::count(text.begin(), text.begin() + frd, '\n')));
  EXPECT_NE(read.notes[0].message.find("woofer.frd covers"), std::string::npos)
      << read.notes[0].message;
}

TEST(Design, AFileThatCannotBeOpenedLeavesTheDesignAsItWas) {
  Design design;
  ASSERT_TRUE(design.Read("").usable);
  const int components = design.Description().counts.components;
  const ReadResult read = design.Read("/nonexistent/zephon.dat");
  EXPECT_FALSE(read.opened);
  EXPECT_EQ(read.openError, "No such file or directory");
  EXPECT_TRUE(design.Description().dataValid());
  EXPECT_EQ(design.Description().counts.components, components);
}

TEST(Design, TheCatalogueNamesEveryFunctionByNameAndNumber) {
  Design design;
  ASSERT_TRUE(design.Read("").usable);
  const std::vector<std::string> names = {
      "driver-1",         "filter-1",    "driver-filter-1", "driver-impedance-1",
      "driver-2",         "filter-2",    "driver-filter-2", "driver-impedance-2",
      "total-spl",        "total-power", "input-impedance", "target-spl",
      "target-impedance", "weighting"};
  const std::vector<FunctionEntry> functions = design.Functions();
  ASSERT_EQ(functions.size(), names.size());
  ASSERT_EQ(design.LastFunctionNumber(), static_cast<int>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    const FunctionEntry& entry = functions[i];
    EXPECT_EQ(entry.number, static_cast<int>(i) + 1);
    EXPECT_EQ(entry.name, names[i]);
    const auto byNumber = design.FindFunction(std::to_string(entry.number));
    const auto byName = design.FindFunction(entry.name);
    ASSERT_TRUE(byNumber && byName) << entry.name;
    EXPECT_EQ(byNumber->name, entry.name);
    EXPECT_EQ(byName->number, entry.number);
  }
  EXPECT_EQ(functions[3].unit, FunctionUnit::Ohms);  // driver-impedance-1
  EXPECT_EQ(functions[3].kind, FunctionKind::DriverImpedance);
  EXPECT_EQ(functions[3].index, 1);
  EXPECT_EQ(functions[6].index, 2);  // driver-filter-2
  EXPECT_EQ(functions[8].unit, FunctionUnit::Decibels);
  EXPECT_FALSE(functions[9].hasPhase);   // total power
  EXPECT_FALSE(functions[13].hasPhase);  // weighting
  EXPECT_TRUE(functions[10].hasPhase);
  for (const char* absent : {"0", "15", "-1", "experimental-1", "Total-SPL", ""}) {
    EXPECT_FALSE(design.FindFunction(absent).has_value()) << absent;
  }
}

TEST(Design, OptimisationNeedsVariablesAndEnoughPoints) {
  Design design(LogGrid(1000.0f, 20000.0f, 1));  // two points, six variables
  ASSERT_TRUE(design.Read("").usable);
  EXPECT_FALSE(design.OptimisationPossible(ObjectiveKind::Spl));
  design.SetAnalysis(LogGrid(1000.0f, 20000.0f, 20));
  EXPECT_TRUE(design.OptimisationPossible(ObjectiveKind::Spl));
  std::string fixed = SampleText();
  for (size_t at; (at = fixed.find("VARIABLE")) != std::string::npos;) {
    fixed.replace(at, 8, "FIXED");
  }
  ASSERT_TRUE(design.ReadText(fixed, "FIXED.DAT", "").usable);
  EXPECT_FALSE(design.OptimisationPossible(ObjectiveKind::Impedance));
}

// A computation takes grids past the saved settings' 101 points. Each point
// is computed on its own, so every function of the sample on 2000
// subintervals equals, bit for bit, the same function on 100 subintervals at
// the frequencies the two grids share (every 20th point).
TEST(Design, AGridOf2001PointsGivesTheSameResponsesWhereItMeetsA101PointGrid) {
  Design coarse(LogGrid(20.0f, 20000.0f, 100));
  AnalysisSettings fineGrid = LogGrid(20.0f, 20000.0f, kMaxGridPoints - 1);
  fineGrid.maxIterations = 5;
  Design fine(fineGrid);
  ASSERT_TRUE(coarse.Read("").usable && fine.Read("").usable);  // the built-in sample
  EXPECT_FALSE(coarse.Compute().Any());
  EXPECT_FALSE(fine.Compute().Any());
  ASSERT_EQ(fine.PointCount(), kMaxGridPoints);
  for (const FunctionEntry& function : coarse.Functions()) {
    const ExtractedSeries a = coarse.Extract(function), b = fine.Extract(function);
    ASSERT_EQ(b.pointCount, kMaxGridPoints) << function.name;
    for (int i = 1; i <= 101; ++i) {
      const int j = 20 * (i - 1) + 1;
      ASSERT_EQ(fine.Frequency(j), coarse.Frequency(i)) << i;
      EXPECT_EQ(b.value[j], a.value[i]) << function.name << " point " << i;
      EXPECT_EQ(b.phase[j], a.phase[i]) << function.name << " point " << i;
    }
  }

  // The optimiser's Jacobian is sized by the grid in use.
  ASSERT_TRUE(fine.OptimisationPossible(ObjectiveKind::Spl));
  SilentOptimiserProgress quiet;
  const OptimiseResult result = fine.Optimise(ObjectiveKind::Spl, quiet);
  EXPECT_EQ(result.iterations, 5);
  EXPECT_LT(result.bestSquares, result.startSquares);
}

}  // namespace
}  // namespace zephon
