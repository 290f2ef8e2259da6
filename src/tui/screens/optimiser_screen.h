// The optimiser on the console: the progress boxes of the sound-pressure and
// impedance runs, their number form, and the two closing messages. Positions
// are absolute screen columns and rows.
#ifndef ZEPHON_COMMANDS_OPTIMISER_SCREEN_H_
#define ZEPHON_COMMANDS_OPTIMISER_SCREEN_H_

#include <array>
#include <cstdint>
#include <string>

#include "core/engine/design.h"
#include "tui/ui/app.h"

namespace zephon {

// Fixed text with `decimals` decimals right-aligned in `width` columns when
// x = 0 or 10^-decimals <= |x| <= 10^(width - decimals - 2); otherwise
// scientific text of the same width (sign or blank, digit, point,
// width - 9 digits, "E", exponent sign, four exponent digits). An infinite
// x shows as the largest single.
std::string FormatErrorValue(float x, int width, int decimals);

// The dB error e as the per cent error of a magnitude, (10^(e/20) - 1) x 100.
float PerCent(float decibels);

enum class ProgressBox { SoundPressure, Impedance };

// The progress box of a run; the first ShowProgress (iteration -1) clears
// the current window and draws the box. The impedance box turns the dB
// errors into per cent, (10^(e/20) - 1) x 100. An error field whose screen
// cells already show its text is left as it is (the target never changes,
// the minimum only on accepted steps); the iteration is written every time,
// and leaves the cursor where it always was. StopRequested is the Esc test,
// which empties the keyboard buffer.
class ConsoleOptimiserProgress : public OptimiserProgress {
 public:
  ConsoleOptimiserProgress(App& app, ProgressBox box) : app_(app), box_(box) {}
  void ShowProgress(float bestSquares, float currentSquares, float target,
                    int iteration) override;
  void RefreshStatus() override;
  bool StopRequested() override;

 private:
  // An error field's text for the value it was formed from.
  struct FieldText {
    bool formed = false;
    uint32_t valueBits = 0;
    std::string text;
  };
  void ShowErrorField(FieldText& field, int column, int row, float value);

  App& app_;
  ProgressBox box_;
  std::array<FieldText, 3> fields_;  // minimum, current, target
};

// "Optimization has converged" and "Maximum number of iterations performed",
// each waiting for Esc (other keys are ignored, the status panel is refreshed
// meanwhile).
void ShowConverged(App& app);
void ShowIterationLimit(App& app);

// What a run ends with on the screen: the closing message its stop calls for,
// then the content window from column 14, row 20.
void FinishOptimiserRun(App& app, const OptimiseResult& result);

// Command H for the sound pressure and for the impedance target.
void OptimiseSpl(App& app);
void OptimiseImpedance(App& app);

}  // namespace zephon

#endif  // ZEPHON_COMMANDS_OPTIMISER_SCREEN_H_
