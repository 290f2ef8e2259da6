#include "core/os/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <fiu.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zephon {
namespace {

constexpr std::string_view kMarker = ".zephon-";
constexpr std::string_view kUnique = "XXXXXX";
// Room for the marker, the host, the process and the unique part within a
// file name of 255 bytes.
constexpr size_t kLongestHost = 32;
constexpr size_t kLongestName = 180;

// A failure a test injects at this step (libfiu, with the errno value as its
// information); never in a build without fault injection.
bool Injected([[maybe_unused]] const char* step) {
  if (fiu_fail(step) == 0) return false;
  void* information = fiu_failinfo();
  const intptr_t error = reinterpret_cast<intptr_t>(information);
  errno = error != 0 ? static_cast<int>(error) : EIO;
  return true;
}

// This machine's name as it can stand in a file name and be read back: only
// letters, digits and hyphens.
std::string HostTag() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "host";
  std::string tag;
  for (const char* c = name; *c != '\0' && tag.size() < kLongestHost; ++c) {
    const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                       (*c >= '0' && *c <= '9') || *c == '-';
    tag += plain ? *c : '_';
  }
  return tag;
}

bool IsUniqueCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

struct TemporaryName {
  std::string host;
  long pid = 0;
};

// Reads ".NAME.zephon-HOST-PID-XXXXXX" back; false for any other name.
bool ParseTemporaryName(std::string_view name, TemporaryName& parsed) {
  if (name.size() < 1 + kMarker.size() + 1 + 1 + 1 + 1 + kUnique.size() ||
      name.front() != '.') {
    return false;
  }
  for (char c : name.substr(name.size() - kUnique.size())) {
    if (!IsUniqueCharacter(c)) return false;
  }
  std::string_view rest = name.substr(0, name.size() - kUnique.size());
  if (rest.back() != '-') return false;
  rest.remove_suffix(1);
  const size_t pidStart = rest.rfind('-');
  if (pidStart == std::string_view::npos || pidStart + 1 == rest.size()) return false;
  long pid = 0;
  for (char c : rest.substr(pidStart + 1)) {
    if (c < '0' || c > '9' || pid > 99999999) return false;
    pid = pid * 10 + (c - '0');
  }
  rest = rest.substr(0, pidStart);
  const size_t marker = rest.rfind(kMarker);
  if (marker == std::string_view::npos || marker == 0) return false;
  parsed.host = std::string(rest.substr(marker + kMarker.size()));
  parsed.pid = pid;
  return !parsed.host.empty() && pid > 0;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a symbolic link names: it is replaced and the link stays.
std::string Resolved(const std::string& target) {
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
  char* resolved = ::realpath(target.c_str(), nullptr);
  if (resolved == nullptr) return target;
  std::string path = resolved;
  std::free(resolved);
  return path;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Fail(int error) {
  if (!failed_) error_ = std::strerror(error);
  failed_ = true;
  Abandon();
  return false;
}

bool AtomicFile::Open(const std::string& target) {
  Abandon();
  failed_ = false;
  error_.clear();
  target_ = Resolved(target);
  struct stat info {};
  const bool exists = ::stat(target_.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) return Fail(EISDIR);
    // Opened without waiting, a named pipe nobody reads fails at once.
    const int fd =
        ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Fail(errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    inPlace_ = true;
    working_ = target_;
    return true;
  }
  if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    return Fail(errno);
  }
  const std::string folder = FolderOf(target_);
  RemoveStaleTemporaryFiles(folder);
  std::string name = "." + BaseName(target_).substr(0, kLongestName) +
                     std::string(kMarker) + HostTag() + "-" + std::to_string(::getpid()) +
                     "-" + std::string(kUnique);
  std::string pattern = (folder == "/" ? "/" : folder + "/") + name;
  if (Injected("atomic_file/create")) return Fail(errno);
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  fd_ = fd;
  inPlace_ = false;
  working_ = pattern;
  const mode_t mode = exists ? (info.st_mode & 07777) : NewFileMode();
  if (Injected("atomic_file/mode") || ::fchmod(fd, mode) != 0) return Fail(errno);
  return true;
}

bool AtomicFile::Write(std::string_view bytes) {
  if (failed_ || fd_ < 0) return false;
  while (!bytes.empty()) {
    if (Injected("atomic_file/write")) return Fail(errno);
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool AtomicFile::Commit() {
  if (failed_ || fd_ < 0) return false;
  if (!inPlace_ && (Injected("atomic_file/sync") || ::fsync(fd_) != 0)) {
    return Fail(errno);
  }
  const int fd = fd_;
  fd_ = -1;
  int closeError = ::close(fd) == 0 || errno == EINTR ? 0 : errno;
  if (Injected("atomic_file/close")) closeError = errno;
  if (closeError != 0) return Fail(closeError);
  if (inPlace_) {
    working_.clear();
    return true;
  }
  if (Injected("atomic_file/rename") ||
      ::rename(working_.c_str(), target_.c_str()) != 0) {
    return Fail(errno);
  }
  working_.clear();
  // The rename itself lasts only once the folder is on the disk as well.
  const int folder =
      ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

void AtomicFile::Abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!working_.empty() && !inPlace_) ::unlink(working_.c_str());
  working_.clear();
}

std::string WriteFileAtomically(const std::string& target, std::string_view bytes) {
  AtomicFile file;
  if (file.Open(target) && file.Write(bytes) && file.Commit()) return "";
  return file.Error();
}

bool IsTemporaryFileName(std::string_view name) {
  TemporaryName parsed;
  return ParseTemporaryName(name, parsed);
}

int RemoveStaleTemporaryFiles(const std::string& folder) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return 0;
  const std::string host = HostTag();
  const long self = static_cast<long>(::getpid());
  const std::string prefix = folder == "/" ? "/" : folder + "/";
  int removed = 0;
  while (const dirent* entry = ::readdir(directory)) {
    TemporaryName parsed;
    if (!ParseTemporaryName(entry->d_name, parsed)) continue;
    // Another machine's process cannot be asked about, and a process that
    // still runs (or that we may not signal) may still be writing.
    if (parsed.host != host || parsed.pid == self) continue;
    if (::kill(static_cast<pid_t>(parsed.pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = prefix + entry->d_name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid()) {
      continue;
    }
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(directory);
  return removed;
}

}  // namespace zephon
