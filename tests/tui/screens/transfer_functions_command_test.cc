/*
 * Runs the driver and circuit computation on a small two-way circuit, on the built-in sample and
 * on a degenerate data file, then reads the result back from the scripted console and the response
 * store. Input reaches the computation through the system description and the frequency grid,
 * whose point counts must agree with the analysis settings. The passes report their progress point
 * by point. Conditions such as a singular circuit or a division by zero are gathered in a
 * ComputationIssues and turned into notice lines, which stay on the screen until a key is read.
 */
#include "tui/screens/transfer_functions_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/frequency_grid.h"
#include "core/circuit/circuit_functions.h"
#include "core/description/coordinates.h"
#include "core/description/data_reader.h"
#include "core/description/line_source.h"
#include "core/models/driver_functions.h"
#include "support/design_access.h"
#include "support/scripted_app.h"
#include "tui/ui/console_frame.h"

namespace zephon {
namespace {

// A two-way circuit on a 12-point grid: 6 ohm into driver 1, driver 2 across
// the input, one observation point.
void TwoWay(App& app, int points) {
  // The fixture writes straight into the description and skips the data file reader, so whatever
  // the computation needs has to be set here.
  SystemDescription& d = DescriptionOf(app);
  d.circuitPresent = true;
  d.targetZ = 2.0f;
  d.components.push_back({false, 1, 2, 6.0f, ComponentKind::Res, 0.0f});
  SpkBranch woofer;
  woofer.number = 1;
  woofer.driver = 1;
  woofer.node2 = 2;
  // The tweeter copies the woofer's branch and then changes number, driver and node2. With node2
  // at 1 it lies across the input, while the woofer at node 2 sits behind the 6 ohm resistor.
  SpkBranch tweeter = woofer;
  tweeter.number = 2;
  tweeter.driver = 2;
  tweeter.node2 = 1;
  d.branches = {tweeter, woofer};
  SetTargetPoint(d);
  // The count is kept both in the settings and in the grid, and the two are set to the same value.
  app.settings.analysis.pointCount = static_cast<int16_t>(points);
  GridOf(app).count = points;
  // Points are numbered from 1, so point 1 is 100 Hz and point 12 is 1200 Hz.
  for (int p = 1; p <= points; ++p) GridOf(app).frequency[p] = 100.0f * p;
}

TEST(TransferFunctionsCommand, PassLinesWithTheirLastPointNumber) {
  // The built-in sample at the default grid of 50 points, in the content
  // window that start-up sets.
  ScriptedApp s;
  // The grid and its weights have to exist before the file is read, because the validity check
  // refuses weights of zero or less.
  RebuildFrequencyGrid(s.app.settings.analysis, GridOf(s.app), StoreOf(s.app).weighting);
  SampleLineSource source;
  ReadingReport report;
  ReadDataFile(DescriptionOf(s.app), StoreOf(s.app), source, {"DEMO.DAT", "", 50},
               report);
  ASSERT_EQ(s.app.settings.analysis.pointCount, 50);
  SetContentWindow(s.app.screen, 1, 1);  // columns 3 to 79 from row 7
  ComputeTransferFunctions(s.app);
  const std::vector<std::string> expected = {
      "", " Computing driver impedance functions...   Point 50",
      "", " Computing driver SPL functions...         Point 50",
      "", " Computing target functions...             Point 50",
      "", " Computing geometry/driver corrections...  Point 50",
      "", " Computing circuit voltage functions...    Point 50",
      "",
  };
  // The eleven strings cover screen rows 7 to 17. Padding to 77 characters, the width of columns 3
  // to 79, also proves that nothing else is left on a row.
  for (size_t i = 0; i < expected.size(); ++i) {
    const int row = 7 + static_cast<int>(i);
    EXPECT_EQ(s.Row(row, 3, 79), expected[i] + std::string(77 - expected[i].size(), ' '))
        << "row " << row;
  }
  // The cursor position counts from the window's corner: window row 11 in a window starting at row
  // 7 is screen row 17.
  EXPECT_EQ(s.console.WhereX(), 1);
  EXPECT_EQ(s.console.WhereY(), 11);  // screen row 17
  EXPECT_TRUE(s.app.state.transferFunctionsCurrent);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);  // no notice
}

TEST(TransferFunctionsCommand, CircuitStepAloneAfterAnOptimisation) {
  ScriptedApp s;
  TwoWay(s.app, 12);
  ComputeTransferFunctions(s.app);
  // Drivers without impedance submodules are 1 ohm: (6 + 1) || 1.
  EXPECT_NEAR(StoreOf(s.app).inputImpedance[1].re, 7.0f / 8.0f, 1e-6);
  // Only the resistor changes, so the driver results of the full run stay usable. The input
  // impedance becomes (1 + 1) || 1 = 2/3 ohm.
  DescriptionOf(s.app).components[0].value = 1.0f;
  // Clearing brings the output back to the top, so the empty line lands on row 1 and the circuit
  // line on row 2.
  s.console.ClearWindow();
  RecomputeCircuitFunctions(s.app);
  // The 52nd column is the blank after the number, which shows that no further digit follows the
  // 12.
  EXPECT_EQ(s.Row(2, 1, 52), " Computing circuit voltage functions...    Point 12 ");
  EXPECT_NEAR(StoreOf(s.app).inputImpedance[1].re, 2.0f / 3.0f, 1e-6);
}

// Records the calls, to see each counter go through every point in order.
class Recorder : public ComputationProgress {
 public:
  void BeginPass(ComputationPass pass) override {
    // The pass number gets no blank after it and a point gets one before it, so "[1 1 2 3]" reads
    // as pass 1 with points 1 to 3.
    log += "[" + std::to_string(static_cast<int>(pass));
  }
  void Point(int point) override { log += " " + std::to_string(point); }
  void EndPass(ComputationPass) override { log += "]"; }
  std::string log;
};

TEST(TransferFunctionsCommand, EveryPassCountsEveryPoint) {
  ScriptedApp s;
  TwoWay(s.app, 3);
  Recorder recorder;
  ComputationIssues issues;
  // The driver functions come first and the circuit functions second, both on one recorder, so the
  // log shows the order across the two calls as well as inside them.
  ComputeDriverFunctions(DescriptionOf(s.app), GridOf(s.app), StoreOf(s.app), recorder,
                         issues);
  ComputeCircuitFunctions(DescriptionOf(s.app), GridOf(s.app), StoreOf(s.app), recorder,
                          issues);
  EXPECT_EQ(recorder.log, "[0 1 2 3][1 1 2 3][2 1 2 3][3 1 2 3][4 1 2 3]");
}

TEST(TransferFunctionsCommand, NoticeNamesWhatWasReplacedAndWaitsForAKey) {
  ScriptedApp s;
  TwoWay(s.app, 4);
  // Nodes 3 and 4 float; driver 1's closed box has Qts 0.
  DescriptionOf(s.app).components.push_back(
      {false, 3, 4, 1.0f, ComponentKind::Res, 0.0f});
  BoxModelEntry acb;
  acb.kind = BoxKind::Closed;
  acb.module = ModuleKind::SoundPressure;
  acb.driver = 1;
  acb.fs = 50.0f;
  // The Q of this entry is left unset, which makes its box factor divide by zero at each of the 4
  // points.
  DescriptionOf(s.app).boxModelEntries.push_front(acb);
  // The key is queued before the computation, since the notice waits for one inside the call. No
  // pending key afterwards means that the notice read it.
  s.backend.Type("x");
  ComputeTransferFunctions(s.app);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  const std::vector<std::string> notice = {
      " NOTICE ** the computation met these conditions:",
      "   singular circuit at 4 points: levels set to -999.0 dB",
      "   ACB/SCB of driver 1 divides by zero at 4 points: factor taken as 1",
      "",
      " Press any key to continue...",
  };
  // The notice follows the empty row after the circuit line (row 11).
  for (size_t i = 0; i < notice.size(); ++i) {
    // The five passes take two rows each and are followed by an empty row, 5 * 2 + 1 = 11, so the
    // notice starts at row 12.
    const int row = 12 + static_cast<int>(i);
    EXPECT_EQ(s.Row(row, 1, static_cast<int>(notice[i].size()) + 1), notice[i] + " ")
        << "row " << row;
  }
  // The replacement level is stored exactly, so the comparison needs no tolerance.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(StoreOf(s.app).totalSpl[k][1], -999.0f);
}

TEST(TransferFunctionsCommand, DegenerateDataFileGivesTheNoticeAndNoNonFiniteValue) {
  ScriptedApp s;
  App& app = s.app;
  app.settings.analysis.pointCount = 6;
  GridOf(app).count = 6;
  for (int p = 1; p <= 6; ++p) {
    // The exponent grows by 0.6 for each point, which spreads six points over three decades: 20 Hz
    // at p = 1 and 20 * 10^3 = 20000 Hz at p = 6.
    GridOf(app).frequency[p] = 20.0f * std::pow(10.0f, 0.6f * (p - 1));
    // Positive weights let the file pass the validity check, which would otherwise report these
    // points.
    StoreOf(app).weighting[p] = 1.0f;
  }
  // Nodes 3 and 4 hang together and on nothing else; Qts 0; a TFN whose
  // denominator is 0.
  TextLineSource source(
      "CIRCUIT\n"
      "RES 6.0 1 2 FIXED\n"
      "SPK 1 0 2 0.0 0.0 0.0 POSITIVE\n"
      "RES 1.0 3 4 FIXED\n"
      "TARGET\n"
      "XYZ 0.0 0.0 2.0\n"
      "SEN 90.0 DB\n"
      "DRIVER 1\n"
      "Woofer\n"
      "SOUND PRESSURE\n"
      "ACB 50.0 0.0 1.0\n"
      "IMPEDANCE\n"
      "TFN 1000 1 1\n"
      "1 0\n");
  ReadingReport report;
  ReadDataFile(DescriptionOf(app), StoreOf(app), source, {"BAD.DAT", "", 6}, report);
  // The degenerate values are not errors of the file. The data count as valid, so the computation
  // itself has to cope with the zero denominators and the floating nodes.
  ASSERT_TRUE(DescriptionOf(app).dataValid());
  s.backend.Type(" ");
  ComputeTransferFunctions(app);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  // The TFN line comes before the ACB line although the file has them the other way round: the
  // impedance pass runs before the SPL pass.
  const std::vector<std::string> notice = {
      " NOTICE ** the computation met these conditions:",
      "   singular circuit at 6 points: levels set to -999.0 dB",
      "   TFN of driver 1 divides by zero at 6 points: factor taken as 1",
      "   ACB/SCB of driver 1 divides by zero at 6 points: factor taken as 1",
  };
  for (size_t i = 0; i < notice.size(); ++i) {
    const int row = 12 + static_cast<int>(i);
    EXPECT_EQ(s.Row(row, 1, static_cast<int>(notice[i].size()) + 1), notice[i] + " ")
        << "row " << row;
  }
  const ResponseStore& r = StoreOf(app);
  for (int p = 1; p <= 6; ++p) {
    // The sample mixes real and imaginary parts, levels, phase and inputs, because one division by
    // zero early on could spread as an infinity or NaN into any value computed from it.
    for (float v :
         {r.totalSpl[p][0], r.totalSpl[p][1], r.totalPower[p][0], r.totalSplPhase[p][1],
          r.inputImpedance[p].re, r.inputImpedance[p].im, r.driverSpl[p][1].re,
          r.driverAdmittance[p][1].re, r.targetSpl[p], r.weighting[p]}) {
      EXPECT_TRUE(std::isfinite(v)) << "point " << p;
    }
    EXPECT_EQ(r.totalSpl[p][1], -999.0f);
  }
}

TEST(TransferFunctionsCommand, NoticeLinesForEveryCondition) {
  ComputationIssues issues;
  // Without any condition there are no lines at all, not even the heading.
  EXPECT_TRUE(ComputationNoticeLines(issues).empty());
  issues.singularPoints = 1;
  issues.zeroCurrentPoints = 2;
  // Two failures with the same name, module and driver share one line and raise its count to 2.
  // Driver 0 makes the line name the module, as in "TARGET IMPEDANCE", in place of a driver
  // number.
  issues.AddFactorFailure("TFN", ModuleKind::TargetImpedance, 0);
  issues.AddFactorFailure("TFN", ModuleKind::TargetImpedance, 0);
  issues.AddFactorFailure("SEN", ModuleKind::Weighting, 0);
  // Singular points come first, then zero current, then the factors. A count of 1 gives "point"
  // and a count of 2 gives "points".
  const std::vector<std::string> expected = {
      " NOTICE ** the computation met these conditions:",
      "   singular circuit at 1 point: levels set to -999.0 dB",
      "   no input current at 2 points: input impedance set to 0",
      "   TFN of TARGET IMPEDANCE divides by zero at 2 points: factor taken as 1",
      "   SEN of WEIGHTING divides by zero at 1 point: factor taken as 1",
  };
  EXPECT_EQ(ComputationNoticeLines(issues), expected);
}

}  // namespace
}  // namespace zephon
