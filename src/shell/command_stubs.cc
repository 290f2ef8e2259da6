// Commands not built yet return to the menu at once. Each definition moves
// to its own folder when the command is built, and leaves this file.
#include "shell/commands.h"

namespace zephon {

void PlotSystemResponses(App&) {}

}  // namespace zephon
