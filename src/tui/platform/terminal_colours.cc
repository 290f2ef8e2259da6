#include "tui/platform/terminal_colours.h"

#include <array>

namespace zephon {
namespace {

// The terminal colour number (0-7 normal, 8-15 bright) of a PC colour.
constexpr std::array<int, 16> kAnsiOfPc = {0, 4,  2,  6,  1, 5,  3,  7,
                                           8, 12, 10, 14, 9, 13, 11, 15};

}  // namespace

void AppendSgr(std::string& out, int pcColour, bool foreground) {
  const int ansi = kAnsiOfPc[pcColour & 15];
  const int base = foreground ? (ansi < 8 ? 30 : 90) : (ansi < 8 ? 40 : 100);
  out += "\x1b[" + std::to_string(base + (ansi & 7)) + "m";
}

void AppendTextViewSgr(std::string& out, int pcColour) {
  // The 256-colour number that stands in for a PC colour; 0: none.
  constexpr std::array<int, 16> kOwnColour = {0, 141, 0, 208, 0, 0, 0, 0,
                                              0, 75,  0, 0,   0, 0, 0, 0};
  const int own = kOwnColour[pcColour & 15];
  if (own == 0) {
    AppendSgr(out, pcColour, true);
  } else {
    out += "\x1b[38;5;" + std::to_string(own) + "m";
  }
}

}  // namespace zephon
