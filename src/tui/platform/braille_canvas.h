// A canvas of Braille dots on terminal cells: 2 x 4 dots a cell, shown as
// the patterns U+2800 to U+28FF, each dot keeping the colour index it was
// set in. Dot (0, 0) is the top-left dot of cell (0, 0); x runs right, y down.
#ifndef ZEPHON_PLATFORM_BRAILLE_CANVAS_H_
#define ZEPHON_PLATFORM_BRAILLE_CANVAS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zephon {

class BrailleCanvas {
 public:
  BrailleCanvas(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int DotWidth() const { return 2 * columns_; }
  int DotHeight() const { return 4 * rows_; }

  // Dots outside the canvas are ignored; colour 0 removes the dot.
  void SetDot(int x, int y, int colour);
  // Removes every dot of the box, corners included.
  void ClearDots(int left, int top, int right, int bottom);
  // A straight line of dots from (x1, y1) to (x2, y2), both ends included,
  // each dot set only where the pattern's bit is 1 (most significant bit
  // first). `phase` is the pattern position of the first dot; the position
  // after the last dot is returned, so a polyline runs its pattern on. With
  // skipFirst the first dot (the previous segment's last) is not stepped.
  int Line(int x1, int y1, int x2, int y2, int colour, uint16_t pattern, int phase,
           bool skipFirst);

  // A sparse line for a grid, from one end to the other whichever comes
  // first: a vertical one sets dot row 1 of each cell it crosses, a
  // horizontal one the left dot of each cell, so that it reads as a row of
  // single dots, never as a curve; a slanted one is left out.
  void GridLine(int x1, int y1, int x2, int y2, int colour);

  // The Braille character of a cell, 0 when none of its dots is set.
  char32_t CellCharacter(int column, int row) const;
  // The colour index shown for a cell: the most frequent among its dots
  // other than frameColour and gridColour, else frameColour when it has a
  // dot of it, else gridColour; 0 when the cell is empty. A curve crossing
  // the frame or the grid keeps its colour, and the frame its own over the
  // grid.
  int CellColour(int column, int row, int frameColour, int gridColour) const;

 private:
  int Dot(int x, int y) const { return dots_[static_cast<size_t>(y) * DotWidth() + x]; }

  int columns_, rows_;
  std::vector<uint8_t> dots_;
};

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_BRAILLE_CANVAS_H_
