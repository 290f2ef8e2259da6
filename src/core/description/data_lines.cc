/*
 * Supplies the input reader with lines and numbers and collects its errors. NextLine fetches a
 * line, keeps the typed form and stores the cleaned one, which SplitLine then cuts into numbers
 * and an optional letter; RawLine fetches text that must stay as typed. SplitLine relies on the
 * single blanks that CleanLine leaves. Errors pass through ReportError, which marks the line and
 * counts, while a failed read or an exceeded limit also sets stopReading.
 */
#include "core/description/data_lines.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>

namespace zephon {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A message fits one row of the reading screen.
constexpr size_t kMessageLength = 80;

// A line cut by its source is an error of that line: what stood beyond the
// cut (the end of a file name, a value) would otherwise be lost unseen.
void ReportLongLine(ReaderState& state) {
  ReportError(state,
              "Line longer than " + std::to_string(kDataLineLength) + " characters");
}

// Removes text up to and including the first blank, then leading blanks; with
// no blank left the text becomes empty.
void DropFirstWord(std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(0, blank + 1);
  const size_t first = text.find_first_not_of(' ');
  text.erase(0, first == std::string::npos ? text.size() : first);
}

}  // namespace

// Brings a typed line to capitals with single blanks between words and cuts its comment: "band
// 20,200 ! x" becomes "BAND 20 200".
CleanedLine CleanLine(std::string_view input) {
  std::string line;
  line.reserve(input.size());
  for (char c : input) {
    // Dropping the plus turns "1E+3" into "1E3", which ParseReal reads as the same number.
    if (c == '+') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // A minus followed by blanks takes the next word as its own; a comma
    // after a minus stays a separator.
    if (c == ' ' && !line.empty() && line.back() == '-') continue;
    if (c == ',') c = ' ';
    line.push_back(c);
  }
  const size_t first = line.find_first_not_of(' ');
  line.erase(0, first == std::string::npos ? line.size() : first);
  // A C standing alone between blanks starts a comment, so "R 5 C NOTE" keeps "R 5". Leading
  // blanks are already gone, so a C that opens the line is not caught here but by skipLine below.
  const size_t lone = line.find(" C ");
  if (lone != std::string::npos) line.erase(lone);
  const size_t bang = line.find('!');
  if (bang != std::string::npos) line.erase(bang);

  CleanedLine cleaned;
  cleaned.skipLine =
      line.empty() || line == "C" || line.starts_with("C ") || line.starts_with("!");
  const size_t last = line.find_last_not_of(' ');
  line.erase(last == std::string::npos ? 0 : last + 1);
  // Runs of blanks shrink to one because SplitLine counts blanks to count tokens.
  for (char c : line) {
    if (c == ' ' && !cleaned.text.empty() && cleaned.text.back() == ' ') continue;
    cleaned.text.push_back(c);
  }
  return cleaned;
}

// The whole token must be a number: "5.", ".5" and "1E-3" pass, while ".", "1E" and "12K" fail. On
// failure `value` is left unchanged.
bool ParseReal(std::string_view token, float& value) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  const size_t mantissaStart = i;
  size_t digits = 0;
  while (i < token.size() && IsDigit(token[i])) ++i, ++digits;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && IsDigit(token[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  const size_t mantissaEnd = i;
  int exponentSign = 1;
  long exponent = 0;
  if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
      exponentSign = token[i] == '-' ? -1 : 1;
      ++i;
    }
    size_t exponentDigits = 0;
    while (i < token.size() && IsDigit(token[i])) {
      // The exponent stops growing once it reaches six digits, so a long row of digits cannot
      // overflow it, and it is far out of range by then anyway.
      if (exponent < 100000) exponent = exponent * 10 + (token[i] - '0');
      ++i, ++exponentDigits;
    }
    if (exponentDigits == 0) return false;
  }
  if (i != token.size()) return false;

  // The digits go to the conversion in the one form it accepts, without a
  // sign of their own and with a plain exponent.
  std::string text(token.substr(mantissaStart, mantissaEnd - mantissaStart));
  text += 'e';
  text += std::to_string(exponentSign * exponent);
  double parsed = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (result.ec == std::errc::result_out_of_range) {
    // Too small to hold is zero; too large is no number of this program.
    if (exponentSign > 0) return false;
    parsed = 0.0;
  } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return false;
  }
  // Catches what a double holds but a float cannot, such as 1E39, before the narrowing below.
  if (std::fabs(parsed) > std::numeric_limits<float>::max()) return false;
  value = static_cast<float>(negative ? -parsed : parsed);
  return true;
}

