// Key reading conventions shared by every menu: keys upper-cased, extended
// keys (0 then a scan code) read whole.
#ifndef ZEPHON_UI_KEYBOARD_H_
#define ZEPHON_UI_KEYBOARD_H_

#include "tui/platform/console.h"
#include "tui/ui/console_frame.h"

namespace zephon {

// Waits for a key, refreshing the status panel while waiting when refresh is
// set; returns it upper-cased, or 0 for an extended key (consumed whole).
char ReadMenuKey(Screen& screen, bool refresh);
void WaitMenuKey(Screen& screen, bool refresh);
// Reads one key without refreshing; an extended key is read whole.
void WaitAnyKey(Console& console);
// Drains every key already waiting and tells whether one of them was code
// (plain keys when extended is false, scan codes of extended keys otherwise).
bool KeyInBuffer(Console& console, bool extended, int code);
// KeyInBuffer(false, Esc): the abort test of long operations.
bool EscPressed(Console& console);

}  // namespace zephon

#endif  // ZEPHON_UI_KEYBOARD_H_
