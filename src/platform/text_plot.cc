/*
 * Lays a recorded device drawing out on a grid of character cells and turns such a grid into
 * terminal output. The layout works in stages on shared state: it drops texts and markers that a
 * later clear wipes, measures the groups, gives the texts their rows, replays lines, markers and
 * clears in drawing order, and merges the results into cells. A text moves to the nearest free row
 * if there is one. A group's shapes follow its text rows, so the texts must be placed before the
 * shapes are drawn.
 */
#include "platform/text_plot.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/braille_canvas.h"
#include "platform/cp437.h"
#include "platform/terminal_colours.h"

namespace zephon {
namespace {

using Kind = DrawingItem::Kind;

// The text font's line, in device pixels: the pitch a group keeps.
constexpr int kGlyphHeight = GraphicsDevice::TextHeight("");

// Rounds down for negative a as well, where plain division rounds towards zero; b must be
// positive. With b = 8, a = -1 gives -1, so an item just above a group's first line gets a row of
// its own instead of sharing row 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// All four edges belong to the box, hence the -1 where a box is made from a width and the +1 where
// a right edge is used as an end.
struct PixelBox {
  int left, top, right, bottom;
  bool Inside(const PixelBox& outer) const {
    return left >= outer.left && right <= outer.right && top >= outer.top &&
           bottom <= outer.bottom;
  }
};

// Where the device put a text's pixels.
PixelBox TextBox(const DrawingItem& text) {
  const int width = GraphicsDevice::TextWidth(text.codes);
  const int height = GraphicsDevice::TextHeight(text.codes);
  const TextOrigin origin =
      PlaceText(text.x1, text.y1, width, height, text.hJustify, text.vJustify);
  return {origin.left, origin.top, origin.left + width - 1, origin.top + height - 1};
}

// The characters of a text that show: from its first to its last non-blank
// (blanks at either end set no pixel, so they take no cell either).
struct InkSpan {
  int first = 0, length = 0;
};
// For "  AB " the result is first 2, length 2. An empty or all-blank text gives length 0, which
// writes and reserves no cell.
InkSpan Ink(const std::string& codes) {
  const size_t first = codes.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = codes.find_last_not_of(' ');
  return {static_cast<int>(first), static_cast<int>(last - first + 1)};
}

// The pixels an item covers.
PixelBox ItemBox(const DrawingItem& item) {
  switch (item.kind) {
    case Kind::kText:
      return TextBox(item);
    case Kind::kMarker:
      // A marker counts as its one anchor pixel, so a clear box that contains this point removes
      // the whole marker.
      return {item.x1, item.y1, item.x1, item.y1};
    case Kind::kLine:
    case Kind::kClear:
      break;
  }
  // A line may run in any direction, so its ends are sorted to give a proper box.
  return {std::min(item.x1, item.x2), std::min(item.y1, item.y2),
          std::max(item.x1, item.x2), std::max(item.y1, item.y2)};
}

// Colour and group take no part in the comparison; place, justification and codes decide.
bool SameText(const DrawingItem& a, const DrawingItem& b) {
  return a.kind == Kind::kText && b.kind == Kind::kText && a.x1 == b.x1 && a.y1 == b.y1 &&
         a.hJustify == b.hJustify && a.vJustify == b.vJustify && a.codes == b.codes;
}

// The rows a group's items take, relative to its base row, and where that
// base row went.
struct GroupPlace {
  int top = 0;  // device row of the group's first text line
  // Index of the first live text in drawing order, which need not be the topmost one. PlaceTexts
  // places the whole group when it reaches this item; -1 marks an entry that has no text yet.
  int firstText = -1;
  int minText = 0, maxText = 0;  // offsets of its text rows
  int minAll = 0, maxAll = 0;    // offsets of all its items
  // Set by PlaceGroup and read by DotY and Clear. With row 5, an item at offset 2 lands on
  // terminal row 7.
  int row = 0;                   // the terminal row of offset 0
};

// Serves for one run over one device. It keeps references to the device and its record, so both
// must outlive it and stay unchanged, as items are known by their index throughout.
class Layout {
 public:
  Layout(const GraphicsDevice& device, int columns, int rows)
      : device_(device),
        items_(device.Record()),
        width_(std::max(device.Width(), 1)),
        height_(std::max(device.Height(), 1)),
        canvas_(columns, rows),
        alive_(items_.size(), true),
        occupied_(static_cast<size_t>(columns) * rows, false),
        markers_(static_cast<size_t>(columns) * rows, 0) {
    screen_.columns = columns;
    screen_.rows = rows;
    screen_.cells.assign(static_cast<size_t>(columns) * rows, TextPlotCell{});
  }

