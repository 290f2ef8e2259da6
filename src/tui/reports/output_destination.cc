/*
 * Sends report text to the screen and, when the user asks for it, to a printer or file as well.
 * ChooseDestination stores the choice and file name, OpenDestination turns them into the toPrinter
 * and toFile flags, and OutText and OutLine consult those flags for each piece of text. The first
 * write error sets failed, after which the second destination gets no more text while the screen
 * still does. FinishDestination then commits the file or ends the print job and shows a stored
 * error. The remaining functions cut, pad and count UTF-8 text by code points so that messages fit
 * their rows.
 */
#include "tui/reports/output_destination.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/base/path_helpers.h"
#include "tui/platform/console.h"
#include "tui/platform/cp437.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/keyboard.h"
#include "tui/ui/line_editor.h"

namespace zephon {
namespace {

// What the system says about a name typed for a new file, in the codes the
// prompt decides on.
enum class NameProbe {
  Exists,
  NotFound,
  InvalidName,
  TooManyOpenFiles,
  AccessDenied,
  Other
};

// Works on the text alone: "report.txt" gives ".", "/report.txt" gives "/", and "/a/report.txt"
// gives "/a".
std::string ParentDirectory(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Tests a name without creating or changing anything. A directory counts as an invalid name, and a
// file that exists but cannot be opened for reading is classed by the error from open, so it may
// give AccessDenied instead of Exists.
NameProbe ProbeName(const std::string& name) {
  if (name.empty() || name.back() == '/') return NameProbe::InvalidName;
  struct stat info;
  if (::stat(name.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return NameProbe::InvalidName;
    // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer, and O_NOCTTY
    // keeps a terminal device from becoming the controlling terminal.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return NameProbe::Exists;
    }
  }
  // errno comes from stat, or from open when stat succeeded, so no other call may be put between
  // those calls and this switch.
  switch (errno) {
    // ENOENT covers both a new name and a missing directory. Only the first can be created, so the
    // parent must exist and be a directory before the name passes as NotFound.
    case ENOENT: {
      struct stat parent;
      const std::string directory = ParentDirectory(name);
      return ::stat(directory.c_str(), &parent) == 0 && S_ISDIR(parent.st_mode)
                 ? NameProbe::NotFound
                 : NameProbe::InvalidName;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return NameProbe::InvalidName;
    case EMFILE:
    case ENFILE:
      return NameProbe::TooManyOpenFiles;
    case EACCES:
    case EPERM:
      return NameProbe::AccessDenied;
    default:
      return NameProbe::Other;
  }
}

// A key as typed: not upper-cased, no status refresh; an extended key is
// read whole and gives 0.
int ReadPlainKey(Screen& screen) {
  const int code = screen.console.ReadKeyByte();
  if (code == key::kExtended) {
    // The second byte of an extended key is consumed here, or the next read would take it for a
    // key of its own.
    screen.console.ReadKeyByte();
    return 0;
  }
  return code;
}

void WaitForEsc(Screen& screen) {
  while (ReadMenuKey(screen, true) != key::kEsc) {
  }
}

// A message on column 1 of the given row and the rows after it, kept until
// Esc, then removed.
void MessageUntilEsc(Screen& screen, int row, const std::vector<std::string>& rows) {
  Console& console = screen.console;
  for (size_t i = 0; i < rows.size(); ++i) {
    console.GotoXY(1, row + static_cast<int>(i));
    console.Write(rows[i]);
  }
  WaitForEsc(screen);
  // Every deletion is made at the same row, because the next message row moves up into it.
  for (size_t i = 0; i < rows.size(); ++i) {
    console.GotoXY(1, row);
    console.DeleteLine();
  }
}

void WriteScreen(Screen& screen, std::string_view text) { screen.console.Write(text); }

// Does nothing for a screen-only report, where both flags are false. File errors are recorded
// here, printer errors in SendToPrinter.
void WriteSecond(OutputDestination& output, std::string_view utf8Text, bool lineEnd) {
  if (output.failed) return;
  if (output.toPrinter) {
    std::string bytes = Utf8ToCp437(utf8Text);
    if (lineEnd) bytes += "\r\n";
    SendToPrinter(output, bytes);
  } else if (output.toFile) {
    std::string bytes(utf8Text);
    if (lineEnd) bytes += '\n';
    if (!output.reportFile.Write(bytes)) {
      output.failed = true;
      output.failureReason = output.reportFile.Error();
    }
  }
}

// Uses the bottom row, which OutLine leaves free by pausing one line before the work area is full.
void PauseScreen(Screen& screen, const char* text) {
  Console& console = screen.console;
  const int bottom = screen.workArea.height;
  console.GotoXY(1, bottom);
  console.WriteCodes("\x10\x10\x10");
  console.Write(text);
  console.WriteCodes("\x11\x11\x11 ");
  WaitMenuKey(screen, true);
  console.DeleteLine();
  console.GotoXY(1, bottom);
}

// The widest message that fits on one row of the work area.
size_t MessageRoom(const Screen& screen) {
  // One column stays unused: a width of 80 gives 79. The lower limit of 1 also keeps a zero or
  // negative width from turning into a huge size_t.
  return screen.workArea.width > 1 ? static_cast<size_t>(screen.workArea.width - 1) : 1;
}

}  // namespace

// FinishDestination resets the pointer after ending the job, so this acts only when a report is
// left before that point.
OutputDestination::~OutputDestination() {
  if (printer) printer->EndJob();
}

// The three dots count towards the limit. For 20 characters cut to 10, back is 3 and the front
// gets 10 - 3 - 3 = 4, so an odd character goes to the front. With a limit of 3 or less there is
// no room for text beside the dots, and the plain beginning is returned.
std::string CutInMiddle(std::string_view text, size_t count) {
  const size_t length = CharacterCount(text);
  if (length <= count) return std::string(text);
  if (count <= 3) return CutToCharacters(text, count);
  const size_t back = (count - 3) / 2;
  const std::string front = CutToCharacters(text, count - 3 - back);
  // Only the byte length of this prefix is used: it is the offset at which the last back
  // characters begin, so a multi-byte character is not split.
  const std::string skipped = CutToCharacters(text, length - back);
  return front + "..." + std::string(text.substr(skipped.size()));
}

// Tries the whole message on one row first, then two rows, then a single shortened row. With width
// 80 the room is 79; the lead "Cannot write " and the tail take 13 characters each, so in the
// two-row form the name gets 79 - 14 = 65 and the reason 79 - 13 = 66.
std::vector<std::string> FailureMessage(std::string_view lead, std::string_view name,
                                        std::string_view reason, int width, int maxRows) {
  constexpr std::string_view kTail = " - Press Esc ";
  const size_t room = width > 1 ? static_cast<size_t>(width - 1) : 1;
  const std::string whole = std::string(lead) + std::string(name) + ": " +
                            std::string(reason) + std::string(kTail);
  if (CharacterCount(whole) <= room) return {whole};
  const size_t leadLength = CharacterCount(lead);
  // The subtraction is unsigned, so it stops at 0 instead of wrapping to a huge room when the
  // fixed parts alone are too long.
  const auto roomAfter = [room](size_t used) { return room > used ? room - used : 0; };
  if (maxRows >= 2) {
    return {std::string(lead) + CutInMiddle(name, roomAfter(leadLength + 1)) + ":",
            CutToCharacters(reason, roomAfter(kTail.size())) + std::string(kTail)};
  }
  const std::string shown = CutInMiddle(name, roomAfter(leadLength + kTail.size()));
  const size_t used = leadLength + CharacterCount(shown) + kTail.size();
  // The 2 stands for the ": " before the reason. When nothing would be left after it, the reason
  // is dropped and the name kept. Otherwise, with room 79 and 39 used, the reason gets 38
  // characters.
  if (used + 2 >= room) return {std::string(lead) + shown + std::string(kTail)};
  return {std::string(lead) + shown + ": " + CutToCharacters(reason, room - used - 2) +
          std::string(kTail)};
}

// Stops just before the first byte of character count + 1, so the result never ends inside a
// character: "aéb" cut to 2 gives the three bytes of "aé". A count of 0 gives an empty string.
std::string CutToCharacters(std::string_view text, size_t count) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A byte that does not continue a character starts a new one.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (characters == count) return std::string(text.substr(0, i));
      ++characters;
    }
  }
  return std::string(text);
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). The result is code points,
// not screen columns, so a combining mark counts as one.
size_t CharacterCount(std::string_view text) {
  size_t characters = 0;
  for (const char byte : text) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++characters;
  }
  return characters;
}

