// The geometry of the text view (text_plot.h): how the device's pixels map
// onto a terminal's cells and their Braille dots, and in which cell each text
// of the drawing record goes.
//
// Texts are placed in recorded order, each in the cell nearest the point its
// justification names: a text that would fall on a text already placed, or
// touch one in its row (two labels must not read as one word, "180°20"),
// goes to the nearest free row (0, +1, -1, +2, ...), one that would run off
// the screen moves inside. The items of a group (BeginGroup) keep one row per
// 8-pixel text line and move together, and their shapes keep their cells
// free of later texts, so a legend entry stays whole.
#ifndef ZEPHON_PLATFORM_TEXT_LAYOUT_H_
#define ZEPHON_PLATFORM_TEXT_LAYOUT_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tui/platform/drawing_record.h"

namespace zephon {

struct PixelBox {
  int left, top, right, bottom;
  bool Inside(const PixelBox& outer) const {
    return left >= outer.left && right <= outer.right && top >= outer.top &&
           bottom <= outer.bottom;
  }
};

// The pixels an item covers (a text's as the device drew it).
PixelBox ItemBox(const DrawingItem& item);

// The characters of a text that show: from its first to its last non-blank
// (blanks at either end set no pixel, so they take no cell either).
struct InkSpan {
  int first = 0, length = 0;
};
InkSpan Ink(const std::string& codes);

// A text's place: the cell of its first character (blank or not).
struct PlacedText {
  size_t item;
  int column, row;
};

class TextLayout {
 public:
  // `alive` marks the items of `items` that still show; both must outlive
  // the layout.
  TextLayout(const std::vector<DrawingItem>& items, const std::vector<bool>& alive,
             int deviceWidth, int deviceHeight, int columns, int rows);

  const std::vector<PlacedText>& Texts() const { return texts_; }
  int DotX(int x) const;
  // The dot row of device row y for an item of `group` (0: none).
  int DotY(int y, int group) const;
  // The dot rows a clear box covers: inside a group, the group's text rows
  // it spans.
  std::pair<int, int> ClearedDotRows(const DrawingItem& box) const;

 private:
  struct GroupPlace {
    int top = 0;  // device row of the group's first text line
    int firstText = -1;
    int minText = 0, maxText = 0;  // offsets of its text rows
    int minAll = 0, maxAll = 0;    // offsets of all its items
    int row = 0;                   // the terminal row of offset 0
  };
  // The cells a group's items cover at a given base row: its texts (with
  // their item's index) and the cells its shapes reserve (item -1).
  struct Span {
    int column, row, length;
    int item;
  };

  int ProportionalDotY(int y) const;
  int CellRowOf(int y) const;
  int GroupOffset(const GroupPlace& g, int y) const;
  const GroupPlace* PlacedGroup(int group) const;
  void FindGroups();
  int TextColumn(const DrawingItem& text, int length) const;
  bool Free(int column, int row, int length) const;
  void Occupy(int column, int row, int length);
  std::vector<Span> GroupSpans(int number, const GroupPlace& g) const;
  template <typename Fits>
  int NearestShift(Fits fits) const;
  void PlaceGroup(int number);
  void PlaceText(size_t index);

  const std::vector<DrawingItem>& items_;
  const std::vector<bool>& alive_;
  const int width_, height_;
  const int columns_, rows_;
  std::vector<bool> occupied_;
  std::map<int, GroupPlace> groups_;
  std::vector<PlacedText> texts_;
};

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_TEXT_LAYOUT_H_
