// The constrained run against its goals. The reference errors and
// evaluation counts come from an independent bounded solver on the same
// residuals and Jacobian: tools/scipy_reference.py, scipy 1.10.1
// least_squares(method='trf', bounds = the ranges' logarithms), driven
// through build/bench/bench/constrained_residuals on the grid below
// (20 Hz to 20 kHz, 49 LOG subintervals), 20 starts (the file's values and
// 19 log-uniform ones, numpy seed 1), penalty stages mu 10 to 10000.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/circuit/network_solver.h"
#include "core/engine/engine.h"
#include "core/optimiser/constrained_optimiser.h"
#include "support/computed_system.h"

namespace zephon {
namespace {

constexpr double kDemoReference = 0.478916;     // dB, best of 20 starts
constexpr double kThreeWayReference = 4.535486;  // dB, best of 20 starts, floor binds
constexpr double kThreeWayOneStart = 3.67329187;  // dB, the file's start, no floor
constexpr int kThreeWayOneStartEvaluations = 94;

std::string FileText(const std::string& relative) {
  std::ifstream in(std::string(ZEPHON_SOURCE_DIR) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lowest |Zin| over the grid, solved afresh.
double LowestImpedance(const ComputedSystem& s) {
  CircuitSolver solver;
  double lowest = HUGE_VAL;
  for (int k = 1; k <= s.grid.count; ++k) {
    SolveNetwork(solver, s.description, *s.results, s.grid.Omega(k), k);
    const Complex y = InputCurrent(solver);
    lowest = std::min(lowest, 1.0 / std::hypot(static_cast<double>(y.re), y.im));
  }
  return lowest;
}

struct RunOutcome {
  std::unique_ptr<ComputedSystem> system;
  ConstrainedResult result;
};

RunOutcome RunConstrained(const std::string& text) {
  RunOutcome run;
  run.system = ComputeSystem(text, LogGrid(20.0f, 20000.0f, 49));
  EXPECT_TRUE(run.system->Valid());
  if (!run.system->Valid()) return run;
  AnalysisSettings analysis = run.system->analysis;
  analysis.allowableSplError = 0.0001f;  // never met: the run goes to its end
  SilentOptimiserProgress progress;
  run.result = OptimiseConstrainedComponents(run.system->description, run.system->grid,
                                             *run.system->results, analysis,
                                             ObjectiveKind::Spl, progress);
  return run;
}

void ExpectBuildable(const RunOutcome& run, double zmin) {
  const SystemDescription& d = run.system->description;
  for (int i = 1; i <= static_cast<int>(d.components.size()); ++i) {
    const Component& c = d.components[i - 1];
    if (!c.variable) continue;
    const ValueRange range = RangeOf(d, i);
    EXPECT_GE(c.value, range.low) << "component " << i;
    EXPECT_LE(c.value, range.high) << "component " << i;
  }
  EXPECT_GE(LowestImpedance(*run.system), zmin);
  EXPECT_NEAR(run.result.lowestImpedance, LowestImpedance(*run.system), 1E-3);
}

TEST(ConstrainedOptimiser, DemoWithinRangesFloorAndReference) {
  const RunOutcome run = RunConstrained(FileText("examples/demo.dat") +
                                 "CONSTRAINTS\nBAND 1000 20000\nZMIN 3.0\n");
  EXPECT_EQ(run.result.stop, ConstrainedStop::Converged);
  EXPECT_EQ(run.result.startsRun, 10);
  ExpectBuildable(run, 3.0);
  EXPECT_LE(run.result.bandError, 1.1 * kDemoReference);
}

TEST(ConstrainedOptimiser, ThreeWayWhereTheFloorBinds) {
  const RunOutcome run = RunConstrained(FileText("examples/three-way-constrained.dat"));
  EXPECT_EQ(run.result.stop, ConstrainedStop::Converged);
  ExpectBuildable(run, 3.0);
  EXPECT_LT(run.result.lowestImpedance, 3.01);  // it binds
  EXPECT_LE(run.result.bandError, 1.1 * kThreeWayReference);
}

TEST(ConstrainedOptimiser, ThreeWayOneStartAgainstTheReferenceEvaluations) {
  std::string text = FileText("examples/three-way.dat");
  const RunOutcome run = RunConstrained(text + "CONSTRAINTS\nBAND 100 20000\nSTARTS 1\n");
  EXPECT_LE(run.result.evaluations, 2 * kThreeWayOneStartEvaluations);
  EXPECT_LE(run.result.bandError, kThreeWayOneStart);  // 3.6732912 here
}

// A random two-way ladder on the demo's drivers: for the woofer a low-pass
// of order 1 to 3 (series IND, shunt CAP, ...) with perhaps a Zobel, for the
// tweeter a high-pass of order 1 to 3 (series CAP, shunt IND, ...) with
// perhaps a series level resistor; values log-uniform in the default ranges.
std::string RandomLadder(std::mt19937& generator, const std::string& demo) {
  auto uniform = [&] { return static_cast<double>(generator() >> 8) / 16777216.0; };
  auto value = [&](int kind) {
    const ValueRange r = Constraints{}.kindRange[kind];
    std::ostringstream digits;
    digits.precision(6);
    digits << r.low * std::pow(r.high / r.low, uniform());
    return digits.str();
  };
  std::ostringstream c;
  c << "CIRCUIT\nVIN 6.0 DB\n";
  int node = 1;
  auto series = [&](const char* kind, int k) {
    c << kind << " " << value(k) << " " << node << " " << node + 1
      << (k == 2 ? " 0.1" : "") << " VARIABLE\n";
    ++node;
  };
  auto shunt = [&](const char* kind, int k) {
    c << kind << " " << value(k) << " 0 " << node << (k == 2 ? " 0.1" : "")
      << " VARIABLE\n";
  };
  // The woofer from node 1.
  const int low = 1 + static_cast<int>(generator() % 3);
  for (int i = 0; i < low; ++i) (i % 2 == 0) ? series("IND", 2) : shunt("CAP", 1);
  const int woofer = node;
  if (generator() % 2) {
    c << "RES " << value(0) << " " << woofer << " " << node + 1 << " VARIABLE\n";
    c << "CAP " << value(1) << " 0 " << node + 1 << " VARIABLE\n";
    ++node;
  }
  c << "SPK 1 0 " << woofer << " 0.0 -0.100 -0.025 POSITIVE\n";
  // The tweeter from node 1 again, through a series capacitor first.
  const int high = 1 + static_cast<int>(generator() % 3);
  int from = 1;
  for (int i = 0; i < high; ++i) {
    if (i % 2 == 0) {
      c << "CAP " << value(1) << " " << from << " " << node + 1 << " VARIABLE\n";
      from = ++node;
    } else {
      c << "IND " << value(2) << " 0 " << from << " 0.1 VARIABLE\n";
    }
  }
  if (generator() % 2) {
    c << "RES " << value(0) << " " << from << " " << node + 1 << " VARIABLE\n";
    from = ++node;
  }
  c << "SPK 2 0 " << from << " 0.0 0.100 0.000 POSITIVE\n";
  return c.str() + demo.substr(demo.find("TARGET"));
}

TEST(ConstrainedOptimiser, RandomLaddersKeepAFloorBelowTheirStart) {
  // The floor is 0.9 of each design's lowest impedance at its start; the
  // references are the reference solver's best of 20 starts on each design
  // (the file the test builds, written out and run as above).
  constexpr double kReference[] = {7.83848620, 7.85051834, 7.86708659, 7.90895849,
                                   7.84803194, 7.83615808, 7.85458551, 7.95556457};
  std::mt19937 generator(7);
  const std::string demo = FileText("examples/demo.dat");
  for (int design = 0; design < 8; ++design) {
    const std::string text = RandomLadder(generator, demo);
    auto probe = ComputeSystem(text, LogGrid(20.0f, 20000.0f, 49));
    ASSERT_TRUE(probe->Valid()) << text;
    const double zmin = 0.9 * LowestImpedance(*probe);
    std::ostringstream module;
    module << "CONSTRAINTS\nZMIN " << zmin << "\n";
    const RunOutcome run = RunConstrained(text + module.str());
    EXPECT_NE(run.result.stop, ConstrainedStop::Infeasible) << text;
    ExpectBuildable(run, zmin);
    EXPECT_LE(run.result.bandError, run.result.startError);
    EXPECT_LE(run.result.bandError, 1.1 * kReference[design]) << text;
  }
}

TEST(ConstrainedOptimiser, AFloorNoRangeAllowsIsInfeasibleWithTheLeastViolation) {
  const RunOutcome run = RunConstrained(FileText("examples/demo.dat") +
                                 "CONSTRAINTS\nZMIN 1000\nSTARTS 2\n");
  EXPECT_EQ(run.result.stop, ConstrainedStop::Infeasible);
  EXPECT_LT(run.result.lowestImpedance, 1000.0f);
  EXPECT_GT(run.result.lowestImpedance, 3.0f);  // pushed up as far as it goes
}

TEST(ConstrainedOptimiser, TheSameFileGivesTheSameResult) {
  const std::string text =
      FileText("examples/demo.dat") + "CONSTRAINTS\nZMIN 3.5\nSTARTS 3\n";
  const RunOutcome a = RunConstrained(text), b = RunConstrained(text);
  ASSERT_EQ(a.result.variables.size(), b.result.variables.size());
  for (size_t j = 0; j < a.result.variables.size(); ++j)
    EXPECT_EQ(a.result.variables[j].value, b.result.variables[j].value);
  EXPECT_EQ(a.result.evaluations, b.result.evaluations);
}

}  // namespace
}  // namespace zephon
