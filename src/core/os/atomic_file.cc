#include "core/os/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/os/fault_injection.h"

namespace zephon {
namespace {

constexpr std::string_view kMarker = ".zephon-";
constexpr std::string_view kUnique = "XXXXXX";
// Room for the marker, the host, the process and the unique part within a
// file name of 255 bytes.
constexpr size_t kLongestHost = 32;
constexpr size_t kLongestName = 180;
// As many links in a row as the system itself follows.
constexpr int kMostLinks = 40;

// A failure a test injects at this step (libfiu, with the errno value as its
// information); never in a build without fault injection, where it folds
// to false.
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

// A link's text is taken from the folder the link is in.
std::string LinkTarget(const std::string& link, const std::string& text) {
  if (text.front() == '/') return text;
  const std::string folder = FolderOf(link);
  return (folder == "/" ? "/" : folder + "/") + text;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Gives the new file the old one's owner, group and permission bits. Only a
// privileged process may give a file away, and only to a group it belongs
// to may an owner move it: where the group cannot be kept, the group's bits
// go, so that no one reads the new file who could not read the old one.
int KeepAttributes(int fd, const struct stat& old) {
  mode_t mode = old.st_mode & 07777;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) return errno;
    if (made.st_gid != old.st_gid) mode &= ~static_cast<mode_t>(S_ISGID | S_IRWXG);
  }
  if (Injected("atomic_file/mode") || ::fchmod(fd, mode) != 0) return errno;
  return 0;
}

}  // namespace

std::string ResolvedTarget(const std::string& path) {
  std::string resolved = path;
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    struct stat info {};
    if (::lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return resolved;
    std::string text(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1,
                     '\0');
    const ssize_t length = ::readlink(resolved.c_str(), text.data(), text.size());
    if (length <= 0 || static_cast<size_t>(length) >= text.size()) return "";
    text.resize(static_cast<size_t>(length));
    resolved = LinkTarget(resolved, text);
  }
  return "";
}

AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Fail(int error) {
  if (!failed_) error_ = std::strerror(error);
  failed_ = true;
  Abandon();
  return false;
}

bool AtomicFile::Open(const std::string& target, const std::string& attributesOf) {
  Abandon();
  failed_ = false;
  error_.clear();
  target_ = ResolvedTarget(target);
  if (target_.empty()) return Fail(ELOOP);
  struct stat info {};
  const bool exists = ::stat(target_.c_str(), &info) == 0;
  struct stat model {};
  const bool modelled =
      !attributesOf.empty() && ::stat(attributesOf.c_str(), &model) == 0;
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
  if (modelled || exists) {
    if (const int error = KeepAttributes(fd, modelled ? model : info); error != 0)
      return Fail(error);
  } else if (Injected("atomic_file/mode") || ::fchmod(fd, NewFileMode()) != 0) {
    return Fail(errno);
  }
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

std::string WriteFileAtomically(const std::string& target, std::string_view bytes,
                                const std::string& attributesOf) {
  AtomicFile file;
  if (file.Open(target, attributesOf) && file.Write(bytes) && file.Commit()) return "";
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
