/*
 * Builds a text version of a plot from the device's drawing record and writes it out as one string
 * of terminal output. ShownItems drops the texts and markers that later drawing has made void,
 * TextLayout gives the places, and Picture fills three layers: texts directly in the screen's
 * cells, lines as dots on a Braille canvas, markers in an array with one entry per cell. Compose
 * then puts markers and dots into the cells no text has taken. Shapes are replayed in recorded
 * order, because a clear box wipes only what came before it.
 */
#include "tui/platform/text_plot.h"

#include <algorithm>

#include "tui/platform/braille_canvas.h"
#include "tui/platform/cp437.h"
#include "tui/platform/terminal_colours.h"
#include "tui/platform/text_layout.h"

namespace zephon {
namespace {

using Kind = DrawingItem::Kind;

// The canvas colour of the grid's dots: beyond every colour index of the
// device, so that no curve or frame dot is taken for it.
constexpr int kGridDot = 16;

// Position, justification and characters decide; colour and group are not compared.
bool SameText(const DrawingItem& a, const DrawingItem& b) {
  return a.kind == Kind::kText && b.kind == Kind::kText && a.x1 == b.x1 && a.y1 == b.y1 &&
         a.hJustify == b.hJustify && a.vJustify == b.vJustify && a.codes == b.codes;
}

// The items that still show: a later clear box wipes the texts and marks
// wholly inside it, as it wipes their pixels, and a text drawn again on its
// own pixels is one text.
std::vector<bool> ShownItems(const std::vector<DrawingItem>& items) {
  std::vector<bool> alive(items.size(), true);
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawingItem& later = items[i];
    if (later.kind == Kind::kText) {
      for (size_t j = 0; j < i; ++j) {
        // The earlier copy stays and keeps its turn in the placing; without this the repeat would
        // be moved to another row as a second label. A copy already wiped by a clear box does not
        // count, so a text redrawn after it shows.
        if (alive[j] && SameText(items[j], later)) alive[i] = false;
      }
    }
    if (later.kind != Kind::kClear) continue;
    const PixelBox box = ItemBox(later);
    for (size_t j = 0; j < i; ++j) {
      const DrawingItem& item = items[j];
      // Lines are left alive, since a box may cut through them; Picture::Clear removes just their
      // covered dots. A text only partly covered stays whole.
      if ((item.kind == Kind::kText || item.kind == Kind::kMarker) &&
          ItemBox(item).Inside(box)) {
        alive[j] = false;
      }
    }
  }
  return alive;
}

class Picture {
 public:
  Picture(const GraphicsDevice& device, int columns, int rows)
      : device_(device),
        items_(device.Record()),
        alive_(ShownItems(items_)),
        layout_(items_, alive_, device.Width(), device.Height(), columns, rows),
        canvas_(columns, rows),
        markers_(static_cast<size_t>(columns) * rows, 0) {
    screen_.columns = columns;
    screen_.rows = rows;
    screen_.cells.assign(static_cast<size_t>(columns) * rows, TextPlotCell{});
  }

  // Meant to run once for each Picture. Compose must come last: it reads the text flags, the dots
  // and the markers that the other two steps leave.
  TextPlotScreen Lay() {
    for (const PlacedText& placed : layout_.Texts()) WriteText(placed);
    DrawShapes();
    Compose();
    return screen_;
  }

 private:
  int Columns() const { return screen_.columns; }
  int Rows() const { return screen_.rows; }

  void WriteText(const PlacedText& placed) {
    const DrawingItem& text = items_[placed.item];
    const InkSpan ink = Ink(text.codes);
    // Blanks at the ends are skipped, so dots can show in those cells, while a blank between words
    // claims its cell and keeps the dots out.
    for (int k = ink.first; k < ink.first + ink.length; ++k) {
      const int column = placed.column + k;
      // Needed for a text longer than the screen and for the lower rows of a group taller than it.
      if (column < 0 || column >= Columns() || placed.row < 0 || placed.row >= Rows())
        continue;
      TextPlotCell& cell =
          screen_.cells[static_cast<size_t>(placed.row) * Columns() + column];
      // The cast matters where char is signed: code 248 would otherwise arrive as -8.
      cell.character = Cp437ToUnicode(static_cast<uint8_t>(text.codes[k]));
      cell.colour = device_.PaletteEntry(text.colour);
      cell.text = true;
    }
  }

