/*
 * Shows the functions of a system description as a lettered menu and turns the keys typed into a
 * list of function numbers. Everything hangs on one numbering: four functions to each branch, then
 * the system functions from 4n + 1 on. Drawing turns numbers into letters and the key loop turns
 * them back, so a change to the order must be made in both.
 */
#include "tui/ui/selection_screen.h"

#include <string>
#include <string_view>

#include "tui/platform/console.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/keyboard.h"

namespace zephon {
namespace {

// Positions on this screen are absolute; the window is the work area, whose
// top-left corner is column 2, row 6.
void WriteAt(Console& console, int column, int row, std::string_view text) {
  // Column 2, row 6 becomes 1, 1 in the window, and the prompt's row 22 becomes 17.
  console.GotoXY(column - 1, row - 5);
  console.Write(text);
}

std::string SystemFunctionText(const SystemDescription& description, int kind) {
  switch (kind) {
    case kTotalSpl:
      return "  Total system SPL response in dB";
    case kTotalPower:
      return "  Total system power response in dB";
    case kInputImpedance:
      return "  Input impedance in ohms";
    case kTargetSpl:
      return "  Target SPL function in dB";
    case kTargetImpedance:
      return "  Target input impedance in ohms";
    case kWeighting:
      return "  Weighting SPL function in dB";
    default: {
      // Set 1 has the kind kWeighting + 1 and lies at index 0.
      const int set = kind - kWeighting;  // 1 or 2
      const bool spl =
          description.experimentalSets[set - 1].type == ExperimentalType::Spl;
      return spl ? "  Experimental SPL" : "  Experimental impedance";
    }
  }
}

void DrawSelectionScreen(Screen& screen, const SystemDescription& description) {
  Console& console = screen.console;
  const int n = description.counts.branches;
  RefreshStatusPanel(screen);
  // The window must be set before the clearing and before WriteAt, which counts from its corner.
  SetContentWindow(screen, 0, 0);
  console.ClearWindow();
  WriteAt(console, 15, 6, "Driver        Driver       Filter       Dri*Fil      Driver");
  WriteAt(console, 15, 7,
          "Description   Response     Response     Response     Impedance");
  WriteAt(console, 15, 8,
          "~~~~~~~~~~~   ~~~~~~~~     ~~~~~~~~     ~~~~~~~~     ~~~~~~~~~");
  constexpr int kLetterColumns[] = {32, 45, 58, 72};
  for (int s = 1; s <= n; ++s) {
    const int row = s + 8;
    WriteAt(console, 7, row, "SPK " + std::to_string(s));
    std::string name;
    // A missing branch or a driver number out of range leaves the name empty; the row and its
    // letters are still drawn.
    if (const SpkBranch* branch = description.BranchByNumber(s)) {
      if (branch->driver >= 1 && branch->driver <= kMaxDrivers) {
        name = description.driverDescriptions[branch->driver];
      }
    }
    WriteAt(console, 13, row, ": " + name);
    for (int kind = 1; kind <= 4; ++kind) {
      WriteAt(console, kLetterColumns[kind - 1], row,
              std::string(1, SelectionLetter(4 * s - 4 + kind)));
    }
  }
  const int systemCount = kWeighting + ListedExperimentalSets(description);
  for (int kind = 1; kind <= systemCount; ++kind) {
    int column = 32;
    int row = n + 9 + kind;
    // One column would run too low with many branches: for n = 7, kind 6 would land on row 22, the
    // prompt's. In two columns kind 5 starts again at row n + 10.
    if (n >= 4) {
      column = kind <= kTargetSpl ? 4 : 45;
      row = n + 9 + (kind <= kTargetSpl ? kind : kind - kTargetSpl);
    }
    WriteAt(console, column, row,
            std::string(1, SelectionLetter(4 * n + kind)) +
                SystemFunctionText(description, kind));
  }
  // Written last, so that the cursor waits behind it for the echoed letters.
  WriteAt(console, 7, 22, "Select functions (end with <CR> or <ESC> to abort) : ");
}

}  // namespace

FunctionSelection SelectFunctions(Screen& screen, const SystemDescription& description) {
  DrawScreenFrame(screen);
  const int lastFunction = LastFunction(description);
  FunctionSelection selection;
  DrawSelectionScreen(screen, description);
  for (;;) {
    const char key = ReadMenuKey(screen, true);
    if (key == key::kEsc) {
      selection = FunctionSelection{};
      return selection;
    }
    if (key == key::kEnter) {
      if (selection.count == 0) continue;
      WidenSelection(description, selection);
      return selection;
    }
    if ((key >= 'A' && key <= 'Z') || (key >= '1' && key <= '9')) {
      const int k = SelectionNumber(key);
      // A number past the last function, or a choice when the list is full, is dropped without an
      // echo. The count goes up first, so the list starts at index 1.
      if (k <= lastFunction && selection.count < kMaxChosenFunctions) {
        ++selection.count;
        selection.functions[selection.count] = static_cast<int16_t>(k);
        screen.console.Write(std::string(1, key) + " ");
      }
      continue;
    }
    // Any other key discards the choice; drawing again wipes its echo.
    selection = FunctionSelection{};
    DrawSelectionScreen(screen, description);
  }
}

}  // namespace zephon
