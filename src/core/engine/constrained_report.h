// The facts a constrained run ends with, as the lines both the command line
// and the full-screen optimiser show: the status, each variable's value and
// whether it sits at a bound, the lowest input impedance with its frequency,
// and the error inside BAND (after SERIES, the continuous optimum's error
// before it). Each line fits the optimiser box (51 columns).
#ifndef ZEPHON_ENGINE_CONSTRAINED_REPORT_H_
#define ZEPHON_ENGINE_CONSTRAINED_REPORT_H_

#include <functional>
#include <string>
#include <vector>

#include "core/optimiser/constrained_optimiser.h"

namespace zephon {

// "target met", "converged", "iteration limit", "infeasible", "stopped".
const char* ConstrainedStopText(ConstrainedStop stop);

// errorText writes a band error as the caller shows errors ("0.6123 dB").
std::vector<std::string> ConstrainedFactLines(
    const ConstrainedResult& result, const SystemDescription& description,
    const std::function<std::string(float)>& errorText);

}  // namespace zephon

#endif  // ZEPHON_ENGINE_CONSTRAINED_REPORT_H_
