// Command L: changing the active directory.
#ifndef ZEPHON_MENUS_ACTIVE_DIRECTORY_H_
#define ZEPHON_MENUS_ACTIVE_DIRECTORY_H_

#include "tui/ui/app.h"

namespace zephon {

// Command L.
void ChangeActiveDirectory(App& app);

}  // namespace zephon

#endif  // ZEPHON_MENUS_ACTIVE_DIRECTORY_H_
