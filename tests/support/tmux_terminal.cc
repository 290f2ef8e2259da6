/*
 * Drives a terminal program through the tmux command line: each action or look at the screen is
 * one shell command sent to a private tmux server. The constructor starts that server and waits
 * for a prompt; after that, keys go in with send-keys and the screen comes back through
 * capture-pane, as plain rows or as cells with their colours decoded. Nothing signals that the
 * screen has changed, so callers wait by polling for a text before they send the next key. The
 * socket, settings, process number and plot file share one directory, which the destructor removes
 * once the server is killed.
 */
#include "support/tmux_terminal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace zephon {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  // Inside single quotes the shell takes everything literally except the quote itself, so that one
  // closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char ch : word) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

}  // namespace

std::string ShellOutput(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  const int result = pclose(pipe);
  // An exit status exists only for a normal end; a shell killed by a signal gives -1.
  if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return output;
}

namespace {

std::string Shell(const std::string& command) { return ShellOutput(command); }

// The SGR parameters of "ESC [ ... m" that set the foreground.
void ApplySgr(const std::string& parameters, int& foreground) {
  std::vector<int> numbers;
  std::istringstream in(parameters);
  for (std::string field; std::getline(in, field, ';');)
    numbers.push_back(field.empty() ? 0 : std::stoi(field));
  // "ESC [ m" has no parameters and means a reset, the same as 0.
  if (numbers.empty()) numbers.push_back(0);
  for (size_t i = 0; i < numbers.size(); ++i) {
    const int n = numbers[i];
    if (n == 0 || n == 39) foreground = 39;
    if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) foreground = n;
    // The 256-colour form takes three numbers. Colours 0 to 15 are folded onto the plain codes, so
    // 38;5;3 gives 33 and 38;5;9 gives 91, while 38;5;200 gives 1200.
    if (n == 38 && i + 2 < numbers.size() && numbers[i + 1] == 5) {
      const int colour = numbers[i + 2];
      foreground = colour < 8    ? 30 + colour
                   : colour < 16 ? 90 + colour - 8
                                 : Colour256(colour);
      // Steps over the two arguments; otherwise the 31 of "38;5;31" would be read as a foreground
      // code of its own.
      i += 2;
    }
  }
}

}  // namespace

bool HaveTmux() {
  int status = 0;
  ShellOutput("command -v tmux >/dev/null 2>&1", &status);
  return status == 0;
}

TmuxTerminal::TmuxTerminal(int columns, int rows) {
  static int count = 0;
  // The process number separates test programs running at once, the counter separates terminals
  // within one program.
  dir_ = fs::path("/tmp") /
         ("zephon-tmux-" + std::to_string(getpid()) + "-" + std::to_string(++count));
  fs::remove_all(dir_);
  fs::create_directories(dir_ / "config");
  // The emptied environment and skipped start-up files keep PS1 as given here, and the wait for
  // the prompt below depends on it.
  const std::string shell =
      "env -i PATH=/usr/bin:/bin HOME=" + Quoted(dir_.string()) +
      " TERM=xterm-256color LC_ALL=C.UTF-8 PS1='$ ' bash --norc --noprofile -i";
  Shell("TERM=xterm-256color " + Tmux() + " new-session -d -s t -x " +
        std::to_string(columns) + " -y " + std::to_string(rows) + " " + Quoted(shell) +
        " 2>&1");
  // The prompt is "$ ", but capture-pane drops the blanks that end a row.
  if (!WaitFor("$\n", true, 10))
    ADD_FAILURE() << "no shell prompt in the pane:\n" << Text();
}

