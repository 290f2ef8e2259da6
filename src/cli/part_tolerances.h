// The parts' tolerances as the command line gives them: --tolerance
// CAP=5,IND=3,RES=1, each of the three kinds at most once, in any order and
// case, in per cent from 0 to below 100; the kinds left out keep theirs.
#ifndef ZEPHON_CLI_PART_TOLERANCES_H_
#define ZEPHON_CLI_PART_TOLERANCES_H_

#include <string>

#include "core/engine/design.h"

namespace zephon {

// False with the message for --tolerance when text is not of that form.
bool ParseTolerances(const std::string& text, PartTolerances& tolerances,
                     std::string& error);

}  // namespace zephon

#endif  // ZEPHON_CLI_PART_TOLERANCES_H_
