// The facts a constrained run ends with, as the lines both the command line
// and the full-screen optimiser show: the status, each variable's value and
// whether it sits at a bound, the lowest input impedance with its frequency,
// and the error inside BAND. Each line fits the optimiser box (51 columns).
#ifndef ZEPHON_ENGINE_CONSTRAINED_REPORT_H_
#define ZEPHON_ENGINE_CONSTRAINED_REPORT_H_

#include <string>
#include <vector>

#include "core/optimiser/constrained_optimiser.h"

namespace zephon {

// "target met", "converged", "iteration limit", "infeasible", "stopped".
const char* ConstrainedStopText(ConstrainedStop stop);

// errorText is the band error as the caller shows errors ("0.6123 dB").
std::vector<std::string> ConstrainedFactLines(const ConstrainedResult& result,
                                              const SystemDescription& description,
                                              const std::string& errorText);

}  // namespace zephon

#endif  // ZEPHON_ENGINE_CONSTRAINED_REPORT_H_