// The cut has to come first: it guarantees that the unsigned width - CharacterCount(padded) cannot
// go below zero.
std::string PadToCharacters(std::string_view text, size_t width) {
  std::string padded = CutToCharacters(text, width);
  padded.append(width - CharacterCount(padded), ' ');
  return padded;
}

// What the field proposes: the name as it is while a file name of a dozen
// characters still fits after it; a longer directory under the home
// directory in its "~/" form; otherwise nothing, since a bare name is
// completed against the current directory anyway.
std::string FieldProposal(const std::string& name) {
  constexpr size_t kRoomForName = 12;
  // 66 - 12 = 54. The lengths compared with it are bytes, so a name with accented letters reaches
  // the limit sooner than its character count suggests.
  constexpr size_t kLongest = kFileNameFieldLength - kRoomForName;
  if (name.size() <= kLongest) return name;
  if (const std::string home = HomeFolder(); !home.empty()) {
    const std::string prefix = DirectoryWithSlash(home);
    // A prefix of "/" would match every absolute path, so it is excluded. The + 2 is for "~/":
    // with an 8-byte prefix, a 60-byte name becomes 60 - 8 + 2 = 54 bytes and just fits.
    if (prefix != "/" && name.starts_with(prefix) &&
        name.size() - prefix.size() + 2 <= kLongest) {
      return "~/" + name.substr(prefix.size());
    }
  }
  return "";
}

