// Commands J and K: moving the listening position and changing the target sensitivity.
#ifndef ZEPHON_MENUS_TARGET_COMMANDS_H_
#define ZEPHON_MENUS_TARGET_COMMANDS_H_

#include "tui/ui/app.h"

namespace zephon {

// Commands J and K: the target position and the target sensitivity.
void ChangeTargetPosition(App& app);
void ChangeTargetSensitivity(App& app);

}  // namespace zephon

#endif  // ZEPHON_MENUS_TARGET_COMMANDS_H_