  TextPlotScreen Run() {
    // With zero columns or rows the clamps further on would get an upper bound of -1, below their
    // lower bound, so the empty screen is returned first.
    if (screen_.columns <= 0 || screen_.rows <= 0) return screen_;
    // The order matters: groups are measured from live items only, placing needs those measures,
    // and drawing a group's shapes needs the base row that placing sets.
    RemoveCleared();
    FindGroups();
    PlaceTexts();
    DrawShapes();
    Compose();
    return screen_;
  }

 private:
  int Columns() const { return screen_.columns; }
  int Rows() const { return screen_.rows; }

  // Adding 0.5 maps the pixel's centre. With 160 dots over 640 pixels, pixel 639 gives 159.875 and
  // so dot 159, the last one.
  int DotX(int x) const {
    const int dot = static_cast<int>(std::floor((x + 0.5) * canvas_.DotWidth() / width_));
    return std::clamp(dot, 0, canvas_.DotWidth() - 1);
  }
  int ProportionalDotY(int y) const {
    const int dot =
        static_cast<int>(std::floor((y + 0.5) * canvas_.DotHeight() / height_));
    return std::clamp(dot, 0, canvas_.DotHeight() - 1);
  }
  // A device row inside a group: one terminal row per text line, and the
  // line's pixel rows spread over the cell's four dot rows.
  int GroupOffset(const GroupPlace& g, int y) const {
    // With 8-pixel lines and top 40, y = 39 gives -1, 40 to 47 give 0 and 48 gives 1.
    return FloorDiv(y - g.top, kGlyphHeight);
  }
  // Valid for a group only once PlaceGroup has set its row. With 8-pixel lines, top 40 and row 10,
  // y = 53 has offset 1 and lies 5 pixels into that line, so the dot row is 4 * 11 + 2 = 46. Items
  // outside a group, or in one without live text, are scaled by the screen height alone.
  int DotY(int y, int group) const {
    const auto found = groups_.find(group);
    if (group == 0 || found == groups_.end() || found->second.firstText < 0)
      return ProportionalDotY(y);
    const GroupPlace& g = found->second;
    const int offset = GroupOffset(g, y);
    const int within = (y - g.top) - offset * kGlyphHeight;
    return std::clamp(4 * (g.row + offset) + within * 4 / kGlyphHeight, 0,
                      canvas_.DotHeight() - 1);
  }
  int CellRowOf(int y) const {
    return std::clamp(static_cast<int>(std::floor((y + 0.5) * Rows() / height_)), 0,
                      Rows() - 1);
  }

  // A later clear box wipes the texts and marks wholly inside it, as it
  // wipes their pixels; a text drawn again on its own pixels is one text.
  void RemoveCleared() {
    for (size_t i = 0; i < items_.size(); ++i) {
      const DrawingItem& later = items_[i];
      if (later.kind == Kind::kText) {
        for (size_t j = 0; j < i; ++j) {
          // Items are taken in drawing order, so a copy that an earlier clear wiped is already
          // dead here and the text drawn again after it stays alive.
          if (alive_[j] && SameText(items_[j], later)) alive_[i] = false;
        }
      }
      if (later.kind != Kind::kClear) continue;
      const PixelBox box{later.x1, later.y1, later.x2, later.y2};
      for (size_t j = 0; j < i; ++j) {
        const DrawingItem& item = items_[j];
        // Lines stay alive even when wholly inside the box. DrawShapes replays them and Clear then
        // takes out their dots, but they still count in their group's extent and reserved cells.
        if ((item.kind == Kind::kText || item.kind == Kind::kMarker) &&
            ItemBox(item).Inside(box)) {
          alive_[j] = false;
        }
      }
    }
  }

