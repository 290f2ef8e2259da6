/*
 * Connects the engine's response computations to the console. Each command creates a
 * ConsoleProgress, passes it to one engine call that reports passes and points through it, and
 * gives the returned issues to ShowComputationNotice. The notice appears below the progress lines
 * and holds the program until a key is pressed, but only if there is something to tell. Of the
 * commands here, only the full computation marks the transfer functions as current.
 */
#include "tui/screens/transfer_functions_command.h"

#include <string>

#include "core/engine/design.h"
#include "tui/ui/keyboard.h"

namespace zephon {
namespace {

struct PassText {
  const char* before;  // line ends that precede the heading
  const char* heading;
  const char* after;
};

// The headings are all padded to 49 characters, so the point counters stand in one column. The
// driver impedance pass leaves its line open, and the SPL pass makes up for it with two line ends,
// which keeps one blank line between passes.
PassText TextOf(ComputationPass pass) {
  switch (pass) {
    case ComputationPass::DriverImpedance:
      return {"\n", " Computing driver impedance functions...   Point ", ""};
    case ComputationPass::DriverSpl:
      return {"\n\n", " Computing driver SPL functions...         Point ", "\n"};
    case ComputationPass::Target:
      return {"\n", " Computing target functions...             Point ", "\n"};
    case ComputationPass::Geometry:
      return {"\n", " Computing geometry/driver corrections...  Point ", "\n"};
    case ComputationPass::Circuit:
      return {"\n", " Computing circuit voltage functions...    Point ", "\n"};
  }
  return {"", "", ""};
}

std::string ModuleText(ModuleKind module, int driver) {
  switch (module) {
    case ModuleKind::Target:
      return "TARGET";
    case ModuleKind::TargetImpedance:
      return "TARGET IMPEDANCE";
    case ModuleKind::Weighting:
      return "WEIGHTING";
    // Any module without a name of its own here is reported as a driver, by number.
    default:
      return "driver " + std::to_string(driver);
  }
}

// Gives "1 point" but "3 points".
std::string Points(int count) {
  return std::to_string(count) + (count == 1 ? " point" : " points");
}

}  // namespace

void ConsoleProgress::BeginPass(ComputationPass pass) {
  const PassText text = TextOf(pass);
  console_.Write(text.before);
  console_.Write(text.heading);
  // The position is taken after the heading is written, so it is where the first digit of the
  // counter goes.
  column_ = console_.WhereX();
  row_ = console_.WhereY();
}

void ConsoleProgress::Point(int point) {
  // Each number overwrites the one before and nothing is erased, so the points of a pass have to
  // come in rising order: 9 written after 10 would read as 90. Other output between the points
  // must not scroll the window, or the remembered row no longer fits.
  console_.GotoXY(column_, row_);
  console_.Write(std::to_string(point));
}

void ConsoleProgress::EndPass(ComputationPass pass) {
  console_.Write(TextOf(pass).after);
}

// The first line is a heading and is added only if there are issues, so an empty result tells
// ShowComputationNotice to stay silent.
std::vector<std::string> ComputationNoticeLines(const ComputationIssues& issues) {
  std::vector<std::string> lines;
  if (!issues.Any()) return lines;
  lines.push_back(" NOTICE ** the computation met these conditions:");
  if (issues.singularPoints > 0) {
    lines.push_back("   singular circuit at " + Points(issues.singularPoints) +
                    ": levels set to -999.0 dB");
  }
  if (issues.zeroCurrentPoints > 0) {
    lines.push_back("   no input current at " + Points(issues.zeroCurrentPoints) +
                    ": input impedance set to 0");
  }
  // Each failure gets its own line, naming the submodule, its module and the number of points, as
  // in "of driver 2 divides by zero at 3 points".
  for (const FactorFailure& f : issues.factorFailures) {
    lines.push_back("   " + f.submodule + " of " + ModuleText(f.module, f.driver) +
                    " divides by zero at " + Points(f.points) + ": factor taken as 1");
  }
  return lines;
}

void ShowComputationNotice(App& app, const ComputationIssues& issues) {
  const std::vector<std::string> lines = ComputationNoticeLines(issues);
  if (lines.empty()) return;
  app.console.WriteLine();
  for (const std::string& line : lines) app.console.WriteLine(line);
  app.console.WriteLine();
  app.console.Write(" Press any key to continue...");
  WaitAnyKey(app.console);
  app.console.WriteLine();
}

void ComputeTransferFunctions(App& app) {
  ConsoleProgress progress(app.console);
  const ComputationIssues issues = app.design.Compute(progress);
  // The flag is set before the notice waits for its key, and also when issues were found, since
  // the affected points have received substitute values.
  app.state.transferFunctionsCurrent = true;
  ShowComputationNotice(app, issues);
}

// The transferFunctionsCurrent flag is left as it is here, as it is in the two commands below.
void RecomputeCircuitFunctions(App& app) {
  ConsoleProgress progress(app.console);
  ShowComputationNotice(app, app.design.RecomputeCircuit(progress));
}

void MoveTargetAndRecompute(App& app, float x, float y, float z) {
  ConsoleProgress progress(app.console);
  ShowComputationNotice(app, app.design.MoveTarget(x, y, z, progress));
}

void SetTargetSensitivityAndRecompute(App& app, float value) {
  ConsoleProgress progress(app.console);
  ShowComputationNotice(app, app.design.SetTargetSensitivity(value, progress));
}

}  // namespace zephon
