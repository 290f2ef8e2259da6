/*
 * Checks the CP437 table in both directions: first against itself, then its upper half against
 * iconv, then a few fixed pairs. The round trip also shows that no two codes from 1 to 255 share a
 * character, since the way back could return only one of them.
 */
#include "tui/platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace zephon {
namespace {

TEST(Cp437, EveryCodeRoundTripsThroughUnicode) {
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code))), code)
        << "code " << code;
  }
}

// The upper half of the table is the system's own CP437, character by
// character (the lower half differs on purpose: iconv keeps 1 to 31 and 127
// as control characters).
TEST(Cp437, UpperHalfAgreesWithTheSystemConverter) {
  iconv_t converter = iconv_open("UTF-32LE", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 converter";
  for (int code = 128; code < 256; ++code) {
    char in = static_cast<char>(code);
    unsigned char out[4] = {};
    // iconv advances both pointers and lowers both counts, so they are set up afresh for each
    // code.
    char* inPointer = &in;
    char* outPointer = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft),
              static_cast<size_t>(-1))
        << "code " << code;
    // UTF-32LE puts the lowest byte first: B0 00 00 00 gives 0x00B0.
    const char32_t expected = out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24;
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(code)), expected) << "code " << code;
  }
  iconv_close(converter);
}

TEST(Cp437, ShownCharactersOfThePlots) {
  struct Case {
    uint8_t code;
    char32_t unicode;
  };
  const Case cases[] = {{0xF8, 0x00B0}, {0xEA, 0x03A9}, {0xE6, 0x00B5}, {16, 0x25BA},
                        {17, 0x25C4},   {0xDB, 0x2588}, {0xDF, 0x2580}, {0xDC, 0x2584}};
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.unicode) << int(c.code);
  // The ohm sign maps one way only: 0xEA itself reads back as the Greek omega, 0x03A9. A character
  // outside the table becomes '?'.
  EXPECT_EQ(UnicodeToCp437(0x2126), 0xEA);
  EXPECT_EQ(UnicodeToCp437(0x4E00), '?');
}

}  // namespace
}  // namespace zephon
