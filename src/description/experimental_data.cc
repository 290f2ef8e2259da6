/*
 * Reads sets of measured points, either from the input lines after a heading or from a file named
 * in it. ReadExperimentalHeading opens a set and fills it at once from a file, or marks it open in
 * the reader state so that TakeExperimentalPoint can take the lines that follow until one is no
 * point. The points of successive sets lie back to back in the store, so just the last set can
 * grow. A set that ends without points is removed again.
 */
#include "description/experimental_data.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "description/line_source.h"

namespace zephon {
namespace {

constexpr size_t kExperimentalFileLineLength = 255;
// A measurement file holds a few hundred lines; anything far larger is no
// such file and is not read.
constexpr long long kMaxExperimentalFileBytes = 4 << 20;
// Messages stay short enough for " ERROR ** ", the message and " in line "
// with a four-digit number to fit one row of the reading screen.
constexpr size_t kMessageWidth = 54;
// A name keeps this many columns even if the message then passes kMessageWidth. It must stay above
// 3, the length of the dots put before a shortened name.
constexpr size_t kMinNameWidth = 12;

// Since slot 0 is unused, the sum is also the store index of the last point held.
int PointsHeld(const SystemDescription& d) {
  int total = 0;
  for (const ExperimentalSet& set : d.experimentalSets) total += set.count;
  return total;
}

// Runs of separators count as one, so no field is empty. The fields are views into text, which
// must outlive them.
std::vector<std::string_view> SplitFields(std::string_view text,
                                          std::string_view separators) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = text.find_first_not_of(separators, i);
    if (start == std::string_view::npos) break;
    size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    fields.push_back(text.substr(start, end - start));
    i = end;
  }
  return fields;
}

// Reads frequency, value and optional phase from the first fields.
bool ParsePoint(const std::vector<std::string_view>& fields, float point[3]) {
  // A missing phase becomes 0 and fields after the third are ignored. After a failure point may be
  // partly overwritten.
  if (fields.size() < 2) return false;
  point[2] = 0.0f;
  const size_t used = fields.size() < 3 ? fields.size() : 3;
  for (size_t i = 0; i < used; ++i) {
    if (!ParseReal(fields[i], point[i])) return false;
  }
  return true;
}

// The description and the store change just for Stored; the other results leave both as they were.
enum class PointResult { Stored, Full, BadFrequency, Decreasing };

// Appends to the last set, which must exist. A full store is tested first, so that callers learn
// to stop whatever the point holds.
PointResult StorePoint(SystemDescription& d, ResponseStore& store, const float point[3]) {
  const int held = PointsHeld(d);
  if (held >= kMaxExperimentalPoints) return PointResult::Full;
  ExperimentalSet& set = d.experimentalSets.back();
  // Written as a negation so that a NaN is refused as well.
  if (!(point[0] > 0.0f)) return PointResult::BadFrequency;
  // Slot held is this set's last point. Equal frequencies are refused too. The first point of a
  // set is not compared: after a set of 100 points it goes to slot 101, whatever slot 100 holds.
  if (set.count > 0 && !(point[0] > store.experimentalFrequency[held])) {
    return PointResult::Decreasing;
  }
  store.experimentalFrequency[held + 1] = point[0];
  store.experimentalValue[held + 1] = point[1];
  store.experimentalPhase[held + 1] = point[2];
  ++set.count;
  d.experimentalPresent = true;
  return PointResult::Stored;
}

std::string FullLimitMessage() {
  return "Number of EXPERIMENTAL data points exceeds " +
         std::to_string(kMaxExperimentalPoints);
}

// Reports for the heading's line, leaving the current line's state alone.
void ReportForHeading(ReaderState& state, const std::string& message) {
  const int lineNumber = state.lineNumber;
  const bool lineError = state.lineError;
  state.lineNumber = state.experimentalHeadingLine;
  ReportError(state, message);
  state.lineNumber = lineNumber;
  state.lineError = lineError;
}

