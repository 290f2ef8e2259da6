// Finding a program to run as execvp would find it.
#ifndef ZEPHON_OS_COMMAND_SEARCH_H_
#define ZEPHON_OS_COMMAND_SEARCH_H_

#include <string>

namespace zephon {

// True when program can be run: a name with '/' that is an executable
// regular file, otherwise such a file in a directory of PATH (an empty entry
// is the current directory; without PATH, /usr/local/bin:/usr/bin:/bin).
bool CommandFound(const std::string& program);

}  // namespace zephon

#endif  // ZEPHON_OS_COMMAND_SEARCH_H_
