// The line editor and the validated input fields used by every menu.
// Positions are (column, row) relative to the current window.
#ifndef ZEPHON_UI_LINE_EDITOR_H_
#define ZEPHON_UI_LINE_EDITOR_H_

#include <bitset>
#include <cstdint>
#include <string>

#include "tui/platform/console.h"

namespace zephon {

using CharacterSet = std::bitset<256>;

const CharacterSet& RealCharacters();     // + - . 0-9 E
const CharacterSet& IntegerCharacters();  // + - 0-9
// The path characters: $ - . 0-9 : @ A-Z \ _ and, for POSIX paths, a-z / ~ +
const CharacterSet& PathCharacters();

struct EditResult {
  std::string text;
  bool escaped = false;
};

// Edits a line of at most maxLength characters starting from initial. The
// first accepted character replaces the proposal; an editing key first (Home,
// Left, Right, End, Del, Backspace, Ctrl-S, Ctrl-D) lets the user change it in
// place. Enter returns the text; Esc returns initial with escaped set.
EditResult EditLine(Console& console, int column, int row, int maxLength,
                    const std::string& initial, bool upperCase,
                    const CharacterSet& allowed);

// The file-name fields (the data file of command I, the directory of
// command L, the report file): EditLine with the path characters, case
// kept, and Ctrl-U empties the field as in the line editors of Linux.
EditResult EditFileName(Console& console, int column, int row, int maxLength,
                        const std::string& initial);

// Asks for a real within low..high after the prompt at (column, row);
// repeats silently until the entry is valid; Esc takes the proposed value.
float ReadRealField(Console& console, float value, float low, float high, int column,
                    int row, const std::string& prompt, int decimals);
// Asks for an integer within low..high in the same way.
int16_t ReadIntField(Console& console, int16_t value, int16_t low, int16_t high,
                     int column, int row, const std::string& prompt);

}  // namespace zephon

#endif  // ZEPHON_UI_LINE_EDITOR_H_