// Repeats until a name is accepted or the user escapes from the field. Each round starts again
// from the same proposal, not from the rejected text, and messages use the row two below the
// prompt.
bool PromptFileName(Screen& screen, std::string& fileName) {
  Console& console = screen.console;
  const std::string saved = fileName;
  const std::string proposal = FieldProposal(saved);
  const int column = console.WhereX();
  const int row = console.WhereY();
  constexpr std::string_view kPrompt = "Write file: ";
  for (;;) {
    console.GotoXY(column, row);
    console.Write(kPrompt);
    const EditResult edit =
        EditFileName(screen.console, column + static_cast<int>(kPrompt.size()), row,
                     kFileNameFieldLength, proposal);
    if (edit.escaped) {
      fileName = saved;
      return true;
    }
    // The completed path is both probed and stored, so the name that was checked is the one opened
    // later.
    const std::string name = CompleteFilePath(edit.text);
    bool accepted = false;
    const NameProbe probe = ProbeName(name);
    console.GotoXY(1, row + 2);
    switch (probe) {
      case NameProbe::NotFound:
        accepted = true;
        break;
      case NameProbe::Exists:
        console.Write("File exists, overwrite <Y/N> = ");
        // N and Esc both leave accepted false, which leads back to the name field and does not
        // cancel the prompt.
        for (;;) {
          const char answer = ReadMenuKey(screen, true);
          if (answer == 'Y') accepted = true;
          if (answer == 'Y' || answer == 'N' || answer == key::kEsc) break;
        }
        break;
      case NameProbe::InvalidName:
        console.Write("Invalid file or subdirectory name - Press Esc ");
        WaitForEsc(screen);
        break;
      case NameProbe::TooManyOpenFiles:
        console.Write("Too many open files - Press Esc ");
        WaitForEsc(screen);
        break;
      case NameProbe::AccessDenied:
        console.Write("File access denied - Press Esc ");
        WaitForEsc(screen);
        break;
      case NameProbe::Other:
        WaitForEsc(screen);
        break;
    }
    console.GotoXY(1, row + 2);
    console.DeleteLine();
    if (accepted) {
      fileName = name;
      return false;
    }
  }
}

