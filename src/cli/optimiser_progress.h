// The optimiser's progress on standard error: on a terminal one bar line
// redrawn in place (iteration, best error, target); otherwise one line per
// improvement of the best error. Errors in dB, or in per cent for an
// impedance run, (10^(e/20) - 1) x 100, as the progress boxes show them.
#ifndef ZEPHON_CLI_OPTIMISER_PROGRESS_H_
#define ZEPHON_CLI_OPTIMISER_PROGRESS_H_

#include <chrono>
#include <cstdio>
#include <string>

#include "core/engine/design.h"

namespace zephon {

class StreamOptimiserProgress : public OptimiserProgress {
 public:
  StreamOptimiserProgress(std::FILE* stream, bool terminal, bool perCent)
      : stream_(stream), terminal_(terminal), perCent_(perCent) {}
  void ShowProgress(float bestSquares, float currentSquares, float target,
                    int iteration) override;
  // Ends the bar's line on a terminal.
  void Finish();

  // An error of the run as the user reads it, with its unit ("0.4852 dB").
  std::string ErrorText(float decibels) const;

 private:
  std::FILE* stream_;
  bool terminal_;
  bool perCent_;
  void DrawBar(float best, float target, int iteration);

  float startError_ = -1.0f;
  float shownBest_ = -1.0f;
  bool barShown_ = false;
  // The bar is drawn at most 25 times a second; the last state is kept for
  // Finish, which draws it when it was not.
  std::chrono::steady_clock::time_point lastDrawn_{};
  bool pending_ = false;
  float pendingBest_ = 0.0f, pendingTarget_ = 0.0f;
  int pendingIteration_ = 0;
};

}  // namespace zephon

#endif  // ZEPHON_CLI_OPTIMISER_PROGRESS_H_
