/*
 * Feeds plain and extended keys into the scripted keyboard and checks what the reading functions
 * return and what they leave behind. An extended key arrives as two bytes, a 0 and then a scan
 * code, and both have to be taken together, or the scan code would be read later as a character.
 */
#include "tui/ui/keyboard.h"

#include <gtest/gtest.h>

#include "support/scripted_app.h"

namespace zephon {
namespace {

TEST(Keyboard, MenuKeyIsUpperCasedAndExtendedKeysReadWhole) {
  ScriptedApp s;
  s.backend.Type("a");
  s.backend.ExtendedKey(key::kF1);
  s.backend.Type("7");
  EXPECT_EQ(ReadMenuKey(s.app.screen, false), 'A');
  // F1 gives 0, the lead byte, and its scan code is dropped.
  EXPECT_EQ(ReadMenuKey(s.app.screen, true), 0);
  EXPECT_EQ(ReadMenuKey(s.app.screen, true), '7') << "the scan code was not left behind";
  EXPECT_EQ(s.backend.PendingKeys(), 0u);
}

TEST(Keyboard, WaitAnyKeyConsumesAnExtendedKeyWhole) {
  ScriptedApp s;
  s.backend.ExtendedKey(key::kHome);
  s.backend.Type("x");
  WaitAnyKey(s.app.console);
  EXPECT_EQ(s.backend.PendingKeys(), 1u);
}

TEST(Keyboard, KeyInBufferDrainsAndMatchesPlainOrScanCodes) {
  struct Case {
    bool extended;
    int code;
    bool found;
  };
  // Buffer: 'H' (72), Up (0, 72), Esc.
  const Case cases[] = {
      {false, 'H', true},       {true, key::kUp, true}, {false, key::kEsc, true},
      {true, key::kEsc, false}, {false, 0, false},      {true, key::kDown, false},
  };
  // A search empties the buffer whether or not it finds the key, so each case starts with a fresh
  // one. A plain search for 0 fails because the lead byte of Up is not a key of its own, and Esc
  // is not found as an extended key.
  for (const Case& c : cases) {
    ScriptedApp s;
    s.backend.Type("H");
    s.backend.ExtendedKey(key::kUp);
    s.backend.Key(key::kEsc);
    EXPECT_EQ(KeyInBuffer(s.app.console, c.extended, c.code), c.found)
        << c.extended << " " << c.code;
    EXPECT_EQ(s.backend.PendingKeys(), 0u);
  }
  ScriptedApp empty;
  EXPECT_FALSE(EscPressed(empty.app.console)) << "an empty buffer never waits";
}

}  // namespace
}  // namespace zephon