bool ChooseDestination(Screen& screen, OutputDestination& output) {
  Console& console = screen.console;
  // Reset here so that an earlier C does not carry over when the same object is used for another
  // choice.
  output.circuitChosen = false;
  SetContentWindow(screen, 28, 5);  // columns 30..79, rows 11..23
  console.WriteLine("Send output to:");
  console.WriteLine();
  console.WriteLine("  S  Screen");
  console.WriteLine("  P  Printer and screen");
  console.WriteLine("  F  File and screen");
  if (output.circuitOffered) console.WriteLine("  C  Create CIRCUIT module file");
  console.WriteLine();
  console.Write("Input selection = S");
  char choice = 0;
  for (;;) {
    choice = ReadMenuKey(screen, true);
    if (choice == key::kEnter) choice = 'S';
    if (choice == key::kEsc || choice == 'S' || choice == 'P' || choice == 'F') break;
    if (choice == 'C' && output.circuitOffered) break;
  }
  output.choice = choice;
  if (choice == key::kEsc) return true;
  if (choice == 'S' || choice == 'P') return false;
  if (choice == 'C') output.circuitChosen = true;
  // The cursor stands just after the default "S", so one step back lets the chosen letter replace
  // it.
  console.GotoXY(console.WhereX() - 1, console.WhereY());
  console.Write(std::string(1, choice));
  console.Write("\n\n");
  SetContentWindow(screen, 1, 4);  // columns 3..79, rows 10..23
  console.ClearWindow();
  const bool escaped = PromptFileName(screen, output.fileName);
  console.ClearWindow();
  if (escaped) {
    output.choice = key::kEsc;
    return true;
  }
  return false;
}

// Checks the status again after each Enter in the not-ready dialog, so the loop ends only with
// Enter on a ready printer or with Esc.
bool PrinterReady(Screen& screen, const std::string& printerName) {
  Console& console = screen.console;
  for (;;) {
    console.ClearWindow();
    if (PrinterStatusOk(printerName)) {
      console.WriteLine("Printer is ready.");
      console.WriteLine();
      console.Write("Hit <CR> to continue or <ESC> to abort. ");
      int answer;
      do {
        answer = ReadPlainKey(screen);
      } while (answer != key::kEnter && answer != key::kEsc);
      console.ClearWindow();
      return answer == key::kEnter;
    }
    SetContentWindow(screen, 14, 3);  // columns 16..79, rows 9..23
    console.ClearWindow();
    for (const char* line :
         {"PRINTER NOT READY", "", "Please check that:", "",
          "  1. Printer is connected and switched on", "  2. Printer is on line",
          "  3. Printer has paper", "",
          "You may need to switch your printer off and then on.", ""}) {
      console.WriteLine(line);
    }
    console.Write("Hit <CR> to continue or <ESC> to abort. ");
    int answer;
    do {
      answer = ReadPlainKey(screen);
    } while (answer != key::kEnter && answer != key::kEsc);
    if (answer == key::kEsc) {
      console.ClearWindow();
      return false;
    }
  }
}

// Clears the result of an earlier run and sets both flags to match choice. When opening fails, the
// flag is cleared again so that later output does not go to a destination that is not open; failed
// stays false, because the user has already seen the message.
bool OpenDestination(Screen& screen, OutputDestination& output) {
  output.failed = false;
  output.failureReason.clear();
  switch (output.choice) {
    case 'F':
    case 'C':
      output.toPrinter = false;
      output.toFile = true;
      if (!output.reportFile.Open(output.fileName)) {
        output.toFile = false;
        const std::string message =
            "File creation error: " + output.reportFile.Error() + " - Press Esc ";
        MessageUntilEsc(screen, screen.console.WhereY() + 2,
                        {CutToCharacters(message, MessageRoom(screen))});
        return false;
      }
      return true;
    case 'P': {
      output.toPrinter = true;
      output.toFile = false;
      output.printerName = ConfiguredPrinterName();
      if (!PrinterReady(screen, output.printerName)) {
        output.toPrinter = false;
        return false;
      }
      std::string error;
      output.printer = OpenPrinter(output.printerName, error);
      if (output.printer == nullptr) {
        output.toPrinter = false;
        const int row = screen.console.WhereY() + 2;
        MessageUntilEsc(
            screen, row,
            FailureMessage("Cannot print to ", output.printerName, error,
                           screen.workArea.width, row < screen.workArea.height ? 2 : 1));
        return false;
      }
      return true;
    }
    default:
      output.toPrinter = false;
      output.toFile = false;
      return true;
  }
}

