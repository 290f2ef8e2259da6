// A small description made in code for the selection, extraction and report
// tests: n branches (drivers 1 and 2 in turn, "Woofer" and "Tweeter"), m
// observation points and, when asked, experimental sets.
#ifndef ZEPHON_TESTS_SUPPORT_SELECTION_FIXTURE_H_
#define ZEPHON_TESTS_SUPPORT_SELECTION_FIXTURE_H_

#include <string>
#include <vector>

#include "core/description/system_description.h"

namespace zephon {

struct ExperimentalSetSpec {
  int count;
  ExperimentalType type;
};

void BuildBranches(SystemDescription& description, int branches, int observationPoints,
                   const std::vector<ExperimentalSetSpec>& experimental = {});

// One screen row as the frame shows it in the work area: double bars at
// columns 1 and 80, the given texts at their absolute columns, blanks between.
std::string FramedRow(const std::vector<std::pair<int, std::string>>& texts);

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_SELECTION_FIXTURE_H_
