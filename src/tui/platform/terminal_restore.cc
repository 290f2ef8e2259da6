#include "tui/platform/terminal_restore.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace zephon {
namespace {

constexpr size_t kSequenceCapacity = 256;

// The signals after which the terminal is given back before the process ends
// as the signal would end it (an abort from a failed check included).
constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};

struct Sequence {
  char bytes[kSequenceCapacity] = {};
  size_t length = 0;
  void Set(const std::string& text) {
    length = std::min(text.size(), kSequenceCapacity);
    std::memcpy(bytes, text.data(), length);
  }
};

// The one piece of process-wide state: what a handler needs, filled while
// disarmed, so a signal sees either the old owner or the new one whole.
struct RestoreHook {
  volatile sig_atomic_t armed = 0;
  volatile sig_atomic_t continued = 0;
  bool handlersInstalled = false;
  int fd = -1;
  termios restoreModes{};
  termios ownModes{};
  Sequence leave;
  Sequence enter;
};

RestoreHook& Hook() {
  static RestoreHook hook;
  return hook;
}

void WriteAll(int fd, const Sequence& sequence) {
  size_t done = 0;
  while (done < sequence.length) {
    const ssize_t n = write(fd, sequence.bytes + done, sequence.length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void Install(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int s : kRestoringSignals) sigaddset(&action.sa_mask, s);
  sigaddset(&action.sa_mask, SIGTSTP);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read sees the signal
  sigaction(signalNumber, &action, nullptr);
}

void EndOnSignal(int signalNumber) {
  RestoreTerminal();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);  // delivered when this handler returns
}

void StopAndContinue(int) {
  const int savedErrno = errno;
  RestoreHook& hook = Hook();
  const bool owned = hook.armed != 0;
  if (owned) {
    hook.armed = 0;
    WriteAll(hook.fd, hook.leave);
    tcsetattr(hook.fd, TCSANOW, &hook.restoreModes);
  }
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // the stop happens here
  // Continued.
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  Install(SIGTSTP, StopAndContinue);
  if (owned) {
    tcsetattr(hook.fd, TCSANOW, &hook.ownModes);
    WriteAll(hook.fd, hook.enter);
    hook.armed = 1;
    hook.continued = 1;
  }
  errno = savedErrno;
}

}  // namespace

void ArmTerminalRestore(const TerminalOwner& owner) {
  RestoreHook& hook = Hook();
  hook.armed = 0;
  hook.fd = owner.fd;
  hook.restoreModes = owner.restoreModes;
  hook.ownModes = owner.ownModes;
  hook.leave.Set(owner.leave);
  hook.enter.Set(owner.enter);
  if (!hook.handlersInstalled) {
    for (int signalNumber : kRestoringSignals) Install(signalNumber, EndOnSignal);
    Install(SIGTSTP, StopAndContinue);
    hook.handlersInstalled = true;
  }
  hook.armed = 1;
}

void DisarmTerminalRestore() { Hook().armed = 0; }

void RestoreTerminal() {
  RestoreHook& hook = Hook();
  if (!hook.armed) return;
  hook.armed = 0;
  WriteAll(hook.fd, hook.leave);
  tcsetattr(hook.fd, TCSANOW, &hook.restoreModes);
}

bool TakeTerminalContinued() {
  RestoreHook& hook = Hook();
  if (!hook.continued) return false;
  hook.continued = 0;
  return true;
}

}  // namespace zephon
