/*
 * Fills a mkstemp file beside the target, sets its mode, then swaps it in with rename, so a
 * failure at any earlier step leaves path alone.
 */
#include "cli/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zephon {

std::string WriteFileAtomically(const std::string& path, std::string_view text) {
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return std::strerror(errno);
  struct stat existing {};
  // mkstemp makes the file with mode 0600, so the mode has to be set here.
  if (stat(path.c_str(), &existing) == 0) {
    fchmod(fd, existing.st_mode & 07777);
  } else {
    // The umask can only be read by setting it, hence the second call that puts it back; a mask of
    // 027 gives 0640.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0644 & ~mask);
  }
  size_t written = 0;
  while (written < text.size()) {
    // One write may take only part of the text, so the next one starts at written.
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const int writeError = errno;
  const bool complete = written == text.size() && fsync(fd) == 0;
  if (close(fd) != 0 || !complete) {
    unlink(name.data());
    return std::strerror(writeError != 0 ? writeError : EIO);
  }
  if (rename(name.data(), path.c_str()) != 0) {
    const int renameError = errno;
    unlink(name.data());
    return std::strerror(renameError);
  }
  return "";
}

}  // namespace zephon
