// The selection screen of the response functions, shared by the plots and the
// response tables.
#ifndef ZEPHON_UI_SELECTION_SCREEN_H_
#define ZEPHON_UI_SELECTION_SCREEN_H_

#include "core/description/system_description.h"
#include "core/engine/design.h"
#include "tui/ui/console_frame.h"

namespace zephon {

// Draws the screen frame and the selection screen of the description's
// functions in the work area and reads keys until Enter (with at least one
// choice) or Esc; the result is widened. Esc gives a count of 0. Leaves the
// work area as the window.
FunctionSelection SelectFunctions(Screen& screen, const SystemDescription& description);

}  // namespace zephon

#endif  // ZEPHON_UI_SELECTION_SCREEN_H_
