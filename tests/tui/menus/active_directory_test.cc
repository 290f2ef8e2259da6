/*
 * Tests the command that changes the active directory, by typing at its prompt and comparing the
 * process directory with the three directory names in the app state, which end in a slash. SetUp
 * makes a temporary directory the old one. Run types keys and returns true if the command is still
 * asking when they run out, false if it finished.
 */
#include "tui/menus/active_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "menu_session.h"
#include "support/scripted_app.h"
#include "tui/ui/console_frame.h"

namespace zephon {
namespace {

namespace fs = std::filesystem;

class ActiveDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // canonical resolves links, so that the string equals what current_path returns even when the
    // temporary directory lies behind one.
    oldDirectory = fs::canonical(start.Path()).string() + "/";
    fs::current_path(oldDirectory);
    s.app.state.currentDirectory = oldDirectory;
    s.app.state.lastKnownDirectory = oldDirectory;
    s.app.state.activeDirectory = oldDirectory;
    SetContentWindow(s.app.screen, 0, 0);
  }

  bool Run(const std::string& keys) {
    s.backend.Type(keys);
    return StopsForKey([&] { ChangeActiveDirectory(s.app); });
  }

  void ExpectUnchanged() {
    EXPECT_EQ(fs::current_path().string() + "/", oldDirectory);
    EXPECT_EQ(s.app.state.currentDirectory, oldDirectory);
    EXPECT_EQ(s.app.state.lastKnownDirectory, oldDirectory);
    EXPECT_EQ(s.app.state.activeDirectory, oldDirectory);
  }

  WorkingDirectoryGuard guard;
  TempDirectory start, target;
  std::string oldDirectory;
  ScriptedApp s;
};

TEST_F(ActiveDirectoryTest, ChangesTheProcessDirectory) {
  const std::string wanted = fs::canonical(target.Path()).string();
  ASSERT_FALSE(Run(wanted + "/\r"));
  EXPECT_EQ(fs::current_path().string(), wanted);
  EXPECT_EQ(s.app.state.currentDirectory, wanted + "/");
  EXPECT_EQ(s.app.state.lastKnownDirectory, wanted + "/");
  EXPECT_EQ(s.app.state.activeDirectory, wanted + "/");
}

TEST_F(ActiveDirectoryTest, PromptAndProposalInTheWorkArea) {
  ASSERT_TRUE(Run(""));
  EXPECT_EQ(s.Row(7, 3), "New drive/directory: " + std::string(57, ' '));
  // The proposal is the old directory without its trailing slash.
  const std::string proposal = oldDirectory.substr(0, oldDirectory.size() - 1);
  // The field starts in column 3, so a text of n characters ends in column 2 + n.
  EXPECT_EQ(s.Row(9, 3, 2 + proposal.size()), proposal);
}

TEST_F(ActiveDirectoryTest, RelativeAndHomeDirectories) {
  target.AddDirectory("sub");
  const std::string home = fs::canonical(target.Path()).string();
  const char* savedHome = std::getenv("HOME");
  const std::string restoreHome = savedHome ? savedHome : "";
  setenv("HOME", home.c_str(), 1);
  ASSERT_FALSE(Run("~/sub\r"));
  EXPECT_EQ(s.app.state.activeDirectory, home + "/sub/");
  // Relative to the directory that the first run moved to, so the order of the two runs matters.
  ASSERT_FALSE(Run("..\r"));
  EXPECT_EQ(s.app.state.activeDirectory, home + "/");
  setenv("HOME", restoreHome.c_str(), 1);
}

TEST_F(ActiveDirectoryTest, RefusedDirectoryProposesTheOldOneAgain) {
  target.AddFile("plain.txt");
  for (const std::string& refused :
       {target.Path() + "/missing", target.Path() + "/plain.txt"}) {
    // Removes what the previous pass left on the screen, so that the proposal seen is a new one.
    s.console.ClearWindow();
    ASSERT_TRUE(Run(refused + "\r"));
    const std::string proposal = oldDirectory.substr(0, oldDirectory.size() - 1);
    // One column more than the proposal: the blank shows that nothing of the refused path is left
    // behind it.
    EXPECT_EQ(s.Row(9, 3, 2 + proposal.size() + 1), proposal + " ") << refused;
    ExpectUnchanged();
  }
}

TEST_F(ActiveDirectoryTest, EscOrEmptyEntryKeepsEverything) {
  // More backspaces than the proposal has characters, as it lacks the final slash; the extra ones
  // must do nothing.
  const std::string erase(oldDirectory.size() + 1, '\b');
  for (const std::string& keys :
       {std::string("\x1b"), target.Path() + "\x1b", erase + "\r"}) {
    fs::current_path(
        target.Path());  // the process elsewhere: it goes back to the old one
    ASSERT_FALSE(Run(keys));
    ExpectUnchanged();
  }
}

}  // namespace
}  // namespace zephon
