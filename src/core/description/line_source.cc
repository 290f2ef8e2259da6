/*
 * Turns a file, a text in memory or the sample data into lines handed out one by one until End. A
 * file is read whole by Open and cut up as lines are asked for, while a text is split and prepared
 * in the constructor. Both pass through PrepareLine, so length and LongLine mean the same for
 * them; sample lines go out as SampleLine gives them.
 */
#include "core/description/line_source.h"

#include "core/description/sample_data.h"
#include "core/os/file_reading.h"

namespace zephon {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

FetchStatus PrepareLine(std::string_view raw, size_t maxLength, std::string& text) {
  // The CR goes before the length is measured, so 255 characters and a CR still fit a maximum of
  // 255.
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  text.assign(raw.substr(0, maxLength));
  for (char& c : text) {
    if (c == '\t') c = ' ';
  }
  return raw.size() > maxLength ? FetchStatus::LongLine : FetchStatus::Line;
}

std::string PrepareLine(std::string_view raw, size_t maxLength) {
  std::string line;
  PrepareLine(raw, maxLength, line);
  return line;
}

bool FileLineSource::Open(const std::string& path) {
  open_ = false;
  next_ = 0;
  if (!ReadWholeFile(path, maxBytes_, contents_, errorText_)) return false;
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
  // A final LF adds no empty line: "a\nb\n" gives two lines, then End.
  next_ = end == std::string_view::npos ? contents_.size() : next_ + end + 1;
  return PrepareLine(raw, maxLength_, text);
}

TextLineSource::TextLineSource(std::string_view text, size_t maxLength) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // The emplace_back inside the call makes the line that PrepareLine fills, which keeps lines_
    // and statuses_ equally long.
    statuses_.push_back(
        PrepareLine(text.substr(0, end), maxLength, lines_.emplace_back()));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

FetchStatus TextLineSource::Next(std::string& text) {
  if (next_ >= lines_.size()) {
    text = "!";
    return FetchStatus::End;
  }
  text = lines_[next_];
  return statuses_[next_++];
}

FetchStatus SampleLineSource::Next(std::string& text) {
  ++lineNumber_;
  const SampleFetch fetch = SampleLine(lineNumber_);
  text = fetch.text;
  return fetch.endOfData ? FetchStatus::End : FetchStatus::Line;
}

}  // namespace zephon
