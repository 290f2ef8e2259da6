#include "tui/ui/keyboard.h"

#include <cctype>

#include "tui/ui/console_frame.h"

namespace zephon {

char ReadMenuKey(App& app, bool refresh) {
  Console& console = app.console;
  if (refresh) {
    while (!console.KeyAvailable()) {
      RefreshStatusPanel(app);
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

void WaitMenuKey(App& app, bool refresh) { ReadMenuKey(app, refresh); }

void WaitAnyKey(App& app) {
  if (app.console.ReadKeyByte() == key::kExtended) app.console.ReadKeyByte();
}

bool KeyInBuffer(App& app, bool extended, int code) {
  Console& console = app.console;
  bool found = false;
  while (console.KeyAvailable()) {
    const int first = console.ReadKeyByte();
    if (first == key::kExtended) {
      const int scan = console.KeyAvailable() ? console.ReadKeyByte() : -1;
      if (extended && scan == code) found = true;
    } else if (!extended && first == code) {
      found = true;
    }
  }
  return found;
}

bool EscPressed(App& app) { return KeyInBuffer(app, false, key::kEsc); }

}  // namespace zephon
