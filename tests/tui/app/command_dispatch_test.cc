/*
 * Checks what the menu commands do when their conditions are not met, and how the offer to
 * recalculate behaves. Each test builds a ScriptedApp, sets the description, settings and flags,
 * queues keys in the backend, runs a command and then reads the screen, the flags or the number of
 * keys left. The refusal tests start from UsableData and break a condition of it. A read beyond
 * the script throws and fails the test, so an empty script proves that a command returns without
 * waiting.
 */
#include "tui/app/command_dispatch.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/base/frequency_grid.h"
#include "support/design_access.h"
#include "support/scripted_app.h"
#include "tui/screens/data_file_command.h"
#include "tui/ui/console_frame.h"

namespace zephon {
namespace {

// A description as the reader leaves a usable file: read, valid, a circuit
// with components.
void UsableData(App& app, int components, int variables) {
  // Current transfer functions belong to the usable state, so a test that then changes one field
  // knows what made the command refuse. No target flag is set here.
  SystemDescription& d = DescriptionOf(app);
  d.readState = ReadState::Valid;
  d.circuitPresent = true;
  d.counts.components = static_cast<int16_t>(components);
  d.variableCount = static_cast<int16_t>(variables);
  app.state.transferFunctionsCurrent = true;
}

void SetPoints(App& app, int subintervals) {
  // Both fields change together because n subintervals have n + 1 points: 4 gives 5 points, 0
  // gives a single one.
  app.settings.analysis.subintervals = static_cast<int16_t>(subintervals);
  app.settings.analysis.pointCount = static_cast<int16_t>(subintervals + 1);
}

// Rows 6 to 23 of the work area, columns 2 to 79, trailing blanks removed.
std::vector<std::string> WorkAreaLines(const ScriptedApp& s) {
  std::vector<std::string> lines;
  for (int row = 6; row <= 23; ++row) {
    std::string text = s.Row(row, 2, 79);
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    lines.push_back(text);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // Only blank rows at the end were dropped: index 0 is still row 6, and an untouched work area
  // gives an empty list.
  return lines;
}

TEST(OptimisationCommand, ExplainsWhyItCannotProceed) {
  struct Case {
    const char* name;
    int subintervals, components, variables;
    std::vector<std::string> lines;
  };
  // The first two cases have fewer points than variables (1 < 2 and 5 < 6). The third has 50
  // points and fails on zero variables, so its first line reports components instead of points.
  const Case cases[] = {
      {"one point, two variables",
       0,
       3,
       2,
       {" Number of frequency points    = 1", "", " Number of variable components = 2",
        "", " The optimization cannot proceed until the number of",
        " frequency points is greater than or equal to the",
        " number of variable components.", "", " Press any key to continue..."}},
      {"fewer points than variables",
       4,
       9,
       6,
       {" Number of frequency points    = 5", "", " Number of variable components = 6",
        "", " The optimization cannot proceed until the number of",
        " frequency points is greater than or equal to the",
        " number of variable components.", "", " Press any key to continue..."}},
      {"no variable components",
       49,
       4,
       0,
       {" Number of components          = 4", "", " Number of variable components = 0",
        "", " The optimization cannot proceed until the number of",
        " variable components is greater than zero.", "",
        " Press any key to continue..."}},
  };
  for (const Case& c : cases) {
    ScriptedApp s;
    UsableData(s.app, c.components, c.variables);
    SetPoints(s.app, c.subintervals);
    s.backend.ExtendedKey(key::kF1);  // any key, an extended one read whole
    OptimisationCommand(s.app);
    EXPECT_EQ(WorkAreaLines(s), c.lines) << c.name;
    // An extended key is two bytes; a command that took only the first would leave the other
    // pending.
    EXPECT_EQ(s.backend.PendingKeys(), 0u) << c.name;
  }
}

TEST(OptimisationCommand, ReturnsSilentlyWhenAFlagOrTheTwoPointRuleFails) {
  // With one variable a single point satisfies points >= variables, so the first change is refused
  // by the two-point rule, without the explanation that the previous test expects.
  const std::function<void(App&)> changes[] = {
      [](App& app) { SetPoints(app, 0); },  // one point, one variable
      [](App& app) { DescriptionOf(app).readState = ReadState::ReadWithErrors; },
      [](App& app) { DescriptionOf(app).readState = ReadState::Invalid; },
      [](App& app) { DescriptionOf(app).circuitPresent = false; },
      [](App& app) { app.state.transferFunctionsCurrent = false; },
  };
  for (const auto& change : changes) {
    ScriptedApp s;
    UsableData(s.app, 3, 1);
    change(s.app);
    OptimisationCommand(s.app);  // an empty script: it must not wait
    EXPECT_TRUE(WorkAreaLines(s).empty());
  }
}

TEST(OptimisationCommand, WithoutTargetsItCannotOptimise) {
  ScriptedApp s;
  UsableData(s.app, 3, 1);
  s.backend.Type("x");
  OptimisationCommand(s.app);
  EXPECT_EQ(WorkAreaLines(s), (std::vector<std::string>{
                                  " User TARGET module not defined ... cannot optimize.",
                                  "", " Press any key to continue..."}));
}

TEST(OptimisationCommand, BothTargetsAskWhichAndEscReturns) {
  ScriptedApp s;
  UsableData(s.app, 3, 1);
  DescriptionOf(s.app).targetPresent = true;
  DescriptionOf(s.app).targetImpedancePresent = true;
  // None of the three characters picks an optimization; Esc then leaves the question, with all
  // four keys read.
  s.backend.Type("ax1");
  s.backend.Key(key::kEsc);
  OptimisationCommand(s.app);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  EXPECT_EQ(s.Row(12, 22, 67), "Choose desired optimization to be carried out:");
  EXPECT_EQ(s.Row(14, 22, 55), "   S - Sound pressure optimization");
  EXPECT_EQ(s.Row(15, 22, 50), "   I - Impedance optimization");
  EXPECT_EQ(s.Row(17, 22, 42), "Select optimization: ");
}

TEST(OfferRecalculation, DecliningMarksTheFunctionsOutOfDate) {
  struct Case {
    RecalculationOffer offer;
    int row, column;
    const char* question;
  };
  const Case cases[] = {
      {RecalculationOffer::kAfterFrequencyMenu, 7, 2,
       " Recalculate system transfer functions <Y/N> : Y"},
      {RecalculationOffer::kAfterNewData, 7, 2,
       " Calculate system transfer functions now <Y/N> : Y"},
  };
  for (const Case& c : cases) {
    ScriptedApp s;
    s.app.state.transferFunctionsCurrent = true;
    s.backend.Type("q7n");  // other keys are ignored
    OfferRecalculation(s.app, c.offer);
    EXPECT_FALSE(s.app.state.transferFunctionsCurrent);
    // The last column is inclusive, hence the - 1: the first question has 48 characters and fills
    // columns 2 to 49. The proposed Y still shows although n was the answer.
    EXPECT_EQ(s.Row(c.row, c.column, c.column + std::string(c.question).size() - 1),
              c.question);
    EXPECT_EQ(s.backend.PendingKeys(), 0u);
  }
}

// Command I offers the recalculation only after a reading: Esc at the
// prompt, or a file that cannot be opened, goes back with the state as it
// was.
TEST(RunCommand, ReadingNothingOffersNoRecalculation) {
  struct Case {
    const char* name;
    std::string keys;
    bool offered;
  };
  // Ctrl-U (code 0x15) empties the proposed name. In the last case the literal is split after it
  // because a hex escape takes in every hex digit that follows, and the D and E of DEMO would
  // become part of it. The final N there declines the offer.
  const Case cases[] = {
      {"Esc at the prompt", "\x1b", false},
      {"an empty name", "\x15\r", false},
      {"a file that cannot be opened", "/zephon-nowhere/x.dat\r ", false},
      {"the sample read again",
       "\x15"
       "DEMO.DAT\rN",
       true},
  };
  for (const Case& c : cases) {
    ScriptedApp s;
    RebuildFrequencyGrid(s.app.settings.analysis, GridOf(s.app),
                         StoreOf(s.app).weighting);
    ReadStartupData(s.app, "");
    // Valid data and a set flag are in place before the command runs, so a failed reading has
    // something it could wrongly discard.
    ASSERT_TRUE(DescriptionOf(s.app).dataValid());
    s.app.state.transferFunctionsCurrent = true;
    s.backend.Type(c.keys);
    RunCommand(s.app, kReadDataFile);
    EXPECT_EQ(s.backend.PendingKeys(), 0u) << c.name;
    const std::vector<std::string> lines = WorkAreaLines(s);
    const bool offered = !lines.empty() &&
                         lines[1] == " Calculate system transfer functions now <Y/N> : Y";
    EXPECT_EQ(offered, c.offered) << c.name;
    EXPECT_EQ(s.app.state.transferFunctionsCurrent, !c.offered) << c.name;
    EXPECT_TRUE(DescriptionOf(s.app).dataValid()) << c.name;
  }
}

TEST(RunCommand, UnmetConditionsReturnAtOnce) {
  struct Case {
    const char* name;
    MenuCommand command;
    std::function<void(App&)> change;
  };
  // The case without a target needs no change because UsableData sets none. Clearing the
  // description leaves the transfer function flag set, so the missing data alone must stop the
  // command.
  const Case cases[] = {
      {"plot before any data", kPlotResponses,
       [](App& app) { Clear(DescriptionOf(app)); }},
      {"tables with file errors", kListTables,
       [](App& app) { DescriptionOf(app).readState = ReadState::ReadWithErrors; }},
      {"plot after a declined recalculation", kPlotResponses,
       [](App& app) { app.state.transferFunctionsCurrent = false; }},
      {"tables after a declined recalculation", kListTables,
       [](App& app) { app.state.transferFunctionsCurrent = false; }},
      {"listing before any data", kListComponents,
       [](App& app) { Clear(DescriptionOf(app)); }},
      {"target position without a target", kTargetCoordinates, [](App&) {}},
      {"target position when out of date", kTargetCoordinates,
       [](App& app) {
         DescriptionOf(app).targetPresent = true;
         app.state.transferFunctionsCurrent = false;
       }},
      {"recalculation of invalid data", kRecalculate,
       [](App& app) { DescriptionOf(app).readState = ReadState::Invalid; }},
      {"recalculation without a circuit", kRecalculate,
       [](App& app) { DescriptionOf(app).circuitPresent = false; }},
  };
  for (const Case& c : cases) {
    ScriptedApp s;
    UsableData(s.app, 3, 1);
    c.change(s.app);
    // Taken after the change, since some changes clear the flag themselves; the command must leave
    // it as it found it.
    const bool current = s.app.state.transferFunctionsCurrent;
    RunCommand(s.app, c.command);  // an empty script: it must not wait
    EXPECT_TRUE(WorkAreaLines(s).empty()) << c.name;
    EXPECT_EQ(s.app.state.transferFunctionsCurrent, current) << c.name;
  }
}

}  // namespace
}  // namespace zephon
