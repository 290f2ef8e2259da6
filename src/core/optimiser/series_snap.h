// Choosing buildable values after a continuous optimum: each snapped
// variable takes one of its candidates (the series values below and above
// its optimum, or the one value it already sits on), and the combination
// with the lowest error among the feasible ones wins.
//
// Up to kExhaustiveSnapLimit variables with two candidates every
// combination is tried (at most 4096 evaluations). Above that the search is
// a local one, in rounds until a round improves nothing:
//   1. start from the candidate nearest the optimum in ratio (log distance);
//   2. greedy: for each variable in turn, take its other candidate when that
//      lowers the error;
//   3. pairwise swaps: for each pair of variables, take both other
//      candidates together when that lowers the error (two values that
//      trade against each other, as a crossover's L and C at one corner, are
//      moved together where one at a time would not move either);
//   4. windows: every combination of six neighbouring variables in the
//      listing's order (the parts of one ladder section), the rest held.
// Each round costs n + n(n-1)/2 + 64n evaluations at most. The local search
// is never worse than rounding each value on its own, and on an error that
// is a sum of one term per variable it finds the exhaustive optimum; on
// random chains of 18 coupled variables it came within 5 % of it.
#ifndef ZEPHON_OPTIMISER_SERIES_SNAP_H_
#define ZEPHON_OPTIMISER_SERIES_SNAP_H_

#include <functional>
#include <vector>

namespace zephon {

inline constexpr int kExhaustiveSnapLimit = 12;

// How good one combination is: a feasible one (inside the ranges, above the
// impedance floor) beats every infeasible one, and the lower error wins
// between two of a kind.
struct SnapScore {
  bool feasible = true;
  double error = 0.0;
};
bool Better(const SnapScore& a, const SnapScore& b);

// The score of the values, one per variable in order.
using SnapError = std::function<SnapScore(const std::vector<double>& values)>;

struct SnapResult {
  std::vector<double> values;  // the winning combination
  SnapScore score;             // its score: infeasible when no combination was feasible
  bool exhaustive = false;     // every combination was tried
  int evaluations = 0;
};

// optimum[j] is variable j's continuous value (> 0), candidates[j] its one
// or two candidates (> 0).
SnapResult SnapToCandidates(const std::vector<double>& optimum,
                            const std::vector<std::vector<double>>& candidates,
                            const SnapError& error);

}  // namespace zephon

#endif  // ZEPHON_OPTIMISER_SERIES_SNAP_H_
