// The text view of the graphics screen: the device's drawing record laid on
// a terminal of any size, for terminals that cannot show a picture.
//
// The picture is mapped proportionally onto the cells, 2 x 4 Braille dots a
// cell (160 x 100 dots at 80 x 25). Lines, ticks, grid rows and curves are
// dots in their colour, stepped at the dots' own resolution with their
// pattern, so dotted lines stay dotted and curves keep their line patterns;
// a measured point is a mark of its own. The grid is the exception: its
// lines are one dot a cell (rows of single dots, which no curve pattern
// gives), in dark grey, and narrower than 100 columns only its major lines
// show, so that a curve stands out of it with or without colours. Every text
// is real characters, one a cell whatever the terminal's size, placed as
// text_layout.h says, and a text wins its cells over any dot or mark.
#ifndef ZEPHON_PLATFORM_TEXT_PLOT_H_
#define ZEPHON_PLATFORM_TEXT_PLOT_H_

#include <string>
#include <vector>

#include "tui/platform/graphics_device.h"

namespace zephon {

// The mark of a measured point.
inline constexpr char32_t kMarkerCharacter = U'\u00D7';
// The PC colour of the grid's cells (dark grey), and the width from which
// the minor grid lines show.
inline constexpr int kGridColour = 8;
inline constexpr int kMinorGridColumns = 100;

struct TextPlotCell {
  char32_t character = U' ';
  int colour = 0;  // the PC colour (0..15) it is shown in; 0 for a blank
  bool text = false;
};

struct TextPlotScreen {
  int columns = 0, rows = 0;
  std::vector<TextPlotCell> cells;  // row after row
  const TextPlotCell& At(int column, int row) const {
    return cells[static_cast<size_t>(row) * columns + column];
  }
};

TextPlotScreen LayTextPlot(const GraphicsDevice& device, int columns, int rows);

// The terminal bytes that draw the screen from its top-left cell, each row
// reached by a cursor move (nothing scrolls), colours as SGR sequences when
// colour is set (none at all otherwise).
std::string TextPlotPicture(const TextPlotScreen& screen, bool colour);

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_TEXT_PLOT_H_
