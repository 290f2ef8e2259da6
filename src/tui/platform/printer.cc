/*
 * Turns a printer name into a job that takes bytes, and answers whether that printer looks ready.
 * ClassifyPrinter makes the choice for both: OpenPrinter uses it to pick a descriptor, a child
 * process fed through a pipe, or the picture printer, and PrinterStatusOk uses it to pick the
 * matching probe. A caller opens a target, calls Write in order, then EndJob, where late failures
 * such as a command's exit status appear. The first failure is kept in error_, and the targets
 * here refuse further writes once it is set.
 */
#include "tui/platform/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/os/command_search.h"
#include "tui/platform/png_printer.h"

namespace zephon {
namespace {

std::string Reason(int error) { return std::strerror(error); }

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.substr(text.size() - suffix.size()) == suffix;
}

// Writes all of bytes, retrying after interruptions; SIGPIPE is held back so
// that a command that stopped reading gives EPIPE instead of ending us.
bool WriteAll(int fd, std::string_view bytes, int& error) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  // The mask is changed for the calling thread only, and a SIGPIPE raised by write goes to that
  // same thread, so it stays pending here until it is taken away below.
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  bool ok = true;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      ok = false;
      break;
    }
    // A pipe or device may accept only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  if (!ok && error == EPIPE) {
    // Take the pending SIGPIPE away before the mask is restored.
    const timespec noWait{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &noWait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok;
}

// Owns the descriptor of a device or plain file. fd_ becomes -1 once the job has ended, which
// makes a later Write fail and a second EndJob only repeat the result. Destroying it without
// EndJob closes the descriptor, but a close error is then lost.
class DescriptorTarget : public PrinterTarget {
 public:
  explicit DescriptorTarget(int fd) : fd_(fd) {}
  ~DescriptorTarget() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Write(std::string_view bytes) override {
    if (!error_.empty()) return false;
    if (fd_ < 0) return Fail("the print job has ended");
    int error = 0;
    return WriteAll(fd_, bytes, error) || Fail(Reason(error));
  }
  bool EndJob() override {
    if (fd_ >= 0) {
      const int result = ::close(fd_);
      // Cleared even when close fails: Linux has released the number by then, and closing it again
      // could hit a descriptor opened since.
      fd_ = -1;
      if (result != 0 && errno != EINTR) Fail(Reason(errno));
    }
    return error_.empty();
  }

 private:
  int fd_;
};

// Owns both the write end of the command's input pipe and the child process. The destructor runs
// EndJob too, so the child is reaped even when a job is abandoned; this may block until the
// command exits.
class CommandTarget : public PrinterTarget {
 public:
  CommandTarget(pid_t child, int fd) : child_(child), fd_(fd) {}
  ~CommandTarget() override { EndJob(); }
  bool Write(std::string_view bytes) override {
    if (!error_.empty()) return false;
    if (fd_ < 0) return Fail("the print job has ended");
    int error = 0;
    if (WriteAll(fd_, bytes, error)) return true;
    return Fail(error == EPIPE ? "the print command stopped reading" : Reason(error));
  }
  bool EndJob() override {
    // Closing the pipe comes before the wait: a command that reads to the end of its input would
    // otherwise never finish, and waitpid would never return.
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
    if (child_ > 0) {
      int status = 0;
      pid_t waited;
      do {
        waited = ::waitpid(child_, &status, 0);
      } while (waited < 0 && errno == EINTR);
      // Marks the child as reaped, so that the EndJob call from the destructor does not wait for
      // it again.
      child_ = -1;
      if (waited > 0) {
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
          Fail("the print command ended with status " +
               std::to_string(WEXITSTATUS(status)));
        } else if (WIFSIGNALED(status)) {
          Fail("the print command was ended by signal " +
               std::to_string(WTERMSIG(status)));
        }
      }
    }
    return error_.empty();
  }

 private:
  pid_t child_;
  int fd_;
};

