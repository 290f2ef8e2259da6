/*
 * Turns the option's text into a request, the request into one delay in seconds, and that delay
 * into a correction of the extracted phases. An automatic request can only be resolved once a
 * design is loaded, because DelayToRemove measures the phase of that design's total response.
 * RemoveDelay then rewrites the phases in place, so a second call would take the delay out again.
 */
#include "cli/removed_delay.h"

#include <charconv>
#include <cmath>
#include <span>

#include "core/engine/phase_delay.h"

namespace zephon {
namespace {

constexpr double kMostMilliseconds = 1000.0;

bool CarriesFlightTime(const ResultColumn& column) {
  if (column.function.groupDelay || !HasPhase(column)) return false;
  switch (column.function.entry.kind) {
    case FunctionKind::DriverResponse:
    case FunctionKind::DriverFilterResponse:
    case FunctionKind::TotalSpl:
      return true;
    case FunctionKind::Experimental:
      return column.function.entry.unit == FunctionUnit::Decibels;
    default:
      return false;
  }
}

}  // namespace

bool ReadDelayRequest(const std::string& text, DelayRequest& request,
                      std::string& error) {
  if (text == "auto") {
    request = {true, 0.0};
    return true;
  }
  double ms = 0.0;
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and stops at the first character it cannot use; asking for rest
  // == end therefore refuses "2.5ms" although 2.5 was read. It also accepts "nan", which would
  // pass the range test because comparisons with NaN are false, hence the isfinite test.
  const auto [rest, problem] = std::from_chars(text.data(), end, ms);
  if (problem != std::errc() || rest != end || !std::isfinite(ms) ||
      std::fabs(ms) > kMostMilliseconds) {
    error = "--remove-delay must be auto or a delay in ms from -1000 to 1000, not " + text;
    return false;
  }
  request = {false, ms};
  return true;
}

double DelayToRemove(const Design& system, const DelayRequest& request) {
  if (!request.automatic) return request.milliseconds / 1000.0;
  const std::optional<FunctionEntry> total = system.FindFunction("total-spl");
  if (!total) return 0.0;
  const ExtractedSeries series = system.Extract(*total);
  const int n = series.pointCount;
  // Grid and series count from 1, so element 0 is skipped: with n = 3 both spans cover indices 1
  // to 3 and each phase meets its own frequency.
  return FlatteningDelay(system.Frequencies().subspan(1, n),
                         std::span<const float>(series.phase).subspan(1, n));
}

void RemoveDelay(const Design& system, double delay, std::vector<ResultColumn>& columns) {
  for (ResultColumn& column : columns) {
    if (!CarriesFlightTime(column)) continue;
    ExtractedSeries& s = column.series;
    for (int i = 1; i <= s.pointCount; ++i) {
      const float f = s.isExperimental
                          ? system.ExperimentalFrequency(s.experimentalOffset + i)
                          : system.Frequency(i);
      s.phase[i] = PhaseWithoutDelay(s.phase[i], f, delay);
    }
  }
}

}  // namespace zephon
