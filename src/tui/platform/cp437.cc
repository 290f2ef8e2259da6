/*
 * Converts between code page 437 and Unicode through tables built at compile time. kTable holds
 * the character of each code; kReverse is sorted out of it and kBoxCodes is filled from kReverse,
 * so a change to kTable carries through to both. UnicodeToCp437 tries plain ASCII first, then the
 * box range, then a binary search. The string functions apply these lookups one character at a
 * time.
 */
#include "tui/platform/cp437.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace zephon {
namespace {

// Codes 32 to 126 are their own code points and are filled by a loop; the two lists supply the
// codes on either side, and 127 is set by itself.
constexpr std::array<char32_t, 256> kTable = [] {
  std::array<char32_t, 256> t{};
  constexpr char32_t low[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660,
                                0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
                                0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6,
                                0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
                                0x221F, 0x2194, 0x25B2, 0x25BC};
  constexpr char32_t high[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB,
      0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4,
      0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5,
      0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
      0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592,
      0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
      0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
      0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518,
      0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
      0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
      0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  for (int i = 0; i < 32; ++i) t[i] = low[i];
  for (int i = 32; i < 127; ++i) t[i] = static_cast<char32_t>(i);
  t[127] = 0x2302;
  for (int i = 0; i < 128; ++i) t[128 + i] = high[i];
  return t;
}();

// The reverse mapping as code points in ascending order, each with its code:
// where two codes show the same character the lower code wins, and the
// look-alikes come in beside the table's own characters. Built at compile
// time, so the first frame drawn costs no table construction.
struct ReverseEntry {
  char32_t codePoint;
  uint8_t code;
};

// None of these code points is in kTable, so they add entries without competing with a code's own
// character.
constexpr ReverseEntry kLookAlikes[] = {
    {0x2126, 0xEA},  // ohm sign
    {0x03BC, 0xE6},  // Greek mu
    {0x03B2, 0xE1},  // Greek beta
};

// Codes 1 to 255 and the three look-alikes make 258 entries; the count must match what kReverse
// fills in, or zero entries would be sorted to its front.
constexpr int kReverseCount = 255 + std::size(kLookAlikes);

constexpr std::array<ReverseEntry, kReverseCount> kReverse = [] {
  std::array<ReverseEntry, kReverseCount> r{};
  int count = 0;
  // Code 0 is left out: it shows a blank like code 32 and, being lower, would come before it.
  for (int i = 1; i <= 255; ++i) r[count++] = {kTable[i], static_cast<uint8_t>(i)};
  for (const ReverseEntry& e : kLookAlikes) r[count++] = e;
  // The binary search in UnicodeToCp437 needs this order by code point.
  std::sort(r.begin(), r.end(), [](const ReverseEntry& a, const ReverseEntry& b) {
    return a.codePoint != b.codePoint ? a.codePoint < b.codePoint : a.code < b.code;
  });
  return r;
}();

// The box-drawing, block and shape characters U+2500..U+25FF by direct
// index, 0 for one outside the set: every frame is drawn of them.
constexpr char32_t kBoxFirst = 0x2500;
constexpr std::array<uint8_t, 0x100> kBoxCodes = [] {
  std::array<uint8_t, 0x100> t{};
  for (const ReverseEntry& e : kReverse) {
    // The subtraction is unsigned and wraps for a code point below U+2500, which the first test
    // below rules out. U+2502 has index 2 and gets code 179.
    const char32_t index = e.codePoint - kBoxFirst;
    if (e.codePoint >= kBoxFirst && index < t.size() && t[index] == 0) t[index] = e.code;
  }
  return t;
}();

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) { return kTable[code]; }

uint8_t UnicodeToCp437(char32_t codePoint) {
  // Control characters and U+007F are kept out of this shortcut; they have no entry in kReverse
  // either, so they end as '?'.
  if (codePoint < 0x80 && codePoint >= 0x20 && codePoint != 0x7F) {
    return static_cast<uint8_t>(codePoint);
  }
  if (codePoint >= kBoxFirst && codePoint - kBoxFirst < kBoxCodes.size()) {
    const uint8_t code = kBoxCodes[codePoint - kBoxFirst];
    // 0 marks an empty slot here, which works because code 0 is not in kReverse.
    return code != 0 ? code : '?';
  }
  const auto it =
      std::lower_bound(kReverse.begin(), kReverse.end(), codePoint,
                       [](const ReverseEntry& e, char32_t c) { return e.codePoint < c; });
  return it == kReverse.end() || it->codePoint != codePoint ? '?' : it->code;
}

// The lead byte tells the length and each following byte carries six bits: U+2550 becomes E2 95
// 90.
std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string Utf8ToCp437(std::string_view s) {
  std::string out;
  // Each output code uses up at least one input byte, so this is room enough.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      // Control characters pass as their codes: the console interprets them.
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // The number of continuation bytes that the lead byte calls for; -1 marks a continuation byte
    // standing where a character should begin.
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    bool ok = extra > 0;
    // The mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes.
    char32_t c = ok ? (b & (0x3F >> extra)) : 0;
    for (int k = 1; ok && k <= extra; ++k) {
      // The text ends in the middle of a character.
      if (i + k >= s.size()) {
        ok = false;
        break;
      }
      const auto n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (n & 0x3F);
    }
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    out += static_cast<char>(UnicodeToCp437(c));
    i += extra + 1;
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view codes, bool keepControls) {
  std::string out;
  for (char ch : codes) {
    const auto code = static_cast<uint8_t>(ch);
    // Without the flag, codes 10 and 13 come out as their graphic characters U+25D9 and U+266A.
    if (keepControls && (code == '\n' || code == '\r')) {
      out += ch;
    } else {
      out += EncodeUtf8(Cp437ToUnicode(code));
    }
  }
  return out;
}

}  // namespace zephon
