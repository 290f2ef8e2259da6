// Where a report goes: the screen alone, or the screen and a second
// destination (the printer, a text file, or a CIRCUIT module file), and the
// two text primitives that copy every piece of report text to both.
//
// Report text is UTF-8. The screen shows it through the console; a file gets
// it unchanged with "\n" line ends; the printer gets code page 437 with
// CR LF line ends. A line is cut to 80 characters everywhere.
//
// Calling order: set up an OutputDestination with the current directory as
// fileName; ChooseDestination; stop if escaped; OpenDestination; stop if
// false; OutText / OutLine, stopping when Failed(); FinishDestination.
#ifndef ZEPHON_REPORTS_OUTPUT_DESTINATION_H_
#define ZEPHON_REPORTS_OUTPUT_DESTINATION_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/os/atomic_file.h"
#include "tui/platform/printer.h"
#include "tui/ui/console_frame.h"

namespace zephon {

inline constexpr int kReportLineLength = 80;
inline constexpr int kFileNameFieldLength = 66;

struct OutputDestination {
  OutputDestination() = default;
  OutputDestination(const OutputDestination&) = delete;
  OutputDestination& operator=(const OutputDestination&) = delete;
  // Ends a print job still open; an unfinished report or CIRCUIT file never
  // replaces the chosen one.
  ~OutputDestination();

  char choice = 'S';  // 'S', 'P', 'F', 'C', or Esc (27)
  bool toPrinter = false;
  bool toFile = false;
  bool circuitOffered = false;
  bool circuitChosen = false;
  std::string fileName;
  int16_t linesSincePause = 0;

  // The report or CIRCUIT file, written whole or not at all: it replaces
  // fileName only when FinishDestination commits it.
  AtomicFile reportFile;
  std::string printerName;
  std::unique_ptr<PrinterTarget> printer;

  // Set by the first failed write to the printer or the file; the second
  // destination is not written again.
  bool failed = false;
  std::string failureReason;
};

// The destination menu (S, P, F, and C when circuitOffered); for F and C the
// file-name prompt. Returns true when the user escaped (choice is then Esc).
bool ChooseDestination(Screen& screen, OutputDestination& output);

// "Write file: " with the line editor at the cursor; checks the name and
// asks before overwriting. The field proposes fileName, or, when a name of a
// dozen characters would no longer fit after it, its "~/" form or nothing. Returns true
// when escaped (fileName unchanged), otherwise fileName is the accepted full path.
bool PromptFileName(Screen& screen, std::string& fileName);

// Opens what choice names; false (after the user has seen why) means the
// report must not go on.
bool OpenDestination(Screen& screen, OutputDestination& output);

// The printer-ready dialog: true when the printer is ready and the user
// pressed Enter, false on Esc.
bool PrinterReady(Screen& screen, const std::string& printerName);

void OutText(Screen& screen, OutputDestination& output, std::string_view text);
// Writes text and a line end, then counts the line: every (work-area height
// - 1) lines the screen pauses for a key when nothing else is written.
void OutLine(Screen& screen, OutputDestination& output, std::string_view text = {});
// Esc '<' to the printer only, when printing.
void SendPrinterPrefix(OutputDestination& output);
// Nine blanks to the printer only, when printing.
void PrinterMargin(OutputDestination& output);
// Raw bytes to the printer only, when printing.
void SendToPrinter(OutputDestination& output, std::string_view bytes);

bool Failed(const OutputDestination& output);

// Commits the report file (it replaces the chosen file only now) and ends
// the print job. When anything failed, during the report or now, the old
// file stays, and the message naming the file or printer and the reason is
// shown at the bottom of the work area until Esc; the result is false.
bool FinishDestination(Screen& screen, OutputDestination& output);

// The first count characters of UTF-8 text (a character is a code point).
std::string CutToCharacters(std::string_view text, size_t count);
// The number of characters (code points) of UTF-8 text.
size_t CharacterCount(std::string_view text);
// text cut to count characters by taking out its middle ("abc...xyz").
std::string CutInMiddle(std::string_view text, size_t count);
// The rows of the message "LEAD NAME: REASON - Press Esc ", each at most
// width - 1 characters, maxRows of them at most. The name stays whole, cut
// in its middle only when it alone fills a row; when the whole does not fit
// one row the reason takes the next row, or with one row is cut instead.
std::vector<std::string> FailureMessage(std::string_view lead, std::string_view name,
                                        std::string_view reason, int width, int maxRows);
// text cut to width characters and filled up with blanks to width.
std::string PadToCharacters(std::string_view text, size_t width);

}  // namespace zephon

#endif  // ZEPHON_REPORTS_OUTPUT_DESTINATION_H_
