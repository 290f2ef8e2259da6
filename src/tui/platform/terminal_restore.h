// The one routine that gives the terminal back, and the one set of signal
// handlers that call it.
//
// Whoever owns the terminal (the text console, or the plot picture while
// the console has handed the terminal over) arms the hook with what gives
// the terminal back: the bytes to write and the modes to set, and with what
// takes it again after a stop. A normal exit, a plot that is left and every
// restoring signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT) run the same
// RestoreTerminal, so the terminal is left in the same state whichever way
// the program goes. SIGTSTP runs it too, stops the process, and on SIGCONT
// takes the terminal again and marks the owner's screen to be drawn anew.
//
// The hook lives in fixed storage that a signal handler may read; the
// handlers use only async-signal-safe calls (write, tcsetattr, sigaction,
// raise). They are installed without SA_RESTART, so a blocked read or poll
// returns EINTR after a stop and its owner can draw its screen again.
#ifndef ZEPHON_PLATFORM_TERMINAL_RESTORE_H_
#define ZEPHON_PLATFORM_TERMINAL_RESTORE_H_

#include <termios.h>

#include <string>

namespace zephon {

struct TerminalOwner {
  int fd = -1;             // the terminal: bytes are written and modes set here
  termios restoreModes{};  // the modes to give back
  termios ownModes{};      // the owner's modes, set again after a stop
  std::string leave;       // gives the terminal back (at most 255 bytes)
  std::string enter;       // takes it again after a stop (at most 255 bytes)
};

// Makes `owner` the terminal's owner; the handlers are installed the first
// time.
void ArmTerminalRestore(const TerminalOwner& owner);
// No one owns the terminal (it is handed to a child program): a signal
// restores nothing.
void DisarmTerminalRestore();
// Gives the terminal back as the armed owner asked, and disarms; nothing
// when not armed. The normal way out and the signals' way out.
void RestoreTerminal();
// True once after the process was stopped and continued while armed.
bool TakeTerminalContinued();

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_TERMINAL_RESTORE_H_
