/*
 * Lets the user pick response functions from a lettered screen and turns each pick into a function
 * number counted from 1. Four numbers per branch come first, then the system functions, then up to
 * two experimental sets. Drawing, key handling, LastFunction and DecodeFunction all rely on this
 * order, so it can only be changed in all of them together. SelectFunctions draws the screen,
 * gathers keys and, on Enter, hands the picks to WidenSelection, which may spread a single pick
 * over the observation points.
 */
#include "plot/function_selection.h"

#include <cassert>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "shell/console_frame.h"
#include "shell/keyboard.h"

namespace zephon {
namespace {

// A character's position plus one is its function number: A is 1, Z is 26 and the digit 1 is 27.
// The screen and the key lookup both use this string, so they cannot drift apart.
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

int BranchCount(const SystemDescription& description) {
  return description.counts.branches;
}

// Positions on this screen are absolute; the window is the work area, whose
// top-left corner is column 2, row 6.
void WriteAt(App& app, int column, int row, std::string_view text) {
  // Column 2, row 6 becomes 1, 1 in the window; the prompt at column 7, row 22 lands on 6, 17.
  app.console.GotoXY(column - 1, row - 5);
  app.console.Write(text);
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
    // The index is not checked here. It holds because the drawing loop stops at kWeighting plus
    // ListedExperimentalSets, which counts a set only when it exists and has points.
    default: {
      const int set = kind - kWeighting;  // 1 or 2
      const bool spl =
          description.experimentalSets[set - 1].type == ExperimentalType::Spl;
      return spl ? "  Experimental SPL" : "  Experimental impedance";
    }
  }
}

void DrawSelectionScreen(App& app) {
  const SystemDescription& description = app.description;
  const int n = BranchCount(description);
  RefreshStatusPanel(app);
  SetContentWindow(app, 0, 0);
  app.console.ClearWindow();
  WriteAt(app, 15, 6, "Driver        Driver       Filter       Dri*Fil      Driver");
  WriteAt(app, 15, 7, "Description   Response     Response     Response     Impedance");
  WriteAt(app, 15, 8, "~~~~~~~~~~~   ~~~~~~~~     ~~~~~~~~     ~~~~~~~~     ~~~~~~~~~");
  constexpr int kLetterColumns[] = {32, 45, 58, 72};
  for (int s = 1; s <= n; ++s) {
    const int row = s + 8;
    WriteAt(app, 7, row, "SPK " + std::to_string(s));
    std::string name;
    if (const SpkBranch* branch = description.BranchByNumber(s)) {
      // Driver numbers count from 1. A missing branch or a number out of range leaves the name
      // blank, but the row and its letters are still drawn.
      if (branch->driver >= 1 && branch->driver <= kMaxDrivers) {
        name = description.driverDescriptions[branch->driver];
      }
    }
    WriteAt(app, 13, row, ": " + name);
    // Branch s owns numbers 4s - 3 to 4s, so branch 2 shows E, F, G and H under the four response
    // headings.
    for (int kind = 1; kind <= 4; ++kind) {
      WriteAt(app, kLetterColumns[kind - 1], row,
              std::string(1, SelectionLetter(4 * s - 4 + kind)));
    }
  }
  const int systemCount = kWeighting + ListedExperimentalSets(description);
  for (int kind = 1; kind <= systemCount; ++kind) {
    int column = 32;
    int row = n + 9 + kind;
    // From four branches on, the list is split to take fewer rows: kinds up to kTargetSpl go left,
    // the rest go right, starting again at the same first row.
    if (n >= 4) {
      column = kind <= kTargetSpl ? 4 : 45;
      row = n + 9 + (kind <= kTargetSpl ? kind : kind - kTargetSpl);
    }
    WriteAt(app, column, row,
            std::string(1, SelectionLetter(4 * n + kind)) +
                SystemFunctionText(description, kind));
  }
  WriteAt(app, 7, 22, "Select functions (end with <CR> or <ESC> to abort) : ");
}

}  // namespace

char SelectionLetter(int k) {
  assert(k >= 1 && k <= static_cast<int>(kLetters.size()));
  return kLetters[k - 1];
}

int ListedExperimentalSets(const SystemDescription& description) {
  const auto& sets = description.experimentalSets;
  // An empty first set hides the second as well, so the listed sets are consecutive and their
  // letters leave no gap.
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
  // With two branches, k = 7 gives branch 6 / 4 + 1 = 2 and kind 7 - 4 = 3.
  decoded.branch = (k - 1) / 4 + 1;
  decoded.kind = k - 4 * (decoded.branch - 1);
  // Past the last branch the groups of four no longer apply, so the kind is counted again from the
  // first system function. With two branches, k = 14 first gives branch 4, kind 2, and is
  // corrected to branch 3, kind 14 - 8 = 6. Branch n + 1 thus marks every system function.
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
  selection.perPointDriver = false;
  selection.perPointDriverFilter = false;
  selection.perPointTotalSpl = false;
  selection.perPointPower = false;
  const int m = description.counts.observationPoints;
  // Several picks, or fewer than two observation points, leave the selection as chosen with all
  // four flags false.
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
    // Total power takes one entry more than the others: with 5 observation points count becomes 6,
    // not 5.
    selection.count = m + 1;
  }
  // The entries repeat the same function number, so a reader must tell them apart by position and
  // by the flag set above. If no flag was set, count is still 1 and nothing is copied.
  for (int j = 2; j <= selection.count; ++j)
    selection.functions[j] = selection.functions[1];
}

FunctionSelection SelectFunctions(App& app) {
  DrawScreenFrame(app);
  const int lastFunction = LastFunction(app.description);
  FunctionSelection selection;
  DrawSelectionScreen(app);
  for (;;) {
    const char key = ReadMenuKey(app, true);
    // Esc drops the picks made so far; callers recognise the cancelled screen by its empty
    // selection.
    if (key == key::kEsc) {
      selection = FunctionSelection{};
      return selection;
    }
    if (key == key::kEnter) {
      if (selection.count == 0) continue;
      WidenSelection(app.description, selection);
      return selection;
    }
    if ((key >= 'A' && key <= 'Z') || (key >= '1' && key <= '9')) {
      const int k = static_cast<int>(kLetters.find(key)) + 1;
      // A letter beyond the last function, or a pick beyond the limit, is ignored without an echo,
      // so the prompt line shows just the stored picks. The same letter may be chosen twice and is
      // then stored twice.
      if (k <= lastFunction && selection.count < kMaxChosenFunctions) {
        ++selection.count;
        selection.functions[selection.count] = static_cast<int16_t>(k);
        app.console.Write(std::string(1, key) + " ");
      }
      continue;
    }
    // Any other key starts over: the picks are discarded and the redraw removes their echoed
    // letters.
    selection = FunctionSelection{};
    DrawSelectionScreen(app);
  }
}

}  // namespace zephon
