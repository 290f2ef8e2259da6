#include "core/engine/circuit_update.h"

#include <charconv>
#include <cstdio>
#include <sstream>
#include <vector>

#include "core/description/data_lines.h"
#include "core/description/line_source.h"

namespace zephon {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

struct Span {
  size_t begin = 0, end = 0;
};

// Where the first value of a component line lies: after the keyword and its
// separators, a sign (perhaps followed by blanks, which the reader joins to
// the number) and the number up to the next separator or comment.
bool FindValueToken(std::string_view line, Span& span) {
  size_t i = 0;
  while (i < line.size() && IsSeparator(line[i])) ++i;
  i += 3;  // RES, CAP or IND
  if (i >= line.size() || !IsSeparator(line[i])) return false;
  while (i < line.size() && IsSeparator(line[i])) ++i;
  span.begin = i;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
    ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  }
  while (i < line.size() && !IsSeparator(line[i]) && line[i] != '!') ++i;
  span.end = i;
  return span.end > span.begin;
}

std::vector<std::string> Words(std::string_view raw) {
  std::vector<std::string> words;
  std::istringstream in(CleanLine(PrepareLine(raw, kDataLineLength)).text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The line reads as before with only its first value changed to value.
bool ReadsBack(std::string_view before, std::string_view after, float value) {
  std::vector<std::string> old = Words(before), now = Words(after);
  float parsed = 0.0f;
  if (old.size() != now.size() || now.size() < 2 || !ParseReal(now[1], parsed) ||
      parsed != value) {
    return false;
  }
  old[1] = now[1];
  return old == now;
}

}  // namespace

std::string RoundTripDigits(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  for (char& c : text) c = c == 'e' ? 'E' : c;
  float parsed = 0.0f;
  if (ParseReal(text, parsed) && parsed == value) return text;
  std::snprintf(buffer, sizeof buffer, "%.9G", static_cast<double>(value));
  return buffer;
}

bool UpdateCircuitValues(std::string_view original, const SystemDescription& description,
                         std::string& updated, std::string& error) {
  // The lines as the reader numbers them, each with its line end.
  std::vector<std::string_view> lines;
  std::string_view rest = original;
  std::string_view mark;
  if (rest.starts_with(kByteOrderMark)) {
    mark = kByteOrderMark;
    rest.remove_prefix(kByteOrderMark.size());
  }
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const size_t length = end == std::string_view::npos ? rest.size() : end + 1;
    lines.push_back(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  std::vector<std::string> changed(lines.begin(), lines.end());
  for (const Component& component : description.components) {
    if (!component.variable) continue;
    const int number = component.lineNumber;
    const std::string where = "line " + std::to_string(number);
    if (number < 1 || number > static_cast<int>(lines.size())) {
      error = where + " of the component is not in the file";
      return false;
    }
    std::string& line = changed[number - 1];
    Span span;
    if (!FindValueToken(line, span)) {
      error = where + " does not hold a component value";
      return false;
    }
    float present = 0.0f;
    std::string token = line.substr(span.begin, span.end - span.begin);
    std::erase(token, ' ');
    std::erase(token, '+');
    if (ParseReal(token, present) && present == component.value) continue;
    const std::string before = line;
    const std::string value = RoundTripDigits(component.value);
    line.replace(span.begin, span.end - span.begin, value);
    // The reader refuses a line past its length, whatever the line holds.
    std::string_view text = line;
    if (text.ends_with('\n')) text.remove_suffix(1);
    std::string prepared;
    if (PrepareLine(text, kDataLineLength, prepared) == FetchStatus::LongLine) {
      error = where + " would be longer than " + std::to_string(kDataLineLength) +
              " characters with the new value " + value;
      return false;
    }
    if (!ReadsBack(before, line, component.value)) {
      error = where + " would not read back with the new value " + value;
      return false;
    }
  }
  updated.assign(mark);
  for (const std::string& line : changed) updated += line;
  // Longer values can carry a file at the reading limit past it, and the
  // reader would then refuse the file it wrote.
  if (static_cast<long long>(updated.size()) > kMaxDataFileBytes) {
    error = "the rewritten file would hold " + std::to_string(updated.size()) +
            " bytes, more than the " + std::to_string(kMaxDataFileBytes >> 20) +
            " MiB a data file may hold";
    updated.clear();
    return false;
  }
  return true;
}

}  // namespace zephon
