/*
 * Builds a table of 256 character cells, eight by eight pixels, on the first lookup and serves
 * every later lookup from it. A glyph is eight bytes, one per row from the top, with the leftmost
 * pixel in the highest bit. BuildFont works in layers that overwrite each other: a hollow box as
 * filler, the glyphs drawn as text, accented letters made from those, then line, shade and block
 * characters computed from small tables. The order matters, because the accented letters copy
 * glyphs that must already be drawn.
 */
#include "tui/platform/bitmap_font.h"

#include <cassert>
#include <string_view>

namespace zephon {
namespace {

// The drawn glyphs: each block row gives one pixel row of up to twelve
// glyphs, five pixels wide, separated by a blank; a glyph sits in columns 1
// to 5 of its cell, rows 0 to 6, with row 7 for descenders.
struct GlyphBlock {
  // Its length sets how many glyphs are read from each row, and the position of a code picks the
  // columns: code i uses characters 6i to 6i+4.
  std::string_view codes;  // the codes of the block's glyphs, in order
  // For n codes each string needs 6n - 1 characters: 71 for twelve glyphs, 65 for eleven and 35
  // for six.
  std::array<std::string_view, 8> rows;
};

// clang-format off
constexpr GlyphBlock kBlocks[] = {
    {" !\"#$%&'()*+",
     {"..... ..#.. .#.#. .#.#. ..#.. ##... .##.. ..#.. ...#. .#... ..... .....",
      "..... ..#.. .#.#. .#.#. .#### ##..# #..#. ..#.. ..#.. ..#.. ..#.. ..#..",
      "..... ..#.. .#.#. ##### #.#.. ...#. #.#.. .#... .#... ...#. #.#.# ..#..",
      "..... ..#.. ..... .#.#. .###. ..#.. .#... ..... .#... ...#. .###. #####",
      "..... ..#.. ..... ##### ..#.# .#... #.#.# ..... .#... ...#. #.#.# ..#..",
      "..... ..... ..... .#.#. ####. #..## #..#. ..... ..#.. ..#.. ..#.. ..#..",
      "..... ..#.. ..... .#.#. ..#.. ...## .##.# ..... ...#. .#... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ....."}},
    {",-./01234567",
     {"..... ..... ..... ..... .###. ..#.. .###. ##### ...#. ##### ..##. #####",
      "..... ..... ..... ....# #...# .##.. #...# ...#. ..##. #.... .#... ....#",
      "..... ..... ..... ...#. #..## ..#.. ....# ..#.. .#.#. ####. #.... ...#.",
      "..... ##### ..... ..#.. #.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#..",
      "..... ..... ..... .#... ##..# ..#.. ..#.. ....# ##### ....# #...# .#...",
      ".##.. ..... .##.. #.... #...# ..#.. .#... #...# ...#. #...# #...# .#...",
      "..#.. ..... .##.. ..... .###. .###. ##### .###. ...#. .###. .###. .#...",
      ".#... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ....."}},
    {"89:;<=>?@ABC",
     {".###. .###. ..... ..... ...#. ..... .#... .###. .###. .###. ####. .###.",
      "#...# #...# .##.. .##.. ..#.. ..... ..#.. #...# #...# #...# #...# #...#",
      "#...# #...# .##.. .##.. .#... ##### ...#. ....# ....# #...# #...# #....",
      ".###. .#### ..... ..... #.... ..... ....# ...#. .##.# ##### ####. #....",
      "#...# ....# .##.. .##.. .#... ##### ...#. ..#.. #.#.# #...# #...# #....",
      "#...# ...#. .##.. ..#.. ..#.. ..... ..#.. ..... #.#.# #...# #...# #...#",
      ".###. .##.. ..... .#... ...#. ..... .#... ..#.. .###. #...# ####. .###.",
      "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ....."}},
    {"DEFGHIJKLMNO",
     {"###.. ##### ##### .###. #...# .###. ..### #...# #.... #...# #...# .###.",
      "#..#. #.... #.... #...# #...# ..#.. ...#. #..#. #.... ##.## #...# #...#",
      "#...# #.... #.... #.... #...# ..#.. ...#. #.#.. #.... #.#.# ##..# #...#",
      "#...# ####. ####. #.### ##### ..#.. ...#. ##... #.... #.#.# #.#.# #...#",
      "#...# #.... #.... #...# #...# ..#.. ...#. #.#.. #.... #...# #..## #...#",
      "#..#. #.... #.... #...# #...# ..#.. #..#. #..#. #.... #...# #...# #...#",
      "###.. ##### #.... .#### #...# .###. .##.. #...# ##### #...# #...# .###.",
      "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ....."}},
    {"PQRSTUVWXYZ[",
     {"####. .###. ####. .#### ##### #...# #...# #...# #...# #...# ##### .###.",
      "#...# #...# #...# #.... ..#.. #...# #...# #...# #...# #...# ....# .#...",
      "#...# #...# #...# #.... ..#.. #...# #...# #...# .#.#. .#.#. ...#. .#...",
      "####. #...# ####. .###. ..#.. #...# #...# #.#.# ..#.. ..#.. ..#.. .#...",
      "#.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.# .#.#. ..#.. .#... .#...",
      "#.... #..#. #..#. ....# ..#.. #...# .#.#. #.#.# #...# ..#.. #.... .#...",
      "#.... .##.# #...# ####. ..#.. .###. ..#.. .#.#. #...# ..#.. ##### .###.",
      "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ....."}},
    {"\\]^_`abcdefg",
     {"..... .###. ..#.. ..... .#... ..... #.... ..... ....# ..... ..##. .....",
      "#.... ...#. .#.#. ..... ..#.. ..... #.... ..... ....# ..... .#..# .....",
      ".#... ...#. #...# ..... ..... .###. #.##. .###. .##.# .###. .#... .####",
      "..#.. ...#. ..... ..... ..... ....# ##..# #.... #..## #...# ###.. #...#",
      "...#. ...#. ..... ..... ..... .#### #...# #.... #...# ##### .#... #...#",
      "....# ...#. ..... ..... ..... #...# #...# #...# #...# #.... .#... .####",
      "..... .###. ..... ..... ..... .#### ####. .###. .#### .###. .#... ....#",
      "..... ..... ..... ##### ..... ..... ..... ..... ..... ..... ..... .###."}},
    {"hijklmnopqrs",
     {"#.... ..#.. ...#. #.... .##.. ..... ..... ..... ..... ..... ..... .....",
      "#.... ..... ..... #.... ..#.. ..... ..... ..... ..... ..... ..... .....",
      "#.##. .##.. ..##. #..#. ..#.. ##.#. #.##. .###. ####. .#### #.##. .###.",
      "##..# ..#.. ...#. #.#.. ..#.. #.#.# ##..# #...# #...# #...# ##..# #....",
      "#...# ..#.. ...#. ##... ..#.. #.#.# #...# #...# #...# #...# #.... .###.",
      "#...# ..#.. ...#. #.#.. ..#.. #.#.# #...# #...# ####. .#### #.... ....#",
      "#...# .###. #..#. #..#. .###. #.#.# #...# .###. #.... ....# #.... ####.",
      "..... ..... .##.. ..... ..... ..... ..... ..... #.... ....# ..... ....."}},
    {"tuvwxyz{|}~",
     {".#... ..... ..... ..... ..... ..... ..... ...#. ..#.. .#... .....",
      ".#... ..... ..... ..... ..... ..... ..... ..#.. ..#.. ..#.. .....",
      "###.. #...# #...# #...# #...# #...# ##### ..#.. ..#.. ..#.. .#...",
      ".#... #...# #...# #...# .#.#. #...# ...#. .#... ..#.. ...#. #.#.#",
      ".#... #...# #...# #.#.# ..#.. #...# ..#.. ..#.. ..#.. ..#.. ...#.",
      ".#..# #..## .#.#. #.#.# .#.#. .#### .#... ..#.. ..#.. ..#.. .....",
      "..##. .##.# ..#.. .#.#. #...# ....# ##### ...#. ..#.. .#... .....",
      "..... ..... ..... ..... ..... .###. ..... ..... ..... ..... ....."}},
    // Degree, omega, micro, plus-minus, superscript two, sharp s.
    {"\xF8\xEA\xE6\xF1\xFD\xE1",
     {".##.. .###. ..... ..#.. .##.. .##..",
      "#..#. #...# ..... ..#.. #..#. #..#.",
      "#..#. #...# #...# ##### ..#.. #..#.",
      ".##.. #...# #...# ..#.. .#... ###..",
      "..... .#.#. #...# ..#.. ####. #..#.",
      "..... .#.#. ##.## ..... ..... #..#.",
      "..... ##.## #.#.# ##### ..... #.##.",
      "..... ..... #.... ..... ..... #...."}},
};
// clang-format on

// Arms of the box-drawing characters 179 to 218: up, down, left, right, each
// 0 (none), 1 (single line) or 2 (double line).
constexpr std::array<std::array<uint8_t, 4>, 40> kBoxArms = {{
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0},  // 179-183
    {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0},  // 184-188
    {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1},  // 189-193
    {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // 194-198
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2},  // 199-203
    {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},  // 204-208
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},  // 209-213
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // 214-218
}};

