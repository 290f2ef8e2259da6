// Helpers for the menu tests: a menu session on the scripted console, running
// a command until the script runs out, and temporary directories of files.
#ifndef ZEPHON_TESTS_MENUS_MENU_SESSION_H_
#define ZEPHON_TESTS_MENUS_MENU_SESSION_H_

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scripted_app.h"
#include "support/scripted_backend.h"
#include "tui/ui/console_frame.h"

namespace zephon {

// Runs f; true when it stopped waiting for a key the script does not have,
// which leaves the screen as the user would see it at that wait.
template <class F>
bool StopsForKey(F f) {
  try {
    f();
  } catch (const ScriptExhausted&) {
    return true;
  }
  return false;
}

// A menu entered from the main menu's work area, with the settings not yet
// marked for saving.
struct MenuSession {
  MenuSession() {
    SetContentWindow(s.app.screen, 0, 0);
    s.app.state.saveSettingsOnExit = false;
  }

  // Screen rows first to last, read from column, trailing blanks dropped.
  std::vector<std::string> Rows(int first, int last, int column) const {
    std::vector<std::string> rows;
    for (int row = first; row <= last; ++row) {
      std::string text = s.Row(row, column);
      text.erase(text.find_last_not_of(' ') + 1);
      rows.push_back(text);
    }
    return rows;
  }

  ScriptedApp s;
};

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test.
class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zephon-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDirectory() { std::filesystem::remove_all(path_); }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  // The directory's path, without a trailing '/'.
  std::string Path() const { return path_; }
  void AddFile(const std::string& name) const {
    std::ofstream(path_ + "/" + name) << "x\n";
  }
  void AddDirectory(const std::string& name) const {
    std::filesystem::create_directory(path_ + "/" + name);
  }

 private:
  std::string path_;
};

// Puts the process back into the directory it was in when this was made.
class WorkingDirectoryGuard {
 public:
  WorkingDirectoryGuard() : saved_(std::filesystem::current_path()) {}
  ~WorkingDirectoryGuard() { std::filesystem::current_path(saved_); }
  WorkingDirectoryGuard(const WorkingDirectoryGuard&) = delete;
  WorkingDirectoryGuard& operator=(const WorkingDirectoryGuard&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace zephon

#endif  // ZEPHON_TESTS_MENUS_MENU_SESSION_H_
