/*
 * Checks the optimiser's screen side: number formatting, the progress box, the closing messages
 * and the two commands that run an optimisation. The progress tests pass squared errors straight
 * to the box and read back the converted figures. The command tests load a three-way network and
 * use a backend that supplies Esc during the run or at the closing message. They then compare the
 * screen, the component values and the weights with what the run should leave behind.
 */
#include "tui/screens/optimiser_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/base/complex_arithmetic.h"
#include "core/optimiser/circuit_objectives.h"
#include "support/design_access.h"
#include "support/scripted_app.h"
#include "support/three_way_network.h"
#include "tui/platform/cp437.h"

namespace zephon {
namespace {

TEST(FormatErrorValueTest, FixedWithinTheRangeScientificOutside) {
  struct Case {
    float x;
    const char* text;
  };
  // At width 13 with 4 decimals, 0.0001 and 10000000 are the last values shown in fixed form on
  // either side. Infinity is shown as the largest float.
  const Case cases[] = {
      {0.0f, "       0.0000"},
      {0.5f, "       0.5000"},
      {-0.5f, "      -0.5000"},
      {0.0001f, "       0.0001"},
      {10000000.0f, "10000000.0000"},
      {123456789.0f, " 1.2346E+0008"},
      {0.00005f, " 5.0000E-0005"},
      {-2.5e-7f, "-2.5000E-0007"},
      {1.0e30f, " 1.0000E+0030"},
      {std::numeric_limits<float>::infinity(), " 3.4028E+0038"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatErrorValue(c.x, 13, 4), c.text) << c.x;
  EXPECT_EQ(FormatErrorValue(0.25f, 8, 2), "    0.25");
  // Fixed form would just fit as 5000000.00, yet scientific form is expected. Sign, leading digit,
  // point and the exponent part take 9 columns, which leaves 1 of 10 for decimals here and 4 of 13
  // in the cases above.
  EXPECT_EQ(FormatErrorValue(5e6f, 10, 2), " 5.0E+0006");
}

const char* const kTop = "╔═════════════════════════════════════════════════════╗";
const char* const kRule = "╟─────────────────────────────────────────────────────╢";
const char* const kEscLine = "║ Press ESC to stop optimizer at latest minimum error ║";
const char* const kBottom = "╚═════════════════════════════════════════════════════╝";

// Columns 12 to 66 are 55 cells, the full width of the box with its borders.
template <typename S>
std::string BoxRow(const S& s, int row) {
  return s.Row(row, 12, 66);
}

TEST(OptimiserScreenTest, SoundPressureBox) {
  ScriptedApp s;
  ConsoleOptimiserProgress progress(s.app, ProgressBox::SoundPressure);
  // Iteration -1 draws the whole box and shows the count as 0. Later calls with a real count are
  // checked for the changed figures.
  progress.ShowProgress(0.0f, 0.0f, 0.5f, -1);
  const std::vector<std::string> drawn = {
      kTop,
      "║  ZEPHON NETWORK OPTIMIZER FOR TARGET SOUND PRESSURE ║",
      kRule,
      "║          Iteration number          0                ║",
      "║          Minimum SPL error         0.0000 dB        ║",
      "║          Current SPL error         0.0000 dB        ║",
      "║          Target  SPL error         0.5000 dB        ║",
      kRule,
      kEscLine,
      kBottom,
  };
  for (int i = 0; i < 10; ++i) EXPECT_EQ(BoxRow(s, 7 + i), drawn[i]) << "row " << 7 + i;
  EXPECT_EQ(s.Row(11, 1, 11), std::string(11, ' '));
  EXPECT_EQ(s.console.WindowLeft(), 1);  // the whole screen again

  // The first two arguments are squared errors and the box shows their roots: 4 gives 2 dB and 9
  // gives 3 dB. The target is passed unsquared.
  progress.ShowProgress(4.0f, 9.0f, 0.5f, 3);
  EXPECT_EQ(BoxRow(s, 10), "║          Iteration number          3                ║");
  EXPECT_EQ(BoxRow(s, 11), "║          Minimum SPL error         2.0000 dB        ║");
  EXPECT_EQ(BoxRow(s, 12), "║          Current SPL error         3.0000 dB        ║");
  // The roots are 1e-5 and 1e10, both outside the fixed range, so the fields switch to scientific
  // form without moving the border.
  progress.ShowProgress(1.0e-10f, 1.0e20f, 0.5f, 12345);
  EXPECT_EQ(BoxRow(s, 10), "║          Iteration number      12345                ║");
  EXPECT_EQ(BoxRow(s, 11), "║          Minimum SPL error   1.0000E-0005 dB        ║");
  EXPECT_EQ(BoxRow(s, 12), "║          Current SPL error   1.0000E+0010 dB        ║");
}

TEST(OptimiserScreenTest, ImpedanceBoxShowsPerCent) {
  ScriptedApp s;
  ConsoleOptimiserProgress progress(s.app, ProgressBox::Impedance);
  // The target is passed in decibels even in this box: 1 per cent is a ratio of 1.01, about 0.086
  // dB, which the box must turn back into 1.0000 %.
  const float target = ToDecibels(1.0f / 100.0f + 1.0f);
  progress.ShowProgress(0.0f, 0.0f, target, -1);
  EXPECT_EQ(BoxRow(s, 8), "║    ZEPHON NETWORK OPTIMIZER FOR TARGET IMPEDANCE    ║");
  EXPECT_EQ(BoxRow(s, 10), "║     Iteration number                0               ║");
  EXPECT_EQ(BoxRow(s, 11), "║     Minimum impedance error         0.0000 %        ║");
  EXPECT_EQ(BoxRow(s, 12), "║     Current impedance error         0.0000 %        ║");
  EXPECT_EQ(BoxRow(s, 13), "║     Target  impedance error         1.0000 %        ║");
  EXPECT_EQ(BoxRow(s, 16), kBottom);
  // 20 log10(1.25) dB is 25 per cent; 20 dB is 900 per cent.
  const float e = static_cast<float>(20.0 * std::log10(1.25));
  // The first argument is squared because the box takes the root before converting. The root of
  // 400 is 20 dB, a ratio of 10, hence 900 per cent above 1.
  progress.ShowProgress(e * e, 400.0f, target, 7);
  EXPECT_EQ(BoxRow(s, 10), "║     Iteration number                7               ║");
  EXPECT_EQ(BoxRow(s, 11), "║     Minimum impedance error        25.0000 %        ║");
  EXPECT_EQ(BoxRow(s, 12), "║     Current impedance error       900.0000 %        ║");
}

TEST(OptimiserScreenTest, ClosingMessagesWaitForEsc) {
  struct Case {
    void (*show)(App&);
    int left;
    std::string text;
    int cursorColumn;
  };
  const Case cases[] = {
      {ShowConverged, 12, "║ Optimization has converged - Press ESC to continue  ║", 65},
      {ShowIterationLimit, 6,
       "║ Maximum number of iterations performed - Press ESC to continue  ║", 71},
  };
  for (const Case& c : cases) {
    ScriptedApp s;
    // Letters, Enter and a function key come before Esc. No keys may remain afterwards, so the
    // message has to swallow these and return at Esc.
    s.backend.Type("A\r");
    s.backend.ExtendedKey(key::kF1);
    s.backend.Key(key::kEsc);
    c.show(s.app);
    EXPECT_EQ(s.backend.PendingKeys(), 0u);
    // The row is cut by bytes, which works because both strings are UTF-8 and the border
    // characters take the same number of bytes in each.
    EXPECT_EQ(s.Row(18, c.left, 80).substr(0, c.text.size()), c.text);
    EXPECT_EQ(s.Row(17, c.left, c.left), "╔");
    EXPECT_EQ(s.Row(19, c.left, c.left), "╚");
    // The cursor rests on the blank just inside the right border: the boxes end at columns 66 and
    // 72, so it stands at 65 and 71.
    EXPECT_EQ(s.backend.CursorColumn(), c.cursorColumn);
    EXPECT_EQ(s.backend.CursorRow(), 18);
  }
}

// The three-way network in the application, its weights as the models
// leave them (linear magnitudes).
void LoadThreeWay(App& app) {
  // The description, store and grid are copied into the application, since the system object is
  // released when this function returns.
  auto system = ThreeWaySystem();
  DescriptionOf(app) = system->description;
  StoreOf(app) = *system->store;
  GridOf(app) = system->grid;
  for (int k = 1; k <= system->grid.count; ++k)
    StoreOf(app).weighting[k] = 1.0f + 0.25f * k;
  // The analysis setting must agree with the grid's count, as the test setup keeps the number of
  // points in both places.
  app.settings.analysis.pointCount = static_cast<int16_t>(system->grid.count);
}

// Backends whose Esc arrives late: after a number of key polls, or when the
// program idles waiting for a key (as a closing message does).
class LateEscBackend : public ScriptedBackend {
 public:
  explicit LateEscBackend(int polls) : escAtPoll_(polls) {}
  bool KeyAvailable() override {
    // The key is queued before the base class looks, so this same poll already reports it.
    // Equality makes it arrive once, and a negative setting never matches because the count rises
    // from zero.
    if (++polls_ == escAtPoll_) Key(key::kEsc);
    return ScriptedBackend::KeyAvailable();
  }
  void Idle() override {
    // With a negative setting, Esc is supplied whenever the program idles, so a run is not
    // interrupted by polling but a waiting message is closed.
    if (escAtPoll_ < 0) Key(key::kEsc);
    ScriptedBackend::Idle();
  }

 private:
  int escAtPoll_;
  int polls_ = 0;
};

struct LateEscApp {
  explicit LateEscApp(int polls) : backend(polls) {
    ApplyDefaultSettings(app.settings, app.state);
  }
  std::string Row(int row, int first = 1, int last = kScreenColumns) const {
    std::string codes;
    for (int c = first; c <= last; ++c)
      codes += static_cast<char>(console.CellAt(c, row).code);
    return Cp437ToUtf8(codes);
  }
  // The declaration order matters: the console is built on the backend and the application on the
  // console.
  LateEscBackend backend;
  Console console{backend};
  App app{console};
};

std::vector<float> Values(const SystemDescription& d) {
  std::vector<float> v;
  for (const Component& c : d.components) v.push_back(c.value);
  return v;
}

TEST(OptimiseCommandTest, OneIterationShowsTheLimitAndRestoresTheWeights) {
  for (bool impedance : {false, true}) {
    SCOPED_TRACE(impedance ? "impedance" : "sound pressure");
    LateEscApp s(-1);  // Esc once the closing message waits
    LoadThreeWay(s.app);
    s.app.settings.analysis.maxIterations = 1;
    // The tolerances are tiny, so that a single iteration ends at the limit rather than by
    // converging.
    s.app.settings.analysis.allowableSplError = 0.0001f;
    s.app.settings.analysis.allowableImpedanceError = 0.0001f;
    const auto weighting = StoreOf(s.app).weighting;
    if (impedance) {
      OptimiseImpedance(s.app);
    } else {
      OptimiseSpl(s.app);
    }
    EXPECT_EQ(s.backend.PendingKeys(), 0u);
    // The eight-column count ends at column 49 in the sound pressure box and at column 50 in the
    // impedance box.
    const int column = impedance ? 43 : 42;
    EXPECT_EQ(s.Row(10, column, column + 7), "       1");
    EXPECT_NE(s.Row(18).find("Maximum number of iterations performed"),
              std::string::npos);
    // The comparison is exact, so weights changed for the run must come back without even a
    // rounding difference.
    EXPECT_EQ(StoreOf(s.app).weighting, weighting);
    EXPECT_EQ(s.console.WindowLeft(), 14);
    EXPECT_EQ(s.console.WindowTop(), 20);
  }
}

TEST(OptimiseCommandTest, EscLeavesTheBestValuesAndNoClosingBox) {
  // Esc arrives at the sixth key poll, late enough for the values to have improved, as the checks
  // below require.
  LateEscApp s(6);
  App& app = s.app;
  LoadThreeWay(app);
  const int nf = app.settings.analysis.pointCount;
  app.settings.analysis.allowableSplError = 0.0001f;
  const std::vector<float> start = Values(DescriptionOf(app));
  const auto weighting = StoreOf(app).weighting;

  OptimiseSpl(app);  // a closing box would wait for a key the script lacks

  EXPECT_NE(Values(DescriptionOf(app)), start);
  EXPECT_EQ(StoreOf(app).weighting, weighting);
  // These are the rows a closing message would occupy; the progress box ends at row 16.
  for (int row = 17; row <= 19; ++row) {
    EXPECT_EQ(s.console.RowText(row), std::string(80, ' ')) << row;
  }
  // The circuit holds the values whose error the box shows as the minimum.
  SplObjective objective(DescriptionOf(app), GridOf(app), StoreOf(app),
                         StoreOf(app).weighting);
  // Points are numbered from 1, so the residual vector has one extra element.
  std::vector<float> r(nf + 1);
  DenseMatrix J(nf, DescriptionOf(app).variableCount);
  const float squares = objective.Evaluate(r, J);
  // Evaluate returns a sum of squares, so its root is formatted as the box does it. This match
  // relies on the weights being restored, because the objective is rebuilt from them.
  EXPECT_EQ(s.Row(11, 42, 54), FormatErrorValue(std::sqrt(squares), 13, 4));
  EXPECT_NE(s.Row(10, 42, 49), "       0");
}

}  // namespace
}  // namespace zephon
