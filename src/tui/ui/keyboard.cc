/*
 * Reads keys for the menus and for abort tests, taking both bytes of an extended key together so
 * that its scan code is never mistaken for a plain key.
 */
#include "tui/ui/keyboard.h"

#include <cctype>

namespace zephon {

char ReadMenuKey(Screen& screen, bool refresh) {
  Console& console = screen.console;
  if (refresh) {
    while (!console.KeyAvailable()) {
      // Polling here, not blocking in ReadKeyByte, keeps the clock running.
      RefreshStatusPanel(screen);
      console.Idle();
    }
  }
  const int code = console.ReadKeyByte();
  if (code == key::kExtended) {
    console.ReadKeyByte();
    return 0;
  }
  return static_cast<char>(std::toupper(code & 0xFF));
}

void WaitMenuKey(Screen& screen, bool refresh) { ReadMenuKey(screen, refresh); }

void WaitAnyKey(Console& console) {
  if (console.ReadKeyByte() == key::kExtended) console.ReadKeyByte();
}

bool KeyInBuffer(Console& console, bool extended, int code) {
  bool found = false;
  while (console.KeyAvailable()) {
    const int first = console.ReadKeyByte();
    if (first == key::kExtended) {
      // A 0 with nothing behind it yields -1 instead of blocking the drain.
      const int scan = console.KeyAvailable() ? console.ReadKeyByte() : -1;
      if (extended && scan == code) found = true;
    } else if (!extended && first == code) {
      found = true;
    }
  }
  return found;
}

bool EscPressed(Console& console) { return KeyInBuffer(console, false, key::kEsc); }

}  // namespace zephon
