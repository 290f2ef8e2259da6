// Code page 437, the PC's character set, and its mapping to Unicode: one table
// for all 256 codes. Codes 1 to 31 and 127 are the PC's graphic characters
// (smileys, arrows, the triangles of 16 and 17); code 0 shows as a blank.
#ifndef ZEPHON_PLATFORM_CP437_H_
#define ZEPHON_PLATFORM_CP437_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zephon {

// The Unicode code point shown for a code.
char32_t Cp437ToUnicode(uint8_t code);

// The code for a code point; characters outside the set give '?'. A few
// look-alikes map too: the ohm sign to omega, Greek mu to the micro sign,
// Greek beta to sharp s.
uint8_t UnicodeToCp437(char32_t codePoint);

// UTF-8 text to codes, one code per character; malformed bytes give '?'.
std::string Utf8ToCp437(std::string_view utf8Text);

// Codes to UTF-8 text with the shown characters. With keepControls, line end
// characters (10, 13) pass through unchanged, for text reports.
std::string Cp437ToUtf8(std::string_view codes, bool keepControls = false);

// One code point as UTF-8.
std::string EncodeUtf8(char32_t codePoint);

}  // namespace zephon

#endif  // ZEPHON_PLATFORM_CP437_H_
