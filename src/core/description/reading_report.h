// How the reader and the validity check tell the user what they do. The
// description layer draws nothing itself: the UI implements this interface
// (the reading and validity-check screens), and the base class, whose every
// call does nothing, is the null report for tests and the fuzz target.
#ifndef ZEPHON_DESCRIPTION_READING_REPORT_H_
#define ZEPHON_DESCRIPTION_READING_REPORT_H_

#include <string>

namespace zephon {

// Errors of a reading beyond this number are counted but not shown.
inline constexpr int kMaxShownErrors = 8;
// Findings of a validity check beyond this number are counted but not shown.
inline constexpr int kMaxShownFindings = 11;

class ReadingReport {
 public:
  virtual ~ReadingReport() = default;

  // A reading starts; sourceName is the data file as the user knows it.
  virtual void BeginReading(const std::string& /*sourceName*/) {}
  // Line lineNumber has been fetched.
  virtual void LineNumber(int /*lineNumber*/) {}
  // The errorCount-th error of the reading, for line lineNumber. Called for
  // every error; the screen shows only the first kMaxShownErrors.
  virtual void Error(int /*errorCount*/, const std::string& /*message*/,
                     int /*lineNumber*/) {}
  // Something the user should know of a line that is no error (a measured
  // file's band, a derived phase, a thinned set). Shown in the list with the
  // errors; a reading with notices waits for a key before the check.
  virtual void Notice(const std::string& /*message*/, int /*lineNumber*/) {}
  // A submodule line came before any module heading; the reading stops.
  virtual void NoModuleHelp() {}
  // The reading is over. With errors (errorCount > 0) the summary is shown
  // and the user is asked to press a key; without, the validity check follows.
  virtual void EndReading(int /*errorCount*/) {}

  // The validity check starts.
  virtual void BeginCheck() {}
  // The number-th invalid item. Called for every finding; the screen shows
  // only the first kMaxShownFindings.
  virtual void Invalid(int /*number*/, const std::string& /*message*/) {}
  // The same finding with the data-file line of the item it concerns (0 when
  // it concerns no one line); a report that shows lines overrides this.
  virtual void InvalidAt(int number, const std::string& message, int /*lineNumber*/) {
    Invalid(number, message);
  }
  // The check is over; invalidCount > 0 shows the total and waits for a key.
  virtual void EndCheck(int /*invalidCount*/) {}
};

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_READING_REPORT_H_
