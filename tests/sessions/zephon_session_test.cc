// The real program in a real pseudo-terminal: tmux runs it in a detached
// session of its own server, the test types keys and reads the pane back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(ZEPHON_BINARY_DIR) + "/zephon";

// Quotes a word for /bin/sh.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char ch : word) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

// Runs a shell command line, returning its standard output and exit status.
std::string RunShell(const std::string& command, int* status = nullptr) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int result = pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return output;
}

bool HaveTmux() {
  int status = 0;
  RunShell("command -v tmux >/dev/null 2>&1", &status);
  return status == 0;
}

// One tmux server of the test's own, with one session running a command.
class TmuxSession {
 public:
  TmuxSession(const std::string& command, int width, int height) {
    dir_ = fs::path("/tmp") / ("zephon-session-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config");
    socket_ = (dir_ / "tmux").string();
    // The server and the program see a UTF-8 locale, as a user's terminal has.
    tmux_ = "LC_ALL=C.UTF-8 tmux -f /dev/null -S " + Quoted(socket_);
    // The shell line keeps the pane open after the program ends and shows
    // its exit status.
    const std::string line = "ZEPHON_CONFIG_DIR=" + Quoted((dir_ / "config").string()) +
                             " " + command + "; echo \"[exit $?]\"; exec sleep 300";
    RunShell("TERM=xterm-256color " + tmux_ + " new-session -d -s zephon -x " +
             std::to_string(width) + " -y " + std::to_string(height) + " " +
             Quoted(line) + " 2>&1");
  }
  ~TmuxSession() {
    RunShell(tmux_ + " kill-server >/dev/null 2>&1");
    fs::remove_all(dir_);
  }
  std::vector<std::string> Screen() const {
    std::istringstream text(RunShell(tmux_ + " capture-pane -p -t zephon 2>/dev/null"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(text, row);) rows.push_back(row);
    return rows;
  }
  std::string ScreenText() const {
    std::string text;
    for (const std::string& row : Screen()) text += row + "\n";
    return text;
  }
  // Waits until the pane shows text, for at most the given time.
  bool WaitFor(const std::string& text, int seconds = 30) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (ScreenText().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void Keys(const std::string& keys) const {
    RunShell(tmux_ + " send-keys -t zephon -l " + Quoted(keys) + " >/dev/null 2>&1");
  }
  // A named key (Left, BSpace, Escape, ...) as the terminal sends it.
  void Special(const std::string& name) const {
    RunShell(tmux_ + " send-keys -t zephon " + name + " >/dev/null 2>&1");
  }
  fs::path ConfigDirectory() const { return dir_ / "config"; }
  // From the main menu: N, Y, and the program ends with status 0.
  bool ExitsFromTheMenu() const {
    if (!WaitFor("Select command letter :")) return false;
    Keys("NY");
    return WaitFor("[exit 0]");
  }

 private:
  fs::path dir_;
  std::string socket_;
  std::string tmux_;
};

TEST(Session, TitleMenuAndExit) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session(Quoted(kProgram), 80, 25);
  ASSERT_TRUE(session.WaitFor("Press any key to continue....")) << session.ScreenText();
  std::vector<std::string> screen = session.Screen();
  ASSERT_GE(screen.size(), 25u);
  EXPECT_EQ(screen[24].find("Press any key to continue...."), 23u)
      << "column 24 of row 25";
  EXPECT_NE(screen[0].find("┌"), std::string::npos);

  session.Keys("x");
  ASSERT_TRUE(session.WaitFor("Select command letter :")) << session.ScreenText();
  screen = session.Screen();
  ASSERT_GE(screen.size(), 25u);
  EXPECT_EQ(screen[6], "║" + std::string(18, ' ') + "A   Invoke editor" +
                           std::string(43, ' ') + "║");
  EXPECT_NE(screen[19].find("                  N   Exit program"), std::string::npos);
  EXPECT_NE(screen[3].find("b free ║"), std::string::npos)
      << "the status panel shows the free memory";

  session.Keys("N");
  ASSERT_TRUE(session.WaitFor("Do you really want to exit ? <Y/N> : N"))
      << session.ScreenText();
  session.Keys("Y");
  ASSERT_TRUE(session.WaitFor("[exit 0]")) << session.ScreenText();
  EXPECT_NE(session.ScreenText().find(" END OF EXECUTION"), std::string::npos)
      << session.ScreenText();
  EXPECT_TRUE(fs::exists(session.ConfigDirectory() / "ZEPHON.CFG"))
      << "settings saved at exit";
}

TEST(Session, EditingKeysArriveAsOnThePc) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session(Quoted(kProgram), 80, 25);
  ASSERT_TRUE(session.WaitFor("Press any key to continue....")) << session.ScreenText();
  session.Keys("x");
  ASSERT_TRUE(session.WaitFor("Select command letter :")) << session.ScreenText();
  // Command I proposes the sample's name in a path field: Left is an
  // extended key, the terminal's Backspace arrives as 8, Esc leaves at once.
  session.Keys("I");
  ASSERT_TRUE(session.WaitFor("DEMO.DAT")) << session.ScreenText();
  session.Special("Left");
  session.Special("BSpace");
  session.Keys("x");
  ASSERT_TRUE(session.WaitFor("DEMO.DxT")) << session.ScreenText();
  // Esc reads nothing: back to the menu, with no recalculation offered.
  session.Special("Escape");
  ASSERT_TRUE(session.WaitFor("Select command letter :")) << session.ScreenText();
  EXPECT_EQ(session.ScreenText().find("Calculate system transfer functions"),
            std::string::npos)
      << session.ScreenText();
  EXPECT_TRUE(session.ExitsFromTheMenu()) << session.ScreenText();
}

