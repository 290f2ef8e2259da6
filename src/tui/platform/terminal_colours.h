// The 16 PC colours as a terminal's SGR colours.
#ifndef ZEPHON_PLATFORM_TERMINAL_COLOURS_H_
#define ZEPHON_PLATFORM_TERMINAL_COLOURS_H_

#include <string>

namespace zephon {

// Appends the SGR sequence that selects a PC colour (0..15) as the
// foreground or the background: the eight normal colours as 30-37 or 40-47,
// the bright ones as 90-97 or 100-107.
void AppendSgr(std::string& out, int pcColour, bool foreground);

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_TERMINAL_COLOURS_H_
