// The 8 x 8 bitmap font of the graphics screen and of the picture printer:
// printable ASCII, the code-page-437 signs the plots and reports use (degree,
// omega, micro, plus-minus, superscript two, sharp s), the accented letters
// of names and titles (umlauts, acute, grave, circumflex, ring, tilde,
// cedilla), the box-drawing characters and the block and shade characters. A code the
// font lacks shows as a hollow box; the blank and code 0 are empty.
#ifndef ZEPHON_PLATFORM_BITMAP_FONT_H_
#define ZEPHON_PLATFORM_BITMAP_FONT_H_

#include <array>
#include <cstdint>

namespace zephon {

// Eight rows, top first; bit 7 of a row is its left-most pixel.
using Glyph = std::array<uint8_t, 8>;

const Glyph& GlyphFor(uint8_t code);

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_BITMAP_FONT_H_