  void FindGroups() {
    // This first pass settles each group's top, on which every offset in the second pass depends.
    // Only a live text creates an entry, so a group of shapes alone gets none and its items are
    // scaled like ungrouped ones.
    for (size_t i = 0; i < items_.size(); ++i) {
      const DrawingItem& item = items_[i];
      if (item.group == 0 || item.kind != Kind::kText || !alive_[i]) continue;
      GroupPlace& g = groups_[item.group];
      const int top = TextBox(item).top;
      if (g.firstText < 0 || top < g.top) g.top = top;
      if (g.firstText < 0) g.firstText = static_cast<int>(i);
    }
    for (auto& [number, g] : groups_) {
      bool first = true;
      for (size_t i = 0; i < items_.size(); ++i) {
        const DrawingItem& item = items_[i];
        if (item.group != number || !alive_[i] || item.kind == Kind::kClear) continue;
        const int top =
            item.kind == Kind::kText ? TextBox(item).top : std::min(item.y1, item.y2);
        // A text counts as one row whatever its pixel height, so its bottom is its top.
        const int bottom = item.kind == Kind::kText ? top : std::max(item.y1, item.y2);
        const int low = GroupOffset(g, top), high = GroupOffset(g, bottom);
        if (first) {
          g.minAll = low;
          g.maxAll = high;
          // The topmost text has offset 0 by definition, so minText starts there. A shape above
          // that text makes minAll negative.
          g.minText = g.maxText = GroupOffset(g, g.top);
          first = false;
        }
        g.minAll = std::min(g.minAll, low);
        g.maxAll = std::max(g.maxAll, high);
        if (item.kind == Kind::kText) {
          g.minText = std::min(g.minText, low);
          g.maxText = std::max(g.maxText, low);
        }
      }
    }
  }

  // The first column of a text of `length` cells: the cell nearest the
  // point its justification names, kept on the screen.
  int TextColumn(const DrawingItem& text, int length) const {
    // The length counts blanks at both ends, so the ink keeps its place within the text. Centred
    // example: 80 columns over 640 pixels and a box from 300 to 339 put the middle at cell 40; a
    // text of 5 cells starts at 37.5, rounded to 38.
    const PixelBox box = TextBox(text);
    const double scale = static_cast<double>(Columns()) / width_;
    int column = 0;
    switch (text.hJustify) {
      case HorizontalJustify::kLeft:
        column = static_cast<int>(std::lround(box.left * scale));
        break;
      case HorizontalJustify::kCentre:
        column = static_cast<int>(
            std::lround((box.left + box.right + 1) / 2.0 * scale - length / 2.0));
        break;
      case HorizontalJustify::kRight:
        column = static_cast<int>(std::lround((box.right + 1) * scale)) - length;
        break;
    }
    // A text longer than the screen is wide starts at column 0, and WriteText cuts off its tail.
    return std::clamp(column, 0, std::max(0, Columns() - length));
  }

  // A row off the screen is not free, which keeps shifts within bounds. Columns off the screen are
  // ignored, as nothing is written there, and a length of 0 fits on any row of the screen.
  bool Free(int column, int row, int length) const {
    if (row < 0 || row >= Rows()) return false;
    for (int c = std::max(column, 0); c < std::min(column + length, Columns()); ++c) {
      if (occupied_[static_cast<size_t>(row) * Columns() + c]) return false;
    }
    return true;
  }

  void Occupy(int column, int row, int length) {
    if (row < 0 || row >= Rows()) return;
    for (int c = std::max(column, 0); c < std::min(column + length, Columns()); ++c)
      occupied_[static_cast<size_t>(row) * Columns() + c] = true;
  }

  // Writes the text's ink from `column`, the cell of its first character.
  void WriteText(const DrawingItem& text, int column, int row) {
    const int colour = device_.PaletteEntry(text.colour);
    const InkSpan ink = Ink(text.codes);
    // Blanks between words belong to the ink. Their cells are marked as text too, so Compose shows
    // no dots or markers through them.
    for (int k = ink.first; k < ink.first + ink.length; ++k) {
      const int c = column + k;
      if (c < 0 || c >= Columns() || row < 0 || row >= Rows()) continue;
      TextPlotCell& cell = screen_.cells[static_cast<size_t>(row) * Columns() + c];
      // The cast to an unsigned byte keeps codes from 128 up from turning negative where char is
      // signed.
      cell.character = Cp437ToUnicode(static_cast<uint8_t>(text.codes[k]));
      cell.colour = colour;
      cell.text = true;
    }
    Occupy(column + ink.first, row, ink.length);
  }