// The number advances on each call, also at the end of the data, where a lone "!" takes the place
// of a line.
void NextLine(ReaderState& state) {
  ++state.lineNumber;
  state.report.LineNumber(state.lineNumber);
  const FetchStatus status = state.source.Next(state.typedLine);
  if (status == FetchStatus::End) {
    state.endOfData = true;
    state.line = "!";
    return;
  }
  if (status == FetchStatus::IoError) {
    state.skipLine = true;
    state.line.clear();
    ReportError(state, "Cannot read the file: " + state.source.ErrorText());
    state.stopReading = true;
    return;
  }
  state.lineError = false;
  CleanedLine cleaned = CleanLine(state.typedLine);
  state.line = std::move(cleaned.text);
  state.skipLine = cleaned.skipLine;
  // Comes last because ReportError sets lineError, which was cleared above for the new line. The
  // shortened line is still available in state.line.
  if (status == FetchStatus::LongLine) ReportLongLine(state);
}

// Counts lines as NextLine does but leaves state.line and skipLine alone. A line that was too long
// is reported and still returns true with its shortened text.
bool RawLine(ReaderState& state, std::string& text) {
  ++state.lineNumber;
  state.report.LineNumber(state.lineNumber);
  const FetchStatus status = state.source.Next(text);
  if (status == FetchStatus::End) {
    state.endOfData = true;
    text.clear();
    return false;
  }
  if (status == FetchStatus::IoError) {
    text.clear();
    ReportError(state, "Cannot read the file: " + state.source.ErrorText());
    state.stopReading = true;
    return false;
  }
  if (status == FetchStatus::LongLine) ReportLongLine(state);
  return true;
}

std::string KeptText(std::string_view typed, size_t maxBytes) {
  std::string text(typed.substr(0, maxBytes));
  if (typed.size() > maxBytes) {
    // A UTF-8 character cut short loses its leading byte and continuations.
    size_t start = text.size();
    // Steps back over continuation bytes to the last character's leading byte, whose value tells
    // how many bytes it needs. Cutting "abc" plus a two-byte letter to 4 bytes leaves one byte of
    // that letter, which is erased to give "abc".
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
      --start;
    if (start > 0) {
      const auto lead = static_cast<unsigned char>(text[start - 1]);
      const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (length > 1 && text.size() - (start - 1) < length) text.erase(start - 1);
    }
  }
  for (char& c : text) {
    // Control characters, tabs included, become question marks; bytes from 0x80 up pass, so UTF-8
    // text survives.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

// Numbers go to state.values from index 1, after the keyword: "R 3 4 X" with two numbers and a
// letter gives 3, 4 and 'X'. Without checkCount a bad token sets lineError and returns false but
// reports nothing, so a caller can try a line. Numbers stored before the bad token remain.
bool SplitLine(ReaderState& state, int numberCount, int letterCount, bool checkCount) {
  assert(numberCount >= 0 && numberCount <= kMaxLineValues && letterCount >= 0 &&
         letterCount <= 1);
  std::string text = state.line;
  const size_t first = text.find_first_not_of(' ');
  text.erase(0, first == std::string::npos ? text.size() : first);
  if (checkCount) {
    // Each blank precedes one token after the keyword, so their number is the token count.
    int blanks = 0;
    for (char c : text) blanks += c == ' ' ? 1 : 0;
    if (blanks > numberCount + letterCount) {
      ReportError(state, "Too many tokens of data");
      return false;
    }
    if (blanks < numberCount + letterCount) {
      ReportError(state, "Too few tokens of data");
      return false;
    }
  }
  bool letterRead = letterCount > 0;
  for (int i = 1; i <= numberCount; ++i) {
    DropFirstWord(text);
    std::string token;
    const size_t blank = text.find(' ');
    // The last number takes all remaining text when no letter is wanted or none follows. A surplus
    // token then spoils the conversion, so "5 6" fails even when the count is not checked.
    if (i == numberCount && (letterCount == 0 || blank == std::string::npos)) {
      token = text;
      state.letter = ' ';
      letterRead = false;
    } else {
      token = text.substr(0, blank);
    }
    float value = 0.0f;
    if (!ParseReal(token, value)) {
      if (checkCount) ReportError(state, "Error while trying to convert data");
      state.lineError = true;
      return false;
    }
    state.values[i] = value;
    state.lineError = false;
  }
  if (letterRead) {
    DropFirstWord(text);
    state.letter = text.empty() ? ' ' : text[0];
  }
  return true;
}

bool ToInteger(ReaderState& state, float value, int16_t& result) {
  // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The
  // range is tested before the cast, which would be undefined outside it.
  const double rounded = std::nearbyint(static_cast<double>(value));
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
    ReportError(state, "Error while trying to convert data");
    return false;
  }
  result = static_cast<int16_t>(rounded);
  return true;
}

void ReportError(ReaderState& state, const std::string& message) {
  // Any error marks the current line as bad, so NextLine has to clear the mark for the next one.
  state.lineError = true;
  ++state.errorCount;
  state.report.Error(state.errorCount, message.substr(0, kMessageLength),
                     state.lineNumber);
}

void ReportNotice(ReaderState& state, const std::string& message) {
  // A notice neither counts as an error nor marks the line.
  state.report.Notice(message.substr(0, kMessageLength), state.lineNumber);
}

void ReportLimit(ReaderState& state, const std::string& message, int limit) {
  ReportError(state, message + std::to_string(limit));
  state.stopReading = true;
}

}  // namespace zephon
