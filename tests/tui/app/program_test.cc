/*
 * Tests the program from title screen to exit, through StartUp, MainLoop, ExitProgram and
 * RunProgram. ConfigDirectory gives a test its own settings directory through ZEPHON_CONFIG_DIR
 * and puts the old value back afterwards. StartUp waits for a key after the title screen, so tests
 * with an empty script expect ScriptExhausted there and then examine the screen, settings and grid
 * left behind. The exit tests look at the outcome and at the settings file.
 */
#include "tui/app/program.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/base/configuration_file.h"
#include "support/design_access.h"
#include "support/scripted_app.h"
#include "tui/app/title_screen.h"

namespace zephon {
namespace {

namespace fs = std::filesystem;

// The std::string(count, char) constructor can repeat only a single byte, and the box characters
// take three in UTF-8.
std::string Repeat(const std::string& utf8, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += utf8;
  return text;
}

// The text must not be longer than width, or the unsigned difference wraps to a huge count.
// Lengths are in bytes, so this suits plain ASCII text.
std::string PadTo(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// Points the configuration directory at a fresh temporary one for one test.
class ConfigDirectory {
 public:
  ConfigDirectory() {
    // The test's name keeps the directories of different tests apart, and the removal clears what
    // an aborted run left.
    path_ =
        fs::path(::testing::TempDir()) /
        ("zephon program " +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(path_);
    fs::create_directories(path_);
    const char* old = getenv("ZEPHON_CONFIG_DIR");
    hadOld_ = old != nullptr;
    // Copied before the call of setenv, which may make the pointer from getenv invalid.
    if (hadOld_) old_ = old;
    setenv("ZEPHON_CONFIG_DIR", path_.c_str(), 1);
  }
  ~ConfigDirectory() {
    // A variable that was unset is removed again, since an empty value is not the same as none.
    if (hadOld_) {
      setenv("ZEPHON_CONFIG_DIR", old_.c_str(), 1);
    } else {
      unsetenv("ZEPHON_CONFIG_DIR");
    }
    fs::remove_all(path_);
  }
  fs::path File() const { return path_ / "ZEPHON.CFG"; }
  std::string Slashed() const { return path_.string() + "/"; }

 private:
  fs::path path_;
  std::string old_;
  bool hadOld_ = false;
};

TEST(TitleScreen, FramedBoxAndInitialisingLine) {
  ScriptedApp s;
  ShowTitleScreen(s.app);
  EXPECT_EQ(s.Row(1), "   ┌" + Repeat("─", 70) + "┐     ");
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(s.Row(row, 4, 4), "│") << row;
    EXPECT_EQ(s.Row(row, 75, 75), "│") << row;
  }
  EXPECT_EQ(s.Row(24), "   └" + Repeat("─", 70) + "┘     ");
  for (int row = 2; row <= 5; ++row) {
    EXPECT_NE(s.Row(row, 5, 74).find("██"), std::string::npos)
        << "block letters in row " << row;
  }
  EXPECT_NE(s.Row(11, 5, 74).find("Version"), std::string::npos);
  EXPECT_EQ(s.Row(25),
            std::string(23, ' ') + "       Initializing.... " + std::string(33, ' '));
}

TEST(StartUp, ABadConfigurationFileIsNamedAndTheDefaultsStay) {
  ConfigDirectory config;
  // Three lines where 36 are expected, the last one not a number; nothing of the file may change
  // the defaults.
  std::ofstream(config.File()) << "49\r\n50\r\nnot a number\r\n";
  ScriptedApp s;
  s.app.settings.plot.dbMax = 1.0f;  // start-up must put the defaults in
  ProgramOutcome outcome;
  // The script ends at the key press that follows the title screen.
  EXPECT_THROW(StartUp(s.app, "", outcome), ScriptExhausted);
  EXPECT_EQ(s.app.settings, Settings{});
  EXPECT_NE(s.Row(21, 5, 74).find("ZEPHON.CFG not used"), std::string::npos) << s.Row(21);
  EXPECT_NE(s.Row(22, 5, 74).find("default settings"), std::string::npos);
  EXPECT_EQ(s.Row(25, 24, 53), "Press any key to continue.... ");
  EXPECT_EQ(s.app.state.configDirectory, config.Slashed());
  EXPECT_EQ(s.app.state.activeDirectory.back(), '/');
  // The grid follows the defaults as well. Its points count from 1: the 11-point grid tested
  // further down ends at index 11.
  EXPECT_EQ(GridOf(s.app).frequency[50], 20000.0f);
  // The unusable file is kept beside, not lost to the save at exit.
  std::ifstream kept(config.File().string() + ".bad");
  std::string firstLine;
  std::getline(kept, firstLine);
  // getline removes only the newline, so the carriage return of the line end stays.
  EXPECT_EQ(firstLine, "49\r");
  EXPECT_NE(s.Row(22, 5, 74).find("kept as ZEPHON.CFG.bad"), std::string::npos)
      << s.Row(22);
}

// Each unusable file is kept under a name of its own: a second one must not
// replace the first, which may hold a user's edits.
TEST(StartUp, EachBadConfigurationFileIsKeptUnderItsOwnName) {
  ConfigDirectory config;
  const char* kept[] = {"ZEPHON.CFG.bad", "ZEPHON.CFG.bad.1", "ZEPHON.CFG.bad.2"};
  for (int run = 0; run < 3; ++run) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // StartUp reads it.
    std::ofstream(config.File()) << "run " << run << "\r\n";
    ScriptedApp s;
    ProgramOutcome outcome;
    EXPECT_THROW(StartUp(s.app, "", outcome), ScriptExhausted);
    EXPECT_EQ(s.Row(21, 5, 74),
              PadTo(" ZEPHON.CFG not used: it has 1 line instead of 36.", 70));
    EXPECT_EQ(s.Row(22, 5, 74), PadTo(" The default settings stay; the file is kept as " +
                                          std::string(kept[run]) + ".",
                                      70));
  }
  EXPECT_FALSE(fs::exists(config.File()));
  // Checked after all three runs, when a later file that had replaced an earlier one would show.
  for (int run = 0; run < 3; ++run) {
    std::ifstream file(config.File().parent_path() / kept[run]);
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "run " + std::to_string(run) + "\r") << kept[run];
  }
}

TEST(StartUp, AGoodConfigurationFileShapesTheGrid) {
  ConfigDirectory config;
  Settings saved;
  // Ten equal steps of 100 end at 1020: point 2 is 120, and point 11 is 120 + 9 * 100 = 1020.
  saved.analysis.subintervals = 10;
  saved.analysis.pointCount = 11;
  saved.analysis.scale = "LIN";
  saved.analysis.fMax = 1020.0f;
  ASSERT_EQ(SaveConfiguration(config.File().string(), saved), "");
  ScriptedApp s;
  ProgramOutcome outcome;
  EXPECT_THROW(StartUp(s.app, "", outcome), ScriptExhausted);
  EXPECT_EQ(s.app.settings, saved);
  EXPECT_FLOAT_EQ(GridOf(s.app).frequency[2], 120.0f);
  EXPECT_FLOAT_EQ(GridOf(s.app).frequency[11], 1020.0f);
  EXPECT_EQ(s.Row(21, 5, 74), std::string(70, ' ')) << "no notice";
}

TEST(ExitProgram, SavesTheSettingsAndEnds) {
  ConfigDirectory config;
  ScriptedApp s;
  s.app.state.configDirectory = config.Slashed();
  s.app.settings.analysis.maxIterations = 123;
  DescriptionOf(s.app).readState = ReadState::Invalid;
  ProgramOutcome outcome;
  ExitProgram(s.app, outcome);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(outcome.messages.empty());
  EXPECT_EQ(s.Row(7, 2, 16), " Please wait...");
  EXPECT_EQ(s.Row(9, 2, 18), " END OF EXECUTION");
  EXPECT_FALSE(DescriptionOf(s.app).dataRead()) << "the description is cleared";
  Settings loaded;
  ASSERT_EQ(LoadConfiguration(config.File().string(), loaded), "");
  EXPECT_EQ(loaded.analysis.maxIterations, 123);
  EXPECT_EQ(s.console.WindowTop(), 1);
  EXPECT_EQ(s.console.WhereX(), 80);
  EXPECT_EQ(s.console.WhereY(), 24);
}

TEST(ExitProgram, ASettingsFileThatCannotBeWrittenIsReportedAfterwards) {
  ConfigDirectory config;
  // Opening a directory for writing fails for root as well, which a file without write permission
  // would not ensure.
  fs::create_directories(config.File());  // a directory where the file should go
  ScriptedApp s;
  s.app.state.configDirectory = config.Slashed();
  ProgramOutcome outcome;
  ExitProgram(s.app, outcome);
  // The failed save neither stops the exit nor changes its code; it only adds a message.
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 0);
  ASSERT_EQ(outcome.messages.size(), 1u);
  EXPECT_NE(outcome.messages[0].find("not saved"), std::string::npos);