TmuxTerminal::~TmuxTerminal() {
  Shell(Tmux() + " kill-server >/dev/null 2>&1");
  // The program and the shell may still be writing as they go.
  std::error_code error;
  // Tries for about a second, 20 rounds 50 ms apart. The comma makes each round delete first and
  // then look whether the directory is still there; the error code keeps a failed removal from
  // throwing out of the destructor.
  for (int i = 0; i < 20 && (fs::remove_all(dir_, error), fs::exists(dir_)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

std::string TmuxTerminal::Tmux() const {
  // The socket inside dir_ makes this a server of its own, so kill-server cannot reach a user's
  // sessions, and /dev/null as configuration leaves out the user's tmux settings.
  return "LC_ALL=C.UTF-8 tmux -f /dev/null -S " + Quoted((dir_ / "tmux").string());
}

void TmuxTerminal::StartZephon(const std::string& environment) {
  // sh writes its process number and becomes the program, which so runs as
  // the shell's foreground job under that number.
  const std::string line = "sh -c 'echo $$ >" + (dir_ / "pid").string() +
                           "; exec env ZEPHON_CONFIG_DIR=" + (dir_ / "config").string() +
                           " ZEPHON_PRINTER=" + (dir_ / "plot.png").string() + " " +
                           environment + " " + ZEPHON_BINARY_DIR + "/zephon'";
  Type(line);
  Keys("Enter");
}

pid_t TmuxTerminal::ProgramPid() const {
  pid_t pid = 0;
  // The shell creates the file before the number is in it, so an empty file is retried like a
  // missing one. After about 5 seconds the result is 0.
  for (int i = 0; i < 100 && pid == 0; ++i) {
    std::ifstream in(dir_ / "pid");
    if (!(in >> pid)) {
      pid = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  return pid;
}

bool TmuxTerminal::OpenFunctionSelection() const {
  // Each key is sent only once the screen that takes it has appeared.
  const auto waitFor = [this](const std::string& text) {
    if (WaitFor(text)) return true;
    ADD_FAILURE() << "no \"" << text << "\" on the screen:\n" << Text();
    return false;
  };
  if (!waitFor("Press any key to continue....")) return false;
  Keys("x");
  if (!waitFor("Select command letter :")) return false;
  Keys("B");
  return waitFor("Select functions");
}

void TmuxTerminal::RecordOutput(const fs::path& file) const {
  // Quoted twice because two shells read it: the outer quotes are used up by the one run here, the
  // inner ones protect the file name in the one tmux starts for cat.
  Shell(Tmux() + " pipe-pane -o -t t " + Quoted("cat >>" + Quoted(file.string())) +
        " >/dev/null 2>&1");
}

void TmuxTerminal::Keys(const std::string& keys) const {
  // The names go in unquoted, so "C-z Enter" is two keys; use Type for text with characters
  // special to the shell.
  Shell(Tmux() + " send-keys -t t " + keys + " >/dev/null 2>&1");
}

void TmuxTerminal::Type(const std::string& text) const {
  // With -l tmux sends the characters themselves, so the text "Enter" is typed out and not pressed
  // as a key.
  Shell(Tmux() + " send-keys -l -t t " + Quoted(text) + " >/dev/null 2>&1");
}

std::vector<std::string> TmuxTerminal::Rows() const {
  std::istringstream text(Shell(Tmux() + " capture-pane -p -t t 2>/dev/null"));
  std::vector<std::string> rows;
  for (std::string row; std::getline(text, row);) rows.push_back(row);
  return rows;
}

std::string TmuxTerminal::Text() const {
  std::string text;
  for (const std::string& row : Rows()) text += row + "\n";
  return text;
}

std::vector<std::vector<PaneCell>> TmuxTerminal::Cells() const {
  std::istringstream text(Shell(Tmux() + " capture-pane -e -p -t t 2>/dev/null"));
  std::vector<std::vector<PaneCell>> rows;
  for (std::string line; std::getline(text, line);) {
    std::vector<PaneCell> cells;
    int foreground = 39;
    for (size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        // A control sequence runs up to its first byte from 0x40 to 0x7E. Those ending in 'm'
        // change the colour; others are skipped without making a cell.
        size_t end = i + 2;
        while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E)) ++end;
        if (end < line.size() && line[end] == 'm')
          ApplySgr(line.substr(i + 2, end - i - 2), foreground);
        i = end + 1;
        continue;
      }
      const unsigned char lead = static_cast<unsigned char>(line[i]);
      // The lead byte gives the length of the UTF-8 character: 0xE2, which starts '║', means three
      // bytes.
      const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      cells.push_back({line.substr(i, length), foreground});
      i += length;
    }
    rows.push_back(cells);
  }
  return rows;
}

std::string TmuxTerminal::Display(const std::string& format) const {
  std::string value =
      Shell(Tmux() + " display -p -t t " + Quoted(format) + " 2>/dev/null");
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

bool TmuxTerminal::WaitFor(const std::string& text, bool present, int seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    // With present false this waits for the text to disappear.
    if ((Text().find(text) != std::string::npos) == present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

}  // namespace zephon
