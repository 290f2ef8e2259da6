// The 16 PC colours as a terminal's SGR colours.
#ifndef ZEPHON_PLATFORM_TERMINAL_COLOURS_H_
#define ZEPHON_PLATFORM_TERMINAL_COLOURS_H_

#include <string>

namespace zephon {

// Appends the SGR sequence that selects a PC colour (0..15) as the
// foreground or the background: the eight normal colours as 30-37 or 40-47,
// the bright ones as 90-97 or 100-107.
void AppendSgr(std::string& out, int pcColour, bool foreground);

// Appends the foreground of the text view, where a curve has nothing but its
// colour to be told by: AppendSgr's, except for the colours that read badly
// on a dark terminal, taken from its 256 colours instead: light blue (too
// dim) as sky blue 75, cyan (too near light cyan) as orange 208, and blue
// (dimmer still) as violet 141.
void AppendTextViewSgr(std::string& out, int pcColour);

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_TERMINAL_COLOURS_H_
