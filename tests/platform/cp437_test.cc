/*
 * Checks the conversion between screen codes and Unicode in both directions, first over the codes
 * 1 to 255 and then on chosen pairs.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace zephon {
namespace {

TEST(Cp437, EveryCodeRoundTripsThroughUnicode) {
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code))), code)
        << "code " << code;
  }
}

TEST(Cp437, ShownCharactersOfThePlots) {
  struct Case {
    uint8_t code;
    char32_t unicode;
  };
  const Case cases[] = {{0xF8, 0x00B0}, {0xEA, 0x03A9}, {0xE6, 0x00B5}, {16, 0x25BA},
                        {17, 0x25C4},   {0xDB, 0x2588}, {0xDF, 0x2580}, {0xDC, 0x2584}};
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.unicode) << int(c.code);
  // The ohm sign U+2126 shares 0xEA with omega U+03A9, so it does not come back as itself.
  EXPECT_EQ(UnicodeToCp437(0x2126), 0xEA);
  EXPECT_EQ(UnicodeToCp437(0x4E00), '?');
}

}  // namespace
}  // namespace zephon
