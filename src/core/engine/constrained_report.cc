/*
 * Turns the outcome of a constrained optimisation into lines of text for display. The status comes
 * first, then a line for each variable, then the lowest impedance and the error inside BAND.
 * Values come from the result, while part kinds and ZMIN are looked up in the description, so both
 * must belong to the same run.
 */
#include "core/engine/constrained_report.h"

#include "core/base/number_format.h"

namespace zephon {

const char* ConstrainedStopText(ConstrainedStop stop) {
  switch (stop) {
    case ConstrainedStop::TargetMet:
      return "target met";
    case ConstrainedStop::Converged:
      return "converged";
    case ConstrainedStop::IterationLimit:
      return "iteration limit";
    case ConstrainedStop::Infeasible:
      return "infeasible";
    // Leaves the switch for the shared return below, which also catches a value outside the
    // enumeration, so the result is never null.
    case ConstrainedStop::Aborted:
      break;
  }
  return "stopped";
}

std::vector<std::string> ConstrainedFactLines(const ConstrainedResult& result,
                                              const SystemDescription& description,
                                              const std::string& errorText) {
  // Both tables are indexed by the numeric value of the component's kind and must keep its order.
  static constexpr const char* kNames[] = {"RES", "CAP", "IND"};
  static constexpr const char* kUnits[] = {"ohms", "F", "H"};
  std::vector<std::string> lines;
  if (result.stop == ConstrainedStop::Infeasible) {
    lines.push_back("infeasible: ZMIN " +
                    FormatFixed(description.constraints.minimumImpedance, 0, 2) +
                    " ohms not met within the ranges;");
    lines.push_back("the least-violating result is kept");
  } else {
    lines.push_back(std::string("status: ") + ConstrainedStopText(result.stop));
  }
  for (const ConstrainedVariable& v : result.variables) {
    // Component numbers count from 1: component 1 is components[0].
    const int kind = static_cast<int>(description.components[v.component - 1].kind);
    std::string line = "component" + FormatInteger(v.component, 3) + " " + kNames[kind] +
                       FormatScientific(v.value, 3, 2) + " " + kUnits[kind];
    // The flags are tested separately, so a variable with both set shows both remarks.
    if (v.atLow) line += "  at lower bound";
    if (v.atHigh) line += "  at upper bound";
    lines.push_back(line);
  }
  lines.push_back("lowest input impedance " +
                  FormatFixed(result.lowestImpedance, 0, 3) + " ohms at " +
                  FormatFixed(result.lowestFrequency, 0, 1) + " Hz");
  lines.push_back("error inside BAND " + errorText);
  return lines;
}

}  // namespace zephon