  void DrawShapes() {
    const DrawingItem* previous = nullptr;
    int phase = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
      const DrawingItem& item = items_[i];
      if (!alive_[i]) continue;
      switch (item.kind) {
        case Kind::kLine: {
          if (item.grid != GridLevel::kNone) {
            if (item.grid == GridLevel::kMajor || Columns() >= kMinorGridColumns)
              canvas_.GridLine(layout_.DotX(item.x1), layout_.DotY(item.y1, item.group),
                               layout_.DotX(item.x2), layout_.DotY(item.y2, item.group),
                               kGridDot);
            // A grid line breaks the chain, so the next line starts its pattern afresh. Markers,
            // texts and clear boxes between two segments do not.
            previous = nullptr;
            break;
          }
          // A polyline's pattern runs on from one segment into the next.
          const bool continues =
              previous != nullptr && previous->x2 == item.x1 && previous->y2 == item.y1 &&
              previous->pattern == item.pattern && previous->colour == item.colour &&
              previous->group == item.group;
          phase =
              canvas_.Line(layout_.DotX(item.x1), layout_.DotY(item.y1, item.group),
                           layout_.DotX(item.x2), layout_.DotY(item.y2, item.group),
                           item.colour, item.pattern, continues ? phase : 0, continues);
          previous = &item;
          break;
        }
        case Kind::kMarker: {
          const int column = layout_.DotX(item.x1) / 2;
          const int row = layout_.DotY(item.y1, item.group) / 4;
          // No range check is needed, as both dot numbers are clamped to the screen. The last
          // marker in a cell wins, and colour 0 stands for no marker.
          markers_[static_cast<size_t>(row) * Columns() + column] = item.colour;
          break;
        }
        case Kind::kClear:
          Clear(item);
          break;
        case Kind::kText:
          break;
      }
    }
  }

  void Clear(const DrawingItem& box) {
    const int left = layout_.DotX(box.x1), right = layout_.DotX(box.x2);
    const auto [top, bottom] = layout_.ClearedDotRows(box);
    canvas_.ClearDots(left, top, right, bottom);
    // A marker goes when the box touches any part of its cell: dot columns 3 to 8 clear cells 1 to
    // 4. The row limit is for groups that run off the bottom.
    for (int row = top / 4; row <= std::min(bottom / 4, Rows() - 1); ++row) {
      for (int column = left / 2; column <= std::min(right / 2, Columns() - 1); ++column)
        markers_[static_cast<size_t>(row) * Columns() + column] = 0;
    }
  }

  void Compose() {
    const int frame = device_.MaxColour();
    for (int row = 0; row < Rows(); ++row) {
      for (int column = 0; column < Columns(); ++column) {
        const size_t index = static_cast<size_t>(row) * Columns() + column;
        TextPlotCell& cell = screen_.cells[index];
        if (cell.text) continue;  // a text wins its cells
        if (markers_[index] != 0) {
          cell.character = kMarkerCharacter;
          cell.colour = device_.PaletteEntry(markers_[index]);
        } else if (const char32_t dots = canvas_.CellCharacter(column, row); dots != 0) {
          cell.character = dots;
          const int colour = canvas_.CellColour(column, row, frame, kGridDot);
          // The grid's number lies outside the device's colours, so it must be caught before the
          // palette is asked.
          cell.colour = colour == kGridDot ? kGridColour : device_.PaletteEntry(colour);
        }
      }
    }
  }

  const GraphicsDevice& device_;
  const std::vector<DrawingItem>& items_;
  // Must be declared before layout_, which is built from it and keeps a reference to it.
  const std::vector<bool> alive_;
  const TextLayout layout_;
  TextPlotScreen screen_;
  BrailleCanvas canvas_;
  std::vector<int> markers_;
};

}  // namespace

TextPlotScreen LayTextPlot(const GraphicsDevice& device, int columns, int rows) {
  // TextLayout raises a size below 1 to 1, but Picture sizes its arrays with the numbers as given,
  // so such sizes must stop here.
  if (columns <= 0 || rows <= 0) return TextPlotScreen{};
  return Picture(device, columns, rows).Lay();
}

std::string TextPlotPicture(const TextPlotScreen& screen, bool colour) {
  std::string out;
  for (int row = 0; row < screen.rows; ++row) {
    // Each row is addressed by position, counted from 1, instead of ending in a newline, so the
    // last row cannot scroll the screen.
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    int shown = -1;
    for (int column = 0; column < screen.columns; ++column) {
      const TextPlotCell& cell = screen.At(column, row);
      // A blank shows no foreground, so it never changes colour: red, blank, red needs one
      // sequence. The -1 makes each row select its colour anew.
      if (colour && cell.character != U' ' && cell.colour != shown) {
        AppendTextViewSgr(out, cell.colour);
        shown = cell.colour;
      }
      out += EncodeUtf8(cell.character);
    }
  }
  // Keeps the last cell's colour from running into whatever is written next.
  if (colour) out += "\x1b[0m";
  return out;
}

}  // namespace zephon
