// Command E: the frequency range and iteration parameters menu. It edits the
// analysis settings in place (frequencies in Hz, errors in dB and per cent)
// and brings the grid up to date when it is left. The entry point
// FrequencyMenu, declared in shell/commands.h, returns true when an option
// that touches the grid (2, 3, 7 or 8) was chosen, even if the values ended up
// unchanged.
#ifndef ZEPHON_MENUS_FREQUENCY_MENU_H_
#define ZEPHON_MENUS_FREQUENCY_MENU_H_

#include "tui/ui/app.h"

namespace zephon {

// Draws the option list and returns the accepted key: '1' to '8' or Esc.
char ShowFrequencyMenu(App& app);
// The current settings with the program's capacity; waits for a key.
void ShowFrequencySettings(App& app);
// Asks for the single analysis frequency (used when there are no subintervals).
void AskSingleFrequency(App& app);

// Command E. Returns true when the frequency grid changed.
bool FrequencyMenu(App& app);

}  // namespace zephon

#endif  // ZEPHON_MENUS_FREQUENCY_MENU_H_
