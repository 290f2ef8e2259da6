/*
 * Asks in the prompt box whether to print, then turns the screen's pixels into printer bytes.
 * PrintScreen opens the printer and hands it to DumpWithTitle, which sends the title before or
 * after the picture, and DumpScreen sends the picture in bands built by Band. In DumpScreen a
 * false return means a refused write, while abort also records Esc, so a caller has to look at
 * both.
 */
#include "tui/plot/screen_dump.h"

#include <array>

#include "tui/platform/cp437.h"
#include "tui/plot/graphics_screen.h"

namespace zephon {
namespace {

constexpr PromptLines kReady = {"PRINTER READY  ", "               ", "Hit Y to go on ",
                                " or N to abort "};
constexpr PromptLines kCheck = {"PLEASE CHECK   ", "PRINTER STATUS ", "Hit Y to go on ",
                                " or N to abort "};
constexpr PromptLines kAborted = {" SCREEN DUMP   ", "   ABORTED     ", "Press any key  ",
                                  " to continue   "};

constexpr char kCr = 13, kLf = 10;

// 'Y' or 'N'; Esc gives up as 'N' does (it leaves every prompt), which also
// ends the wait when the terminal is gone and every read gives Esc.
int ReadYesOrNo(App& app) {
  for (;;) {
    const int key = ReadGraphicsKey(app);
    if (key == 'Y' || key == 'N') return key;
    if (key == key::kEsc) return 'N';
  }
}

// The bytes that start a bit-image band: the mode is taken modulo 8, and
// modes 0 and 5 are sent as 4.
std::string BitImageCommand(int mode) {
  mode %= 8;
  if (mode == 0 || mode == 5) mode = 4;
  switch (mode) {
    case 2:
      return "\x1bY";
    case 3:
      return "\x1bZ";
    case 4:
      return "\x1b*\x04";
    case 6:
      return "\x1b*\x06";
    default:
      return "\x1bL";  // 1 and 7
  }
}

std::string Band(const GraphicsDevice& device, int band, bool invert, int mode,
                 int margin) {
  const int width = device.MaxX() + 1, height = device.MaxY() + 1;
  std::string bytes(static_cast<size_t>(margin), ' ');
  bytes += BitImageCommand(mode);
  // The column count goes out low byte first: a width of 640 is sent as 128 and 2, since 2 * 256 +
  // 128 = 640.
  bytes += static_cast<char>(width % 256);
  bytes += static_cast<char>(width / 256);
  for (int x = 0; x < width; ++x) {
    uint8_t column = 0;
    for (int r = 0; r < 8; ++r) {
      const int y = 8 * band + r;
      // Rows below the screen leave their bits 0. With 350 rows, band 43 covers rows 344 to 351,
      // and its two lowest bits stay clear before any inversion.
      if (y < height && device.GetPixel(x, y) != 0)
        column |= static_cast<uint8_t>(0x80 >> r);
    }
    bytes += static_cast<char>(invert ? ~column : column);
  }
  // BitImageCommand reduced only its own copy of mode, so the modulo is taken again here. The
  // modes sent as 4 get no line end.
  if (mode % 8 != 4 && mode % 8 != 0 && mode % 8 != 5) {
    bytes += kCr;
    bytes += kLf;
  }
  return bytes;
}

// The file-name part of a path: what follows its last '/'.
std::string FileNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void ClearPromptBox(GraphicsDevice& device) {
  device.SetFillStyle(FillStyle::kEmpty, 0);
  device.Bar(0, device.MaxY() - 32, 119, device.MaxY());
}

void ShowPromptBox(GraphicsDevice& device, const PromptLines& lines) {
  // The box and its lines stay together in a text view.
  device.BeginGroup();
  ClearPromptBox(device);
  device.SetColour(device.MaxColour());
  device.SetTextJustify(HorizontalJustify::kLeft, VerticalJustify::kTop);
  for (int i = 0; i < 4; ++i) device.OutTextXY(0, device.MaxY() - 31 + 8 * i, lines[i]);
  device.EndGroup();
}

bool DumpScreen(const GraphicsDevice& device, bool invert, int mode, int margin,
                PrinterTarget& printer, const std::function<bool()>& escPressed,
                bool& abort) {
  // The literal is split after \x1b because the digit 3 would otherwise be read as part of the hex
  // escape. The bytes set the line spacing for the bands.
  if (!printer.Write(std::string("\x18\x1b"
                                 "3\x18",
                                 4))) {
    abort = true;
    return false;
  }
  const int height = device.MaxY() + 1;
  for (int band = 0; band < height / 8; ++band) {
    // The keys are polled before abort is tested, so an Esc pressed during one band stops the
    // next. If abort is already set on entry, no band goes out.
    if (escPressed()) abort = true;
    if (abort) break;
    if (!printer.Write(Band(device, band, invert, mode, margin))) {
      abort = true;
      return false;
    }
  }
  // The rows left over after the full bands: 350 rows give 43 bands and 6 rows, sent as one more
  // band.
  if (height % 8 != 0 && !abort) {
    if (!printer.Write(Band(device, height / 8, invert, mode, margin))) {
      abort = true;
      return false;
    }
  }
  // Sent after Esc as well, so that the printer returns to its default line spacing. A dump
  // stopped by Esc therefore returns true with abort set.
  if (!printer.Write("\x1b"
                     "2\r\n")) {
    abort = true;
    return false;
  }
  return true;
}

bool PrintTitle(App& app, PrinterTarget& printer, bool abort) {
  TitleBlock& title = app.design.Title();
  if (title.lineCount < 1 || abort) return true;
  const bool top = title.position == 1;
  // The line is kept in UTF-8: its length is counted in characters, so
  // that the file name stands in the same column whatever the letters.
  std::string& first = title.lines[1];
  // The CP437 text has one byte per character, so ten letters, one of them two bytes long in
  // UTF-8, count as 10 and get 50 blanks.
  const size_t characters = Utf8ToCp437(first).size();
  if (characters < 60) first.append(60 - characters, ' ');
  std::string bytes;
  if (top) bytes += "\r\n";
  for (int i = 1; i <= std::min<int>(title.lineCount, kMaxTitleLines); ++i) {
    bytes += "       " + Utf8ToCp437(title.lines[i]);
    if (i == 1) bytes += " " + Utf8ToCp437(FileNamePart(app.state.activeDirectory));
    bytes += "\r\n";
  }
  bytes += "\r\n";
  if (top) bytes += "\r\n";
  return printer.Write(bytes);
}

bool DumpWithTitle(App& app, const GraphicsDevice& device, PrinterTarget& printer,
                   const std::function<bool()>& escPressed) {
  bool abort = false;
  const bool top = app.design.Description().title.position == 1;
  if (top && !PrintTitle(app, printer, abort)) return false;
  if (!DumpScreen(device, false, 1, 15, printer, escPressed, abort)) return false;
  // After Esc, PrintTitle writes nothing and returns true, so the carriage return still goes out
  // and the last line reports the stop.
  if (!top && !PrintTitle(app, printer, abort)) return false;
  if (!printer.Write("\r")) return false;
  return !abort;
}

void PrintScreen(App& app) {
  GraphicsDevice& device = app.graphics;
  ClearPromptBox(device);
  bool printed = false;
  for (;;) {
    // Name and status are read afresh in each round, so Y at the PLEASE CHECK box only tests the
    // printer again.
    const std::string name = ConfiguredPrinterName();
    const bool ready = PrinterStatusOk(name);
    ShowPromptBox(device, ready ? kReady : kCheck);
    const int key = ReadYesOrNo(app);
    // The box must be gone before the dump, because Band reads the screen's pixels and would print
    // it.
    ClearPromptBox(device);
    if (key == 'N') break;
    if (!ready) continue;
    std::string error;
    std::unique_ptr<PrinterTarget> printer = OpenPrinter(name, error);
    if (printer) {
      const bool complete = DumpWithTitle(app, device, *printer,
                                          [&app]() { return GraphicsEscPressed(app); });
      // EndJob stands first in the condition so that the job is ended even when the dump was
      // incomplete.
      printed = printer->EndJob() && complete;
    }
    break;
  }
  if (printed) return;
  ShowPromptBox(device, kAborted);
  ReadGraphicsKey(app);
  ClearPromptBox(device);
}

}  // namespace zephon
