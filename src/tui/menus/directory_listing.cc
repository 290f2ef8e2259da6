/*
 * Runs a pop-up file listing on top of whatever the screen shows. DirectoryListing notes the
 * window and cursor, lets ListingBox save and cover the cells, and has EditMask edit a copy of the
 * stored mask. An accepted mask is completed, stored and passed to MatchingFiles, whose names
 * ListNames pages through; Esc skips all of that. Both ways end in the same restoring steps, so a
 * new exit path must reach them too.
 */
#include "tui/menus/directory_listing.h"

#include <array>
#include <string>
#include <vector>

#include "tui/menus/directory_mask.h"
#include "tui/platform/cp437.h"
#include "tui/ui/console_frame.h"
#include "tui/ui/keyboard.h"

namespace zephon {

namespace {

constexpr int kBoxLeft = 5;
constexpr int kBoxTop = 6;
constexpr int kBoxWidth = 72;
constexpr int kBoxHeight = 18;
constexpr int kTextLeft = 7;  // first column of the names and prompts
constexpr int kFirstNameRow = 8;
// A full page of 70 names takes 14 rows, 8 to 21, so this row stays free for the prompts.
constexpr int kLastRow = 22;  // the row of the page and closing prompts
constexpr int kNameWidth = 12;
// Five names start at columns 7, 21, 35, 49 and 63; the last ends at column 74, inside the right
// border at 76.
constexpr int kNameStep = 14;  // a name and two blanks
constexpr int kNamesPerRow = 5;
constexpr int kFieldColumn = 25;
constexpr int kFieldRow = 7;
// The field covers columns 25 to 74. With 50 characters typed the cursor stands at column 75,
// still left of the border.
constexpr int kFieldWidth = 50;

// Mask field keys after translation.
constexpr int kCtrlC = 3, kCtrlD = 4, kCtrlE = 5, kCtrlR = 18, kCtrlS = 19, kCtrlU = 21,
              kCtrlV = 22, kCtrlX = 24, kDelete = 127;

// Writes code-page-437 codes straight into the cells from (column, row).
void PutCodes(Console& console, int column, int row, std::string_view codes,
              uint8_t attribute) {
  for (char code : codes) {
    console.SetCell(column++, row, Cell{static_cast<uint8_t>(code), attribute});
  }
}

void PutText(Console& console, int column, int row, std::string_view utf8Text,
             uint8_t attribute) {
  PutCodes(console, column, row, Utf8ToCp437(utf8Text), attribute);
}

// The cells under the box, saved row by row before each row is drawn.
class ListingBox {
 public:
  ListingBox(Console& console, const ListingColours& colours)
      : console_(console), colours_(colours) {}

  // Must run once, before Restore: a second call would save the box itself as the background.
  void Draw() {
    for (int r = 0; r < kBoxHeight; ++r) {
      const int row = kBoxTop + r;
      for (int c = 0; c < kBoxWidth; ++c)
        saved_[r][c] = console_.CellAt(kBoxLeft + c, row);
      std::string_view left = "║", fill = " ", right = "║";
      if (r == 0) left = "╔", fill = "═", right = "╗";
      if (r == kBoxHeight - 1) left = "╚", fill = "═", right = "╝";
      PutText(console_, kBoxLeft, row, left, colours_.frame);
      std::string inner;
      for (int c = 0; c < kBoxWidth - 2; ++c) inner += fill;
      // The fill tells the rows apart: a blank means an interior row, which takes the text colour,
      // while the top and bottom rows take the frame colour.
      PutText(console_, kBoxLeft + 1, row, inner,
              fill == " " ? colours_.text : colours_.frame);
      PutText(console_, kBoxLeft + kBoxWidth - 1, row, right, colours_.frame);
    }
  }

  // Puts back what Draw saved; without a Draw before it, it would write the empty initial cells.
  void Restore() {
    for (int r = 0; r < kBoxHeight; ++r) {
      for (int c = 0; c < kBoxWidth; ++c)
        console_.SetCell(kBoxLeft + c, kBoxTop + r, saved_[r][c]);
    }
  }

