#include "tui/screens/editor_launch.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/scripted_app.h"

namespace zephon {
namespace {

namespace fs = std::filesystem;

// A temporary directory with a stand-in editor that writes each argument it
// gets on a line of its own into a record file; VISUAL and EDITOR are cleared
// for the test and put back afterwards.
class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name contains spaces, so paths built from it also exercise the handling of
    // spaces. The test's name keeps the fixture's tests out of one another's files.
    dir_ = fs::path(::testing::TempDir()) /
           ("zephon editor " +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    record_ = dir_ / "arguments.txt";
    // The system's editors are looked for on PATH: an empty folder unless a
    // test puts stand-ins there.
    fs::create_directories(dir_ / "path");
    const char* path = getenv("PATH");
    // A flag is kept beside the text because an unset variable and an empty one must be restored
    // differently. The value is copied into a string before setenv, which may invalidate the
    // pointer from getenv.
    hadPath_ = path != nullptr;
    if (hadPath_) savedPath_ = path;
    setenv("PATH", (dir_ / "path").c_str(), 1);
    for (int i = 0; i < 2; ++i) {
      const char* value = getenv(kNames[i]);
      had_[i] = value != nullptr;
      if (had_[i]) saved_[i] = value;
      unsetenv(kNames[i]);
    }
  }
  void TearDown() override {
    hadPath_ ? setenv("PATH", savedPath_.c_str(), 1) : unsetenv("PATH");
    for (int i = 0; i < 2; ++i) {
      if (had_[i]) {
        setenv(kNames[i], saved_[i].c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
    fs::remove_all(dir_);
  }
  // Writes an executable stand-in at path.
  void MakeEditor(const fs::path& path) {
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing when it is run. The record path is quoted because it contains
    // spaces, and the exit code 3 lets a test show that a non-zero result is not taken as a failed
    // start.
    std::ofstream(path)
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
        << record_.string() << "'\nexit 3\n";
    chmod(path.c_str(), 0755);
  }
  std::string Recorded() const {
    std::ifstream file(record_);
    return std::string((std::istreambuf_iterator<char>(file)),
                       std::istreambuf_iterator<char>());
  }
  std::string ProgramDirectory() const { return (dir_ / "bin").string() + "/"; }

  static constexpr const char* kNames[2] = {"VISUAL", "EDITOR"};
  fs::path dir_, record_;
  bool had_[2] = {};
  std::string saved_[2];
  bool hadPath_ = false;
  std::string savedPath_;
};

TEST_F(EditorFixture, CompanionEditorGetsTheActiveDirectoryAsOneArgument) {
  MakeEditor(dir_ / "bin" / "zephoned");
  setenv("VISUAL", "vi", 1);  // the companion editor comes first
  ScriptedApp s;
  s.app.state.programDirectory = ProgramDirectory();
  s.app.state.activeDirectory = "/tmp/my data 'quoted' \"twice\"; rm -rf x/";
  // Both fields name a directory the process is not in, so the launch finds a change and moves the
  // active directory along with it.
  s.app.state.currentDirectory = s.app.state.lastKnownDirectory = "/nowhere/";
  // Copied first, because the launch replaces activeDirectory and the record has to be compared
  // with the value the editor was given.
  const std::string active = s.app.state.activeDirectory;
  LaunchEditor(s.app);  // an empty script: a run that worked asks for no key
  EXPECT_EQ(Recorded(), active + "\n");
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  // The process's working directory differs from the one last recorded, so
  // the active directory follows it.
  EXPECT_EQ(s.app.state.activeDirectory, s.app.state.currentDirectory);
  EXPECT_EQ(s.app.state.lastKnownDirectory, s.app.state.currentDirectory);
}

TEST_F(EditorFixture, ActiveDirectoryStaysWhenTheCurrentDirectoryDidNotChange) {
  MakeEditor(dir_ / "bin" / "zephoned");
  ScriptedApp s;
  s.app.state.programDirectory = ProgramDirectory();
  s.app.state.activeDirectory = "/chosen/";
  // Set to the real working directory with its trailing slash, so the launch sees no change and
  // the chosen directory must survive.
  s.app.state.lastKnownDirectory = fs::current_path().string() + "/";
  LaunchEditor(s.app);
  EXPECT_EQ(s.app.state.activeDirectory, "/chosen/");
}

TEST_F(EditorFixture, EditorCommandFallsBackToVisualThenEditor) {
  struct Case {
    const char* visual;
    const char* editor;
    const char* lastData;
    std::vector<std::string> command;
  };
  // The companion is absent from bin here. The first case splits the command at runs of spaces and
  // puts the data file last. The second has no data file, so the active directory is passed, its
  // space intact. In the third a blank VISUAL counts as unset, and in the fourth the empty PATH
  // leaves no command at all.
  const Case cases[] = {
      {"my-editor  -n +3",
       "other",
       "/d/sys.dat",
       {"my-editor", "-n", "+3", "/d/sys.dat"}},
      {nullptr, "nano", "", {"nano", "/active dir/"}},
      {"   ", "nano", "/x.dat", {"nano", "/x.dat"}},
      {nullptr, nullptr, "/x.dat", {}},
  };
  for (const Case& c : cases) {
    c.visual ? setenv("VISUAL", c.visual, 1) : unsetenv("VISUAL");
    c.editor ? setenv("EDITOR", c.editor, 1) : unsetenv("EDITOR");
    EXPECT_EQ(EditorCommand(ProgramDirectory(), "zephoned", "/active dir/", c.lastData),
              c.command)
        << (c.visual ? c.visual : "-") << " / " << (c.editor ? c.editor : "-");
  }
}

TEST_F(EditorFixture, RunProgramDirectlyReportsStartFailures) {
  MakeEditor(dir_ / "stand in");
  // Both the program path and an argument contain a space, and the other argument would be
  // expanded or split by a shell. The record must show them unchanged.
  EXPECT_EQ(RunProgramDirectly({(dir_ / "stand in").string(), "a b", "$HOME;|"}), 0)
      << "the editor's own exit code is not looked at";
  EXPECT_EQ(Recorded(), "a b\n$HOME;|\n");
  EXPECT_EQ(RunProgramDirectly({(dir_ / "missing").string()}), 2);
  EXPECT_EQ(RunProgramDirectly({"zephon-no-such-program-anywhere"}), 2);
  std::ofstream(dir_ / "not executable") << "x";
  // Here the file exists but lacks execute permission, so the result must be distinguishable from
  // the 2 given for a missing program.
  EXPECT_GT(RunProgramDirectly({(dir_ / "not executable").string()}), 8);
  EXPECT_EQ(RunProgramDirectly({}), -1);
}

TEST_F(EditorFixture, MissingEditorShowsTheFileErrorNotice) {
  ScriptedApp s;
  s.app.state.programDirectory = ProgramDirectory();
  // The one key that dismisses the notice; the check for no pending keys shows that it was
  // consumed.
  s.backend.Type("x");
  LaunchEditor(s.app);
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
  EXPECT_EQ(s.Row(11, 5, 41), "*********   FILE ERROR   ************");
  EXPECT_EQ(s.Row(13, 5, 41), "THE EDITOR DOES NOT EXIST IN THE SAME");
  EXPECT_EQ(s.Row(14, 5, 37), "    DIRECTORY AS THE MAIN PROGRAM");
  EXPECT_EQ(s.Row(17, 5, 32), "Press any key to continue...");
}

// Without the companion editor, $VISUAL or $EDITOR, the system's editor is
// run without a shell: Debian's "editor" alternative, then "vi".
TEST_F(EditorFixture, TheSystemsEditorIsTheLastResort) {
  struct Case {
    std::vector<std::string> onPath;
    std::vector<std::string> command;
  };
  const Case cases[] = {
      {{"editor", "vi"}, {"editor", "/d/sys.dat"}},
      {{"vi"}, {"vi", "/d/sys.dat"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_ / "path");
    fs::create_directories(dir_ / "path");
    for (const std::string& name : c.onPath) MakeEditor(dir_ / "path" / name);
    EXPECT_EQ(EditorCommand(ProgramDirectory(), "zephoned", "/active/", "/d/sys.dat"),
              c.command)
        << c.onPath.size();
  }
  MakeEditor(dir_ / "path" / "vi");
  ScriptedApp s;
  s.app.state.programDirectory = ProgramDirectory();
  // The space in the name must not split it: the record holds a single line.
  s.app.state.lastDataFileName = "/d/my data.dat";
  LaunchEditor(s.app);
  EXPECT_EQ(Recorded(), "/d/my data.dat\n");

  // With none of them the notice names what was tried.
  fs::remove(dir_ / "path" / "vi");
  ScriptedApp none;
  // The notice joins this directory and the editor file name into the path it reports, so both are
  // fixed to known text.
  none.app.state.programDirectory = "/opt/zephon/";
  none.app.state.editorFileName = "zephoned";
  none.backend.Type("x");
  LaunchEditor(none.app);
  EXPECT_EQ(none.Row(15, 5, 32), "Tried: /opt/zephon/zephoned,");
  EXPECT_EQ(none.Row(16, 5, 61),
            "$VISUAL and $EDITOR (not set), editor and vi (not found).");
  EXPECT_EQ(none.Row(17, 5, 32), "Press any key to continue...");
}

TEST_F(EditorFixture, AnEditorThatCannotBeFoundIsReported) {
  // A variable that names a missing file leads to a different message from having no editor at
  // all: the command is chosen, and starting it fails.
  setenv("EDITOR", (dir_ / "no editor here").c_str(), 1);
  ScriptedApp s;
  s.backend.Type("12");
  LaunchEditor(s.app);
  EXPECT_EQ(s.backend.PendingKeys(), 0u) << "two prompts, one key each";
  EXPECT_EQ(s.Row(9, 3, 18), " File not found.");
  EXPECT_EQ(s.Row(11, 3, 31), " Press any key to continue...");
}

}  // namespace
}  // namespace zephon
