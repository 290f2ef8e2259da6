// The optimiser on the built-in sample, through the commands the main menu
// calls.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "optimiser/circuit_objectives.h"
#include "optimiser/circuit_variables.h"
#include "optimiser/optimiser.h"
#include "optimiser/optimiser_screen.h"
#include "platform/cp437.h"
#include "sample_system.h"
#include "shell/commands.h"
#include "support/scripted_app.h"

namespace zephon {
namespace {

// A constructor cannot use ASSERT_TRUE, so the result of loading is kept for each test to assert
// first.
struct Sample : ScriptedApp {
  Sample() { loaded = LoadSample(app); }
  bool loaded = false;
};

TEST(SampleOptimisationTest, SampleIsPreparedForTheOptimiser) {
  Sample s;
  ASSERT_TRUE(s.loaded);
  EXPECT_TRUE(s.app.description.targetPresent);
  EXPECT_GT(s.app.description.variableCount, 0);
  // There is one residual per frequency point, and the fit needs at least as many residuals as
  // variables.
  EXPECT_GE(s.app.settings.analysis.pointCount, s.app.description.variableCount);
}

TEST(SampleOptimisationTest, JacobianMatchesCentralDifferences) {
  Sample s;
  ASSERT_TRUE(s.loaded);
  SystemDescription& d = s.app.description;
  const int nf = s.app.settings.analysis.pointCount;
  const int n = d.variableCount;
  // The run's weights: square roots of the shares of the weighting.
  double sum = 0.0;
  // The sum must be complete before the next loop overwrites the weights it is made of. Afterwards
  // their squares add up to 1: four equal weights of 1 each become 0.5.
  for (int k = 1; k <= nf; ++k) sum += s.app.store.weighting[k];
  for (int k = 1; k <= nf; ++k) {
    s.app.store.weighting[k] =
        static_cast<float>(std::sqrt(s.app.store.weighting[k] / sum));
  }
  for (bool impedance : {false, true}) {
    SCOPED_TRACE(impedance ? "impedance" : "sound pressure");
    std::unique_ptr<Objective> objective;
    if (impedance) {
      objective = std::make_unique<ImpedanceObjective>(d, s.app.store, nf);
    } else {
      objective = std::make_unique<SplObjective>(d, s.app.store, nf);
    }
    // Points and variables count from 1, so each vector has one element more and element 0 stays
    // unused.
    std::vector<float> x(n + 1), r(nf + 1), rPlus(nf + 1), rMinus(nf + 1);
    DenseMatrix J(nf, n), unused(nf, n);
    objective->GetVariables(x);
    // J is taken at the unmoved x, before the loop shifts any variable; the later evaluations
    // write to another matrix so that J survives.
    ASSERT_LT(objective->Evaluate(r, J), kUnusableSquares);
    const double h = 5e-3;
    for (int j = 1; j <= n; ++j) {
      SCOPED_TRACE(j);
      std::vector<float> xs = x;
      xs[j] = static_cast<float>(x[j] + h);
      objective->SetVariables(xs);
      objective->Evaluate(rPlus, unused);
      xs[j] = static_cast<float>(x[j] - h);
      objective->SetVariables(xs);
      objective->Evaluate(rMinus, unused);
      // Puts the variable back, so that the next column's difference again comes from one variable
      // alone.
      std::vector<float> back = x;
      objective->SetVariables(back);
      // The distance really moved, after both ends are rounded to float. Dividing by 2h instead
      // would add that rounding to the error of the quotient.
      const double step =
          double{static_cast<float>(x[j] + h)} - static_cast<float>(x[j] - h);
      double largest = 0.0;
      for (int k = 1; k <= nf; ++k)
        largest = std::max(largest, std::fabs(double{J(k, j)}));
      // The tolerance grows with the column's largest entry: at a largest slope of 2 it is 0.002 +
      // 0.01 = 0.012. Small entries are thus held to the scale of their column, not to their own
      // size.
      for (int k = 1; k <= nf; ++k) {
        EXPECT_NEAR(J(k, j), (rPlus[k] - rMinus[k]) / step, 2e-3 + 5e-3 * largest) << k;
      }
    }
  }
}

// Esc once the program idles for a key: only the closing message does.
class EscWhenIdleBackend : public ScriptedBackend {
 public:
  // The key is queued before the base class idles, so it is there when the program next looks for
  // one.
  void Idle() override {
    Key(key::kEsc);
    ScriptedBackend::Idle();
  }
};

struct IdleEscSample {
  explicit IdleEscSample(const std::string& more = "") {
    ApplyDefaultSettings(app.settings, app.state);
    loaded = LoadSample(app, more);
  }
  // Columns count from 1 and both ends are included. The cut is made on the screen codes, because
  // a character may take several bytes once in UTF-8 and columns would no longer match positions.
  std::string Row(int row, int first = 1, int last = kScreenColumns) const {
    std::string codes;
    for (int c = first; c <= last; ++c)
      codes += static_cast<char>(console.CellAt(c, row).code);
    return Cp437ToUtf8(codes);
  }
  // Members are built in this order: the console needs the backend and the app needs the console.
  EscWhenIdleBackend backend;
  Console console{backend};
  App app{console};
  bool loaded = false;
};

TEST(SampleOptimisationTest, SoundPressureRunConvergesWithinTheTarget) {
  IdleEscSample s;
  ASSERT_TRUE(s.loaded);
  const auto weighting = s.app.store.weighting;
  OptimiseSpl(s.app);
  EXPECT_NE(s.Row(18).find("Optimization has converged - Press ESC to continue"),
            std::string::npos)
      << s.console.ScreenText();
  // The minimum error shown, in dB, is within the 0.5 dB target.
  const float shown = std::stof(s.Row(11, 42, 54));
  EXPECT_LE(shown, 0.5f);
  // The run must hand back the user's weighting exactly as it was before.
  EXPECT_EQ(s.app.store.weighting, weighting);
}

TEST(SampleOptimisationTest, OneIterationMakesOneTrialAndShowsTheLimit) {
  IdleEscSample s;
  ASSERT_TRUE(s.loaded);
  // One iteration ends the run at the limit, so the closing message is the one for the limit and
  // the trial counter, right-aligned in eight columns, reads 1.
  s.app.settings.analysis.maxIterations = 1;
  OptimiseSpl(s.app);
  EXPECT_NE(s.Row(18).find("Maximum number of iterations performed"), std::string::npos)
      << s.console.ScreenText();
  EXPECT_EQ(s.Row(10, 42, 49), "       1");
}

// With an 8 ohm target impedance added, the impedance run meets the 1 per
// cent default (the box shows the minimum error in per cent).
TEST(SampleOptimisationTest, ImpedanceRunConvergesWithinTheTarget) {
  IdleEscSample s("TARGET IMPEDANCE\nICR 8\n");
  ASSERT_TRUE(s.loaded);
  ASSERT_TRUE(s.app.description.targetImpedancePresent);
  OptimiseImpedance(s.app);
  EXPECT_NE(s.Row(18).find("Optimization has converged - Press ESC to continue"),
            std::string::npos)
      << s.console.ScreenText();
  // The impedance figures are read one column further right than those of the sound pressure run.
  EXPECT_LE(std::stof(s.Row(11, 43, 55)), 1.0f);
  EXPECT_EQ(s.Row(13, 43, 55), "       1.0000");
}

}  // namespace
}  // namespace zephon
