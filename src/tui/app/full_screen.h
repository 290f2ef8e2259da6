// The full-screen program on the terminal: `zephon [FILE]` reads FILE, or the
// built-in sample DEMO.DAT, and runs the main menu.
#ifndef ZEPHON_APP_FULL_SCREEN_H_
#define ZEPHON_APP_FULL_SCREEN_H_

#include <string>

namespace zephon {

// Runs the program on the terminal and gives the terminal back; returns the
// exit status (1 when standard input and output are no terminal of at least
// 80 x 25, or when an error ended the program: "zephon: " and its text).
// Messages for after the run go to standard error once the terminal is the
// shell's again.
int RunFullScreen(const std::string& dataFileName);

}  // namespace zephon

#endif  // ZEPHON_APP_FULL_SCREEN_H_
