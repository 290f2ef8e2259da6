/*
 * Reads a measurement file line by line into rising points, and holds the helpers for splitting
 * fields, cutting comments, resolving names and fitting messages that the data file's readers can
 * share. ReadMeasurementFile decides which lines are data, ParseLine settles the separators and
 * converts the columns, and the point is then checked against the one before it. A bad line is
 * reported and counted while reading goes on; an unreadable or binary file ends it at once. The
 * caller must therefore look at both the status and badLines.
 */
#include "core/description/measurement_file.h"

#include "core/base/path_helpers.h"
#include "core/description/line_source.h"

namespace zephon {
namespace {

constexpr size_t kMeasurementLineLength = 255;
// " ERROR ** ", the message and " in line " with a four-digit number fill
// one row of the reading screen.
constexpr size_t kMessageWidth = 54;
// A name is never cut below this width, so a message with long text around it may exceed
// kMessageWidth.
constexpr size_t kMinNameWidth = 12;

// Control characters other than the DOS end-of-file mark and a form feed
// mean a binary file (a tab is a blank by now).
bool IsText(std::string_view line) {
  for (char c : line) {
    // Without the cast, bytes from 0x80 up could be negative and look like control characters;
    // accented letters in comments must pass.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && u != 0x1A && u != 0x0C) return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Numbers with decimal commas between blanks ("1000,5 85,2"): taken as
// separators, the commas would cut each number in two and give wrong points
// without a word.
bool HasDecimalComma(std::string_view text) {
  const std::vector<std::string_view> fields = SplitFields(text, " ");
  // A single field such as "1000,85.2" is taken as comma separated. With several fields, a digit
  // on both sides of a comma marks a decimal comma, while "1000, 85.2" passes because its comma
  // ends the field.
  if (fields.size() < 2) return false;
  for (std::string_view field : fields) {
    const size_t comma = field.find(',');
    if (comma != std::string_view::npos && comma > 0 && comma + 1 < field.size() &&
        IsDigit(field[comma - 1]) && IsDigit(field[comma + 1])) {
      return true;
    }
  }
  return false;
}

// The reason a line gives no point, or empty when it gives one.
std::string ParseLine(std::string& text, float point[3], bool& hasPhase) {
  std::string_view separators = " ,;";
  if (text.find(';') == std::string::npos && HasDecimalComma(text)) {
    return "decimal comma without ;";
  }
  // Here the commas belong to the numbers: "1000,5;85,2" becomes "1000.5;85.2" and gives 1000.5
  // and 85.2. The text is changed in place, before any field refers to it.
  if (text.find(';') != std::string::npos) {
    // A semicolon file of a locale that writes decimal commas.
    for (char& c : text) {
      if (c == ',') c = '.';
    }
    separators = " ;";
  }
  const std::vector<std::string_view> fields = SplitFields(text, separators);
  switch (ParsePointFields(fields, point)) {
    case PointFields::Point:
      hasPhase = fields.size() >= 3;
      return {};
    case PointFields::TooFew:
      return "not a data point";
    case PointFields::NotANumber:
      break;
  }
  return "value not a finite number";
}

}  // namespace

// The fields are views into text, which must outlive them. Runs of separators count as one, so
// "100,,85" gives two fields and an empty column is not noticed.
std::vector<std::string_view> SplitFields(std::string_view text,
                                          std::string_view separators) {
  // A table of the separators: a search of them for every character would
  // cost a large file more than its conversion to numbers.
  bool separator[256] = {};
  for (char c : separators) separator[static_cast<unsigned char>(c)] = true;
  const auto isSeparator = [&](char c) {
    return separator[static_cast<unsigned char>(c)];
  };
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSeparator(text[i])) ++i;
    if (i == text.size()) break;
    const size_t start = i;
    while (i < text.size() && !isSeparator(text[i])) ++i;
    fields.push_back(text.substr(start, i - start));
  }
  return fields;
}

PointFields ParsePointFields(const std::vector<std::string_view>& fields,
                             float point[3]) {
  if (fields.size() < 2) return PointFields::TooFew;
  point[2] = 0.0f;
  // Columns after the third are not converted, so words there do no harm. With two columns the
  // phase stays at the 0 set above. After NotANumber, point may be partly filled and must not be
  // used.
  const size_t used = fields.size() < 3 ? fields.size() : 3;
  for (size_t i = 0; i < used; ++i) {
    if (!ParseReal(fields[i], point[i])) return PointFields::NotANumber;
  }
  return PointFields::Point;
}

std::string ResolveMeasurementPath(const std::string& name,
                                   const std::string& directory) {
  if (name.starts_with('/')) return name;
  const std::string fromHome = ExpandHome(name);
  // The name is joined on directly, so directory must end in '/' or be empty. A name that
  // ExpandHome changed does not get the directory.
  return fromHome != name ? fromHome : directory + name;
}

std::string_view CutComment(std::string_view typed) {
  typed = typed.substr(0, typed.find('!'));
  const auto separator = [](char c) { return c == ' ' || c == ','; };
  // A lone C opens a comment only with a blank or comma on both sides: "a.frd C near field" is cut
  // to "a.frd", but a C at the very end of the line stays.
  for (size_t k = 0; k + 2 < typed.size(); ++k) {
    if (separator(typed[k]) && (typed[k + 1] == 'C' || typed[k + 1] == 'c') &&
        separator(typed[k + 2])) {
      return typed.substr(0, k);
    }
  }
  return typed;
}

std::string FileMessage(const std::string& before, const std::string& name,
                        const std::string& after) {
  const size_t used = before.size() + after.size();
  // The name gets what the other text leaves of the row and loses its beginning, since its end
  // tells files apart. "Fewer than 2 points in " takes 23, leaving 31: a 40-character name becomes
  // "..." and its last 28.
  const size_t width =
      used + kMinNameWidth < kMessageWidth ? kMessageWidth - used : kMinNameWidth;
  if (name.size() <= width) return before + name + after;
  return before + "..." + name.substr(name.size() - (width - 3)) + after;
}

std::string FileLineMessage(const std::string& name, int fileLine,
                            const std::string& text) {
  return FileMessage("Line " + std::to_string(fileLine) + " of ", name, ": " + text);
}

MeasurementReading ReadMeasurementFile(ReaderState& state, const std::string& name,
                                       const std::string& path,
                                       const MeasurementRules& rules) {
  MeasurementReading reading;
  MeasurementPoints& points = reading.points;
  FileLineSource file(kMeasurementLineLength, kMaxMeasurementFileBytes);
  if (!file.Open(path)) {
    ReportError(state, FileMessage("Cannot read ", name, ": " + file.ErrorText()));
    reading.status = MeasurementStatus::Unreadable;
    return reading;
  }
  std::string text;
  int fileLine = 0;
  for (;;) {
    const FetchStatus status = file.Next(text);
    if (status == FetchStatus::End) break;
    if (status == FetchStatus::IoError) {
      ReportError(state, FileMessage("Cannot read ", name, ": " + file.ErrorText()));
      reading.status = MeasurementStatus::Unreadable;
      return reading;
    }
    // Counted before any line is skipped, so reported numbers match the file with its comments and
    // blank lines.
    ++fileLine;
    if (!IsText(text)) {
      ReportError(state, FileMessage("", name, " is not a text file"));
      reading.status = MeasurementStatus::NotText;
      return reading;
    }
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const char c = text[first];
    const bool number = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!number) continue;
    float point[3];
    bool hasPhase = false;
    std::string problem = ParseLine(text, point, hasPhase);
    if (problem.empty()) {
      // Passed over only before the first accepted point, without counting as bad; a zero further
      // down is an error.
      if (point[0] == 0.0f && points.frequency.empty() && rules.passOverZeroFrequency)
        continue;
      if (!(point[0] > 0.0f)) {
        problem = "frequency not above 0";
      } else if (!points.frequency.empty() && !(point[0] > points.frequency.back())) {
        problem = "frequency not rising";
      } else if (rules.valuesAbove0 && !(point[1] > 0.0f)) {
        problem = "impedance not above 0";
      }
    }
    if (!problem.empty()) {
      ReportError(state, FileLineMessage(name, fileLine, problem));
      ++reading.badLines;
      continue;
    }
    points.frequency.push_back(point[0]);
    points.value.push_back(point[1]);
    points.phase.push_back(point[2]);
    // One accepted point without a phase makes this false for the whole file; its 0 in the phase
    // vector only keeps the three vectors equally long.
    points.everyPhase = points.everyPhase && hasPhase;
  }
  return reading;
}

}  // namespace zephon
