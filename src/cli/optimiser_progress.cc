/*
 * Turns the optimiser's reports into a redrawn bar or plain lines. Each report enters through
 * ShowProgress, which, on a terminal, draws at once or parks the state in the pending fields when
 * the last drawing is under 40 ms old. Finish has to follow the last report, since it draws a
 * parked state and ends the bar's line.
 */
#include "cli/optimiser_progress.h"

#include <algorithm>
#include <cmath>

#include "core/base/path_helpers.h"
#include "core/base/single_precision.h"
#include "tui/screens/optimiser_screen.h"

namespace zephon {
namespace {

constexpr int kBarWidth = 30;
constexpr auto kFrameInterval = std::chrono::milliseconds(40);

std::string Trimmed(std::string text) {
  TrimLeft(text);
  return text;
}

}  // namespace

std::string StreamOptimiserProgress::ErrorText(float decibels) const {
  if (!perCent_) return Trimmed(FormatErrorValue(decibels, 13, 4)) + " dB";
  return Trimmed(FormatErrorValue(PerCent(decibels), 13, 4)) + " %";
}

void StreamOptimiserProgress::ShowProgress(float bestSquares, float, float target,
                                           int iteration) {
  if (iteration < 0) return;  // nothing evaluated yet
  const float best = std::sqrt(bestSquares);
  // Negative marks a value not yet set, as a root cannot be negative.
  if (startError_ < 0.0f) startError_ = best;
  if (!terminal_) {
    // The first report prints nothing: shownBest_ is still -1, so it only sets the baseline.
    if (iteration > 0 && best < shownBest_) {
      std::fprintf(stream_, "iteration %d: error %s\n", iteration,
                   ErrorText(best).c_str());
    }
    shownBest_ = shownBest_ < 0.0f ? best : std::min(shownBest_, best);
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (barShown_ && now - lastDrawn_ < kFrameInterval) {
    pending_ = true;
    pendingBest_ = best;
    pendingTarget_ = target;
    pendingIteration_ = iteration;
    return;
  }
  lastDrawn_ = now;
  DrawBar(best, target, iteration);
}

void StreamOptimiserProgress::DrawBar(float best, float target, int iteration) {
  // The bar fills as the error falls from where it started to the target.
  const double span = startError_ - target;
  // From 3 dB to a target of 1, a best of 2 gives 0.5, so 15 of 30 cells fill; a start at or below
  // the target fills the bar.
  const double done = span > 0.0 ? (startError_ - best) / span : 1.0;
  const int filled = static_cast<int>(std::clamp(done, 0.0, 1.0) * kBarWidth);
  std::fprintf(stream_, "\r[%s%s] iteration %d, error %s, target %s\033[K",
               std::string(filled, '#').c_str(),
               std::string(kBarWidth - filled, '.').c_str(), iteration,
               ErrorText(best).c_str(), ErrorText(target).c_str());
  std::fflush(stream_);
  barShown_ = true;
  pending_ = false;
}

void StreamOptimiserProgress::Finish() {
  if (pending_) DrawBar(pendingBest_, pendingTarget_, pendingIteration_);
  if (barShown_) std::fprintf(stream_, "\n");
  barShown_ = false;
}

}  // namespace zephon
