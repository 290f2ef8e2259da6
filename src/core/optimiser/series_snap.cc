#include "core/optimiser/series_snap.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

namespace zephon {
namespace {

// How many neighbouring variables the local search tries together.
constexpr size_t kSnapWindow = 6;

// The search's state: which candidate each variable takes, and the best
// score so far.
class Search {
 public:
  Search(const std::vector<std::vector<double>>& candidates, const SnapError& error)
      : candidates_(candidates), error_(error), choice_(candidates.size(), 0) {}

  // Scores the present choice; keeps it when it is the best so far.
  bool Try() {
    std::vector<double> values(candidates_.size());
    for (size_t j = 0; j < values.size(); ++j) values[j] = candidates_[j][choice_[j]];
    const SnapScore score = error_(values);
    ++result_.evaluations;
    if (result_.evaluations > 1 && !Better(score, result_.score)) return false;
    result_.score = score;
    result_.values = values;
    best_ = choice_;
    return true;
  }

  void Exhaustive() {
    result_.exhaustive = true;
    for (;;) {
      Try();
      // The next combination, as a mixed-radix counter.
      size_t j = 0;
      while (j < choice_.size() && ++choice_[j] == candidates_[j].size())
        choice_[j++] = 0;
      if (j == choice_.size()) return;
    }
  }

  void Local(const std::vector<double>& optimum) {
    for (size_t j = 0; j < choice_.size(); ++j)
      choice_[j] = NearestCandidate(j, optimum[j]);
    Try();
    for (bool improved = true; improved;) {
      improved = false;
      for (size_t j = 0; j < choice_.size(); ++j) improved |= Flip({j});
      for (size_t i = 0; i < choice_.size(); ++i) {
        for (size_t j = i + 1; j < choice_.size(); ++j) improved |= Flip({i, j});
      }
      for (size_t first = 0; first < choice_.size(); ++first) improved |= Window(first);
    }
  }

  SnapResult Result() const { return result_; }

 private:
  size_t NearestCandidate(size_t j, double value) const {
    size_t nearest = 0;
    for (size_t c = 1; c < candidates_[j].size(); ++c) {
      if (std::fabs(std::log(candidates_[j][c] / value)) <
          std::fabs(std::log(candidates_[j][nearest] / value))) {
        nearest = c;
      }
    }
    return nearest;
  }

  // From the best choice, the other candidate of each variable named; kept
  // when better, else the best choice is restored.
  bool Flip(std::initializer_list<size_t> variables) {
    choice_ = best_;
    bool moved = false;
    for (size_t j : variables) {
      if (candidates_[j].size() < 2) return false;
      choice_[j] = 1 - choice_[j];
      moved = true;
    }
    if (moved && Try()) return true;
    choice_ = best_;
    return false;
  }

  // Every combination of the kSnapWindow variables from first on (in the
  // listing's order, where neighbouring parts of a ladder act together),
  // the others held at the best choice.
  bool Window(size_t first) {
    const size_t last = std::min(first + kSnapWindow, choice_.size());
    const std::vector<size_t> start = best_;
    bool improved = false;
    std::vector<size_t> window(start.begin() + first, start.begin() + last);
    std::fill(window.begin(), window.end(), 0);
    for (;;) {
      choice_ = start;
      std::copy(window.begin(), window.end(), choice_.begin() + first);
      if (choice_ != start && Try()) improved = true;
      size_t j = 0;
      while (j < window.size() && ++window[j] == candidates_[first + j].size())
        window[j++] = 0;
      if (j == window.size()) break;
    }
    choice_ = best_;
    return improved;
  }

  const std::vector<std::vector<double>>& candidates_;
  const SnapError& error_;
  std::vector<size_t> choice_;
  std::vector<size_t> best_;
  SnapResult result_;
};

}  // namespace

bool Better(const SnapScore& a, const SnapScore& b) {
  if (a.feasible != b.feasible) return a.feasible;
  return a.error < b.error;
}

SnapResult SnapToCandidates(const std::vector<double>& optimum,
                            const std::vector<std::vector<double>>& candidates,
                            const SnapError& error) {
  assert(optimum.size() == candidates.size());
  Search search(candidates, error);
  int twofold = 0;
  for (const std::vector<double>& c : candidates) {
    assert(c.size() == 1 || c.size() == 2);
    twofold += c.size() == 2 ? 1 : 0;
  }
  if (twofold <= kExhaustiveSnapLimit) {
    search.Exhaustive();
  } else {
    search.Local(optimum);
  }
  return search.Result();
}

}  // namespace zephon
