/*
 * Hands out text line by line from a file, from a string or from built-in sample data, through a
 * Next that returns a status with the text. File and string lines both go through PrepareLine, so
 * line ends, tabs and overlong lines come out alike. A file source yields End until Open has
 * succeeded.
 */
#include "description/line_source.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "description/sample_data.h"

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

FileLineSource::~FileLineSource() {
  if (file_ != nullptr) std::fclose(file_);
}

bool FileLineSource::Open(const std::string& path) {
  struct stat info {};
  // Checked before opening, because fopen on a pipe can wait for a writer. A file of exactly
  // maxBytes_ is still accepted.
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
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) {
    errorText_ = std::strerror(errno);
    return false;
  }
  // A byte-order mark that some editors put first is no part of line 1.
  char mark[3] = {};
  // The rewind also clears the end-of-file mark that a file shorter than three bytes leaves
  // behind.
  if (std::fread(mark, 1, 3, file_) != 3 || std::string_view(mark, 3) != kByteOrderMark) {
    std::rewind(file_);
  }
  return true;
}

FetchStatus FileLineSource::Next(std::string& text) {
  // The text left for the caller when no line is delivered.
  text = "!";
  if (file_ == nullptr) return FetchStatus::End;
  // One character beyond the limit is kept so that a CR right after a full
  // line is still taken as part of the line end.
  std::string kept;
  bool any = false;
  int c;
  while ((c = std::getc(file_)) != EOF) {
    any = true;
    if (c == '\n') break;
    // Characters beyond this are read but dropped, so an overlong line still counts as one line.
    if (kept.size() <= maxLength_) kept.push_back(static_cast<char>(c));
  }
  if (c == EOF && std::ferror(file_)) {
    errorText_ = std::strerror(errno != 0 ? errno : EIO);
    return FetchStatus::IoError;
  }
  // Tells an empty line from the end of the file. A last line without a newline is still
  // delivered.
  if (!any) return FetchStatus::End;
  text = PrepareLine(kept, maxLength_);
  return FetchStatus::Line;
}

TextLineSource::TextLineSource(std::string_view text, size_t maxLength) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines_.push_back(PrepareLine(text.substr(0, end), maxLength));
    // Both "a\nb" and "a\nb\n" give two lines.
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
  // Advanced first, so the first line asked for is number 1.
  ++lineNumber_;
  const SampleFetch fetch = SampleLine(lineNumber_);
  text = fetch.text;
  return fetch.endOfData ? FetchStatus::End : FetchStatus::Line;
}

}  // namespace zephon