  ScriptedApp unmarked;
  // This directory does not exist, so a save that created it would show.
  unmarked.app.state.configDirectory = config.Slashed() + "other/";
  unmarked.app.state.saveSettingsOnExit = false;
  ExitProgram(unmarked.app, outcome);
  EXPECT_FALSE(fs::exists(config.Slashed() + "other"))
      << "nothing written when not marked";
}

TEST(MainLoop, RunsUntilTheExitIsConfirmed) {
  ConfigDirectory config;
  ScriptedApp s;
  s.app.state.configDirectory = config.Slashed();
  // 9 is ignored; N N asks to exit and declines; M follows; N Enter declines by the proposed
  // answer; N Y ends the loop.
  s.backend.Type("9NNMN\rNY");  // M with no data returns at once
  ProgramOutcome outcome;
  MainLoop(s.app, outcome);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  EXPECT_TRUE(fs::exists(config.File()));
}

TEST(RunProgram, StartsOnTheSampleAndEndsOnTheExitCommand) {
  ConfigDirectory config;
  ScriptedApp s;
  s.backend.Type("x");   // the key after the title box
  s.backend.Type("NY");  // exit, confirmed
  const ProgramOutcome outcome = RunProgram(s.app, "");
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  EXPECT_TRUE(s.app.state.transferFunctionsCurrent) << "the sample was computed";
  EXPECT_FALSE(s.app.state.programDirectory.empty());
  EXPECT_EQ(s.app.state.programDirectory.back(), '/');
  // The directory started empty, so this file was written during the run.
  EXPECT_TRUE(fs::exists(config.File()));
}

}  // namespace
}  // namespace zephon