// The file name after the heading's two words, as typed; a comment from "!"
// and surrounding blanks or quotes are not part of it.
std::string NameAfterHeading(std::string_view typed) {
  size_t i = 0;
  // Skips the two heading words. With EXPERIMENTAL SPL "my file.frd" ! left, the rest is cut at
  // the exclamation mark, then trimmed, and last loses its quotes, which gives my file.frd.
  for (int word = 0; word < 2; ++word) {
    i = typed.find_first_not_of(" ,", i);
    if (i == std::string_view::npos) return {};
    i = typed.find_first_of(" ,", i);
    if (i == std::string_view::npos) return {};
  }
  std::string_view name = typed.substr(i);
  name = name.substr(0, name.find('!'));
  // A lone C word starts a comment, as the cleaning of the line has it.
  const auto separator = [](char c) { return c == ' ' || c == ','; };
  for (size_t k = 0; k + 2 < name.size(); ++k) {
    if (separator(name[k]) && (name[k + 1] == 'C' || name[k + 1] == 'c') &&
        separator(name[k + 2])) {
      name = name.substr(0, k);
      break;
    }
  }
  const size_t first = name.find_first_not_of(" ,");
  if (first == std::string_view::npos) return {};
  name.remove_prefix(first);
  // A character other than a blank is known to exist here, so find_last_not_of cannot fail.
  name.remove_suffix(name.size() - 1 - name.find_last_not_of(' '));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    name = name.substr(1, name.size() - 2);
  }
  return std::string(name);
}

// No separator is inserted, so directory must be empty or end in one. A name starting with ~/ is
// also taken relative to directory when HOME is unset or empty.
std::string ResolvePath(const std::string& name, const std::string& directory) {
  if (name.starts_with('/')) return name;
  if (name.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return std::string(home) + name.substr(1);
  }
  return directory + name;
}

// The file name as typed, shortened from the front to leave `used` columns
// of the message for the rest of it.
std::string FittedName(const std::string& name, size_t used) {
  // With 20 columns used, 34 remain: a name of 40 characters becomes three dots and its last 31.
  const size_t width =
      used + kMinNameWidth < kMessageWidth ? kMessageWidth - used : kMinNameWidth;
  if (name.size() <= width) return name;
  return "..." + name.substr(name.size() - (width - 3));
}

std::string OpenFailureMessage(const std::string& name, const std::string& reason) {
  const std::string before = "Cannot read ";
  const std::string after = ": " + reason;
  return before + FittedName(name, before.size() + after.size()) + after;
}

std::string FileLineMessage(const std::string& name, int fileLine,
                            const std::string& text) {
  const std::string before = "Line " + std::to_string(fileLine) + " of ";
  const std::string after = ": " + text;
  return before + FittedName(name, before.size() + after.size()) + after;
}

// The caller must have just added an empty set; it is filled here, or removed if no point was
// stored.
void ReadExperimentalFile(ReaderState& state, ResponseStore& store,
                          const std::string& name, const std::string& directory) {
  SystemDescription& d = state.description;
  const std::string path = ResolvePath(name, directory);
  FileLineSource file(kExperimentalFileLineLength, kMaxExperimentalFileBytes);
  if (!file.Open(path)) {
    ReportError(state, OpenFailureMessage(name, file.ErrorText()));
    d.experimentalSets.pop_back();
    return;
  }
  std::string text;
  int fileLine = 0;
  for (;;) {
    const FetchStatus status = file.Next(text);
    if (status == FetchStatus::End) break;
    // Points read before the failure are kept.
    if (status == FetchStatus::IoError) {
      ReportError(state, OpenFailureMessage(name, file.ErrorText()));
      break;
    }
    // Skipped lines are counted too, so messages give the line's true place in the file.
    ++fileLine;
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const char c = text[first];
    // Lines that start otherwise, such as titles and column headings, are passed over without a
    // message.
    const bool number = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!number) continue;
    float point[3];
    if (!ParsePoint(SplitFields(text, " ,;"), point)) {
      ReportError(state, FileLineMessage(name, fileLine, "not a data point"));
      // A faulty line costs just that line; reading goes on with the next.
      continue;
    }
    const PointResult result = StorePoint(d, store, point);
    if (result == PointResult::Full) {
      ReportError(state, FullLimitMessage());
      // No later point could fit either, so reading stops after one message.
      break;
    }
    if (result == PointResult::BadFrequency) {
      ReportError(state, FileLineMessage(name, fileLine, "frequency not above 0"));
    } else if (result == PointResult::Decreasing) {
      ReportError(state, FileLineMessage(name, fileLine, "frequency not rising"));
    }
  }
  if (d.experimentalSets.back().count == 0) {
    // When an error is already marked for the heading's line, a second message about the empty set
    // is withheld.
    if (!state.lineError) {
      const std::string before = "No data points in ";
      ReportError(state, before + FittedName(name, before.size()));
    }
    d.experimentalSets.pop_back();
  }
}

}  // namespace

