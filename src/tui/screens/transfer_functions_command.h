// The console side of the response computations: the " Computing ... Point "
// lines with their counters, and the notice of what a computation met
// (singular points, missing input current, factors taken as 1), which waits
// for a key. ComputeTransferFunctions and RecomputeCircuitFunctions
// (commands.h) are built on these.
#ifndef ZEPHON_COMMANDS_TRANSFER_FUNCTIONS_COMMAND_H_
#define ZEPHON_COMMANDS_TRANSFER_FUNCTIONS_COMMAND_H_

#include <string>
#include <vector>

#include "core/engine/design.h"
#include "tui/ui/app.h"

namespace zephon {

// Writes each pass's heading at the cursor and its point number at the
// remembered position after the heading.
class ConsoleProgress : public ComputationProgress {
 public:
  explicit ConsoleProgress(Console& console) : console_(console) {}
  void BeginPass(ComputationPass pass) override;
  void Point(int point) override;
  void EndPass(ComputationPass pass) override;

 private:
  Console& console_;
  int column_ = 1, row_ = 1;
};

// The notice lines for the issues (empty when there are none).
std::vector<std::string> ComputationNoticeLines(const ComputationIssues& issues);
// Writes the notice and waits for a key; does nothing without issues.
void ShowComputationNotice(App& app, const ComputationIssues& issues);

// Command J: the listening position moved to (x, y, z), then the geometry
// corrections and the circuit step.
void MoveTargetAndRecompute(App& app, float x, float y, float z);

// Command K: the target SEN given value, then the target functions.
void SetTargetSensitivityAndRecompute(App& app, float value);

// Command M: driver, target and geometry functions, then the circuit; sets
// transferFunctionsCurrent.
void ComputeTransferFunctions(App& app);
// The circuit step alone (after an optimisation).
void RecomputeCircuitFunctions(App& app);

}  // namespace zephon

#endif  // ZEPHON_COMMANDS_TRANSFER_FUNCTIONS_COMMAND_H_
