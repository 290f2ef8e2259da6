/*
 * Runs atomic file writes against a real file system and checks what each leaves in the directory:
 * the target's contents and mode, and any temporary file. The tests reach failures in three ways:
 * fault points named in kAtomicFileSteps, special files such as devices, pipes and links, and a
 * child process killed part way. Each test builds its files in a fresh directory, calls
 * WriteFileAtomically or drives AtomicFile through Open, Write and Commit, then compares
 * FileContents and Entries. Fault points and the umask are process-wide, so they must be put back
 * before later steps run.
 */
#include "core/os/atomic_file.h"

#include <fiu-control.h>
#include <fiu.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tui/reports/report_test_support.h"

namespace zephon {
namespace {

namespace fs = std::filesystem;

// Each test has a directory to itself, so Entries can be compared with a complete list of names
// and a stray temporary file shows up as an extra one.
class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fiu_init(0);
    // mkdtemp writes the unique characters over the X's, so this must be a writable array, and
    // dir_ can be set only after the call.
    char pattern[] = "/tmp/zephon-atomic-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // A failed ASSERT leaves a test at once, perhaps with a fault point still enabled, and that
    // would make writes in the next test fail.
    for (const char* step : kAtomicFileSteps) fiu_disable(step);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  // Directory order is unspecified, so the names are sorted. A leading dot sorts before letters,
  // which puts a temporary file ahead of its target.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Rebuilds the host part of a temporary name: at most 32 characters, with anything but letters,
  // digits and hyphens turned into an underscore, so "my.host" gives "my_host". If it differed
  // from the tag the program uses, the stale file below would count as another machine's and stay.
  static std::string Host() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    std::string tag;
    for (const char* c = name; *c != '\0' && tag.size() < 32; ++c)
      tag += std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' ? *c : '_';
    return tag;
  }
  // A process id that no longer runs: a child that has ended and been
  // reaped.
  static pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    // Until it is reaped, an ended child keeps its process id and still looks alive to a signal
    // probe.
    waitpid(child, nullptr, 0);
    return child;
  }

  fs::path dir_;
};

TEST_F(AtomicFileTest, TheOldFileStaysUntilCommitAndKeepsItsPermissions) {
  const std::string target = File("table.txt");
  WriteFile(target, "old\n");
  chmod(target.c_str(), 0640);
  AtomicFile file;
  ASSERT_TRUE(file.Open(target));
  ASSERT_TRUE(file.Write("new\n"));
  EXPECT_EQ(FileContents(target), "old\n");
  // The untouched target and the working file beside it.
  ASSERT_EQ(Entries().size(), 2u);
  EXPECT_TRUE(IsTemporaryFileName(fs::path(file.WorkingName()).filename().string()));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(FileContents(target), "new\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"table.txt"});
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  // The mask drops the file type bits from st_mode. 0640 has to be carried over from the old file,
  // since the working file is a new one.
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // A new file gets 0666 less the umask; without Commit nothing appears.
  const mode_t mask = umask(027);
  EXPECT_EQ(WriteFileAtomically(File("new.txt"), "x"), "");
  umask(mask);
  ASSERT_EQ(stat(File("new.txt").c_str(), &info), 0);
  // 0666 with the bits of 027 cleared is 0640.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  {
    AtomicFile abandoned;
    ASSERT_TRUE(abandoned.Open(File("never.txt")));
    ASSERT_TRUE(abandoned.Write("lost"));
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"new.txt", "table.txt"}));
}