// The blank in the prefix keeps longer words that merely begin the same way from matching.
bool IsExperimentalHeading(const std::string& cleanedLine) {
  return cleanedLine.starts_with("EXPERIMENTAL ");
}

void ReadExperimentalHeading(ReaderState& state, ResponseStore& store,
                             const std::string& directory) {
  SystemDescription& d = state.description;
  // Forgets an open set without checking it for points, so CloseExperimentalSet has to run before
  // the next heading is read.
  state.experimentalSet = 0;
  state.ignoreExperimental = false;
  const std::vector<std::string_view> words = SplitFields(state.line, " ");
  ExperimentalType type;
  if (words.size() >= 2 && words[1] == "SPL") {
    type = ExperimentalType::Spl;
  } else if (words.size() >= 2 && words[1] == "IMPEDANCE") {
    type = ExperimentalType::Impedance;
  } else {
    ReportError(state, "EXPERIMENTAL must be followed by SPL or IMPEDANCE");
    return;
  }
  // A third word names a file; what the cleaning took for a comment does not.
  const std::string name = words.size() > 2 ? NameAfterHeading(state.typedLine) : "";
  if (d.experimentalSets.size() >= static_cast<size_t>(kMaxExperimentalSets)) {
    ReportError(state, "No more than " + std::to_string(kMaxExperimentalSets) +
                           " sets of EXPERIMENTAL data are allowed");
    // Without a file name the surplus set's points follow as input lines, and these must be
    // swallowed. With one, nothing follows.
    state.ignoreExperimental = name.empty();
    return;
  }
  ExperimentalSet set;
  set.type = type;
  d.experimentalSets.push_back(set);
  if (!name.empty()) {
    ReadExperimentalFile(state, store, name, directory);
    return;
  }
  // The number counts from 1, as 0 means that no set is open.
  state.experimentalSet = static_cast<int>(d.experimentalSets.size());
  state.experimentalHeadingLine = state.lineNumber;
}

// True means the line was used up, even if its point was refused. False means the line is not part
// of a set and the caller has to interpret it.
bool TakeExperimentalPoint(ReaderState& state, ResponseStore& store) {
  if (state.experimentalSet == 0 && !state.ignoreExperimental) return false;
  float point[3];
  const std::vector<std::string_view> fields = SplitFields(state.line, " ");
  // Unlike in a file, a fourth field ends the set, since the line may then be some other input.
  if (fields.size() > 3 || !ParsePoint(fields, point)) {
    CloseExperimentalSet(state);
    return false;
  }
  if (state.ignoreExperimental) return true;
  switch (StorePoint(state.description, store, point)) {
    case PointResult::Stored:
      break;
    case PointResult::Full:
      ReportError(state, FullLimitMessage());
      // The rest of the set is passed over without further messages.
      state.ignoreExperimental = true;
      break;
    case PointResult::BadFrequency:
      ReportError(state, "EXPERIMENTAL frequency not above 0");
      break;
    case PointResult::Decreasing:
      ReportError(state, "EXPERIMENTAL frequency not rising");
      break;
  }
  return true;
}

// Does nothing harmful when no set is open. It is also needed at the end of the input, or an empty
// last set would stay in the description.
void CloseExperimentalSet(ReaderState& state) {
  SystemDescription& d = state.description;
  if (state.experimentalSet != 0 && d.experimentalSets.back().count == 0) {
    // With a set open, this flag means the store was full, which has been reported already.
    if (!state.ignoreExperimental) {
      ReportForHeading(state, "No data points after EXPERIMENTAL heading");
    }
    d.experimentalSets.pop_back();
  }
  state.experimentalSet = 0;
  state.ignoreExperimental = false;
}

}  // namespace zephon
