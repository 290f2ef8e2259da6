#include "core/os/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zephon {
namespace {

// Reads the whole of fd into contents, at most maxBytes; 0, or the errno
// value that ends the reading.
int ReadAll(int fd, long long maxBytes, std::string& contents) {
  constexpr size_t kChunk = 64 * 1024;
  constexpr int kMostInterruptions = 100;
  int interruptions = 0;
  for (;;) {
    const size_t start = contents.size();
    contents.resize(start + kChunk);
    const ssize_t got = ::read(fd, contents.data() + start, kChunk);
    contents.resize(start + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR && ++interruptions < kMostInterruptions) continue;
      return errno;
    }
    interruptions = 0;
    if (static_cast<long long>(contents.size()) > maxBytes) return EFBIG;
  }
}

}  // namespace

bool ReadWholeFile(const std::string& path, long long maxBytes, std::string& contents,
                   std::string& reason) {
  contents.clear();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    reason = std::strerror(EISDIR);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = "Not a regular file";
    return false;
  }
  if (info.st_size > maxBytes) {
    reason = std::strerror(EFBIG);
    return false;
  }
  // Without waiting, and looked at again once open: a name that became a
  // pipe or a device after the check is refused, never waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    reason = "Not a regular file";
    return false;
  }
  const int error = ReadAll(fd, maxBytes, contents);
  ::close(fd);
  if (error != 0) {
    contents.clear();
    contents.shrink_to_fit();
    reason = std::strerror(error);
    return false;
  }
  return true;
}

}  // namespace zephon
