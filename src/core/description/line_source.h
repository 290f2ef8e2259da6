// Where the reader's lines come from: a text file on disk, the built-in
// sample data set or a block of text in memory. Every source hands out its
// lines in order as they stand in the file, prepared the same way: a UTF-8
// byte-order mark at the start of the file is passed over, a CR before the
// line end is dropped, a tab becomes a blank and the line is cut to its
// maximum length (kDataLineLength for a data file). A line that was cut is
// handed out as a LongLine, for the reader to refuse.
#ifndef ZEPHON_DESCRIPTION_LINE_SOURCE_H_
#define ZEPHON_DESCRIPTION_LINE_SOURCE_H_

#include <string>
#include <string_view>
#include <vector>

namespace zephon {

// The longest line a data file may have, in bytes: room for a long path to
// a measurement file.
inline constexpr int kDataLineLength = 255;

// LongLine: a line longer than the source's maximum, of which text holds the
// first maxLength characters.
enum class FetchStatus { Line, LongLine, End, IoError };

class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line into text. At End or IoError text is "!" (a comment line);
  // after an IoError, errorText() names the system's reason.
  virtual FetchStatus Next(std::string& text) = 0;
  virtual std::string ErrorText() const { return {}; }
};

// Drops one CR at the end, turns tabs into blanks and cuts to maxLength.
std::string PrepareLine(std::string_view raw, size_t maxLength);
// The same into text, telling whether it had to cut.
FetchStatus PrepareLine(std::string_view raw, size_t maxLength, std::string& text);

// A data file holds a few hundred lines; a file far larger than that is not
// one, and reading it to its end would keep the user waiting for nothing.
inline constexpr long long kMaxDataFileBytes = 16LL << 20;

// The lines of a regular file, read whole when it is opened.
class FileLineSource : public LineSource {
 public:
  explicit FileLineSource(size_t maxLength = kDataLineLength,
                          long long maxBytes = kMaxDataFileBytes)
      : maxLength_(maxLength), maxBytes_(maxBytes) {}

  // Reads path as ReadWholeFile does (os/file_reading.h: a regular file of
  // at most maxBytes, never waited on). On failure returns false and sets
  // errorText to the system's reason.
  bool Open(const std::string& path);
  FetchStatus Next(std::string& text) override;
  std::string ErrorText() const override { return errorText_; }
  // The bytes Open read.
  const std::string& Contents() const { return contents_; }

 private:
  size_t maxLength_;
  long long maxBytes_;
  std::string contents_;
  size_t next_ = 0;
  bool open_ = false;
  std::string errorText_;
};

// The lines of a text held in memory (split at LF).
class TextLineSource : public LineSource {
 public:
  explicit TextLineSource(std::string_view text, size_t maxLength = kDataLineLength);
  FetchStatus Next(std::string& text) override;

 private:
  std::vector<std::string> lines_;
  std::vector<FetchStatus> statuses_;  // Line or LongLine, one a line
  size_t next_ = 0;
};

// The built-in sample data set, line 1 first.
class SampleLineSource : public LineSource {
 public:
  FetchStatus Next(std::string& text) override;

 private:
  int lineNumber_ = 0;
};

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_LINE_SOURCE_H_