TEST_F(AtomicFileTest, AFailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const std::string target = File("ZEPHON.CFG");
  // The count includes the descriptor the iterator itself holds on /proc/self/fd. Both counts
  // include it, so it cancels out in the comparison.
  const auto openFiles = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"),
                         fs::directory_iterator());
  };
  const auto openBefore = openFiles();
  for (const char* step : kAtomicFileSteps) {
    WriteFile(target, "old\r\n");
    // The third argument hands the fault point its errno as a pointer-sized value, and the message
    // expected below is the text for ENOSPC.
    ASSERT_EQ(fiu_enable(step, 1, reinterpret_cast<void*>(intptr_t{ENOSPC}), 0), 0);
    EXPECT_EQ(WriteFileAtomically(target, std::string(10000, 'n')),
              "No space left on device")
        << step;
    // Disabled before the next pass, so that one step fails at a time and the failure seen belongs
    // to the step named.
    fiu_disable(step);
    EXPECT_EQ(FileContents(target), "old\r\n") << step;
    EXPECT_EQ(Entries(), std::vector<std::string>{"ZEPHON.CFG"}) << step;
  }
  EXPECT_EQ(openFiles(), openBefore) << "every failure closes what it opened";
  // A folder that is not there, and a directory as the target.
  EXPECT_EQ(WriteFileAtomically(File("missing/a.txt"), "x"), "No such file or directory");
  EXPECT_EQ(WriteFileAtomically(dir_.string(), "x"), "Is a directory");
}

TEST_F(AtomicFileTest, ADeviceIsWrittenInPlaceAndALinkedFileIsReplaced) {
  EXPECT_EQ(WriteFileAtomically("/dev/null", "x"), "");
  // Each write to /dev/full fails with ENOSPC, which shows that an error from an in-place write is
  // reported too.
  EXPECT_EQ(WriteFileAtomically("/dev/full", "x"), "No space left on device");
  ASSERT_EQ(mkfifo(File("pipe").c_str(), 0600), 0);
  // This is the text for ENXIO, which a non-blocking open for writing gives on a pipe without a
  // reader. A blocking open would wait here for ever.
  EXPECT_EQ(WriteFileAtomically(File("pipe"), "x"), "No such device or address")
      << "a pipe nobody reads must not hold the program";

  WriteFile(File("settings"), "old");
  fs::create_symlink(File("settings"), File("link"));
  EXPECT_EQ(WriteFileAtomically(File("link"), "new"), "");
  EXPECT_TRUE(fs::is_symlink(File("link")));
  EXPECT_EQ(FileContents(File("settings")), "new");

  // A chain of relative links, its end not there yet, is followed to its
  // end; a loop is refused rather than replaced by a file.
  fs::create_directory(File("sub"));
  fs::create_symlink("sub/hop", File("chain"));
  // A relative link is resolved from the directory that holds it: chain leads to sub/hop, and
  // ../made seen from sub is made in the test directory.
  fs::create_symlink("../made", File("sub/hop"));
  EXPECT_EQ(WriteFileAtomically(File("chain"), "made"), "");
  EXPECT_EQ(FileContents(File("made")), "made");
  EXPECT_TRUE(fs::is_symlink(File("chain")));
  EXPECT_TRUE(fs::is_symlink(File("sub/hop")));
  fs::create_symlink("loop", File("loop"));
  EXPECT_EQ(WriteFileAtomically(File("loop"), "x"), "Too many levels of symbolic links");
  EXPECT_TRUE(fs::is_symlink(File("loop")));
}

TEST_F(AtomicFileTest, AFileThatMayNotBeWrittenIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  WriteFile(File("kept"), "old");
  // The directory stays writable, so a rename over the file would succeed. The refusal must come
  // from checking the file's own permission.
  chmod(File("kept").c_str(), 0444);
  EXPECT_EQ(WriteFileAtomically(File("kept"), "new"), "Permission denied");
  EXPECT_EQ(FileContents(File("kept")), "old");
}

TEST_F(AtomicFileTest, TemporaryNamesHaveOneForm) {
  struct Case {
    const char* name;
    bool temporary;
  };
  // The form is a dot, the target's name, ".zephon-", host, process id and six characters. A host
  // may contain hyphens, as my-host does, so the process id is what stands between the last two.
  const Case cases[] = {
      {".ZEPHON.CFG.zephon-box-4242-aB3xYz", true},
      {".table.txt.zephon-my-host-1-000000", true},
      {"ZEPHON.CFG.zephon-box-4242-aB3xYz", false},  // no leading dot
      {".ZEPHON.CFG.zephon-box-4242-aB3xY", false},  // five unique characters
      {".ZEPHON.CFG.zephon-box-42a2-aB3xYz", false},
      {".ZEPHON.CFG.zephon--4242-aB3xYz", false},  // no host
      {"ZEPHON.CFG.aB3xYz", false},                // the form before
      {"CIRC.DAT.XXXXXX", false},
      {".zephon-box-4242-aB3xYz", false},  // no name
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsTemporaryFileName(c.name), c.temporary) << c.name;
}

