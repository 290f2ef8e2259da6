// --remove-delay: the sound-pressure phases of analyse and plot with a pure
// delay taken out, as a designer reads them. The delay is given in ms or
// found (auto): the one that leaves the total sound pressure's phase
// flattest over the upper half of the grid. The same delay is taken out of
// every response that carries the flight time (driver-S, driver-filter-S,
// total-spl and the experimental SPL sets), so that their phases stay
// comparable; the filters, the target, the impedances and the group delays
// keep theirs.
#ifndef ZEPHON_CLI_REMOVED_DELAY_H_
#define ZEPHON_CLI_REMOVED_DELAY_H_

#include <optional>
#include <string>
#include <vector>

#include "cli/result_formats.h"
#include "core/engine/design.h"

namespace zephon {

struct DelayRequest {
  bool automatic = false;
  double milliseconds = 0.0;
};

// "auto" or a number of ms (-1000 to 1000) into request; false with a
// message for anything else.
bool ReadDelayRequest(const std::string& text, DelayRequest& request,
                      std::string& error);

// The delay to take out, in seconds.
double DelayToRemove(const Design& system, const DelayRequest& request);

// Takes delay seconds out of the phases of the columns that carry the
// flight time.
void RemoveDelay(const Design& system, double delay, std::vector<ResultColumn>& columns);

}  // namespace zephon

#endif  // ZEPHON_CLI_REMOVED_DELAY_H_