// A box character: a single line runs through column or row 3, a double
// line through columns or rows 2 and 4; each arm runs from its edge to the
// centre (row or column 3).
Glyph BoxGlyph(const std::array<uint8_t, 4>& arms) {
  // Starts blank, as the pixels are only ever added.
  Glyph g{};
  // Column 0 is bit 0x80 and column 3 is 0x10. OR lets arms cross or overlap without erasing each
  // other.
  auto set = [&g](int col, int row) { g[row] |= static_cast<uint8_t>(0x80 >> col); };
  // Gives two lanes for either kind so that one loop serves both; a single line simply sets lane 3
  // twice. Kinds other than 1 come out as double, so 0 must be skipped before this is called.
  const auto lanes = [](uint8_t kind) {
    return kind == 1 ? std::array<int, 2>{3, 3} : std::array<int, 2>{2, 4};
  };
  // Arm i covers positions first..last along its direction.
  constexpr std::array<std::array<int, 2>, 4> kSpans = {{{0, 3}, {3, 7}, {0, 3}, {3, 7}}};
  // The index follows the order of kBoxArms: 0 up, 1 down, 2 left, 3 right. Code 196 has arms {0,
  // 0, 1, 1}, so left fills columns 0 to 3 and right 3 to 7 of row 3, which makes that row 0xFF.
  for (int arm = 0; arm < 4; ++arm) {
    if (arms[arm] == 0) continue;
    for (int lane : lanes(arms[arm])) {
      // Both ends are included. Opposite arms therefore meet at 3, and the outer ends at 0 and 7
      // touch the cell's edge, so lines join from one cell to the next.
      for (int at = kSpans[arm][0]; at <= kSpans[arm][1]; ++at) {
        if (arm < 2) {
          set(lane, at);  // up and down: a column
        } else {
          set(at, lane);  // left and right: a row
        }
      }
    }
  }
  // For the double corner 201, arms {0, 2, 0, 2}, row 2 is 0x1F, row 3 is 0x28 and row 4 is 0x3F,
  // where the right arm's lower line meets both vertical lines.
  return g;
}