TEST_F(AtomicFileTest, OnlyTheProgramsOwnStaleTemporaryFilesAreRemoved) {
  const std::string host = Host();
  const std::string stale =
      ".a.dat.zephon-" + host + "-" + std::to_string(EndedProcess()) + "-Ab12Cd";
  // The parent process is certainly still running, so its file may be in use.
  const std::string running =
      ".b.dat.zephon-" + host + "-" + std::to_string(getppid()) + "-Ab12Cd";
  const std::string ours =
      ".c.dat.zephon-" + host + "-" + std::to_string(getpid()) + "-Ab12Cd";
  // The added x makes this another host. Its process id says nothing about processes here, so the
  // file must stay although that id has ended on this machine.
  const std::string elsewhere =
      ".d.dat.zephon-" + host + "x-" + std::to_string(EndedProcess()) + "-Ab12Cd";
  const std::string users[] = {"e.dat.Ab12Cd", "ZEPHON.CFG.bad", "notes.zephon-tmp"};
  for (const std::string& name : {stale, running, ours, elsewhere})
    WriteFile(File(name), "x");
  for (const std::string& name : users) WriteFile(File(name), "x");
  fs::create_directory(
      File(".f.dat.zephon-" + host + "-" + std::to_string(EndedProcess()) + "-Ab12Cd"));
  // Writing any file into the folder removes the stale one only.
  EXPECT_EQ(WriteFileAtomically(File("new.dat"), "x"), "");
  const std::vector<std::string> left = Entries();
  EXPECT_EQ(std::count(left.begin(), left.end(), stale), 0);
  // Three temporary files, three user files, the directory with a stale name, and new.dat.
  EXPECT_EQ(left.size(), 8u);
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir_.string()), 0);
}

// A kill between the write and the rename: the old file is intact, and the
// temporary file the killed process left is removed by the next write.
TEST_F(AtomicFileTest, AKillBeforeTheRenameKeepsTheOldFile) {
  const std::string target = File("CIRC.DAT");
  WriteFile(target, "old\n");
  const pid_t child = fork();
  if (child == 0) {
    // The fault is enabled in the child's copy of the process, so the parent's later write is
    // unaffected. SIGKILL cannot be caught, so no destructor gets to remove the temporary file.
    fiu_enable_external("atomic_file/rename", 1, nullptr, 0,
                        [](const char*, int*, void**, unsigned int*) -> int {
                          raise(SIGKILL);
                          return 0;
                        });
    WriteFileAtomically(target, "new\n");
    // Reached only if the kill did not happen; the exit is then a normal one and the WIFSIGNALED
    // check fails.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(FileContents(target), "old\n");
  std::vector<std::string> left = Entries();
  ASSERT_EQ(left.size(), 2u);
  // The dot sorts before the C of CIRC.DAT, so the temporary name comes first.
  const std::string& temporary = left[0];
  EXPECT_TRUE(IsTemporaryFileName(temporary)) << temporary;
  EXPECT_NE(temporary.find("-" + std::to_string(child) + "-"), std::string::npos);
  EXPECT_EQ(FileContents(File(temporary)), "new\n") << "killed after the write";

  // waitpid above has reaped the child, so the process id in the leftover name counts as ended and
  // this write may remove the file.
  EXPECT_EQ(WriteFileAtomically(target, "newer\n"), "");
  EXPECT_EQ(FileContents(target), "newer\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"CIRC.DAT"});
}

}  // namespace
}  // namespace zephon
