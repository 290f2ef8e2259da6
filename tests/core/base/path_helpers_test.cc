/*
 * Checks the path helpers against the real environment of the process: its current directory,
 * HOME, the user's password entry and files in the temporary directory. Expected paths are
 * therefore partly built at run time from what the machine reports. The tests of directory forms
 * and of text in place need nothing from outside. The home tests show that a tilde is expanded
 * only when it stands alone or directly before a slash at the start of the path.
 */
#include "core/base/path_helpers.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/home_variable.h"

namespace zephon {
namespace {

TEST(PathHelpers, DirectoryFormsKeepCaseAndBlanks) {
  struct Case {
    const char* path;
    const char* withSlash;
    const char* forChange;
  };
  // The two forms differ in the closing slash, except for the root, which keeps its only one. An
  // empty path becomes the root in the first form and stays empty in the second.
  const Case cases[] = {
      {"/home/Ann/My Data", "/home/Ann/My Data/", "/home/Ann/My Data"},
      {"/home/Ann/My Data/", "/home/Ann/My Data/", "/home/Ann/My Data"},
      {"/", "/", "/"},
      {"", "/", ""},
      {"rel/dir", "rel/dir/", "rel/dir"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectoryWithSlash(c.path), c.withSlash) << c.path;
    EXPECT_EQ(DirectoryForChange(c.path), c.forChange) << c.path;
  }
}

TEST(PathHelpers, TrimLeftAndUpperCaseInPlace) {
  std::string text = "   a b ";
  TrimLeft(text);
  EXPECT_EQ(text, "a b ");
  std::string blanks = "   ";
  TrimLeft(blanks);
  EXPECT_EQ(blanks, "");
  std::string mixed = "demo.dat/x1";
  UpperCase(mixed);
  EXPECT_EQ(mixed, "DEMO.DAT/X1");
}

TEST(PathHelpers, CompleteFilePathUnderPosixRules) {
  const std::string cwd = CurrentDirectory();
  ASSERT_FALSE(cwd.empty());
  ASSERT_EQ(cwd.back(), '/');
  const char* home = std::getenv("HOME");
  // The table below builds a string from this pointer, which must not be null, so the test stops
  // here without HOME.
  ASSERT_NE(home, nullptr);
  const std::string homeSlash = DirectoryWithSlash(home);
  struct Case {
    std::string name;
    std::string full;
  };
  // An empty name stays empty and does not become the current directory. "~other/x" is taken as a
  // plain relative name, not as another user's home.
  const Case cases[] = {
      {"", ""},
      {"/abs/Report.TXT", "/abs/Report.TXT"},
      {"Report.txt", cwd + "Report.txt"},
      {"sub dir/a.txt", cwd + "sub dir/a.txt"},
      {"~/out.txt", homeSlash + "out.txt"},
      {"~", home},
      {"~other/x", cwd + "~other/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(CompleteFilePath(c.name), c.full) << c.name;
}

// The home folder of the real user's password entry, "" when there is none.
std::string PasswordEntryHome() {
  // The entry lies in storage that a later getpwuid call may overwrite, so the folder is returned
  // as a string of its own.
  const passwd* found = getpwuid(getuid());
  return found != nullptr && found->pw_dir != nullptr ? found->pw_dir : "";
}

TEST(PathHelpers, ExpandHomeWritesOutOnlyTheHomeFolder) {
  // Without HOME, or with it empty, the password entry names the folder; a
  // machine without one keeps every path as written.
  const std::string entry = PasswordEntryHome();
  const std::string entryTilde = entry.empty() ? "~" : entry;
  const std::string entryFile =
      entry.empty() ? "~/a b.frd" : DirectoryWithSlash(entry) + "a b.frd";
  struct Case {
    const char* home;  // nullptr: HOME not set
    std::string path;
    std::string expanded;
  };
  const Case cases[] = {
      {"/home/ann", "~", "/home/ann"},
      {"/home/ann", "~/", "/home/ann/"},
      {"/home/ann", "~/a b.frd", "/home/ann/a b.frd"},
      {"/home/ann", "~/sub/x.dat", "/home/ann/sub/x.dat"},
      {"/home/ann/", "~/x.dat", "/home/ann/x.dat"},
      {"/", "~/x.dat", "/x.dat"},
      {"/home/ann", "~ann/x.dat", "~ann/x.dat"},
      {"/home/ann", "~x", "~x"},
      {"/home/ann", "a/~/b", "a/~/b"},
      {"/home/ann", " ~/x", " ~/x"},
      {"/home/ann", "/abs/~/x", "/abs/~/x"},
      {"/home/ann", "", ""},
      {nullptr, "~", entryTilde},
      {nullptr, "~/a b.frd", entryFile},
      {nullptr, "~ann/x.dat", "~ann/x.dat"},
      {"", "~", entryTilde},
      {"", "~/a b.frd", entryFile},
  };
  for (const Case& c : cases) {
    HomeVariable home(c.home);
    EXPECT_EQ(ExpandHome(c.path), c.expanded)
        << "HOME=" << (c.home ? c.home : "(unset)") << " path " << c.path;
    // An empty HOME counts as not set, so both fall back to the password entry.
    EXPECT_EQ(HomeFolder(), c.home != nullptr && *c.home != '\0' ? c.home : entry);
  }
}

TEST(PathHelpers, FileExistsOnlyForReadableFiles) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / "exists test";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "Data File.DAT").string();
  std::ofstream(file) << "x";
  EXPECT_TRUE(FileExists(file));
  // Needs a file system that tells upper from lower case, as the file made above differs only in
  // that.
  EXPECT_FALSE(FileExists((dir / "data file.dat").string())) << "case counts";
  EXPECT_FALSE(FileExists(dir.string())) << "a directory is no file";
  EXPECT_FALSE(FileExists(""));
  std::filesystem::remove_all(dir);
}

TEST(PathHelpers, ProgramDirectoryIsThatOfTheRunningProgram) {
  // The name passed in must be that of the test program, since the last check looks for a file
  // called test_base in the directory found.
  const std::string directory = LocateProgramDirectory("test_base");
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ(directory.back(), '/');
  EXPECT_TRUE(FileExists(directory + "test_base"));
}

}  // namespace
}  // namespace zephon