  // The cells a group's items cover at a given base row: its texts (with
  // their item's index) and the cells its shapes reserve (item -1).
  struct Span {
    int column, row, length;
    int item;
  };
  std::vector<Span> GroupSpans(int number, const GroupPlace& g, int base) const {
    std::vector<Span> spans;
    for (size_t i = 0; i < items_.size(); ++i) {
      const DrawingItem& item = items_[i];
      if (item.group != number || !alive_[i] || item.kind == Kind::kClear) continue;
      if (item.kind == Kind::kText) {
        const int length = static_cast<int>(item.codes.size());
        const InkSpan ink = Ink(item.codes);
        // The span starts at the ink, not at the text's first character; PlaceGroup takes the same
        // ink offset off again before it calls WriteText.
        spans.push_back({TextColumn(item, length) + ink.first,
                         base + GroupOffset(g, TextBox(item).top), ink.length,
                         static_cast<int>(i)});
      } else {
        const PixelBox box = ItemBox(item);
        // A cell is two dots wide, so dots 10 to 25 cover cells 5 to 12, a length of 8. A shape
        // reserves its whole bounding box: a diagonal line keeps texts out of the full rectangle.
        const int left = DotX(box.left) / 2, right = DotX(box.right) / 2;
        for (int off = GroupOffset(g, box.top); off <= GroupOffset(g, box.bottom);
             ++off) {
          spans.push_back({left, base + off, right - left + 1, -1});
        }
      }
    }
    return spans;
  }

  // The nearest shift (0, 1, -1, 2, -2, ...) at which every span is free.
  template <typename Fits>
  int NearestShift(Fits fits) const {
    for (int distance = 0; distance <= Rows(); ++distance) {
      if (fits(distance)) return distance;
      if (distance > 0 && fits(-distance)) return -distance;
    }
    // Zero also stands for no fit at all. The text or group then goes to its preferred row and
    // overlaps what is there, so it is not lost.
    return 0;
  }

  void PlaceGroup(int number) {
    GroupPlace& g = groups_[number];
    // The middle of the group's top line picks the preferred row. The two limits then pull the
    // whole group onto the screen: with 25 rows and maxAll 4, a base of 23 becomes 20. The upper
    // limit is applied last, so a group taller than the screen keeps its top rows and loses the
    // bottom ones.
    int base = CellRowOf(g.top + kGlyphHeight / 2);
    base = std::min(base, Rows() - 1 - g.maxAll);
    base = std::max(base, -g.minAll);
    // Tests only against cells reserved before this group. Items of the group may overlap one
    // another, as none is marked until the shift is chosen.
    const auto fits = [&](int shift) {
      const int b = base + shift;
      if (b + g.minAll < 0 || b + g.maxAll >= Rows()) return false;
      for (const Span& span : GroupSpans(number, g, b)) {
        if (!Free(span.column, span.row, span.length)) return false;
      }
      return true;
    };
    g.row = base + NearestShift(fits);
    const std::vector<Span> spans = GroupSpans(number, g, g.row);
    for (const Span& span : spans) {
      if (span.item < 0) continue;
      const DrawingItem& text = items_[span.item];
      WriteText(text, span.column - Ink(text.codes).first, span.row);
    }
    // WriteText has reserved the texts' cells already. This adds those of the shapes, so texts
    // placed later keep off lines that DrawShapes has yet to draw.
    for (const Span& span : spans) Occupy(span.column, span.row, span.length);
  }

  void PlaceText(const DrawingItem& text) {
    const int column = TextColumn(text, static_cast<int>(text.codes.size()));
    const InkSpan ink = Ink(text.codes);
    const int row = CellRowOf(TextBox(text).top + kGlyphHeight / 2);
    // Only the ink has to be free, so blanks at a text's ends may lie over a neighbour's cells.
    const int shift = NearestShift(
        [&](int s) { return Free(column + ink.first, row + s, ink.length); });
    WriteText(text, column, std::clamp(row + shift, 0, Rows() - 1));
  }

  void PlaceTexts() {
    // Drawing order decides who gets a contested row: earlier items are placed first and later
    // ones move. A group goes down as a whole at its first live text, and its other items are
    // passed over.
    for (size_t i = 0; i < items_.size(); ++i) {
      const DrawingItem& item = items_[i];
      if (!alive_[i]) continue;
      const auto found = groups_.find(item.group);
      if (item.group != 0 && found != groups_.end()) {
        if (found->second.firstText == static_cast<int>(i)) PlaceGroup(item.group);
      } else if (item.kind == Kind::kText) {
        PlaceText(item);
      }
    }
  }