// A /proc file reports a size of 0 and reads without end: the reading stops
// at the limit and says why, and the program goes on.
TEST(Session, AnEndlessDataFileIsRefused) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session(Quoted(kProgram) + " /proc/self/pagemap", 80, 25);
  ASSERT_TRUE(session.WaitFor("Press any key to continue....")) << session.ScreenText();
  session.Keys("x");
  ASSERT_TRUE(session.WaitFor("Cannot open data file /proc/self/pagemap", 10))
      << session.ScreenText();
  EXPECT_NE(session.ScreenText().find(" File too large"), std::string::npos)
      << session.ScreenText();
  session.Keys("x");
  EXPECT_TRUE(session.ExitsFromTheMenu()) << session.ScreenText();
}

// A directory where ZEPHON.CFG should be: the title screen names the reason,
// the defaults apply, the directory is kept aside and the exit saves the
// settings in a file of that name.
TEST(Session, ADirectoryNamedZephonCfgIsKeptAndNamed) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session(
      "sh -c " +
          Quoted("mkdir \"$ZEPHON_CONFIG_DIR/ZEPHON.CFG\" && exec " + Quoted(kProgram)),
      80, 25);
  ASSERT_TRUE(session.WaitFor("Press any key to continue....", 10))
      << session.ScreenText();
  const std::vector<std::string> screen = session.Screen();
  ASSERT_GE(screen.size(), 25u);
  EXPECT_EQ(screen[20], "   │ ZEPHON.CFG not used: it cannot be opened: Is a directory." +
                            std::string(12, ' ') + "│");
  EXPECT_EQ(screen[21],
            "   │ The default settings stay; the file is kept as ZEPHON.CFG.bad." +
                std::string(7, ' ') + "│");
  session.Keys("x");
  EXPECT_TRUE(session.ExitsFromTheMenu()) << session.ScreenText();
  EXPECT_TRUE(fs::is_directory(session.ConfigDirectory() / "ZEPHON.CFG.bad"));
  EXPECT_TRUE(fs::is_regular_file(session.ConfigDirectory() / "ZEPHON.CFG"));
}

// A listing written over a table on a full disk: the message names the file
// and the reason, the old table is intact and no temporary file is left.
TEST(Session, AFullDiskKeepsTheOldFile) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  char pattern[] = "/tmp/zephon-full-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path disk = pattern;
  int status = 0;
  RunShell("mount -t tmpfs -o size=16k tmpfs " + Quoted(disk.string()) + " 2>&1",
           &status);
  if (status != 0) {
    fs::remove(disk);
    GTEST_SKIP() << "a 16 KB tmpfs cannot be mounted here (needs root)";
  }
  const fs::path table = disk / "table.txt";
  const std::string old(4000, 'o');
  std::ofstream(table) << old;
  RunShell("dd if=/dev/zero of=" + Quoted((disk / "filler").string()) +
           " bs=1024 >/dev/null 2>&1");
  {
    TmuxSession session(Quoted(kProgram), 80, 25);
    ASSERT_TRUE(session.WaitFor("Press any key to continue....")) << session.ScreenText();
    session.Keys("x");
    ASSERT_TRUE(session.WaitFor("Select command letter :")) << session.ScreenText();
    session.Keys("GF");
    ASSERT_TRUE(session.WaitFor("Write file: ")) << session.ScreenText();
    session.Keys(table.string());
    session.Special("Enter");
    ASSERT_TRUE(session.WaitFor("File exists, overwrite <Y/N> = "))
        << session.ScreenText();
    session.Keys("Y");
    ASSERT_TRUE(session.WaitFor("No space left on device - Press Esc"))
        << session.ScreenText();
    EXPECT_NE(session.ScreenText().find("Cannot write " + table.string() + ":"),
              std::string::npos)
        << session.ScreenText();
    session.Special("Escape");
    EXPECT_TRUE(session.ExitsFromTheMenu()) << session.ScreenText();
  }
  std::string kept;
  {
    std::ifstream in(table);
    kept.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(kept, old);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(disk))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"filler", "table.txt"}));
  RunShell("umount " + Quoted(disk.string()));
  fs::remove_all(disk);
}

