// Shows the graphics screen on the terminal and reads the keys typed while it
// is up. The terminal is handed over by the console backend
// (BeginExternalOutput) when the picture first shows and handed back
// (EndExternalOutput) when it is left, so the text screen returns exactly as
// it was.
//
// Three views of the picture: a sixel image; the text view of text_plot.h
// (texts as characters, lines and curves as Braille dots) at the terminal's
// size; or Unicode half-block characters in the 16 PC colours, scaled to the
// terminal. The picture has a screen of its own, so the shell's screen stays
// as it was; a resize, or a stop and continue, draws it again.
#ifndef ZEPHON_PLATFORM_GRAPHICS_DISPLAY_H_
#define ZEPHON_PLATFORM_GRAPHICS_DISPLAY_H_

#include <memory>
#include <string>

#include "tui/platform/console.h"
#include "tui/platform/graphics_device.h"

namespace zephon {

struct Rgb {
  int r, g, b;  // 0 to 255
};

// The colour the PC shows for colour index 0 to 15 (0 black, 15 white).
Rgb PcColour(int index);

class GraphicsDisplay {
 public:
  virtual ~GraphicsDisplay() = default;
  // Takes the terminal (the first time) and draws the frame buffer.
  virtual void Show(const GraphicsDevice& device) = 0;
  // Gives the terminal back to the text console; does nothing when not shown.
  virtual void Leave() = 0;
  // Keys as the console delivers them (extended keys as 0 and a scan code).
  virtual bool KeyAvailable() = 0;
  virtual int ReadKeyByte() = 0;
};

enum class PlotView { kSixel, kText, kBlocks };

// The view: ZEPHON_PLOT (`setting`, may be null) set to "sixel", "text" or
// "blocks" chooses; otherwise sixel when the terminal said it shows sixel
// images, else the text view.
PlotView ChoosePlotView(const char* setting, bool terminalShowsSixel);

// The display on the controlling terminal (/dev/tty), in the view chosen
// when it first shows; the text view in colour unless the backend has none.
std::unique_ptr<GraphicsDisplay> MakeTerminalGraphicsDisplay(ConsoleBackend& backend);

// Drawing, apart from the terminal, for tests: the sixel image of the frame
// buffer in width x height pixels, and the half-block picture in the given
// number of columns and rows (4:3, as large as fits). Shrinking keeps thin
// lines: a picture pixel shows a curve colour its block holds, else the
// frame colour (dark grey where it is sparse).
std::string SixelImage(const GraphicsDevice& device, int width, int height);
std::string HalfBlockPicture(const GraphicsDevice& device, int columns, int rows);
// True when a device attributes answer ("ESC [ ? 62 ; 4 ; 22 c") lists 4.
bool AnswerHasSixel(const std::string& answer);

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_GRAPHICS_DISPLAY_H_