// A plain file can be written when it opens for appending, or, when it does
// not exist yet, when its directory takes new files.
bool FileWritable(const std::string& name) {
  // Not waiting: a named pipe without a reader is not ready.
  const int fd =
      ::open(name.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // Only a missing name goes on to the directory test; a refused permission or a pipe without a
  // reader means not writable.
  if (errno != ENOENT) return false;
  const size_t slash = name.rfind('/');
  // "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives ".".
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
  struct stat info;
  return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         ::access(directory.c_str(), W_OK | X_OK) == 0;
}

std::unique_ptr<PrinterTarget> StartCommand(const std::string& name, std::string& error) {
  const std::vector<std::string> words = PrinterCommandWords(name);
  if (words.empty()) {
    error = "no print command given";
    return nullptr;
  }
  // The pointers lead into words, which must stay unchanged until execvp has run.
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  int data[2], report[2];
  if (::pipe2(data, O_CLOEXEC) != 0) {
    error = Reason(errno);
    return nullptr;
  }
  // Tells whether execvp worked. On success O_CLOEXEC closes the child's write end and the parent
  // reads 0 bytes; on failure the child sends its errno through it. The parent must close its own
  // copy of the write end first, or the read would never see the end.
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = Reason(errno);
    ::close(data[0]);
    ::close(data[1]);
    return nullptr;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    error = Reason(errno);
    for (int fd : {data[0], data[1], report[0], report[1]}) ::close(fd);
    return nullptr;
  }
  if (child == 0) {
    // The command's own output would spoil the screen: it goes nowhere.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(data[0], STDIN_FILENO);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::signal(SIGPIPE, SIG_DFL);
    ::execvp(argv[0], argv.data());
    const int failure = errno;
    (void)!::write(report[1], &failure, sizeof failure);
    ::_exit(127);
  }
  ::close(data[0]);
  ::close(report[1]);
  int failure = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    ::close(data[1]);
    ::waitpid(child, nullptr, 0);
    error = words[0] + ": " + (failure == ENOENT ? "command not found" : Reason(failure));
    return nullptr;
  }
  return std::make_unique<CommandTarget>(child, data[1]);
}

}  // namespace

bool PrinterTarget::Fail(std::string reason) {
  // An empty error_ stands for "no failure", so a reason must never be empty.
  if (error_.empty()) error_ = std::move(reason);
  return false;
}

std::string ConfiguredPrinterName() {
  const char* name = std::getenv("ZEPHON_PRINTER");
  return name != nullptr && *name != '\0' ? name : kDefaultPrinterName;
}

PrinterKind ClassifyPrinter(std::string_view name) {
  // The order matters: "|convert - out.png" is a command although it ends in ".png", and a ".png"
  // name under /dev/ is a picture. Since stat follows links, a link to a character device counts
  // as a device, while a path that does not exist is a file.
  if (!name.empty() && name.front() == '|') return PrinterKind::Command;
  if (EndsWith(name, ".png")) return PrinterKind::Png;
  if (name.starts_with("/dev/")) return PrinterKind::Device;
  struct stat info;
  const std::string path(name);
  if (::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode))
    return PrinterKind::Device;
  return PrinterKind::File;
}

std::vector<std::string> PrinterCommandWords(std::string_view name) {
  if (!name.empty() && name.front() == '|') name.remove_prefix(1);
  std::vector<std::string> words;
  size_t start = 0;
  while (start < name.size()) {
    while (start < name.size() && (name[start] == ' ' || name[start] == '\t')) ++start;
    size_t end = start;
    while (end < name.size() && name[end] != ' ' && name[end] != '\t') ++end;
    // Trailing blanks leave end equal to start, so no empty word is added. Quotes have no meaning
    // here: "|lp -o 'a b'" gives lp, -o, 'a and b'.
    if (end > start) words.emplace_back(name.substr(start, end - start));
    start = end;
  }
  return words;
}

uint8_t FirmwareStatusFromRaw(int raw) {
  // The low three bits are dropped and two others inverted: raw 0xDF becomes 0xD8, then 0x90, the
  // ready value.
  return static_cast<uint8_t>((raw & 0xF8) ^ 0x48);
}

bool PrinterStatusOk(const std::string& name) {
  switch (ClassifyPrinter(name)) {
    case PrinterKind::Command: {
      const std::vector<std::string> words = PrinterCommandWords(name);
      return !words.empty() && CommandFound(words[0]);
    }
    case PrinterKind::Device: {
      const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) return false;
      int raw = 0;
      const bool answered = ::ioctl(fd, LPGETSTATUS, &raw) == 0;
      ::close(fd);
      return !answered || FirmwareStatusFromRaw(raw) == kPrinterReadyStatus;
    }
    case PrinterKind::Png:
    case PrinterKind::File:
      return FileWritable(name);
  }
  return false;
}

std::unique_ptr<PrinterTarget> OpenPrinter(const std::string& name, std::string& error) {
  error.clear();
  int fd = -1;
  switch (ClassifyPrinter(name)) {
    case PrinterKind::Command:
      return StartCommand(name, error);
    case PrinterKind::Png:
      return OpenPngPrinter(name);
    case PrinterKind::Device:
      // Never O_CREAT: a missing device must not become a file under /dev.
      fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      break;
    case PrinterKind::File:
      // Opened without waiting for a named pipe's reader, then written to
      // as usual.
      fd =
          ::open(name.c_str(),
                 O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
      // With O_NONBLOCK left on, a full pipe would give EAGAIN, which WriteAll reports as a
      // failure instead of waiting.
      if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      break;
  }
  if (fd < 0) {
    error = Reason(errno);
    return nullptr;
  }
  return std::make_unique<DescriptorTarget>(fd);
}

}  // namespace zephon