TEST(Session, SettingsChangedInTheMenusAreInForceAfterARestart) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  // One shell runs the program twice, both with the session's settings folder.
  TmuxSession session("sh -c " + Quoted(Quoted(kProgram) + " && " + Quoted(kProgram)), 80,
                      25);
  ASSERT_TRUE(session.WaitFor("Press any key to continue....")) << session.ScreenText();
  session.Keys("x");
  ASSERT_TRUE(session.WaitFor("Select command letter :")) << session.ScreenText();
  session.Keys("E4");
  ASSERT_TRUE(session.WaitFor("Input new max number of iterations = "))
      << session.ScreenText();
  session.Keys("123");
  session.Special("Enter");
  ASSERT_TRUE(session.WaitFor("Max number of iterations  = 123")) << session.ScreenText();
  session.Keys("x3");
  ASSERT_TRUE(session.WaitFor("Input new number of subintervals = "))
      << session.ScreenText();
  session.Keys("20");
  session.Special("Enter");
  ASSERT_TRUE(session.WaitFor("Number of subintervals    = 20")) << session.ScreenText();
  session.Keys("x");
  ASSERT_TRUE(session.WaitFor("Input option number :")) << session.ScreenText();
  session.Special("Escape");
  ASSERT_TRUE(session.WaitFor("Recalculate system transfer functions <Y/N> : Y"))
      << session.ScreenText();
  session.Special("Enter");
  ASSERT_TRUE(session.WaitFor("Select command letter :")) << session.ScreenText();
  session.Keys("F7");
  ASSERT_TRUE(session.WaitFor("grid lines      (currently off)")) << session.ScreenText();
  session.Special("Escape");
  ASSERT_TRUE(session.WaitFor("Select command letter :")) << session.ScreenText();
  session.Keys("NY");

  // The second run starts once the first has written its settings.
  for (int i = 0; i < 300 && !fs::exists(session.ConfigDirectory() / "ZEPHON.CFG"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(session.WaitFor("┌")) << session.ScreenText();
  ASSERT_TRUE(session.WaitFor("Press any key to continue....")) << session.ScreenText();
  session.Keys("x");
  ASSERT_TRUE(session.WaitFor("Select command letter :")) << session.ScreenText();
  session.Keys("E1");
  ASSERT_TRUE(session.WaitFor("Press any key to continue....")) << session.ScreenText();
  const std::string settings = session.ScreenText();
  EXPECT_NE(settings.find("Number of subintervals    = 20"), std::string::npos)
      << settings;
  EXPECT_NE(settings.find("Max number of iterations  = 123"), std::string::npos)
      << settings;
  session.Keys("x");
  ASSERT_TRUE(session.WaitFor("Input option number :")) << session.ScreenText();
  session.Special("Escape");
  ASSERT_TRUE(session.WaitFor("Select command letter :")) << session.ScreenText();
  session.Keys("F");
  ASSERT_TRUE(session.WaitFor("Select option :")) << session.ScreenText();
  EXPECT_NE(session.ScreenText().find("frequency axis grid lines      (currently off)"),
            std::string::npos)
      << session.ScreenText();
  session.Special("Escape");
  ASSERT_TRUE(session.WaitFor("Select command letter :")) << session.ScreenText();
  session.Keys("NY");
  ASSERT_TRUE(session.WaitFor("[exit 0]")) << session.ScreenText();
}

TEST(Session, AnUnsuitableTerminalIsRefused) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    std::string command;
    int width, height;
    const char* message;
  };
  const Case cases[] = {
      {Quoted(kProgram), 70, 20, "25 rows."},
      {Quoted(kProgram), 80, 24, "25 rows."},
      {"TERM=no-such-terminal " + Quoted(kProgram), 80, 25, "is not known"},
      {"TERM=dumb " + Quoted(kProgram), 80, 25, "cannot place the cursor"},
  };
  for (const Case& c : cases) {
    TmuxSession session(c.command, c.width, c.height);
    ASSERT_TRUE(session.WaitFor("[exit 1]")) << c.command << "\n" << session.ScreenText();
    EXPECT_NE(session.ScreenText().find(c.message), std::string::npos)
        << session.ScreenText();
  }
}

TEST(Session, WithoutATerminalTheProgramRefusesToStart) {
  int status = 0;
  const std::string output = RunShell(Quoted(kProgram) + " </dev/null 2>&1", &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("must be a terminal"), std::string::npos) << output;
  RunShell(Quoted(kProgram) + " a b </dev/null >/dev/null 2>&1", &status);
  EXPECT_EQ(status, 2) << "more than one file named";
}

}  // namespace
