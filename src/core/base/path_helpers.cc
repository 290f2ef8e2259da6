/*
 * Edits path text and asks the system for the folders that paths start from: home, working
 * directory and the program's own. CompleteFilePath ties these together, sending a "~" path
 * through ExpandHome and HomeFolder and a relative one through CurrentDirectory. The lookups
 * report failure as an empty string, so callers test for that before adding a name. No result is
 * cached; the environment and system are asked at each call.
 */
#include "core/base/path_helpers.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace zephon {

void TrimLeft(std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  text.erase(0, first == std::string::npos ? text.size() : first);
}

void UpperCase(std::string& text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 can be where char is signed.
  for (char& ch : text)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string DirectoryWithSlash(const std::string& path) {
  if (!path.empty() && path.back() == '/') return path;
  return path + '/';
}

std::string DirectoryForChange(const std::string& path) {
  // The size test spares the root "/". One slash at most is removed, so "a//" becomes "a/".
  if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}

namespace {

// A lone "~" or "~/rest": the paths that start at the home folder ("~user"
// names another user's and is left alone).
bool StartsAtHome(const std::string& path) {
  return path == "~" || path.starts_with("~/");
}

}  // namespace

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A zero return with found still null means the user has no entry, so both are tested. pw_dir
  // points into buffer, and the returned string copies it before buffer is freed.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return "";
}

std::string ExpandHome(const std::string& path) {
  if (!StartsAtHome(path)) return path;
  const std::string home = HomeFolder();
  if (home.empty()) return path;
  // substr(2) drops "~/", and DirectoryWithSlash supplies exactly one separator whether or not
  // home ends in one: "~/a" under "/home/u" is "/home/u/a".
  return path == "~" ? home : DirectoryWithSlash(home) + path.substr(2);
}

std::string CompleteFilePath(const std::string& name) {
  if (name.empty() || name.front() == '/') return name;
  if (StartsAtHome(name)) {
    // Without a home folder there is nothing sensible to put it after.
    const std::string expanded = ExpandHome(name);
    // ExpandHome hands the name back unchanged when there is no home folder, so equality here
    // means failure.
    return expanded == name ? "" : expanded;
  }
  const std::string current = CurrentDirectory();
  if (current.empty()) return "";
  return current + name;
}

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // Opening a directory for reading succeeds, so only the fstat mode tells it from a file.
  const bool isFile = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  close(fd);
  return isFile;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return "";
  return DirectoryWithSlash(buffer.data());
}

namespace {

std::string CutToLastSlash(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

std::string LocateProgramDirectory(const std::string& fileName) {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), PATH_MAX);
  // readlink writes no terminating zero; the string is built from the returned length. Zero or -1
  // falls through to the PATH search.
  if (length > 0)
    return CutToLastSlash(std::string(buffer.data(), static_cast<size_t>(length)));
  const char* searchPath = std::getenv("PATH");
  if (searchPath == nullptr || fileName.empty()) return "";
  const std::string directories = searchPath;
  size_t start = 0;
  // The <= lets an empty last entry be seen: in "/bin:" start reaches 5, the text's size, and that
  // entry counts as the current directory, as between two colons. After the last entry start is
  // size + 1 and the loop ends.
  while (start <= directories.size()) {
    size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    const std::string directory = directories.substr(start, end - start);
    const std::string candidate =
        DirectoryWithSlash(directory.empty() ? "." : directory) + fileName;
    if (access(candidate.c_str(), X_OK) == 0) return CutToLastSlash(candidate);
    start = end + 1;
  }
  return "";
}

}  // namespace zephon
