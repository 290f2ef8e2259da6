// The CTA-2034-A set through the design session: its curves as functions,
// its distance from TARGET's CTA line or the caller, the preference rating
// on its own grid, and the optimiser fitting a curve of the set.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "core/engine/design.h"
#include "core/engine/design_internals.h"
#include "core/engine/spin_directions.h"
#include "support/computed_system.h"

namespace zephon {
namespace {

std::string ThreeWayText() {
  std::ifstream in(std::string(ZEPHON_SOURCE_DIR) + "/examples/three-way.dat");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The example with a CTA line added under TARGET.
std::string WithCtaLine(const std::string& line) {
  std::string text = ThreeWayText();
  const size_t at = text.find("TARGET\n");
  return text.insert(at + 7, line + "\n");
}

TEST(SpinDesign, CtaLineSetsTheDistanceAndTheCurveOrIsRefused) {
  struct Case {
    const char* line;
    bool usable;
    double distance;
    ObjectiveKind objective;
  };
  const Case cases[] = {
      {"", true, 2.0, ObjectiveKind::Spl},
      {"CTA 3.5", true, 3.5, ObjectiveKind::Spl},
      {"CTA 1 LISTENING-WINDOW", true, 1.0, ObjectiveKind::ListeningWindow},
      {"CTA 2 PREDICTED", true, 2.0, ObjectiveKind::PredictedInRoom},
      {"CTA 2 OBSERVATION", true, 2.0, ObjectiveKind::Spl},
      {"CTA 0", false, 2.0, ObjectiveKind::Spl},
      {"CTA", false, 2.0, ObjectiveKind::Spl},
      {"CTA 2 LISTENING WINDOW", false, 2.0, ObjectiveKind::Spl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Design design(LogGrid(100.0f, 20000.0f, 20));
    const ReadResult read = design.ReadText(WithCtaLine(c.line), "3WAY.DAT", "");
    EXPECT_EQ(read.usable, c.usable);
    if (!c.usable) {
      ASSERT_EQ(read.errors.size(), 1u);
      EXPECT_EQ(read.errors[0].lineNumber, 35);
      continue;
    }
    EXPECT_DOUBLE_EQ(design.SpinDistance(), c.distance);
    EXPECT_EQ(design.DataSplObjective(), c.objective);
    design.SetSpinDistance(4.0);
    EXPECT_DOUBLE_EQ(design.SpinDistance(), 4.0);
  }
}

// The functions are the set's curves at the design's distance, by name only.
TEST(SpinDesign, CurvesAreFunctionsByNameAtTheDesignsDistance) {
  Design design(LogGrid(100.0f, 20000.0f, 30));
  ASSERT_TRUE(design.ReadText(ThreeWayText(), "3WAY.DAT", "").usable);
  design.Compute();
  EXPECT_FALSE(design.FindFunction("0").has_value());
  for (const FunctionEntry& f : design.Functions()) {
    EXPECT_NE(f.kind, FunctionKind::SpinCurve) << "not in the numbered listing";
  }
  design.SetSpinDistance(3.0);
  const SpinCurves curves =
      ComputeSpinSet(design.Description(), DesignInternals::Grid(design),
                     DesignInternals::Store(design), 3.0);
  const std::pair<const char*, const std::vector<double>*> named[] = {
      {"on-axis", &curves.onAxis},
      {"listening-window", &curves.listeningWindow},
      {"early-reflections", &curves.earlyReflections},
      {"sound-power", &curves.soundPower},
      {"early-reflections-di", &curves.earlyReflectionsDi},
      {"sound-power-di", &curves.soundPowerDi},
      {"predicted-in-room", &curves.predictedInRoom}};
  for (const auto& [name, curve] : named) {
    SCOPED_TRACE(name);
    const std::optional<FunctionEntry> entry = design.FindFunction(name);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->number, 0);
    EXPECT_FALSE(entry->hasPhase);
    const ExtractedSeries series = design.Extract(*entry);
    ASSERT_EQ(series.pointCount, design.PointCount());
    for (int p = 1; p <= series.pointCount; ++p) {
      EXPECT_FLOAT_EQ(series.value[p], static_cast<float>((*curve)[p - 1])) << p;
      EXPECT_EQ(series.phase[p], kNoPhase);
    }
  }
}

// The rating stands on its own grid: analysis grids of 21 and 101 points
// give the same rating, and the analysis responses are those of before.
TEST(SpinDesign, RatingIsTheSameOnAnyAnalysisGridAndLeavesItsResponses) {
  PreferenceRating ratings[2];
  const AnalysisSettings grids[] = {LogGrid(1000.0f, 5000.0f, 20),
                                    LogGrid(20.0f, 20000.0f, 100)};
  for (int g = 0; g < 2; ++g) {
    Design design(grids[g]);
    ASSERT_TRUE(design.ReadText(ThreeWayText(), "3WAY.DAT", "").usable);
    design.Compute();
    const FunctionEntry total = *design.FindFunction("total-spl");
    const ExtractedSeries before = design.Extract(total);
    ratings[g] = design.Rate();
    EXPECT_EQ(design.PointCount(), grids[g].pointCount);
    const ExtractedSeries after = design.Extract(total);
    for (int p = 1; p <= design.PointCount(); ++p) {
      EXPECT_EQ(after.value[p], before.value[p]) << p;
    }
  }
  EXPECT_NEAR(ratings[0].rating, ratings[1].rating, 1e-9);
  EXPECT_NEAR(ratings[0].nbdOnAxis, ratings[1].nbdOnAxis, 1e-9);
  EXPECT_NEAR(ratings[0].smPredictedInRoom, ratings[1].smPredictedInRoom, 1e-9);
  // A closed three-way box rolls off in the bass: the subwoofer helps.
  EXPECT_GT(ratings[0].ratingWithSubwoofer, ratings[0].rating);
  EXPECT_GT(ratings[0].lowFrequencyHz, 20.0);
}

// The curve objective fits the curve analyse shows: its starting error is
// the weighted rms distance of the listening window from the target, and a
// run brings that distance down.
TEST(SpinDesign, ListeningWindowObjectiveFitsTheCurveAnalyseShows) {
  const AnalysisSettings grid = LogGrid(200.0f, 15000.0f, 30);
  for (ObjectiveKind kind : {ObjectiveKind::ListeningWindow, ObjectiveKind::PredictedInRoom}) {
    Design design(grid);
    ASSERT_TRUE(design.ReadText(ThreeWayText(), "3WAY.DAT", "").usable);
    design.Compute();
    ASSERT_TRUE(design.OptimisationPossible(kind));
    const char* name =
        kind == ObjectiveKind::ListeningWindow ? "listening-window" : "predicted-in-room";
    SCOPED_TRACE(name);
    const FunctionEntry curve = *design.FindFunction(name);
    const FunctionEntry target = *design.FindFunction("target-spl");
    const auto rmsError = [&] {
      const ExtractedSeries c = design.Extract(curve), t = design.Extract(target);
      const ResponseStore& store = DesignInternals::Store(design);
      double weights = 0.0, sum = 0.0;
      for (int p = 1; p <= design.PointCount(); ++p) {
        weights += store.weighting[p];
        sum += store.weighting[p] * std::pow(double{c.value[p]} - t.value[p], 2);
      }
      return std::sqrt(sum / weights);
    };
    const double start = rmsError();
    AnalysisSettings limits = grid;
    limits.maxIterations = 30;
    limits.allowableSplError = 0.01f;
    design.SetOptimiserLimits(limits);
    SilentOptimiserProgress progress;
    const OptimiseResult result = design.Optimise(kind, progress);
    EXPECT_NEAR(std::sqrt(result.startSquares), start, 1e-3 + 1e-4 * start);
    SilentProgress silent;
    design.RecomputeCircuit(silent);
    EXPECT_NEAR(rmsError(), std::sqrt(result.bestSquares), 1e-3);
    EXPECT_LT(rmsError(), 0.7 * start);
  }
}

// Under CONSTRAINTS the curve is fitted inside BAND with the floor kept:
// the run's band error is the curve's weighted rms distance from the target
// over the band, and the input impedance stays above ZMIN.
TEST(SpinDesign, ConstrainedRunFitsTheListeningWindowInsideItsBand) {
  const AnalysisSettings grid = LogGrid(100.0f, 20000.0f, 30);
  Design design(grid);
  const std::string text =
      ThreeWayText() + "CONSTRAINTS\nBAND 300 12000\nZMIN 3.0\nSTARTS 2\n";
  ASSERT_TRUE(design.ReadText(text, "3WAY.DAT", "").usable);
  design.Compute();
  AnalysisSettings limits = grid;
  limits.maxIterations = 40;
  limits.allowableSplError = 0.01f;
  design.SetOptimiserLimits(limits);
  SilentOptimiserProgress progress;
  const ConstrainedResult result =
      design.OptimiseConstrained(ObjectiveKind::ListeningWindow, progress);
  SilentProgress silent;
  design.RecomputeCircuit(silent);
  const ExtractedSeries lw = design.Extract(*design.FindFunction("listening-window"));
  const ExtractedSeries target = design.Extract(*design.FindFunction("target-spl"));
  const ResponseStore& store = DesignInternals::Store(design);
  double weights = 0.0, sum = 0.0;
  for (int p = 1; p <= design.PointCount(); ++p) {
    const float f = design.Frequency(p);
    if (f < 300.0f || f > 12000.0f) continue;
    weights += store.weighting[p];
    sum += store.weighting[p] * std::pow(double{lw.value[p]} - target.value[p], 2);
  }
  EXPECT_NEAR(result.bandError, std::sqrt(sum / weights), 2e-3);
  EXPECT_LT(result.bandError, 0.7 * result.startError);
  EXPECT_GE(result.lowestImpedance, 3.0f * 0.999f);
}

}  // namespace
}  // namespace zephon