// The 80-character limit applies to this one call, so a line built from several calls can be
// longer.
void OutText(Screen& screen, OutputDestination& output, std::string_view text) {
  const std::string cut = CutToCharacters(text, kReportLineLength);
  WriteScreen(screen, cut);
  WriteSecond(output, cut, false);
}

void OutLine(Screen& screen, OutputDestination& output, std::string_view text) {
  const std::string cut = CutToCharacters(text, kReportLineLength);
  WriteScreen(screen, cut);
  WriteScreen(screen, "\n");
  WriteSecond(output, cut, true);
  ++output.linesSincePause;
  // The count starts again at each full page for every destination, but only a screen-only report
  // stops. A work area of 23 rows gives pages of 22 lines; the page > 0 test prevents a division
  // by zero when the height is 1.
  const int page = screen.workArea.height - 1;
  if (page > 0 && output.linesSincePause % page == 0) {
    output.linesSincePause = 0;
    if (!output.toPrinter && !output.toFile)
      PauseScreen(screen, " Press any key to continue ");
  }
  RefreshStatusPanel(screen);
}

// Keeps the reason of the first failure, since later calls return at once. The prefix and margin
// functions rely on the toPrinter test here to do nothing for other destinations.
void SendToPrinter(OutputDestination& output, std::string_view bytes) {
  if (!output.toPrinter || output.failed || output.printer == nullptr) return;
  if (!output.printer->Write(bytes)) {
    output.failed = true;
    output.failureReason = output.printer->Error();
  }
}

// The hex escape ends at '<', which is not a hex digit; a following digit or a letter from a to f
// would be read as part of it.
void SendPrinterPrefix(OutputDestination& output) { SendToPrinter(output, "\x1b<"); }

void PrinterMargin(OutputDestination& output) {
  SendToPrinter(output, std::string(9, ' '));
}

bool Failed(const OutputDestination& output) { return output.failed; }

bool FinishDestination(Screen& screen, OutputDestination& output) {
  if (output.toFile && output.reportFile.IsOpen()) {
    // After a failed write the commit is skipped, so an incomplete report does not replace the
    // chosen file.
    if (!output.failed && !output.reportFile.Commit()) {
      output.failed = true;
      output.failureReason = output.reportFile.Error();
    }
    output.reportFile.Abandon();  // the old file stays when anything failed
  }
  if (output.toPrinter && output.printer != nullptr) {
    // EndJob stands first in the condition so that the job is ended even after a failure; its own
    // error is stored only when there is no earlier one.
    if (!output.printer->EndJob() && !output.failed) {
      output.failed = true;
      output.failureReason = output.printer->Error();
    }
    output.printer.reset();
  }
  if (!output.failed) return true;
  Console& console = screen.console;
  const std::vector<std::string> message =
      output.toPrinter ? FailureMessage("Cannot print to ", output.printerName,
                                        output.failureReason, screen.workArea.width, 2)
                       : FailureMessage("Cannot write ", output.fileName,
                                        output.failureReason, screen.workArea.width, 2);
  // A failure can leave the cursor in the middle of a line; the message must start below that
  // text.
  if (console.WhereX() > 1) console.Write("\n");
  const int bottom = screen.workArea.height;
  const int rows = static_cast<int>(message.size());
  // The report's last line stays in sight: the text scrolls up to make room.
  if (console.WhereY() > bottom - rows + 1) {
    console.GotoXY(1, bottom);
    for (int i = 1; i < rows; ++i) console.Write("\n");
  }
  for (int i = 0; i < rows; ++i) {
    console.GotoXY(1, bottom - rows + 1 + i);
    console.ClearToLineEnd();
  }
  MessageUntilEsc(screen, bottom - rows + 1, message);
  console.GotoXY(1, bottom);
  return false;
}

}  // namespace zephon
