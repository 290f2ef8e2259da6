// Printing the graphics screen on an 8-pin dot-matrix printer: the dialog in
// the prompt box at the bottom left of the plot screen, the picture sent as
// bands of eight pixel rows (one byte per pixel column, bit 7 the top row),
// and the data file's title lines above or below it. Esc stops the dump
// between bands.
#ifndef ZEPHON_PLOT_SCREEN_DUMP_H_
#define ZEPHON_PLOT_SCREEN_DUMP_H_

#include <array>
#include <functional>
#include <string>

#include "tui/platform/graphics_device.h"
#include "tui/platform/printer.h"
#include "tui/ui/app.h"

namespace zephon {

// The prompt box at the bottom left of the plot screen, (0, maximum y - 32)
// to (119, maximum y): cleared to the background, or cleared and four
// 15-character lines written from its top, 8 pixels apart.
using PromptLines = std::array<const char*, 4>;
void ClearPromptBox(GraphicsDevice& device);
void ShowPromptBox(GraphicsDevice& device, const PromptLines& lines);

// The dialog and the dump to the configured printer (ZEPHON_PRINTER).
void PrintScreen(App& app);

// Sends the picture of the graphics screen in bit-image mode `mode` after
// `margin` blanks per band. Before each full band the waiting keys are
// drained (escPressed); Esc sets abort, after which no band is sent. Returns
// false when the printer refused a write (abort is set then too).
bool DumpScreen(const GraphicsDevice& device, bool invert, int mode, int margin,
                PrinterTarget& printer, const std::function<bool()>& escPressed,
                bool& abort);

// The title block (when it has lines and the dump was not stopped): line 1
// padded with blanks to 60 characters in the description, each line after
// seven blanks, line 1 followed by a blank and the file-name part of the
// active directory.
bool PrintTitle(App& app, PrinterTarget& printer, bool abort);

// The title where the title block puts it, the picture (mode 1, margin 15,
// no inversion) and a carriage return. Returns false when stopped by Esc or
// by a failed write.
bool DumpWithTitle(App& app, const GraphicsDevice& device, PrinterTarget& printer,
                   const std::function<bool()>& escPressed);

}  // namespace zephon

#endif  // ZEPHON_PLOT_SCREEN_DUMP_H_
