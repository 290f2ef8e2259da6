// The optimiser on the built-in sample, through the commands the main menu
// calls.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/optimiser/circuit_objectives.h"
#include "core/optimiser/circuit_variables.h"
#include "core/optimiser/optimiser.h"
#include "support/central_differences.h"
#include "support/design_access.h"
#include "support/sample_system.h"
#include "support/scripted_app.h"
#include "tui/app/command_dispatch.h"
#include "tui/platform/cp437.h"
#include "tui/screens/optimiser_screen.h"

namespace zephon {
namespace {

// The base class is constructed first, so app exists when the constructor body loads the sample
// into it. The default false is set before that body runs and does not undo the result. A
// constructor cannot use ASSERT_TRUE, so each test checks loaded itself before it touches the
// description or the store.
struct Sample : ScriptedApp {
  Sample() { loaded = LoadSample(app); }
  bool loaded = false;
};

TEST(SampleOptimisationTest, SampleIsPreparedForTheOptimiser) {
  Sample s;
  ASSERT_TRUE(s.loaded);
  EXPECT_TRUE(DescriptionOf(s.app).targetPresent);
  EXPECT_GT(DescriptionOf(s.app).variableCount, 0);
  // The run is a least-squares fit with one residual per frequency point, so there must be at
  // least as many points as variables.
  EXPECT_GE(s.app.settings.analysis.pointCount, DescriptionOf(s.app).variableCount);
}

// Checks the Jacobian of both objectives column by column: the residuals are evaluated again with
// one variable moved at a time and compared with the column from the single evaluation at the
// starting values.
TEST(SampleOptimisationTest, JacobianMatchesCentralDifferences) {
  Sample s;
  ASSERT_TRUE(s.loaded);
  SystemDescription& d = DescriptionOf(s.app);
  const int nf = s.app.settings.analysis.pointCount;
  const int n = d.variableCount;
  for (bool impedance : {false, true}) {
    SCOPED_TRACE(impedance ? "impedance" : "sound pressure");
    std::unique_ptr<Objective> objective;
    if (impedance) {
      objective = std::make_unique<ImpedanceObjective>(d, GridOf(s.app), StoreOf(s.app));
    } else {
      objective = std::make_unique<SplObjective>(d, GridOf(s.app), StoreOf(s.app),
                                                 StoreOf(s.app).weighting);
    }
    // Variables and residuals are numbered from 1, so each vector has one element more than its
    // count and element 0 goes unused.
    std::vector<float> x(n + 1), r(nf + 1);
    DenseMatrix J(nf, n), unused(nf, n);
    objective->GetVariables(x);
    // J is filled here, at the starting values x, before residualsAt moves the objective to other
    // values. A sum of kUnusableSquares or more would leave nothing meaningful to compare.
    ASSERT_LT(objective->Evaluate(r, J), kUnusableSquares);
    // The values come in as a copy, so x stays the centre of all the differences. Each call moves
    // the objective and leaves it there, and its Jacobian goes to unused so that J keeps the one
    // taken at x.
    const ResidualsAt residualsAt = [&](std::vector<float> xs) {
      std::vector<float> residual(nf + 1);
      objective->SetVariables(xs);
      objective->Evaluate(residual, unused);
      return residual;
    };
    for (int j = 1; j <= n; ++j) {
      SCOPED_TRACE(j);
      ExpectColumnMatchesCentralDifferences(J, j, x, residualsAt);
    }
  }
}

// A three-way system as a data file: several RAB points, one inactive, and
// a weighting function that is not flat.
const char* const kThreeWayFile =
    "CIRCUIT\n"
    "IND  2.2E-3  1 2   0.40  VARIABLE\n"
    "CAP 22.0E-6  0 2         VARIABLE\n"
    "SPK   1      0 2   0.0 -0.200 0.0  POSITIVE\n"
    "CAP 33.0E-6  1 3         VARIABLE\n"
    "IND  0.68E-3 0 3   0.00  VARIABLE\n"
    "RES  2.7     3 4         VARIABLE\n"
    "RES 12.0     0 4         FIXED\n"
    "SPK   2      0 4   0.0  0.000 0.0  POSITIVE\n"
    "CAP  6.8E-6  1 5         VARIABLE\n"
    "IND  0.22E-3 0 5   0.25  VARIABLE\n"
    "SPK   3      0 5   0.0  0.150 0.0  NEGATIVE\n"
    "TARGET\n"
    "RAB  2.0   0.0   0.0  1.0  ACTIVE\n"
    "RAB  2.0  15.0   0.0  0.5  ACTIVE\n"
    "RAB  2.0 -15.0   0.0  0.2  INACTIVE\n"
    "RAB  2.0   0.0  30.0  0.3  ACTIVE\n"
    "SEN  88.0 DB\n"
    "WEIGHTING\n"
    "SEN  1.0 LIN\n"
    "BUT  3000.0 2 HIGHPASS\n"
    "TARGET IMPEDANCE\n"
    "ICR  6.0\n"
    "DRIVER 1\nWoofer\nSOUND PRESSURE\nSEN 90.0 DB\n"
    "SVB 33.7 0.27 4.0 1.5 7.0\nBUT 4350.0 4 LOWPASS\n"
    "IMPEDANCE\nIVB 33.7 6.10 6.63E-4 6.34 0.28 4.0 1.5 7.0\n"
    "DRIVER 2\nMidrange\nSOUND PRESSURE\nSEN 91.0 DB\n"
    "BUT 250.0 2 HIGHPASS\nBUT 8000.0 2 LOWPASS\n"
    "IMPEDANCE\nIMP 250.0 5.60 20.0 0.0 0.30\n"
    "DRIVER 3\nTweeter\nSOUND PRESSURE\nSEN 90.0 DB\n"
    "HLR 535.0 0.0 3.14 0.43 0.0\n"
    "IMPEDANCE\nIMP 535.0 6.10 34.80 0.0 0.55\n";

// The residuals against the responses the circuit step computed on its own:
// the total SPL of each point and the input impedance.
TEST(SampleOptimisationTest, ResidualsAreTheLevelErrorsOfTheComputedTotals) {
  struct Case {
    const char* name;
    bool sample;
  };
  // The sample has one active point and the file three active out of four, so both ways of forming
  // the expected residual below are used.
  for (const Case c : {Case{"sample", true}, Case{"three-way file", false}}) {
    SCOPED_TRACE(c.name);
    ScriptedApp s;
    ASSERT_TRUE(c.sample ? LoadSample(s.app)
                         : LoadSystem(s.app, kThreeWayFile, 200.0f, 20000.0f, 30));
    const SystemDescription& d = DescriptionOf(s.app);
    ResponseStore& store = StoreOf(s.app);
    const int nf = s.app.settings.analysis.pointCount;
    const int n = d.variableCount;
    const int m = static_cast<int>(d.observationPoints.size());
    ASSERT_EQ(d.activePointCount, c.sample ? 1 : 3);
    double sum = 0.0;
    for (int k = 1; k <= nf; ++k) sum += store.weighting[k];
    std::vector<double> w(nf + 1);
    // Normalised so that the squares of w add up to 1 over the grid, which makes the sum of
    // squares a weighted mean. With a flat weighting and 30 points each w would be the root of
    // 1/30, about 0.183.
    for (int k = 1; k <= nf; ++k) w[k] = std::sqrt(store.weighting[k] / sum);
    std::vector<float> r(nf + 1);
    DenseMatrix J(nf, n);
    SplObjective spl(DescriptionOf(s.app), GridOf(s.app), store, store.weighting);
    double expectedSquares = 0.0;
    const float squares = spl.Evaluate(r, J);
    for (int k = 1; k <= nf; ++k) {
      double pointSquares = 0.0, signedError = 0.0;
      for (int p = 1; p <= m; ++p) {
        if (!d.Point(p).active) continue;
        // A point's residual is scaled by the root of its weight as read.
        const double error = std::sqrt(double{d.Point(p).weight}) * w[k] *
                             (store.totalSpl[k][p] - store.targetSpl[k]);
        pointSquares += error * error;
        // Keeps the error of the last active point, sign included. It is used only when there is a
        // single active point, where that sign must match the residual's.
        signedError = error;
      }
      // One active point gives a signed residual, several give the root mean square of their
      // errors, which is never negative. Errors of 0.3, 0.4 and 0 over three active points give
      // the root of 0.25 / 3, about 0.289.
      const double expected = d.activePointCount == 1
                                  ? signedError
                                  : std::sqrt(pointSquares / d.activePointCount);
      // The absolute part of the tolerance carries the comparison where the error is near zero and
      // a relative one would allow almost nothing.
      EXPECT_NEAR(r[k], expected, 2e-4 + 1e-4 * std::fabs(expected)) << k;
      expectedSquares += expected * expected;
    }
    EXPECT_NEAR(squares, expectedSquares, 1e-4 * expectedSquares);

    // The second objective writes over r and J, so the sound-pressure comparison has to be
    // finished by now.
    ImpedanceObjective impedance(DescriptionOf(s.app), GridOf(s.app), store);
    const float impedanceSquares = impedance.Evaluate(r, J);
    expectedSquares = 0.0;
    for (int k = 1; k <= nf; ++k) {
      const Complex z = store.inputImpedance[k];
      const double zLevel = 20.0 * std::log10(std::hypot(double{z.re}, double{z.im}));
      // The level enters with a minus sign, so the stored target is compared with minus the
      // impedance level: 10 ohm is a level of 20 dB and gives a zero residual where the target
      // holds -20. Every point has the same weight 1 / nf; the weighting function plays no part
      // here.
      const double expected = std::sqrt(1.0 / nf) * (-zLevel - store.targetImpedance[k]);
      EXPECT_NEAR(r[k], expected, 2e-4 + 1e-4 * std::fabs(expected)) << k;
      expectedSquares += expected * expected;
    }
    EXPECT_NEAR(impedanceSquares, expectedSquares, 1e-4 * expectedSquares);
  }
}

// Esc once the program idles for a key: only the closing message does.
class EscWhenIdleBackend : public ScriptedBackend {
 public:
  void Idle() override {
    Key(key::kEsc);
    ScriptedBackend::Idle();
  }
};

// The sample on a console whose backend answers the closing message by itself. The text in more is
// handed to LoadSample, which lets a test add sections such as a target impedance. The members are
// constructed in the order declared, and that order matters: the console is built on the backend
// and the app on the console.
struct IdleEscSample {
  explicit IdleEscSample(const std::string& more = "") {
    ApplyDefaultSettings(app.settings, app.state);
    loaded = LoadSample(app, more);
  }
  // Reads the cells first to last, counted from 1 with both ends included, and converts them to
  // UTF-8. A box-drawing character becomes several bytes, so a position in the returned string is
  // not a screen column; pass the columns wanted instead of cutting the result.
  std::string Row(int row, int first = 1, int last = kScreenColumns) const {
    std::string codes;
    for (int c = first; c <= last; ++c)
      codes += static_cast<char>(console.CellAt(c, row).code);
    return Cp437ToUtf8(codes);
  }
  EscWhenIdleBackend backend;
  Console console{backend};
  App app{console};
  bool loaded = false;
};

TEST(SampleOptimisationTest, SoundPressureRunConvergesWithinTheTarget) {
  IdleEscSample s;
  ASSERT_TRUE(s.loaded);
  // A copy taken before the run, to show at the end that the run left the stored weighting as it
  // was.
  const auto weighting = StoreOf(s.app).weighting;
  OptimiseSpl(s.app);
  EXPECT_NE(s.Row(18).find("Optimization has converged - Press ESC to continue"),
            std::string::npos)
      << s.console.ScreenText();
  // The minimum error shown, in dB, is within the 0.5 dB target.
  const float shown = std::stof(s.Row(11, 42, 54));
  EXPECT_LE(shown, 0.5f);
  EXPECT_EQ(StoreOf(s.app).weighting, weighting);
}

TEST(SampleOptimisationTest, OneIterationMakesOneTrialAndShowsTheLimit) {
  IdleEscSample s;
  ASSERT_TRUE(s.loaded);
  s.app.settings.analysis.maxIterations = 1;
  OptimiseSpl(s.app);
  EXPECT_NE(s.Row(18).find("Maximum number of iterations performed"), std::string::npos)
      << s.console.ScreenText();
  // Eight cells, the number right-aligned in them.
  EXPECT_EQ(s.Row(10, 42, 49), "       1");
}

// With an 8 ohm target impedance added, the impedance run meets the 1 per
// cent default (the box shows the minimum error in per cent).
TEST(SampleOptimisationTest, ImpedanceRunConvergesWithinTheTarget) {
  IdleEscSample s("TARGET IMPEDANCE\nICR 8\n");
  ASSERT_TRUE(s.loaded);
  ASSERT_TRUE(DescriptionOf(s.app).targetImpedancePresent);
  OptimiseImpedance(s.app);
  EXPECT_NE(s.Row(18).find("Optimization has converged - Press ESC to continue"),
            std::string::npos)
      << s.console.ScreenText();
  EXPECT_LE(std::stof(s.Row(11, 43, 55)), 1.0f);
  EXPECT_EQ(s.Row(13, 43, 55), "       1.0000");
}

// Command H with both targets: the key chooses the run, and afterwards the
// stored responses are those of the values the run left, so the error they
// give is the minimum the box shows.
TEST(SampleOptimisationTest, CommandRunsTheChosenOptimisationAndRecomputesTheCircuit) {
  for (const char choice : {'S', 'I'}) {
    SCOPED_TRACE(choice);
    IdleEscSample s("TARGET IMPEDANCE\nICR 8\n");
    ASSERT_TRUE(s.loaded);
    // The choice is queued before the command starts, so it is there when the command asks which
    // run to make. Esc follows only from Idle.
    s.backend.Key(choice);
    // The component values before the run, copied because the run changes them in place.
    const std::vector<float> start = [&] {
      std::vector<float> v;
      for (const Component& c : DescriptionOf(s.app).components) v.push_back(c.value);
      return v;
    }();
    OptimisationCommand(s.app);
    // Nothing is left in the queue: the command took both the choice and the Esc for the closing
    // message.
    EXPECT_EQ(s.backend.PendingKeys(), 0u);
    ASSERT_NE(s.Row(18).find("Optimization has converged"), std::string::npos)
        << s.console.ScreenText();
    // Without this check a run that changed nothing could still pass the comparison of errors
    // below.
    EXPECT_NE(DescriptionOf(s.app).components.front().value, start.front());

    const ResponseStore& store = StoreOf(s.app);
    const int nf = s.app.settings.analysis.pointCount;
    double squares = 0.0;
    if (choice == 'S') {
      EXPECT_NE(s.Row(8).find("FOR TARGET SOUND PRESSURE"), std::string::npos);
      double sum = 0.0;
      for (int k = 1; k <= nf; ++k) sum += store.weighting[k];
      for (int k = 1; k <= nf; ++k) {
        const double error = store.totalSpl[k][1] - store.targetSpl[k];
        // The weights are divided by their sum, so squares becomes the weighted mean square in dB
        // and its root is the figure in the box. Only point 1 is read.
        squares += store.weighting[k] / sum * error * error;
      }
      EXPECT_NEAR(std::stod(s.Row(11, 42, 54)), std::sqrt(squares), 2e-4);
    } else {
      EXPECT_NE(s.Row(8).find("FOR TARGET IMPEDANCE"), std::string::npos);
      for (int k = 1; k <= nf; ++k) {
        const Complex z = store.inputImpedance[k];
        const double error =
            20.0 * std::log10(std::hypot(double{z.re}, double{z.im}) / 8.0);
        // The 8 is the target impedance added above. At 8 ohm the level error is 0 dB, and the
        // plain mean is taken over the points.
        squares += error * error / nf;
      }
      // Turns the root mean square level error into a ratio and then per cent: 0.0864 dB is a
      // ratio of 1.01, so 1 per cent.
      const double perCent = (std::pow(10.0, std::sqrt(squares) / 20.0) - 1.0) * 100.0;
      EXPECT_NEAR(std::stod(s.Row(11, 43, 55)), perCent, 2e-4);
      EXPECT_LE(perCent, 1.0);
    }
  }
}

// Under CONSTRAINTS command H shows the progress box and closing message as
// always, then the run's facts in a box from row 7 (left at column 12).
TEST(SampleOptimisationTest, ConstrainedRunShowsItsFactsAtTheEnd) {
  IdleEscSample s("CONSTRAINTS\nZMIN 3.0\nSTARTS 1\n");
  ASSERT_TRUE(s.loaded);
  ASSERT_TRUE(DescriptionOf(s.app).constraints.present);
  OptimiseSpl(s.app);
  EXPECT_EQ(s.Row(7, 12, 66), "╔═════════════════════════════════════════════════════╗");
  EXPECT_EQ(s.Row(8, 12, 66), "║ status: target met                                  ║")
      << s.console.ScreenText();
  // From here on only the labels are compared, since the figures after them depend on the run.
  EXPECT_EQ(s.Row(9, 12, 30), "║ component  1 IND ");
  EXPECT_EQ(s.Row(15, 12, 36), "║ lowest input impedance ");
  EXPECT_EQ(s.Row(16, 12, 31), "║ error inside BAND ");
  // The label ends in column 31, so a figure must begin in the very next cell.
  EXPECT_NE(s.Row(16, 32, 32), " ");
  EXPECT_EQ(s.Row(17, 12, 66), "╚═════════════════════════════════════════════════════╝");
  // RangeOf counts components from 1, the vector from 0. The values the run leaves must lie within
  // their ranges, limits included.
  for (int i = 1; i <= 6; ++i) {
    const ValueRange range = RangeOf(DescriptionOf(s.app), i);
    EXPECT_GE(DescriptionOf(s.app).components[i - 1].value, range.low) << i;
    EXPECT_LE(DescriptionOf(s.app).components[i - 1].value, range.high) << i;
  }
}

}  // namespace
}  // namespace zephon
