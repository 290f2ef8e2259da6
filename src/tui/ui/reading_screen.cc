/*
 * Shows the progress and findings of reading a data file, then those of the validity check, on the
 * console. BeginReading clears the window and resets the counts, Error and Notice share one list
 * of rows through ListLine, and EndReading writes the summary. BeginCheck clears the window again,
 * Invalid adds findings below the cursor, and EndCheck gives the total. The closing steps wait for
 * a key when there is something to read.
 */
#include "tui/ui/reading_screen.h"

#include "tui/ui/keyboard.h"

namespace zephon {
namespace {

constexpr int kLineCounterRow = 4;
// The first column after "  Line ", which is seven characters long.
constexpr int kLineCounterColumn = 8;
constexpr int kFirstErrorRow = 6;
constexpr int kSummaryRow = 15;

}  // namespace

std::string Printable(const std::string& text) {
  std::string shown = text;
  for (char& c : shown) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and the letters
    // they encode would turn into '?'.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

std::string FitName(const std::string& name, size_t width) {
  if (name.size() <= width) return name;
  // There is no room for dots and text together in three columns or fewer, so only the end is
  // kept. Otherwise "measurements.dat" in 10 columns becomes "...nts.dat".
  if (width <= 3) return name.substr(name.size() - width);
  return "..." + name.substr(name.size() - (width - 3));
}

void ConsoleReadingReport::BeginReading(const std::string& sourceName) {
  console_.ClearWindow();
  console_.WriteLine();
  const std::string label = "  Reading data file ";
  const int width = console_.WindowRight() - console_.WindowLeft() + 1;
  // One column stays free after the name. The label takes 20, so a window of 77 leaves 56 for the
  // name; the window needs at least 21 columns or the unsigned subtraction wraps.
  console_.WriteLine(label + Printable(FitName(sourceName, width - label.size() - 1)));
  console_.WriteLine();
  console_.GotoXY(1, kLineCounterRow);
  console_.Write("  Line ");
  listed_ = 0;
  notices_ = 0;
}

// Overwrites the previous number without erasing it, which suits numbers that do not get shorter
// during a reading.
void ConsoleReadingReport::LineNumber(int lineNumber) {
  console_.GotoXY(kLineCounterColumn, kLineCounterRow);
  console_.Write(std::to_string(lineNumber));
}

void ConsoleReadingReport::ListLine(const std::string& prefix, const std::string& message,
                                    int lineNumber) {
  if (listed_ >= kMaxShownErrors) return;
  ++listed_;
  console_.GotoXY(1, listed_ + kFirstErrorRow - 1);
  // Each message keeps to its own row: a message too long for the window is
  // cut so that the line number stays in sight instead of wrapping onto the
  // next row, which would overwrite it.
  const std::string suffix = " in line " + std::to_string(lineNumber);
  const size_t width =
      static_cast<size_t>(console_.WindowRight() - console_.WindowLeft() + 1);
  std::string shown = Printable(message);
  if (prefix.size() + shown.size() + suffix.size() > width &&
      width > prefix.size() + suffix.size() + 3) {
    shown = shown.substr(0, width - prefix.size() - suffix.size() - 3) + "...";
  }
  console_.Write(prefix + shown + suffix);
}

void ConsoleReadingReport::Error(int /*errorCount*/, const std::string& message,
                                 int lineNumber) {
  ListLine(" ERROR ** ", message, lineNumber);
}

void ConsoleReadingReport::Notice(const std::string& message, int lineNumber) {
  // Counted even when the list is full, so EndReading still pauses for notices that found no row.
  ++notices_;
  ListLine(" NOTE  ** ", message, lineNumber);
}

void ConsoleReadingReport::NoModuleHelp() {
  console_.WriteLine();
  console_.WriteLine();
  console_.WriteLine(" You must include some of the following modules in your data");
  console_.WriteLine(" file before specifying any submodules:");
  console_.WriteLine();
  console_.WriteLine("   CIRCUIT, TARGET, WEIGHTING, DRIVER, EXPERIMENTAL SPL,");
  console_.Write("   EXPERIMENTAL IMPEDANCE, TARGET IMPEDANCE");
}

void ConsoleReadingReport::EndReading(int errorCount) {
  console_.WriteLine();
  if (errorCount == 0) {
    if (notices_ == 0) return;
    console_.GotoXY(1, kSummaryRow);
    console_.Write(" Press any key to continue. ");
    WaitAnyKey(console_);
    return;
  }
  console_.GotoXY(1, kSummaryRow);
  if (errorCount == 1) {
    console_.Write(" 1 ERROR DETECTED IN DATA FILE");
  } else {
    console_.Write(" " + std::to_string(errorCount) + " ERRORS DETECTED IN DATA FILE");
  }
  console_.WriteLine();
  console_.WriteLine();
  console_.Write(" Press any key to return to main menu and then invoke the editor. ");
  WaitAnyKey(console_);
}

void ConsoleReadingReport::BeginCheck() {
  console_.ClearWindow();
  console_.Write(" ============= D A T A   V A L I D I T Y   C H E C K =============");
  console_.WriteLine();
  // Leaves the cursor on row 2, because Invalid steps down one row before it writes.
  console_.GotoXY(1, 2);
}

void ConsoleReadingReport::Invalid(int number, const std::string& message) {
  if (number > kMaxShownFindings) return;
  const int height = console_.WindowBottom() - console_.WindowTop() + 1;
  // The position comes from the cursor, not from number. On the window's last row there is no
  // lower row to go to, so WriteLine moves on instead.
  if (console_.WhereY() < height) {
    console_.GotoXY(2, console_.WhereY() + 1);
  } else {
    console_.WriteLine();
    console_.GotoXY(2, console_.WhereY());
  }
  console_.Write("ERROR " + std::to_string(number));
  // A fixed column lines up the colons after one- and two-digit numbers: "ERROR 11" from column 2
  // ends in column 9.
  console_.GotoXY(11, console_.WhereY());
  console_.Write(": " + message);
}

void ConsoleReadingReport::EndCheck(int invalidCount) {
  if (invalidCount == 0) return;
  console_.WriteLine();
  console_.WriteLine();
  // The total comes from the caller and so includes findings that Invalid left out past
  // kMaxShownFindings.
  console_.Write(" Total number of invalid pieces of data found = " +
                 std::to_string(invalidCount));
  console_.WriteLine();
  console_.WriteLine();
  console_.Write(
      " Press any key to continue then invoke editor to correct data file....");
  WaitAnyKey(console_);
}

}  // namespace zephon
