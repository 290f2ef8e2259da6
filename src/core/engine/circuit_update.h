// Writing optimised component values back into the data file they came
// from: in each VARIABLE component's line only the value token is replaced,
// by the shortest digits that read back to the same single-precision value;
// every other byte of the file (comments, layout, line ends, other modules)
// stays as it was.
#ifndef ZEPHON_ENGINE_CIRCUIT_UPDATE_H_
#define ZEPHON_ENGINE_CIRCUIT_UPDATE_H_

#include <string>
#include <string_view>

#include "core/description/system_description.h"

namespace zephon {

// The shortest text that the data-file reader reads back as exactly value
// ("8.2", "4.7E-06").
std::string RoundTripDigits(float value);

// Replaces the values of description's VARIABLE components in original, the
// text the description was read from, and returns the new text in updated.
// A value that reads back unchanged keeps its original spelling. False with
// a message when a component's line cannot be found or would no longer read
// the same (for example beyond the 80 characters of a line), or when the new
// text would be larger than a data file may be (kMaxDataFileBytes).
bool UpdateCircuitValues(std::string_view original, const SystemDescription& description,
                         std::string& updated, std::string& error);

}  // namespace zephon

#endif  // ZEPHON_ENGINE_CIRCUIT_UPDATE_H_