// Alternates two row patterns from row 0 down; passing the same byte twice gives plain vertical
// bands or a solid cell.
Glyph RepeatRows(uint8_t even, uint8_t odd) {
  Glyph g{};
  for (int r = 0; r < 8; ++r) g[r] = (r % 2 == 0) ? even : odd;
  return g;
}

// Marks over letters, two rows each, in the glyph's five-pixel field.
enum class Mark { kDiaeresis, kAcute, kGrave, kCircumflex, kRing, kTilde, kCedilla };

// Indexed by the value of Mark, so the rows must keep the order of the enum. There are six rows
// for seven marks: kCedilla has none and must stay last. The bits use the same field as the
// letters, with 0x40 as its left column.
constexpr std::array<std::array<uint8_t, 2>, 6> kMarkRows = {{
    {0x28, 0x00},  // .#.#.
    {0x08, 0x10},  // ...#. above ..#..
    {0x20, 0x10},  // .#... above ..#..
    {0x10, 0x28},  // ..#.. above .#.#.
    {0x38, 0x28},  // .###. above .#.#.
    {0x34, 0x48},  // .##.# above #..#.
}};

// Ties a character code to the letter and the mark it is put together from.
struct AccentedLetter {
  uint8_t code;
  // Must be a letter drawn in kBlocks; otherwise the mark would be set on the hollow filler box.
  char base;
  Mark mark;
};