  void DrawShapes() {
    // The last line drawn. Texts, markers and clears in between do not reset it, so a polyline's
    // pattern runs on across them. Ends are compared in device pixels, because two separate points
    // can fall on the same dot.
    const DrawingItem* previous = nullptr;
    int phase = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
      const DrawingItem& item = items_[i];
      if (!alive_[i]) continue;
      switch (item.kind) {
        case Kind::kLine: {
          // A polyline's pattern runs on from one segment into the next.
          const bool continues =
              previous != nullptr && previous->x2 == item.x1 && previous->y2 == item.y1 &&
              previous->pattern == item.pattern && previous->colour == item.colour &&
              previous->group == item.group;
          phase = canvas_.Line(DotX(item.x1), DotY(item.y1, item.group), DotX(item.x2),
                               DotY(item.y2, item.group), item.colour, item.pattern,
                               continues ? phase : 0, continues);
          previous = &item;
          break;
        }
        case Kind::kMarker: {
          const int column = DotX(item.x1) / 2, row = DotY(item.y1, item.group) / 4;
          // The last marker in a cell sets its colour.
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

  // Runs at the clear's turn in drawing order, so it wipes only dots and markers drawn before it.
  // Texts are not touched here, as RemoveCleared has dealt with them.
  void Clear(const DrawingItem& box) {
    const int left = DotX(box.x1), right = DotX(box.x2);
    int top = ProportionalDotY(box.y1), bottom = ProportionalDotY(box.y2);
    const auto found = groups_.find(box.group);
    if (box.group != 0 && found != groups_.end() && found->second.firstText >= 0) {
      // Inside a group the box covers the group's text rows it spans.
      const GroupPlace& g = found->second;
      // The clamp keeps a box that reaches past the group's texts from wiping rows beyond them.
      // With g.row 10 and offsets 1 to 2, dot rows 44 to 51 are cleared, which are terminal rows
      // 11 and 12 in full.
      const int first = std::clamp(GroupOffset(g, box.y1), g.minText, g.maxText);
      const int last = std::clamp(GroupOffset(g, box.y2), g.minText, g.maxText);
      top = 4 * (g.row + first);
      bottom = 4 * (g.row + last) + 3;
    }
    canvas_.ClearDots(left, top, right, bottom);
    // A marker fills a whole cell, so it goes even if the box covers only some of the cell's dots.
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
        // Text wins over a marker, and a marker over dots. A cell with none of them keeps its
        // default content.
        if (cell.text) continue;
        if (markers_[index] != 0) {
          cell.character = kMarkerCharacter;
          cell.colour = device_.PaletteEntry(markers_[index]);
        } else if (const char32_t dots = canvas_.CellCharacter(column, row); dots != 0) {
          cell.character = dots;
          cell.colour = device_.PaletteEntry(canvas_.CellColour(column, row, frame));
        }
      }
    }
  }

  const GraphicsDevice& device_;
  // Must stay declared before alive_, whose size is taken from it, since members are initialised
  // in the order of declaration.
  const std::vector<DrawingItem>& items_;
  const int width_, height_;
  TextPlotScreen screen_;
  BrailleCanvas canvas_;
  std::vector<bool> alive_;
  // One flag per cell, row by row; it steers the placing of texts and does not hold back shapes.
  std::vector<bool> occupied_;
  // The colour number of each cell's marker, not yet looked up in the palette, with 0 for no
  // marker.
  std::vector<int> markers_;
  std::map<int, GroupPlace> groups_;
};

}  // namespace

// Adds one encoded character per cell, so the string can have more bytes than the screen has
// columns.
std::string TextPlotScreen::RowText(int row) const {
  std::string text;
  for (int column = 0; column < columns; ++column)
    text += EncodeUtf8(At(column, row).character);
  return text;
}

TextPlotScreen LayTextPlot(const GraphicsDevice& device, int columns, int rows) {
  return Layout(device, columns, rows).Run();
}

std::string TextPlotPicture(const TextPlotScreen& screen, bool colour) {
  std::string out;
  for (int row = 0; row < screen.rows; ++row) {
    // Each row starts with a cursor move, counted from 1, instead of a line break, so filling the
    // last row does not add a line feed that would scroll the screen.
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    int shown = -1;
    for (int column = 0; column < screen.columns; ++column) {
      const TextPlotCell& cell = screen.At(column, row);
      // A colour code is written only when a visible character changes colour: red, red, blank,
      // red needs one. The -1 set at each row's start makes its first visible character state its
      // colour again.
      if (colour && cell.character != U' ' && cell.colour != shown) {
        AppendSgr(out, cell.colour, true);
        shown = cell.colour;
      }
      out += EncodeUtf8(cell.character);
    }
  }
  if (colour) out += "\x1b[0m";
  return out;
}

}  // namespace zephon
