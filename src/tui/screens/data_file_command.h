// Reading a data file: at start-up and by main-menu command I.
#ifndef ZEPHON_COMMANDS_DATA_FILE_COMMAND_H_
#define ZEPHON_COMMANDS_DATA_FILE_COMMAND_H_

#include <string>

#include "tui/ui/app.h"

namespace zephon {

// Reads the data file named at start-up, or the built-in sample when the
// name is empty, with the reading screen and the validity check.
void ReadStartupData(App& app, const std::string& fileName);
// Command I: asks for the file name and reads it. True when a file was read
// (the main loop then offers the recalculation); false after Esc, an empty
// name or a file that could not be opened, with everything as it was.
bool ReadDataFileCommand(App& app);

}  // namespace zephon

#endif  // ZEPHON_COMMANDS_DATA_FILE_COMMAND_H_