// The accented letters of code page 437 that speaker names and titles use.
constexpr AccentedLetter kAccentedLetters[] = {
    {128, 'C', Mark::kCedilla},    {129, 'u', Mark::kDiaeresis},
    {130, 'e', Mark::kAcute},      {131, 'a', Mark::kCircumflex},
    {132, 'a', Mark::kDiaeresis},  {133, 'a', Mark::kGrave},
    {134, 'a', Mark::kRing},       {135, 'c', Mark::kCedilla},
    {136, 'e', Mark::kCircumflex}, {137, 'e', Mark::kDiaeresis},
    {138, 'e', Mark::kGrave},      {139, 'i', Mark::kDiaeresis},
    {140, 'i', Mark::kCircumflex}, {141, 'i', Mark::kGrave},
    {142, 'A', Mark::kDiaeresis},  {143, 'A', Mark::kRing},
    {144, 'E', Mark::kAcute},      {147, 'o', Mark::kCircumflex},
    {148, 'o', Mark::kDiaeresis},  {149, 'o', Mark::kGrave},
    {150, 'u', Mark::kCircumflex}, {151, 'u', Mark::kGrave},
    {152, 'y', Mark::kDiaeresis},  {153, 'O', Mark::kDiaeresis},
    {154, 'U', Mark::kDiaeresis},  {160, 'a', Mark::kAcute},
    {161, 'i', Mark::kAcute},      {162, 'o', Mark::kAcute},
    {163, 'u', Mark::kAcute},      {164, 'n', Mark::kTilde},
    {165, 'N', Mark::kTilde},
};

// A plain letter with its mark: a cedilla goes into the descender row; a
// small letter takes the mark in rows 0 and 1 (where the dot of i was); a
// capital moves down one row and takes the mark's first row above it.
Glyph AccentedGlyph(const Glyph& base, bool capital, Mark mark) {
  // Works on a copy, since the same base letter serves several accented ones and itself.
  Glyph g = base;
  // Has to return before the table lookup below, where the value of kCedilla would be one past the
  // last row. The shape of the letter stays untouched, and capital plays no part.
  if (mark == Mark::kCedilla) {
    g[7] = 0x30;  // .##..
    return g;
  }
  const auto& rows = kMarkRows[static_cast<size_t>(mark)];
  if (capital) {
    // Runs from the bottom up so that each row is read before it is overwritten; from the top
    // down, row 0 would be copied into all the others. The old row 7 drops out, which loses
    // nothing for the capitals in the table because theirs is empty.
    for (int r = 7; r > 0; --r) g[r] = g[r - 1];
    // Only one row is free above a capital, so the mark's second row is left out: an acute keeps
    // 0x08 and loses 0x10.
    g[0] = rows[0];
  } else {
    // Assigned, not combined with OR, so that the dot of an i disappears under its accent. The
    // small letters listed with these marks have their bodies in row 2 and below.
    g[0] = rows[0];
    g[1] = rows[1];
  }
  return g;
}

