/*
 * Runs the sound-pressure or impedance optimiser and shows its progress, closing message and
 * results in boxes at fixed screen positions. RunOptimisation takes the plain or the constrained
 * path, and both hand the engine a ConsoleOptimiserProgress, through which it reports errors and
 * asks whether to stop. The engine's errors are in dB, and the impedance box converts them to per
 * cent just before display. Coordinates are absolute, so each box that narrows the window restores
 * the full window before anything is positioned again. Both paths end by setting the content
 * window for the output that follows.
 */
#include "tui/screens/optimiser_screen.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "core/base/complex_arithmetic.h"
#include "core/base/number_format.h"
#include "core/base/single_precision.h"
#include "core/engine/constrained_report.h"
#include "core/engine/design.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/keyboard.h"

namespace zephon {

namespace {

void WriteAt(App& app, int column, int row, const std::string& text) {
  app.console.GotoXY(column, row);
  app.console.Write(text);
}

// True when the whole screen is the window and the cells from (column, row)
// on hold the printable ASCII text in the current attribute, so writing it
// there would change no cell.
bool ScreenShows(const Console& console, int column, int row, const std::string& text) {
  // The full window is required because window coordinates and screen cells agree only then. Text
  // that would reach the last column is reported as not shown, so the caller writes it.
  if (console.WindowLeft() != 1 || console.WindowTop() != 1 ||
      console.WindowRight() != kScreenColumns || console.WindowBottom() != kScreenRows ||
      column + static_cast<int>(text.size()) > kScreenColumns) {
    return false;
  }
  const uint8_t attribute = console.TextAttribute();
  for (size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<uint8_t>(text[i]);
    // Characters outside printable ASCII are not compared but count as a difference. The attribute
    // is part of the comparison, so a colour change also causes a rewrite.
    if (code < 0x20 || code > 0x7E ||
        console.CellAt(column + static_cast<int>(i), row) != Cell{code, attribute}) {
      return false;
    }
  }
  return true;
}

constexpr const char* kRule = "╟─────────────────────────────────────────────────────╢";

// The ten lines fill rows 7 to 16 and columns 12 to 66. That puts the iteration in row 10 and the
// minimum, current and target errors in rows 11 to 13, the rows ShowProgress writes to; moving a
// line here means changing them there.
void DrawBox(App& app, ProgressBox box) {
  const bool spl = box == ProgressBox::SoundPressure;
  const char* lines[] = {
      "╔═════════════════════════════════════════════════════╗",
      spl ? "║  ZEPHON NETWORK OPTIMIZER FOR TARGET SOUND PRESSURE ║"
          : "║    ZEPHON NETWORK OPTIMIZER FOR TARGET IMPEDANCE    ║",
      kRule,
      spl ? "║          Iteration number                           ║"
          : "║     Iteration number                                ║",
      spl ? "║          Minimum SPL error                dB        ║"
          : "║     Minimum impedance error                %        ║",
      spl ? "║          Current SPL error                dB        ║"
          : "║     Current impedance error                %        ║",
      spl ? "║          Target  SPL error                dB        ║"
          : "║     Target  impedance error                %        ║",
      kRule,
      "║ Press ESC to stop optimizer at latest minimum error ║",
      "╚═════════════════════════════════════════════════════╝",
  };
  // This clears the window the caller had set, before the narrower one for the box replaces it.
  app.console.ClearWindow();
  SetWindow(app.screen, 12, 7, 80, 25);
  for (const char* line : lines) app.console.WriteLine(line);
  SetFullWindow(app.screen);
}

// Keys other than Esc are read and dropped.
void WaitForEsc(App& app) {
  while (ReadMenuKey(app.screen, true) != key::kEsc) {
  }
}

// The three lines take rows 17 to 19, directly below the progress box, which stays visible. The
// cursor waits in the text row, on the last blank before the right border: column 65 for the box
// from 12 to 66, column 71 for the one from 6 to 72.
void ShowClosingBox(App& app, int left, const char* top, const char* text,
                    const char* bottom, int cursorColumn) {
  SetWindow(app.screen, left, 17, 80, 25);
  app.console.WriteLine(top);
  app.console.WriteLine(text);
  app.console.WriteLine(bottom);
  SetFullWindow(app.screen);
  app.console.GotoXY(cursorColumn, 18);
  WaitForEsc(app);
}

}  // namespace

// For example, 0 dB gives 0 and 1 dB gives 10^0.05 = 1.122, shown as about 12.2 per cent.
float PerCent(float decibels) {
  return static_cast<float>((static_cast<double>(Power(10.0f, decibels / 20.0f)) - 1.0) *
                            100.0);
}

std::string FormatErrorValue(float x, int width, int decimals) {
  // An error too large for a single (an unusable trial point in per cent)
  // shows as the largest one.
  if (std::isnan(x)) x = 0.0f;
  if (std::isinf(x)) x = std::copysign(std::numeric_limits<float>::max(), x);
  const float magnitude = std::fabs(x);
  // With width 13 and 4 decimals the fixed form covers 0.0001 to 10^7: 12.5 becomes "12.5000"
  // after six blanks, while 0.00005 takes the scientific form. Zero needs its own test because it
  // lies below the lower limit.
  if (x == 0.0f ||
      (Power(10.0f, static_cast<float>(-decimals)) <= magnitude &&
       magnitude <= Power(10.0f, static_cast<float>(width - decimals - 2)))) {
    return FormatFixed(x, width, decimals);
  }
  // Nine columns go to the sign, first digit, point, "E", exponent sign and four exponent digits.
  // Width 13 therefore leaves 4 decimals, and a width below 9 is held at none.
  return FormatScientific(x, width - 9 > 0 ? width - 9 : 0, 4);
}

void ConsoleOptimiserProgress::ShowProgress(float bestSquares, float currentSquares,
                                            float target, int iteration) {
  // A negative iteration marks the start of a run: the box is drawn once and the counter shows 0.
  if (iteration < 0) {
    DrawBox(app_, box_);
    iteration = 0;
  }
  // The best and current errors arrive as squares and need the root; the target arrives as a plain
  // error.
  const float best = std::sqrt(bestSquares);
  const float current = std::sqrt(currentSquares);
  if (box_ == ProgressBox::SoundPressure) {
    ShowErrorField(fields_[0], 42, 11, best);
    ShowErrorField(fields_[1], 42, 12, current);
    ShowErrorField(fields_[2], 42, 13, target);
    WriteAt(app_, 42, 10, FormatInteger(iteration, 8));
  } else {
    // The fields start one column further right than in the sound-pressure box, because the "%" of
    // this box stands one column after the place of "dB".
    ShowErrorField(fields_[0], 43, 11, PerCent(best));
    ShowErrorField(fields_[1], 43, 12, PerCent(current));
    ShowErrorField(fields_[2], 43, 13, PerCent(target));
    WriteAt(app_, 43, 10, FormatInteger(iteration, 8));
  }
  app_.console.Present();
}

void ConsoleOptimiserProgress::ShowErrorField(FieldText& field, int column, int row,
                                              float value) {
  // The same bits give the same text (a NaN included).
  const auto bits = std::bit_cast<uint32_t>(value);
  // The formed flag is needed because valueBits starts at 0, which is also the bit pattern of 0.0;
  // without it a first value of zero would show an empty text.
  if (!field.formed || field.valueBits != bits) {
    field.text = FormatErrorValue(value, 13, 4);
    field.valueBits = bits;
    field.formed = true;
  }
  // The test looks at the screen and not at the cached value, so a field that was overwritten or
  // newly boxed is written again even when its value has not changed.
  if (!ScreenShows(app_.console, column, row, field.text)) {
    WriteAt(app_, column, row, field.text);
  }
}

void ConsoleOptimiserProgress::RefreshStatus() { RefreshStatusPanel(app_.screen); }

bool ConsoleOptimiserProgress::StopRequested() { return EscPressed(app_.console); }

void ShowConverged(App& app) {
  ShowClosingBox(app, 12, "╔═════════════════════════════════════════════════════╗",
                 "║ Optimization has converged - Press ESC to continue  ║",
                 "╚═════════════════════════════════════════════════════╝", 65);
}

void ShowIterationLimit(App& app) {
  ShowClosingBox(
      app, 6, "╔═════════════════════════════════════════════════════════════════╗",
      "║ Maximum number of iterations performed - Press ESC to continue  ║",
      "╚═════════════════════════════════════════════════════════════════╝", 71);
}

// A stop that calls for no message returns without waiting for a key.
void FinishOptimiserRun(App& app, const OptimiseResult& result) {
  switch (ClosingMessageFor(result.stop)) {
    case ClosingMessage::Converged:
      ShowConverged(app);
      break;
    case ClosingMessage::IterationLimit:
      ShowIterationLimit(app);
      break;
    case ClosingMessage::None:
      break;
  }
  SetContentWindow(app.screen, 12, 14);
}

namespace {

// The facts a constrained run ends with, in a box over the progress box,
// as many lines as the screen holds below row 7.
void ShowConstrainedFacts(App& app, const ConstrainedResult& result, ProgressBox box) {
  std::string errorText =
      box == ProgressBox::SoundPressure
          ? FormatErrorValue(result.bandError, 13, 4) + " dB"
          : FormatErrorValue(PerCent(result.bandError), 13, 4) + " %";
  // The number is padded to 13 columns for the progress box; inside a sentence the leading blanks
  // are removed. The unit at the end guarantees that a nonblank character is found.
  errorText.erase(0, errorText.find_first_not_of(' '));
  std::vector<std::string> lines =
      ConstrainedFactLines(result, app.design.Description(), errorText);
  // On 25 rows this allows 16 facts: borders in rows 7 and 24, facts in 8 to 23. The line end
  // after the bottom border then lands in row 25 without scrolling the box. Facts beyond that are
  // dropped from the end.
  const size_t room = kScreenRows - 7 - 2;
  if (lines.size() > room) lines.resize(room);
  SetWindow(app.screen, 12, 7, 80, 25);
  app.console.ClearWindow();
  app.console.WriteLine("╔═════════════════════════════════════════════════════╗");
  for (std::string line : lines) {
    // Short lines are padded and long ones cut to 51, which with a blank on each side makes the 53
    // columns between the borders.
    line.resize(51, ' ');
    app.console.WriteLine("║ " + line + " ║");
  }
  app.console.WriteLine("╚═════════════════════════════════════════════════════╝");
  SetFullWindow(app.screen);
  WaitForEsc(app);
}

// The run under a CONSTRAINTS module: the progress box as always, the
// closing message of its stop, then its facts.
void RunConstrainedOptimisation(App& app, ObjectiveKind kind, ProgressBox box) {
  ConsoleOptimiserProgress progress(app, box);
  app.design.SetOptimiserLimits(app.settings.analysis);
  const ConstrainedResult result = app.design.OptimiseConstrained(kind, progress);
  // Every stop other than the iteration limit and an abort is announced as converged. An abort
  // skips the message, but its facts are still shown.
  if (result.stop == ConstrainedStop::IterationLimit) {
    ShowIterationLimit(app);
  } else if (result.stop != ConstrainedStop::Aborted) {
    ShowConverged(app);
  }
  ShowConstrainedFacts(app, result, box);
  SetContentWindow(app.screen, 12, 14);
}

// The shell runs the command only on valid data; a run that is not possible
// leaves the circuit untouched.
void RunOptimisation(App& app, ObjectiveKind kind, ProgressBox box) {
  // The test comes before any drawing, so a refused run leaves the screen as it was too.
  if (!app.design.OptimisationPossible(kind)) return;
  if (app.design.Description().constraints.present) {
    RunConstrainedOptimisation(app, kind, box);
    return;
  }
  ConsoleOptimiserProgress progress(app, box);
  // The limits are passed on immediately before the run, so it uses the settings as they stand
  // now.
  app.design.SetOptimiserLimits(app.settings.analysis);
  const OptimiseResult result = app.design.Optimise(kind, progress);
  FinishOptimiserRun(app, result);
}

}  // namespace

// The objective and the box must be chosen as a pair, since the box alone decides whether errors
// appear in dB or per cent.
void OptimiseSpl(App& app) {
  RunOptimisation(app, ObjectiveKind::Spl, ProgressBox::SoundPressure);
}

void OptimiseImpedance(App& app) {
  RunOptimisation(app, ObjectiveKind::Impedance, ProgressBox::Impedance);
}

}  // namespace zephon