 private:
  Console& console_;
  ListingColours colours_;
  std::array<std::array<Cell, kBoxWidth>, kBoxHeight> saved_{};
};

// One key of the mask field: an extended key becomes the control key of the
// old editing conventions, Ctrl-U is Esc.
int ReadMaskKey(Console& console) {
  const int k = console.ReadKeyByte();
  // An extended key arrives as two bytes, so the second must be read here or it would be taken for
  // a typed character.
  if (k == key::kExtended) {
    switch (console.ReadKeyByte()) {
      case key::kLeft:
        return kCtrlS;
      case key::kRight:
        return kCtrlD;
      case key::kUp:
        return kCtrlE;
      case key::kDown:
        return kCtrlX;
      case key::kDel:
        return kDelete;
      case key::kPgUp:
        return kCtrlR;
      case key::kPgDn:
        return kCtrlC;
      case key::kIns:
      case key::kF1:
        return kCtrlV;
      default:
        // Zero fails the k > 0 test in EditMask, so an unknown extended key changes nothing in the
        // text.
        return 0;
    }
  }
  return k == kCtrlU ? key::kEsc : k;
}

// Edits the mask in place at its field; false when the edit ended with Esc.
bool EditMask(App& app, const ListingColours& colours, std::string& mask) {
  Console& console = app.console;
  // Works on a copy, so Esc leaves the caller's mask untouched.
  std::string text = mask;
  size_t p = text.size();  // insertion point, 0-based
  bool fresh = true;
  console.SetCursorShape(app.state.startupCursorShape);
  for (;;) {
    std::string shown = text;
    shown.resize(kFieldWidth, ' ');
    PutCodes(console, kFieldColumn, kFieldRow, shown, colours.text);
    console.GotoXY(kFieldColumn + static_cast<int>(p), kFieldRow);
    const int k = ReadMaskKey(console);
    // Remembers whether this is the first key. A character typed first replaces the proposed mask,
    // while a cursor or delete key first keeps it for editing: with "*.txt" proposed, typing "a"
    // gives "a", but Left and then "a" gives "*.txat".
    const bool first = fresh;
    fresh = false;
    if (k == key::kEnter) break;
    if (k == key::kEsc) {
      console.SetCursorShape(kHiddenCursor);
      return false;
    }
    if (k == key::kBackspace) {
      if (p > 0) text.erase(--p, 1);
    } else if (k == kDelete) {
      if (p < text.size()) text.erase(p, 1);
    } else if (k == kCtrlS) {
      if (p > 0) --p;
    } else if (k == kCtrlD) {
      // The insertion point may equal the text's length, which is where appending happens, but
      // never passes it.
      if (p < text.size()) ++p;
    } else if (k > 0 && k < 256 && MaskCharacters()[k]) {
      if (first) {
        text.clear();
        p = 0;
      }
      // In a full field the character is dropped and p stays put, since p++ runs just with the
      // insertion.
      if (text.size() < kFieldWidth) text.insert(p++, 1, static_cast<char>(k));
    }
  }
  console.SetCursorShape(kHiddenCursor);
  mask = text;
  return true;
}

// Lists the names page by page inside the box.
void ListNames(App& app, const ListingColours& colours,
               const std::vector<std::string>& names) {
  Console& console = app.console;
  int count = 0;
  int column = kTextLeft, row = kFirstNameRow;
  for (const std::string& name : names) {
    std::string codes = Utf8ToCp437(name);
    // Conversion to one byte per character comes first, so this cuts or pads to 12 columns and not
    // to 12 UTF-8 bytes.
    codes.resize(kNameWidth, ' ');
    PutCodes(console, column, row, codes, colours.text);
    column += kNameStep;
    ++count;
    // After the fifth name count / 5 is 1, so the sixth starts at column 7 of row 9. The count
    // restarts with each page, which keeps this formula valid.
    if (count % kNamesPerRow == 0) {
      column = kTextLeft;
      row = kFirstNameRow + count / kNamesPerRow;
    }
    if (count == kListingNamesPerPage) {
      PutText(console, kTextLeft, kLastRow, "More ....", colours.prompt);
      WaitAnyKey(app.console);
      const std::string blank(kBoxWidth - 4, ' ');
      // Clears the names and the "More ...." row, but not row 7, so the mask stays visible above
      // the next page.
      for (int r = kFirstNameRow; r <= kLastRow; ++r)
        PutCodes(console, kTextLeft, r, blank, colours.text);
      count = 0;
      column = kTextLeft;
      row = kFirstNameRow;
    }
  }
}

}  // namespace

ListingColours ListingColoursFor(bool colourDisplay) {
  // The values follow the field order text, prompt, frame; 0x5E is background 5 with foreground
  // 14.
  if (colourDisplay) return ListingColours{0x1E, 0x5E, 0x1F};
  return ListingColours{0x0F, 0x70, 0x10};
}

const CharacterSet& MaskCharacters() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const CharacterSet set = [] {
    CharacterSet s = PathCharacters();
    s.set('*');
    return s;
  }();
  return set;
}

void DirectoryListing(App& app) {
  Console& console = app.console;
  const ListingColours colours = ListingColoursFor(app.state.colourDisplay);
  // Taken before SetFullWindow changes them; they are needed to put the caller's window and cursor
  // back.
  const WorkArea oldArea = app.screen.workArea;
  const int oldColumn = console.WhereX(), oldRow = console.WhereY();

  SetFullWindow(app.screen);
  console.SetCursorShape(kHiddenCursor);
  ListingBox box(console, colours);
  box.Draw();
  PutText(console, kTextLeft, kFieldRow, "Directory mask:", colours.prompt);

  std::string mask = app.state.directoryMask;
  if (EditMask(app, colours, mask)) {
    // With "*.*" added, a 47-character mask ending in '/' just fits at 50, while one of 49 grows
    // to 52 and is stored as typed. The search uses the completed form either way.
    const std::string completed = CompleteMask(mask);
    // A completed mask too long for the field is kept as typed: it means the
    // same and can be edited next time.
    app.state.directoryMask = completed.size() <= kFieldWidth ? completed : mask;
    const std::vector<std::string> names = MatchingFiles(completed);
    if (names.empty()) {
      PutText(console, kTextLeft, 11, "No entry found", colours.text);
    } else {
      ListNames(app, colours, names);
    }
    PutText(console, kTextLeft, kLastRow, "Please press any key to continue",
            colours.prompt);
    WaitAnyKey(app.console);
  }

  box.Restore();
  console.SetCursorShape(app.state.startupCursorShape);
  // The cursor position was read under the old window, so that window has to be back before
  // GotoXY.
  SetWindow(app.screen, oldArea.left, oldArea.top, oldArea.right, oldArea.bottom);
  console.GotoXY(oldColumn, oldRow);
}

}  // namespace zephon
