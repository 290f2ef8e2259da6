/*
 * Maps letters to function numbers, and numbers to a branch and a kind. Numbers run in fours
 * through the branches, then through the system-wide functions and the listed experimental sets,
 * so their meaning shifts with the branch count. WidenSelection uses the same decoding to turn a
 * single function into one entry per observation point, which ExtractFunction tells apart by
 * ordinal.
 */
#include "core/responses/function_selection.h"

#include <cassert>
#include <string>
#include <string_view>

namespace zephon {
namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

int BranchCount(const SystemDescription& description) {
  return description.counts.branches;
}

}  // namespace

char SelectionLetter(int k) {
  assert(k >= 1 && k <= static_cast<int>(kLetters.size()));
  return kLetters[k - 1];
}

int SelectionNumber(char c) {
  // The search is case-sensitive and the digits follow Z with 0 last: '1' is 27, '0' is 36, 'a'
  // gives 0.
  const size_t i = kLetters.find(c);
  return i == std::string_view::npos ? 0 : static_cast<int>(i) + 1;
}

int ListedExperimentalSets(const SystemDescription& description) {
  const auto& sets = description.experimentalSets;
  if (!description.experimentalPresent || sets.empty() || sets[0].count < 1) return 0;
  return sets.size() >= 2 && sets[1].count >= 1 ? 2 : 1;
}

int LastFunction(const SystemDescription& description) {
  return 4 * BranchCount(description) + kWeighting + ListedExperimentalSets(description);
}

DecodedFunction DecodeFunction(const SystemDescription& description, int k) {
  assert(k >= 1);
  const int n = BranchCount(description);
  DecodedFunction decoded;
  decoded.branch = (k - 1) / 4 + 1;
  decoded.kind = k - 4 * (decoded.branch - 1);
  // With n = 2, k = 6 is branch 2, kind 2, but k = 15 divides out to branch 4; past the branches
  // the kind is counted from 4 * n instead, giving branch 3, kind 7.
  if (decoded.branch > n) {
    decoded.branch = n + 1;
    decoded.kind = k - 4 * n;
    switch (decoded.kind) {
      case kInputImpedance:
      case kTargetImpedance:
        decoded.isImpedance = true;
        break;
      case kFirstExperimental:
      case kSecondExperimental: {
        const size_t set = decoded.kind - kFirstExperimental;
        decoded.isImpedance =
            set < description.experimentalSets.size() &&
            description.experimentalSets[set].type != ExperimentalType::Spl;
        break;
      }
      default:
        break;
    }
  } else {
    decoded.isImpedance = decoded.kind == kDriverImpedance;
  }
  return decoded;
}

void WidenSelection(const SystemDescription& description, FunctionSelection& selection) {
  // Expects a selection not widened before: one that was would lose its flags here and keep its
  // larger count.
  selection.perPointDriver = false;
  selection.perPointDriverFilter = false;
  selection.perPointTotalSpl = false;
  selection.perPointPower = false;
  const int m = description.counts.observationPoints;
  if (selection.count != 1 || m < 2 || m > kMaxObservationPoints) return;
  const int n = BranchCount(description);
  const int k = selection.functions[1];
  const DecodedFunction decoded = DecodeFunction(description, k);
  const bool branchFunction = decoded.branch <= n;
  if (branchFunction && decoded.kind == kDriverResponse) {
    selection.perPointDriver = true;
    selection.count = m;
  } else if (branchFunction && decoded.kind == kDriverFilterResponse) {
    selection.perPointDriverFilter = true;
    selection.count = m;
  } else if (k == 4 * n + kTotalSpl) {
    selection.perPointTotalSpl = true;
    selection.count = m;
  } else if (k == 4 * n + kTotalPower) {
    selection.perPointPower = true;
    // One more than the points, for the average: with m = 3, ordinals 1 to 4 read columns 0 to 3.
    selection.count = m + 1;
  }
  for (int j = 2; j <= selection.count; ++j)
    selection.functions[j] = selection.functions[1];
}

}  // namespace zephon
