/*
 * Shows the main menu and returns the chosen command with the work area cleared for it. The frame
 * is drawn once per call, while the menu itself is drawn again whenever the user declines to exit.
 * The exit is confirmed here, so a caller that receives it need not ask again.
 */
#include "tui/app/main_menu.h"

#include "tui/ui/console_frame.h"
#include "tui/ui/keyboard.h"

namespace zephon {
namespace {

// The order is tied to MenuCommand through the letters: a new line also means changing the array
// size, the letter range and the exit letter in MainMenu.
constexpr const char* kMenuLines[14] = {
    "    A   Invoke editor",
    "    B   Plot system responses",
    "    C   List response tables",
    "    D   Directory of files",
    "    E   Change frequency range and optimizer parameters",
    "    F   Change plotting parameters",
    "    G   List component values",
    "    H   Begin optimization procedure",
    "    I   Read in new data file",
    "    J   Change target SPL coordinates",
    "    K   Change target SPL sensitivity",
    "    L   Change active directory",
    "    M   Recalculate system transfer functions",
    "    N   Exit program",
};

void ClearWorkArea(App& app) {
  SetContentWindow(app.screen, 0, 0);
  app.console.ClearWindow();
}

void ShowMenu(App& app) {
  ClearWorkArea(app);
  SetContentWindow(app.screen, 14, 1);
  for (const char* line : kMenuLines) app.console.WriteLine(line);
  app.console.WriteLine();
  app.console.Write("Select command letter : ");
}

// True when the user confirms leaving the program.
bool ConfirmExit(App& app) {
  ClearWorkArea(app);
  SetContentWindow(app.screen, 20, 9);
  app.console.Write("Do you really want to exit ? <Y/N> : N");
  for (;;) {
    const char answer = ReadMenuKey(app.screen, true);
    if (answer == 'Y') return true;
    // Enter takes the N shown in the prompt, so leaving needs an explicit Y; other keys are
    // ignored.
    if (answer == 'N' || answer == key::kEnter) return false;
  }
}

}  // namespace

MenuCommand MainMenu(App& app) {
  DrawScreenFrame(app.screen);
  for (;;) {
    ShowMenu(app);
    char letter = 0;
    do {
      // Reset before each key is read, so status texts from an earlier command do not linger.
      app.screen.status = StatusTexts{};
      letter = ReadMenuKey(app.screen, true);
    } while (letter < 'A' || letter > 'N');
    app.console.Write(std::string(1, letter));
    if (letter == 'N' && !ConfirmExit(app)) continue;
    ClearWorkArea(app);
    // Commands count from 1: A gives 1, M gives 13 and N gives 14.
    return static_cast<MenuCommand>(letter - 'A' + 1);
  }
}

}  // namespace zephon
