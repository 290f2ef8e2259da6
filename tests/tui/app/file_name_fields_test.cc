// The file-name fields of commands I and L and of the file destination: a
// Ctrl-U empties the proposal, so that only what is typed after it counts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/scripted_app.h"
#include "tui/menus/active_directory.h"
#include "tui/reports/output_destination.h"
#include "tui/screens/data_file_command.h"
#include "tui/ui/console_frame.h"

namespace zephon {
namespace {

namespace fs = std::filesystem;

TEST(FileNameFields, CtrlUEmptiesTheProposal) {
  char pattern[] = "/tmp/zephon-fields-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = fs::canonical(pattern).string() + "/";
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  std::ofstream(dir + "one.dat") << "CIRCUIT\nRES 8 0 1 F\n";
  fs::create_directory(dir + "sub");

  struct Case {
    const char* field;
    std::string typed;  // after Ctrl-U, with the keys the command then needs
    // Runs the field on the app and returns what it took.
    std::function<std::string(App&)> run;
    std::string taken;
  };
  const Case cases[] = {
      {"command I", "one.dat\r ",
       [](App& app) {
         ReadDataFileCommand(app);
         return app.state.dataFileName;
       },
       dir + "one.dat"},
      {"command L", "sub\r",
       [](App& app) {
         ChangeActiveDirectory(app);
         return app.state.activeDirectory;
       },
       dir + "sub/"},
      {"file destination", "table.txt\r",
       [&dir](App& app) {
         std::string name = dir;
         PromptFileName(app.screen, name);
         return name;
       },
       dir + "table.txt"},
  };
  for (const Case& c : cases) {
    fs::current_path(dir);
    ScriptedApp s;
    s.app.state.currentDirectory = s.app.state.activeDirectory = dir;
    s.app.state.lastKnownDirectory = dir;
    s.app.state.dataFileName = "DEMO.DAT";
    SetContentWindow(s.app.screen, 0, 0);
    s.backend.Key(21);  // Ctrl-U
    s.backend.Type(c.typed);
    EXPECT_EQ(c.run(s.app), c.taken) << c.field;
    EXPECT_EQ(s.backend.PendingKeys(), 0u) << c.field;
  }
  fs::current_path(before);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zephon
