// The reading screen and the validity-check screen: the console side of the
// data-file reader's report. Both use the current window (the content
// window of the start-up sequence, columns 3 to 79, rows 7 to 23); rows
// below are relative to it.
//
// Reading: row 2 names the file, row 4 counts "  Line " n, rows 6 to 13
// show the first eight " ERROR ** " and " NOTE  ** " lines in the order they
// came, row 15 the error summary. A reading without errors but with notices
// asks for a key on row 15 before the check clears the screen.
// Validity check: the heading on row 1, the first eleven findings from row 3,
// then the total.
#ifndef ZEPHON_UI_READING_SCREEN_H_
#define ZEPHON_UI_READING_SCREEN_H_

#include <string>

#include "core/description/reading_report.h"
#include "tui/platform/console.h"

namespace zephon {

class ConsoleReadingReport : public ReadingReport {
 public:
  explicit ConsoleReadingReport(Console& console) : console_(console) {}

  void BeginReading(const std::string& sourceName) override;
  void LineNumber(int lineNumber) override;
  void Error(int errorCount, const std::string& message, int lineNumber) override;
  void Notice(const std::string& message, int lineNumber) override;
  void NoModuleHelp() override;
  void EndReading(int errorCount) override;

  void BeginCheck() override;
  void Invalid(int number, const std::string& message) override;
  void EndCheck(int invalidCount) override;

 private:
  // Writes one row of the list, or nothing once the list is full.
  void ListLine(const std::string& prefix, const std::string& message, int lineNumber);

  Console& console_;
  int listed_ = 0;   // rows of the list used by this reading
  int notices_ = 0;  // notices of this reading
};

// Text from a file or the command line with its control characters shown as
// '?', so that it cannot move the cursor.
std::string Printable(const std::string& text);

// A name fitted into width columns: longer ones keep their end after "...".
std::string FitName(const std::string& name, size_t width);

}  // namespace zephon

#endif  // ZEPHON_UI_READING_SCREEN_H_
