#include "core/description/line_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/description/sample_data.h"

namespace zephon {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string PrepareLine(std::string_view raw, size_t maxLength) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  std::string line(raw.substr(0, maxLength));
  for (char& c : line) {
    if (c == '\t') c = ' ';
  }
  return line;
}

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

bool FileLineSource::Open(const std::string& path) {
  open_ = false;
  contents_.clear();
  next_ = 0;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    errorText_ = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    errorText_ = std::strerror(EISDIR);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    errorText_ = "Not a regular file";
    return false;
  }
  if (info.st_size > maxBytes_) {
    errorText_ = std::strerror(EFBIG);
    return false;
  }
  // Without waiting: a file that has nothing to give yet fails the read
  // instead of holding the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    errorText_ = std::strerror(errno);
    return false;
  }
  const int error = ReadAll(fd, maxBytes_, contents_);
  ::close(fd);
  if (error != 0) {
    contents_.clear();
    errorText_ = std::strerror(error);
    return false;
  }
  // A byte-order mark that some editors put first is no part of line 1.
  if (std::string_view(contents_).starts_with(kByteOrderMark))
    next_ = kByteOrderMark.size();
  open_ = true;
  return true;
}

FetchStatus FileLineSource::Next(std::string& text) {
  text = "!";
  if (!open_ || next_ >= contents_.size()) return FetchStatus::End;
  const std::string_view rest = std::string_view(contents_).substr(next_);
  const size_t end = rest.find('\n');
  const std::string_view raw = rest.substr(0, end);
  next_ = end == std::string_view::npos ? contents_.size() : next_ + end + 1;
  text = PrepareLine(raw, maxLength_);
  return FetchStatus::Line;
}

TextLineSource::TextLineSource(std::string_view text, size_t maxLength) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines_.push_back(PrepareLine(text.substr(0, end), maxLength));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

FetchStatus TextLineSource::Next(std::string& text) {
  if (next_ >= lines_.size()) {
    text = "!";
    return FetchStatus::End;
  }
  text = lines_[next_++];
  return FetchStatus::Line;
}

FetchStatus SampleLineSource::Next(std::string& text) {
  ++lineNumber_;
  const SampleFetch fetch = SampleLine(lineNumber_);
  text = fetch.text;
  return fetch.endOfData ? FetchStatus::End : FetchStatus::Line;
}

}  // namespace zephon
