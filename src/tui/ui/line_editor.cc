/*
 * Edits one line of text in place and builds validated number fields on top of it. EditLine and
 * EditFileName both run the same loop, Edit, differing in the allowed characters, the case
 * handling and Ctrl-U. ReadRealField and ReadIntField write the prompt, take the cursor position
 * after it as the field's start, and call EditLine until the text parses and lies in range. They
 * then redraw the field with the accepted value in its standard format.
 */
#include "tui/ui/line_editor.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "core/base/number_format.h"

namespace zephon {
namespace {

// The cast matters where char is signed: a byte above 127 would otherwise become a huge index.
CharacterSet MakeSet(std::string_view members) {
  CharacterSet set;
  for (char ch : members) set.set(static_cast<unsigned char>(ch));
  return set;
}

constexpr int kCtrlD = 4;
constexpr int kCtrlS = 19;
constexpr int kCtrlU = 21;

// The whole text must be a number; strtod alone would stop at the first
// character it cannot use.
bool ParseReal(const std::string& text, double& value) {
  // An empty text has to be refused first: strtod would convert nothing and leave end at the
  // start, which is also the end, so it would pass as 0. With "1E" it stops after the 1, and the
  // end test rejects the text.
  if (text.empty()) return false;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && errno != ERANGE;
}

bool ParseInteger(const std::string& text, long& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return end == text.c_str() + text.size() && errno != ERANGE;
}

}  // namespace

const CharacterSet& RealCharacters() {
  // Only the capital E is listed; ReadRealField edits with upperCase set, so a typed e arrives as
  // E.
  static const CharacterSet set = MakeSet("+-.0123456789E");
  return set;
}

const CharacterSet& IntegerCharacters() {
  static const CharacterSet set = MakeSet("+-0123456789");
  return set;
}

const CharacterSet& PathCharacters() {
  static const CharacterSet set = MakeSet(
      "$-.0123456789:@ABCDEFGHIJKLMNOPQRSTUVWXYZ\\_abcdefghijklmnopqrstuvwxyz/~+");
  return set;
}

namespace {

// Each pass redraws the whole text, places the cursor and handles one key. The insertion point p
// stays within 1 and text.size() + 1, the latter being just past the last character.
EditResult Edit(Console& console, int column, int row, int maxLength,
                const std::string& initial, bool upperCase, const CharacterSet& allowed,
                bool ctrlUEmpties) {
  const int savedColumn = console.WhereX();
  const int savedRow = console.WhereY();
  std::string text = initial;
  size_t p = text.size() + 1;  // insertion point, 1-based
  bool fresh = true;
  int code = 0;
  do {
    console.GotoXY(column, row);
    console.WriteCodes(text);
    console.ClearToLineEnd();
    console.GotoXY(column + static_cast<int>(p) - 1, row);
    code = console.ReadKeyByte();
    if (upperCase && code > 0 && code < 256) code = std::toupper(code);
    if (code == key::kExtended) {
      // The scan code is not stored in code, which stays kExtended, so it cannot end the loop by
      // matching Enter or Esc.
      switch (console.ReadKeyByte()) {
        case key::kHome:
          p = 1;
          break;
        case key::kLeft:
          if (p > 1) --p;
          break;
        case key::kRight:
          if (p < text.size() + 1) ++p;
          break;
        case key::kEnd:
          p = text.size() + 1;
          break;
        case key::kDel:
          if (p <= text.size()) text.erase(p - 1, 1);
          break;
        default:
          break;
      }
    } else if (code == key::kBackspace) {
      if (p > 1) {
        // Backspace removes the character before p, Del the one at p. In "abc" with p at 3,
        // Backspace removes b and moves p to 2, while Del removes c.
        text.erase(p - 2, 1);
        --p;
      }
    } else if (code == kCtrlS) {
      if (p > 1) --p;
    } else if (code == kCtrlD) {
      if (p < text.size() + 1) ++p;
    } else if (code == kCtrlU && ctrlUEmpties) {
      text.clear();
      p = 1;
    } else if (code > 0 && code < 256 && allowed.test(static_cast<size_t>(code)) &&
               text.size() < static_cast<size_t>(maxLength)) {
      if (fresh) {
        text.clear();
        p = 1;
      }
      text.insert(p - 1, 1, static_cast<char>(code));
      ++p;
    }
    // Cleared after the first key whatever it was, so Left followed by a digit inserts into the
    // proposal instead of replacing it.
    fresh = false;
  } while (code != key::kEnter && code != key::kEsc);
  console.GotoXY(savedColumn, savedRow);
  if (code == key::kEsc) return EditResult{initial, true};
  return EditResult{text, false};
}

}  // namespace

EditResult EditLine(Console& console, int column, int row, int maxLength,
                    const std::string& initial, bool upperCase,
                    const CharacterSet& allowed) {
  return Edit(console, column, row, maxLength, initial, upperCase, allowed, false);
}

EditResult EditFileName(Console& console, int column, int row, int maxLength,
                        const std::string& initial) {
  return Edit(console, column, row, maxLength, initial, false, PathCharacters(), true);
}

float ReadRealField(Console& console, float value, float low, float high, int column,
                    int row, const std::string& prompt, int decimals) {
  console.GotoXY(column, row);
  console.Write(prompt);
  const std::string proposal = FormatRealFieldValue(value, decimals);
  const int fieldColumn = console.WhereX();
  const int fieldRow = console.WhereY();
  float accepted = 0.0f;
  for (;;) {
    const EditResult edited =
        EditLine(console, fieldColumn, fieldRow, 13, proposal, true, RealCharacters());
    // With the zero in front, a lone "." becomes "0." and is read as 0 instead of being refused.
    const std::string text =
        edited.text.starts_with('.') ? "0" + edited.text : edited.text;
    double number = 0.0;
    // A refused entry is dropped, and editing starts again from the proposal. Esc returns the
    // proposal's text, which passes through the same parsing and range check.
    if (!ParseReal(text, number)) continue;
    accepted = static_cast<float>(number);
    // The range is tested after narrowing to float. With low at 0.1f, a typed 0.1 is slightly
    // below the limit as a double but equal to it as a float.
    if (accepted >= low && accepted <= high) break;
  }
  console.GotoXY(column, row);
  console.Write(prompt);
  console.Write(FormatRealFieldValue(accepted, decimals));
  console.ClearToLineEnd();
  return accepted;
}

int16_t ReadIntField(Console& console, int16_t value, int16_t low, int16_t high,
                     int column, int row, const std::string& prompt) {
  console.GotoXY(column, row);
  console.Write(prompt);
  std::string proposal = FormatInteger(value, 6);
  // Leading blanks would use up part of the six characters the field allows.
  proposal.erase(0, proposal.find_first_not_of(' '));
  const int fieldColumn = console.WhereX();
  const int fieldRow = console.WhereY();
  long accepted = 0;
  for (;;) {
    const std::string text =
        EditLine(console, fieldColumn, fieldRow, 6, proposal, true, IntegerCharacters())
            .text;
    if (!ParseInteger(text, accepted)) continue;
    // Six characters admit 999999, so the value is bounded before the cast to int16_t. -32768 is
    // refused too, whatever low is.
    if (accepted < -32767 || accepted > 32767) continue;
    if (accepted >= low && accepted <= high) break;
  }
  console.GotoXY(column, row);
  console.Write(prompt);
  std::string shown = FormatInteger(accepted, 6);
  shown.erase(0, shown.find_first_not_of(' '));
  console.Write(shown);
  console.ClearToLineEnd();
  return static_cast<int16_t>(accepted);
}

}  // namespace zephon
