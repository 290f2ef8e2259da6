// A real terminal for session tests: a tmux server of the test's own with
// one pane of a given size running an interactive shell (so that Ctrl-Z and
// fg work as for a user), the keys typed into it, and the pane read back as
// text, as coloured cells, or as the raw bytes the program wrote.
#ifndef ZEPHON_TESTS_SUPPORT_TMUX_TERMINAL_H_
#define ZEPHON_TESTS_SUPPORT_TMUX_TERMINAL_H_

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zephon {

bool HaveTmux();
// Runs a /bin/sh command line: its standard output, and its exit status.
std::string ShellOutput(const std::string& command, int* status = nullptr);

// One cell of the pane: its character (UTF-8) and its foreground as the SGR
// number that selects it (30-37, 90-97; 39 for the default), or as
// Colour256(n) for colour n (16 to 255) of the 256 colours ("38;5;n").
constexpr int Colour256(int n) { return 1000 + n; }
struct PaneCell {
  std::string character;
  int foreground = 39;
};

class TmuxTerminal {
 public:
  TmuxTerminal(int columns, int rows);
  ~TmuxTerminal();
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  // Starts zephon on the built-in sample in the foreground of the shell,
  // with its own settings folder and ZEPHON_PRINTER a picture file in
  // Directory(); `environment` holds further NAME=value words.
  void StartZephon(const std::string& environment = "");
  pid_t ProgramPid() const;
  // From the title screen through the main menu to the function selection
  // of command B; false (with the screen in the test's log) when a screen
  // did not come.
  bool OpenFunctionSelection() const;
  // From now on every byte the program writes is appended to the file.
  void RecordOutput(const std::filesystem::path& file) const;

  // tmux key names ("B", "Enter", "C-z"), or a text typed as it is.
  void Keys(const std::string& keys) const;
  void Type(const std::string& text) const;

  std::vector<std::string> Rows() const;
  std::string Text() const;
  std::vector<std::vector<PaneCell>> Cells() const;
  // A tmux format of the pane ("#{keypad_flag}").
  std::string Display(const std::string& format) const;
  bool WaitFor(const std::string& text, bool present = true, int seconds = 30) const;

  std::filesystem::path Directory() const { return dir_; }

 private:
  std::string Tmux() const;
  std::filesystem::path dir_;
};

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_TMUX_TERMINAL_H_
