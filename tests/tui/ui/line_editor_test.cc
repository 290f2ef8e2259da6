/*
 * Types scripted keys into the line editor and into the numeric fields built for prompts, then
 * checks the returned text or value and what the screen shows. The editor starts with a proposal
 * that the first typed character replaces, unless another key came before it. Enter takes the text
 * and Esc gives the proposal back. The numeric fields ask again until the entry is a number within
 * the limits, so a script with a refused entry must go on to an accepted one.
 */
#include "tui/ui/line_editor.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/scripted_app.h"

namespace zephon {
namespace {

// A control key's code is its letter's place in the alphabet: S is the 19th and D the 4th.
constexpr int kCtrlS = 19;
constexpr int kCtrlD = 4;

// Upper case is enough, because the editor converts a typed letter before it looks it up in the
// set.
CharacterSet MakeLetters() {
  CharacterSet set;
  for (char ch = 'A'; ch <= 'Z'; ++ch) set.set(static_cast<unsigned char>(ch));
  return set;
}

TEST(EditLine, KeysEditTheProposal) {
  struct Case {
    const char* name;
    std::string initial;
    int maxLength;
    std::function<void(ScriptedBackend&)> keys;
    std::string text;
    bool escaped;
  };
  // The text is captured by value, since the returned function runs after this call's parameter is
  // gone.
  auto type = [](std::string text) {
    return [text](ScriptedBackend& b) { b.Type(text); };
  };
  // In the "left then insert" case the cursor starts behind "20.00", moves before the last 0, and
  // the 5 goes in there, giving "20.050". F1 and a refused "#" change no text but still end the
  // fresh state, so a following 3 is appended to "12" and does not replace it.
  const Case cases[] = {
      {"first key replaces", "20.00", 13, type("5\r"), "5", false},
      {"left then insert", "20.00", 13,
       [](ScriptedBackend& b) {
         b.ExtendedKey(key::kLeft);
         b.Type("5\r");
       },
       "20.050", false},
      {"home then delete", "20.00", 13,
       [](ScriptedBackend& b) {
         b.ExtendedKey(key::kHome);
         b.ExtendedKey(key::kDel);
         b.Type("\r");
       },
       "0.00", false},
      {"delete at end does nothing", "12", 13,
       [](ScriptedBackend& b) {
         b.ExtendedKey(key::kDel);
         b.Type("\r");
       },
       "12", false},
      {"backspace keeps the rest", "20.00", 13, type("\b1\r"), "20.01", false},
      {"backspace at start does nothing", "12", 13,
       [](ScriptedBackend& b) {
         b.ExtendedKey(key::kHome);
         b.Type("\b9\r");
       },
       "912", false},
      {"home then end", "20", 13,
       [](ScriptedBackend& b) {
         b.ExtendedKey(key::kHome);
         b.ExtendedKey(key::kEnd);
         b.Type("7\r");
       },
       "207", false},
      {"left stops at start", "ab", 13,
       [](ScriptedBackend& b) {
         // More moves than the text has characters, so the cursor has to stop at the start for the
         // E to land before "ab".
         for (int i = 0; i < 4; ++i) b.ExtendedKey(key::kLeft);
         b.Type("E\r");
       },
       "Eab", false},
      {"right stops at end", "ab", 13,
       [](ScriptedBackend& b) {
         b.ExtendedKey(key::kLeft);
         for (int i = 0; i < 3; ++i) b.ExtendedKey(key::kRight);
         b.Type("1\r");
       },
       "ab1", false},
      {"ctrl-s and ctrl-d move", "12", 13,
       [](ScriptedBackend& b) {
         // Two steps left reach the start and one step right passes the 1, so the 5 goes between 1
         // and 2.
         b.Key(kCtrlS);
         b.Key(kCtrlS);
         b.Key(kCtrlD);
         b.Type("5\r");
       },
       "152", false},
      {"other extended keys do nothing", "12", 13,
       [](ScriptedBackend& b) {
         b.ExtendedKey(key::kF1);
         b.Type("3\r");
       },
       "123", false},
      {"a refused key still ends the fresh state", "12", 13, type("#3\r"), "123", false},
      {"lower case is upper-cased", "1", 13, type("2e3\r"), "2E3", false},
      {"full proposal is not replaced", "123456", 6, type("7\r"), "123456", false},
      {"length limit", "", 3, type("12345\r"), "123", false},
      {"esc gives the proposal back", "20.00", 13, type("99\x1b"), "20.00", true},
  };
  for (const Case& c : cases) {
    ScriptedApp s;
    c.keys(s.backend);
    // The cursor is parked away from the field, to see it brought back after the editing.
    s.console.GotoXY(40, 10);
    const EditResult result = EditLine(s.app.console, 5, 3, c.maxLength, c.initial, true,
                                       RealCharacters() | MakeLetters());
    EXPECT_EQ(result.text, c.text) << c.name;
    EXPECT_EQ(result.escaped, c.escaped) << c.name;
    EXPECT_EQ(s.console.WhereX(), 40) << c.name;
    EXPECT_EQ(s.console.WhereY(), 10) << c.name;
    EXPECT_EQ(s.backend.PendingKeys(), 0u) << c.name;
  }
}

// Ctrl-U empties a file-name field, as in the line editors of Linux; the
// other fields keep to the keys they always had and ignore it.
TEST(EditFileName, CtrlUEmptiesTheField) {
  struct Case {
    const char* name;
    bool fileName;
    std::string keys;
    std::string text;
    bool escaped;
  };
  // The literals are split after \x15 because a hex escape takes in as many hex digits as follow,
  // and a, b and c are hex digits. In the middle case two Ctrl-S move the cursor left first, and
  // the whole field is still emptied. In the last case Ctrl-U does nothing to the text but ends
  // the fresh state, so ABC is appended.
  const Case cases[] = {
      {"then typed", true,
       "\x15"
       "abc\r",
       "abc", false},
      {"then Enter", true, "\x15\r", "", false},
      {"then Esc", true, "\x15\x1b", "DEMO.DAT", true},
      {"in the middle", true, "\x13\x13\x15x\r", "x", false},
      {"ignored elsewhere", false,
       "\x15"
       "ABC\r",
       "DEMO.DATABC", false},
  };
  for (const Case& c : cases) {
    ScriptedApp s;
    s.backend.Type(c.keys);
    const EditResult result =
        c.fileName
            ? EditFileName(s.app.console, 1, 1, 66, "DEMO.DAT")
            : EditLine(s.app.console, 1, 1, 66, "DEMO.DAT", true, PathCharacters());
    EXPECT_EQ(result.text, c.text) << c.name;
    EXPECT_EQ(result.escaped, c.escaped) << c.name;
  }
}

TEST(EditLine, ShowsTheTextAndClearsTheRestOfTheLine) {
  ScriptedApp s;
  s.console.GotoXY(1, 3);
  s.console.Write("..........");
  // The a replaces the proposal, the b follows it, and the backspace removes the b again.
  s.backend.Type("ab\b");
  s.backend.ExtendedKey(key::kHome);  // the screen is read while this waits
  s.backend.Type("\r");
  const EditResult result =
      EditLine(s.app.console, 3, 3, 10, "xyz", false, PathCharacters());
  EXPECT_EQ(result.text, "a");
  // The field starts at column 3, so the two dots before it stay and the old text from there on is
  // blanked, behind the typed text too.
  EXPECT_EQ(s.Row(3, 1, 10), "..a       ");
}

TEST(CharacterSets, PathCharactersTakePosixPaths) {
  for (char ch : std::string("$-.09:@AZ\\_az/~+")) {
    EXPECT_TRUE(PathCharacters().test(static_cast<unsigned char>(ch))) << ch;
  }
  // A blank and characters with a meaning to a shell are refused in paths.
  for (char ch : std::string(" ;|&*?'\"<>`")) {
    EXPECT_FALSE(PathCharacters().test(static_cast<unsigned char>(ch))) << ch;
  }
  EXPECT_FALSE(IntegerCharacters().test('.'));
  EXPECT_FALSE(IntegerCharacters().test('E'));
  EXPECT_TRUE(RealCharacters().test('E'));
  // The set holds the capital E alone. A typed "1e3" works because the letter is upper-cased
  // before the test.
  EXPECT_FALSE(RealCharacters().test('e'));
}

TEST(ReadRealField, TypedEntries) {
  struct Case {
    const char* keys;
    float value, low, high;
    float result;
    const char* shown;
  };
  // Refused entries ask again without a message. In the long script "1E", "+", "-" and "E" are not
  // numbers, and four backspaces empty a field such as "1.00", so the 7 is the first entry taken.
  // The value 500 lies above the limit of 100, so Esc cannot return it and the 3 has to follow.
  // With two decimals 1E-5 would show as 0.00, so it appears in exponent form.
  const Case cases[] = {
      {".5\r", 20000.0f, 0.0f, 1.0e6f, 0.5f, "Value : 0.50"},
      {"1e3\r", 20000.0f, 0.0f, 1.0e6f, 1000.0f, "Value : 1000.00"},
      {"-.25\r", 1.0f, -1.0f, 1.0f, -0.25f, "Value : -0.25"},
      {"\x1b", 20000.0f, 0.0f, 1.0e6f, 20000.0f, "Value : 20000.00"},
      // Rejected silently, asked again: out of range, not a number, empty.
      {"2000000\r5\r", 1.0f, 0.0f, 1.0e6f, 5.0f, "Value : 5.00"},
      {"1E\r+\r-\rE\r\b\b\b\b\r7\r", 1.0f, 0.0f, 100.0f, 7.0f, "Value : 7.00"},
      // A proposal outside the limits cannot be taken by Esc.
      {"\x1b"
       "3\r",
       500.0f, 0.0f, 100.0f, 3.0f, "Value : 3.00"},
      {"1E-5\r", 1.0f, 0.0f, 1.0f, 1.0e-5f, "Value : 1.0000E-0005"},
  };
  for (const Case& c : cases) {
    ScriptedApp s;
    s.backend.Type(c.keys);
    const float result =
        ReadRealField(s.app.console, c.value, c.low, c.high, 2, 4, "Value : ", 2);
    EXPECT_FLOAT_EQ(result, c.result) << c.keys;
    // Comparing 29 columns shows that the accepted value is written out in its final form and that
    // longer text, such as the refused 2000000, is gone.
    EXPECT_EQ(s.Row(4, 2, 30), (c.shown + std::string(29, ' ')).substr(0, 29)) << c.keys;
    EXPECT_EQ(s.backend.PendingKeys(), 0u) << c.keys;
  }
}

TEST(ReadRealField, ProposalIsShownAfterThePrompt) {
  ScriptedApp s;
  // The field's position counts from the window's corner: column 1, row 2 is screen column 3, row
  // 8.
  s.console.Window(3, 7, 79, 23);
  s.backend.Type("\r");
  ReadRealField(s.app.console, 0.0099f, 0.0f, 1.0f, 1, 2, "F = ", 2);
  EXPECT_EQ(s.Row(8, 3, 18), "F = 9.9000E-0003");
}

TEST(ReadIntField, RejectsUntilAValidEntry) {
  struct Case {
    const char* rejected;
    int16_t low, high;
  };
  // An entry of -32768 is refused even where the lower limit equals it, and 99999 does not fit 16
  // bits. The two backspaces empty the proposal "12", and an empty field is not a number.
  const Case cases[] = {
      {"101\r", 0, 100},
      {"-1\r", 0, 100},
      {"+\r", 0, 100},
      {"\b\b\r", 0, 100},
      {"-32768\r", -32768, 32767},
      {"99999\r", -32768, 32767},
  };
  for (const Case& c : cases) {
    ScriptedApp s;
    s.backend.Type(c.rejected);
    s.backend.Type("4\r");
    EXPECT_EQ(ReadIntField(s.app.console, 12, c.low, c.high, 1, 1, "N : "), 4)
        << c.rejected;
    EXPECT_EQ(s.Row(1, 1, 10), "N : 4     ") << c.rejected;
  }
}

TEST(ReadIntField, LettersCannotBeTypedAndEscKeepsTheValue) {
  ScriptedApp s;
  // The A, the point and the E are not integer characters and are dropped while typing, so Enter
  // sees "5".
  s.backend.Type("5A.E\r");
  EXPECT_EQ(ReadIntField(s.app.console, 12, 0, 100, 1, 1, "N : "), 5);
  s.backend.Type("\x1b");
  EXPECT_EQ(ReadIntField(s.app.console, -12, -20, 100, 1, 2, "M : "), -12);
  EXPECT_EQ(s.Row(2, 1, 8), "M : -12 ");
}

}  // namespace
}  // namespace zephon
