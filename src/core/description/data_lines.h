// The reader's view of the data file line by line: fetching and cleaning a
// line, splitting it into its values and option letter, and reporting errors.
// Everything works on one ReaderState, which lives for one reading.
#ifndef ZEPHON_DESCRIPTION_DATA_LINES_H_
#define ZEPHON_DESCRIPTION_DATA_LINES_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/description/line_source.h"
#include "core/description/reading_report.h"
#include "core/description/system_description.h"

namespace zephon {

// Eight for the submodules of the format, ten for IPR.
inline constexpr int kMaxLineValues = 10;

struct ReaderState {
  ReaderState(LineSource& s, ReadingReport& r, SystemDescription& d)
      : source(s), report(r), description(d) {}

  LineSource& source;
  ReadingReport& report;
  SystemDescription& description;

  int lineNumber = 0;     // the last line fetched; 0 before the first
  std::string line;       // the current line after cleaning
  std::string typedLine;  // the current line as the file has it
  bool endOfData = false;
  bool skipLine = false;     // empty or comment line
  bool lineError = false;    // an error was reported or a conversion failed
  bool stopReading = false;  // a full table or a read failure ends the reading
  int errorCount = 0;
  std::array<float, kMaxLineValues + 1> values{};  // 1-based
  char letter = ' ';
  ModuleKind module = ModuleKind::NoModule;
  int16_t currentDriver = 0;

  // Inline experimental points: the set (1 or 2) that the following lines of
  // numbers go to, or 0 when none is open; ignoreExperimental swallows the
  // points of a set that could not be kept.
  int experimentalSet = 0;
  bool ignoreExperimental = false;
  int experimentalHeadingLine = 0;
  // The set (1 or 2) whose heading was the last line read, which a SEN line
  // on the next line levels; 0 otherwise.
  int experimentalSenSet = 0;
};

// The cleaning of one line: upper case, '+' removed, "- 5" joined to "-5",
// commas as blanks, a comment from "!" or a lone C word cut off, and words
// separated by single blanks. skipLine tells an empty or comment line.
struct CleanedLine {
  std::string text;
  bool skipLine = false;
};
CleanedLine CleanLine(std::string_view line);

// A complete decimal number (optional sign, digits with an optional point,
// optional exponent) that fits a single-precision real. Anything else fails.
bool ParseReal(std::string_view token, float& value);

// Fetches and cleans the next line. Sets endOfData, skipLine and lineError;
// a read failure is reported as an error of the file and stops the reading,
// a line longer than kDataLineLength as an error of that line.
void NextLine(ReaderState& state);
// Fetches the next line as it stands (a driver description, a title line),
// counted like any other, a long one reported and kept cut; returns false at
// the end of the data.
bool RawLine(ReaderState& state, std::string& text);

// A line taken as typed (a driver description, a title line) as it is kept:
// cut to at most maxBytes bytes without leaving part of a UTF-8 character at
// the end, with control characters shown as '?' so that they cannot move a
// cursor or reach a printer.
std::string KeptText(std::string_view typed, size_t maxBytes);

// Converts numberCount values (0 to kMaxLineValues) and letterCount option words (0 or 1)
// of the current line into values and letter. With checkCount the number of
// tokens must match and a failed conversion is reported. Returns false and
// sets lineError when the line does not split.
bool SplitLine(ReaderState& state, int numberCount, int letterCount, bool checkCount);

// Rounds a value to the nearest integer (a half to the even neighbour). A
// value outside -32768 to 32767 is reported as a conversion error.
bool ToInteger(ReaderState& state, float value, int16_t& result);

// Reports an error of the current line (message cut to 80 characters).
void ReportError(ReaderState& state, const std::string& message);
// A notice about the current line (cut to 80 characters); no error.
void ReportNotice(ReaderState& state, const std::string& message);
// A table is full: the message with its limit is reported as an error of the
// file and the reading stops.
void ReportLimit(ReaderState& state, const std::string& message, int limit);

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_DATA_LINES_H_
