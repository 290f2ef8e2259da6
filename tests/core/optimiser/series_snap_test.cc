/*
 * Checks SnapToCandidates, which picks one candidate for each value so that a caller's error
 * function is least. Random problems with one or two candidates per value are solved both by the
 * search and by trying every combination, and the scores are compared. Small problems must reach
 * the exact optimum; larger ones must come close with far fewer evaluations. The last test uses
 * fixed values to check that feasibility outranks the error.
 */
#include "core/optimiser/series_snap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace zephon {
namespace {

// Every combination by brute force, for comparison.
SnapScore BruteForceBest(const std::vector<std::vector<double>>& candidates,
                         const SnapError& error) {
  const size_t n = candidates.size();
  SnapScore best{false, HUGE_VAL};
  // Bit j of the mask picks candidate 0 or 1 of value j, so no value may have more than two. With
  // three values, mask 5 (binary 101) takes candidates 1, 0 and 1. Where a value has a single
  // candidate, masks with its bit set are skipped, so each combination is scored once.
  for (unsigned mask = 0; mask < (1u << n); ++mask) {
    std::vector<double> values(n);
    bool valid = true;
    for (size_t j = 0; j < n; ++j) {
      const unsigned c = (mask >> j) & 1u;
      if (c >= candidates[j].size())
        valid = false;
      else
        values[j] = candidates[j][c];
    }
    if (!valid) continue;
    const SnapScore s = error(values);
    if (Better(s, best)) best = s;
  }
  return best;
}

// Entry j of both vectors belongs to the same value.
struct Problem {
  std::vector<double> optimum;
  std::vector<std::vector<double>> candidates;
};

Problem RandomProblem(int n, std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Problem p;
  for (int j = 0; j < n; ++j) {
    // Between 1 and e to the 4th, about 54.6, evenly spread in the logarithm.
    const double x = std::exp(4.0 * unit(random));
    p.optimum.push_back(x);
    if (j % 5 == 4) {
      p.candidates.push_back({x});  // already on the series
    } else {
      // One candidate 5 to 20 per cent below the optimum and one 5 to 25 per cent above, so the
      // optimum always lies between them.
      p.candidates.push_back(
          {x * (0.8 + 0.15 * unit(random)), x * (1.05 + 0.2 * unit(random))});
    }
  }
  return p;
}

// A coupled error: the values trade against each other in pairs, so that
// moving one alone makes things worse where moving both helps.
SnapError Coupled(const Problem& p) {
  // The problem is captured by reference and must outlive the returned function. Deviations of
  // opposite sign cancel in the paired term: for two values, 0.1 and -0.1 give 0.05, while 0.1 and
  // 0.1 give 0.17.
  return [&p](const std::vector<double>& v) {
    double e = 0.0;
    for (size_t j = 0; j < v.size(); ++j) {
      const double d = std::log(v[j] / p.optimum[j]);
      const double next = j + 1 < v.size() ? std::log(v[j + 1] / p.optimum[j + 1]) : 0.0;
      e += d * d + 3.0 * (d + next) * (d + next);
    }
    return SnapScore{true, e};
  };
}

TEST(SeriesSnapTest, UpToTwelveTheSearchIsExhaustive) {
  std::mt19937 random(3);
  for (int n : {1, 5, 12}) {
    const Problem p = RandomProblem(n, random);
    const SnapError error = Coupled(p);
    const SnapResult r = SnapToCandidates(p.optimum, p.candidates, error);
    EXPECT_TRUE(r.exhaustive);
    // Exact equality is fair here, as both sides come from the same function on the same values.
    EXPECT_EQ(r.score.error, BruteForceBest(p.candidates, error).error) << n;
    EXPECT_EQ(r.score.error, error(r.values).error);
  }
}

// Above twelve: the exhaustive optimum on a separable error, never worse
// than rounding each value on its own on a coupled one.
TEST(SeriesSnapTest, AboveTwelveTheLocalSearchBeatsRounding) {
  std::mt19937 random(5);
  const Problem p = RandomProblem(18, random);
  // Each term depends on one value alone, so the best choice for each can be made independently.
  // The shift of 0.01 j moves the minimum off the optimum itself.
  const SnapError separable = [&p](const std::vector<double>& v) {
    double e = 0.0;
    for (size_t j = 0; j < v.size(); ++j)
      e += std::pow(std::log(v[j] / p.optimum[j]) - 0.01 * j, 2);
    return SnapScore{true, e};
  };
  const SnapResult s = SnapToCandidates(p.optimum, p.candidates, separable);
  EXPECT_FALSE(s.exhaustive);
  EXPECT_DOUBLE_EQ(s.score.error, BruteForceBest(p.candidates, separable).error);

  for (unsigned seed : {5u, 6u, 7u}) {
    std::mt19937 other(seed);
    const Problem q = RandomProblem(18, other);
    const SnapError coupled = Coupled(q);
    std::vector<double> rounded;
    for (size_t j = 0; j < q.optimum.size(); ++j) {
      const auto& c = q.candidates[j];
      // Picks the candidate nearer in ratio, the first on a tie. For an optimum of 10, 9 is nearer
      // than 12: 0.105 against 0.182 in the logarithm. The size is tested first because c[1] may
      // not exist.
      rounded.push_back(c.size() == 1 || std::fabs(std::log(c[0] / q.optimum[j])) <=
                                             std::fabs(std::log(c[1] / q.optimum[j]))
                            ? c[0]
                            : c[1]);
    }
    const SnapResult r = SnapToCandidates(q.optimum, q.candidates, coupled);
    EXPECT_LT(r.score.error, coupled(rounded).error) << seed;
    const double best = BruteForceBest(q.candidates, coupled).error;
    EXPECT_LE(r.score.error, 1.05 * best)
        << seed << ": within 5 % of the exhaustive optimum";
    // Of the 18 values three have a single candidate, which leaves 2 to the 15th, or 32768,
    // combinations; the search must stay below an eighth of that.
    EXPECT_LT(r.evaluations, 4096) << seed;
  }
}

// A feasible combination wins over a better infeasible one; with none
// feasible, the least error is reported as infeasible.
TEST(SeriesSnapTest, FeasibilityComesFirst) {
  const std::vector<double> optimum = {1.0, 2.0};
  const std::vector<std::vector<double>> candidates = {{0.9, 1.1}, {1.8, 2.2}};
  const SnapResult r =
      SnapToCandidates(optimum, candidates, [](const std::vector<double>& v) {
        // Only 1.1 with 2.2 is feasible, at an error of 0.6, while 0.9 with 1.8 has error 0 and
        // must lose.
        return SnapScore{v[0] > 1.0 && v[1] > 2.0,
                         std::fabs(v[0] - 0.9) + std::fabs(v[1] - 1.8)};
      });
  EXPECT_TRUE(r.score.feasible);
  EXPECT_EQ(r.values, (std::vector<double>{1.1, 2.2}));
  EXPECT_EQ(r.evaluations, 4);
  const SnapResult none =
      SnapToCandidates(optimum, candidates, [](const std::vector<double>& v) {
        return SnapScore{false, v[0] + v[1]};
      });
  EXPECT_FALSE(none.score.feasible);
  EXPECT_EQ(none.values, (std::vector<double>{0.9, 1.8}));
}

}  // namespace
}  // namespace zephon