// Fills the table in passes, where a later pass replaces what an earlier one put at the same code.
std::array<Glyph, 256> BuildFont() {
  std::array<Glyph, 256> font{};
  // A frame in rows and columns 1 to 6 that makes a character without a drawing visible instead of
  // blank.
  const Glyph hollow = {0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00};
  // Starts at 1, so code 0 stays blank. Codes 1 to 31, 127 and others not covered below, such as
  // 145, keep this box.
  for (int code = 1; code < 256; ++code) font[code] = hollow;
  for (const auto& block : kBlocks) {
    for (size_t i = 0; i < block.codes.size(); ++i) {
      Glyph g{};
      for (int r = 0; r < 8; ++r) {
        // The step of 6 skips the blank between glyphs: the twelfth glyph, i = 11, takes
        // characters 66 to 70. A start beyond the end of the row makes substr throw; a row that is
        // merely cut short is caught by the assert, in builds that have it enabled.
        const std::string_view cells = block.rows[r].substr(6 * i, 5);
        assert(cells.size() == 5);
        for (int c = 0; c < 5; ++c) {
          // Field column c becomes cell column c + 1, so column 0 and columns 6 and 7 stay empty
          // and part neighbouring letters. The top of A, ".###.", becomes 0x38.
          if (cells[c] == '#') g[r] |= static_cast<uint8_t>(0x40 >> c);
        }
      }
      // The cast is needed for codes above 127: where char is signed, \xF8 is -8 and would be a
      // wrong index, while the cast gives 248.
      font[static_cast<uint8_t>(block.codes[i])] = g;
    }
  }
  for (const AccentedLetter& letter : kAccentedLetters) {
    // Decides whether the letter is shifted down to make room for its mark or has its top two rows
    // replaced.
    const bool capital = letter.base >= 'A' && letter.base <= 'Z';
    font[letter.code] =
        AccentedGlyph(font[static_cast<uint8_t>(letter.base)], capital, letter.mark);
  }
  // The 40 entries of kBoxArms cover exactly these codes, with code 179 at index 0.
  for (int code = 179; code <= 218; ++code) font[code] = BoxGlyph(kBoxArms[code - 179]);
  // The three shades light 2, 4 and 6 of the 8 pixels in a row, a quarter, a half and three
  // quarters. Their patterns repeat every four columns or less and every two rows, so they run on
  // across neighbouring cells.
  font[176] = RepeatRows(0x88, 0x22);
  font[177] = RepeatRows(0xAA, 0x55);
  font[178] = RepeatRows(0x77, 0xDD);
  font[219] = RepeatRows(0xFF, 0xFF);
  // Lower half in rows 4 to 7; 223 fills rows 0 to 3, so the two together cover the cell without
  // overlap.
  font[220] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  font[223] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  // Left half in columns 0 to 3; 222 is its counterpart in columns 4 to 7.
  font[221] = RepeatRows(0xF0, 0xF0);
  font[222] = RepeatRows(0x0F, 0x0F);
  // A square of four by four pixels in the middle of the cell.
  font[254] = {0, 0, 0x3C, 0x3C, 0x3C, 0x3C, 0, 0};
  // Has to be cleared explicitly, because the first pass gave it the hollow box.
  font[255] = Glyph{};  // the non-breaking blank
  return font;
}

}  // namespace

// An eight-bit code cannot leave the 256 entries, so no range check is needed.
const Glyph& GlyphFor(uint8_t code) {
  // As a local static the table is built once, on the first call, and C++ guards that step between
  // threads. The returned reference points into it and stays valid after later calls.
  static const std::array<Glyph, 256> font = BuildFont();
  return font[code];
}

}  // namespace zephon
