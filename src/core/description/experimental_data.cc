/*
 * Collects measured curves, typed inline or read from a file, in the experimental arrays of the
 * store. The sets lie end to end in these 1-based arrays and each holds only its count, so points
 * are added to the last set alone and a set is dropped only while it is last and empty.
 * ReadExperimentalHeading opens a set; the reader then offers each line to TakeExperimentalSen and
 * after it to TakeExperimentalPoint, which return true when they have used the line up.
 * CloseExperimentalSet ends an inline set and drops it if nothing was stored.
 */
#include "core/description/experimental_data.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "core/description/measurement_file.h"

namespace zephon {
namespace {

// As the sets fill the arrays from index 1 without gaps, this total is also the index of the last
// point stored.
int PointsHeld(const SystemDescription& d) {
  int total = 0;
  for (const ExperimentalSet& set : d.experimentalSets) total += set.count;
  return total;
}

// StorePoint reports nothing itself. TakeExperimentalPoint turns the result into an error of the
// line, while ReadExperimentalFile just goes on to the next point.
enum class PointResult { Stored, Full, BadFrequency, Decreasing };

// A value of the set with its SEN applied: a level in dB is added to a
// sound pressure and multiplies an impedance as 10^(dB/20); a factor
// multiplies an impedance and adds its level to a sound pressure.
float Leveled(const ExperimentalSet& set, float value) {
  if (!set.senGiven) return value;
  const double v = set.senValue;
  const bool decibels = set.senUnit == 'D';
  if (set.type == ExperimentalType::Spl) {
    // A level of -3 dB turns 85 into 82, and a factor of 10 turns 80 into 100. The logarithm needs
    // a factor above 0, which TakeExperimentalSen makes sure of.
    return static_cast<float>(value + (decibels ? v : 20.0 * std::log10(v)));
  }
  return static_cast<float>(value * (decibels ? std::pow(10.0, v / 20.0) : v));
}

PointResult StorePoint(SystemDescription& d, ResponseStore& store, const float point[3]) {
  const int held = PointsHeld(d);
  if (held >= kMaxExperimentalPoints) return PointResult::Full;
  ExperimentalSet& set = d.experimentalSets.back();
  if (!(point[0] > 0.0f)) return PointResult::BadFrequency;
  // With count above 0, held is the index of this set's own last point. Without that test the
  // first point would be compared with the end of the set before, and a second set could not start
  // again at 20 Hz. An equal frequency is refused too.
  if (set.count > 0 && !(point[0] > store.experimentalFrequency[held])) {
    return PointResult::Decreasing;
  }
  store.experimentalFrequency[held + 1] = point[0];
  store.experimentalValue[held + 1] = Leveled(set, point[1]);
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
  // ReportError takes the line number from the state, so the heading's number is put there for the
  // call. lineError is put back because the current line has not failed and is still to be
  // handled.
  const int lineNumber = state.lineNumber;
  const bool lineError = state.lineError;
  state.lineNumber = state.experimentalHeadingLine;
  ReportError(state, message);
  state.lineNumber = lineNumber;
  state.lineError = lineError;
}

// The file name after the heading's two words, as typed; a comment and
// surrounding blanks or quotes are not part of it.
std::string NameAfterHeading(std::string_view typed) {
  // Works on the typed line because cleaning has changed the name to upper case. Commas part words
  // here as they do in cleaning: from Experimental spl, "My Box.frd" the two words are skipped and
  // My Box.frd is returned.
  size_t i = 0;
  for (int word = 0; word < 2; ++word) {
    i = typed.find_first_not_of(" ,", i);
    if (i == std::string_view::npos) return {};
    i = typed.find_first_of(" ,", i);
    if (i == std::string_view::npos) return {};
  }
  std::string_view name = CutComment(typed.substr(i));
  const size_t first = name.find_first_not_of(" ,");
  if (first == std::string_view::npos) return {};
  name.remove_prefix(first);
  name.remove_suffix(name.size() - 1 - name.find_last_not_of(' '));
  // Quotes go only as a pair; the size test keeps a single quote character from counting as both.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    name = name.substr(1, name.size() - 2);
  }
  return std::string(name);
}

// Indices of `room` of the points (room >= 2 and below their count), evenly
// spread in log frequency with both ends kept: each is the point nearest to
// its share of the band that leaves enough points for the shares after it.
std::vector<size_t> ThinnedIndices(const std::vector<float>& frequency, size_t room) {
  const size_t n = frequency.size();
  const double low = std::log(frequency.front());
  // Divides by room - 1, which is why room must be at least 2. For 10, 20, 100 and 1000 Hz and a
  // room of 3 the wanted places are 10, 100 and 1000, and the indices kept are 0, 2 and 3.
  const double step = (std::log(frequency.back()) - low) / static_cast<double>(room - 1);
  std::vector<size_t> kept;
  size_t next = 0;
  for (size_t k = 0; k < room; ++k) {
    const double wanted = low + step * static_cast<double>(k);
    // The highest index that still leaves one point for each later share: of 10 points with a room
    // of 4, the first share may go no further than index 6.
    const size_t last = n - (room - k);
    size_t best = next;
    while (best < last && std::fabs(std::log(frequency[best + 1]) - wanted) <=
                              std::fabs(std::log(frequency[best]) - wanted)) {
      ++best;
    }
    kept.push_back(best);
    next = best + 1;
  }
  return kept;
}

// The caller has already appended the set, so each failure here must take it off again; the caller
// sees from the number of sets whether it was kept.
void ReadExperimentalFile(ReaderState& state, ResponseStore& store,
                          const std::string& name, const std::string& directory) {
  SystemDescription& d = state.description;
  MeasurementReading reading =
      ReadMeasurementFile(state, name, ResolveMeasurementPath(name, directory), {});
  const MeasurementPoints& points = reading.points;
  if (reading.status != MeasurementStatus::Read) {
    d.experimentalSets.pop_back();
    return;
  }
  const size_t room = static_cast<size_t>(kMaxExperimentalPoints - PointsHeld(d));
  // A file without points does not stop here, so that it is reported as empty below and not as
  // exceeding the limit.
  if (room == 0 && !points.frequency.empty()) {
    ReportError(state, FullLimitMessage());
    d.experimentalSets.pop_back();
    return;
  }
  std::vector<size_t> kept;
  if (points.frequency.size() > room) {
    // A room of 1 cannot keep both ends, so just the first point is taken.
    kept = room >= 2 ? ThinnedIndices(points.frequency, room) : std::vector<size_t>{0};
    ReportNotice(state,
                 FileMessage("", name,
                             " thinned from " + std::to_string(points.frequency.size()) +
                                 " to " + std::to_string(kept.size()) + " points"));
  } else {
    for (size_t i = 0; i < points.frequency.size(); ++i) kept.push_back(i);
  }
  for (size_t i : kept) {
    const float point[3] = {points.frequency[i], points.value[i], points.phase[i]};
    // The result is not needed: kept is never longer than room, so the arrays cannot fill up, and
    // a point refused for its frequency is left out. The count below shows whether any got in.
    StorePoint(d, store, point);
  }
  if (d.experimentalSets.back().count == 0) {
    if (reading.badLines == 0)
      ReportError(state, FileMessage("No data points in ", name, ""));
    d.experimentalSets.pop_back();
  }
}

}  // namespace

// The blank ends the word, so that a longer word beginning the same way is not taken for this
// heading.
bool IsExperimentalHeading(const std::string& cleanedLine) {
  return cleanedLine.starts_with("EXPERIMENTAL ");
}

void ReadExperimentalHeading(ReaderState& state, ResponseStore& store,
                             const std::string& directory) {
  SystemDescription& d = state.description;
  // An inline set before this heading is already closed, as TakeExperimentalPoint saw the line
  // first and found no point in it.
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
    // Inline points of the refused set still follow and must be swallowed; a heading that names a
    // file has none.
    state.ignoreExperimental = name.empty();
    return;
  }
  ExperimentalSet set;
  set.type = type;
  d.experimentalSets.push_back(set);
  const int number = static_cast<int>(d.experimentalSets.size());
  if (!name.empty()) {
    ReadExperimentalFile(state, store, name, directory);
    // An unchanged number of sets means that the file's set was kept and may be leveled by a SEN
    // line. experimentalSet stays 0, so lines of numbers after it are not added to the file's
    // points.
    if (static_cast<int>(d.experimentalSets.size()) == number)
      state.experimentalSenSet = number;
    return;
  }
  state.experimentalSet = number;
  // Whether the set is empty shows only on a later line, and the error then has to name this one.
  state.experimentalHeadingLine = state.lineNumber;
  state.experimentalSenSet = number;
}

bool TakeExperimentalSen(ReaderState& state, ResponseStore& store) {
  const int number = state.experimentalSenSet;
  // Cleared before anything else, so only the first line handled after the heading can level the
  // set; a later SEN goes to ReadSen. This also keeps stored points from being leveled twice.
  state.experimentalSenSet = 0;
  if (number == 0 || !state.line.starts_with("SEN ")) return false;
  // True even on failure: the line was meant for the set and its error is reported, so it must not
  // go on to ReadSen.
  if (!SplitLine(state, 1, 1, true)) return true;
  ExperimentalSet& set = state.description.experimentalSets[number - 1];
  // A level in dB may have any sign, but a factor of 0 or below has no logarithm for Leveled to
  // use.
  if (state.letter != 'D' && !(state.values[1] > 0.0f)) {
    ReportError(state, "EXPERIMENTAL SEN factor must be above 0");
    return true;
  }
  set.senGiven = true;
  set.senValue = state.values[1];
  set.senUnit = state.letter;
  // The points of a file are in the store already; those of the lines that
  // follow are leveled as they are stored.
  const int first = ExperimentalSetStart(state.description, number);
  // Does nothing for an inline set, whose count is still 0 here.
  for (int i = first; i < first + set.count; ++i) {
    store.experimentalValue[i] = Leveled(set, store.experimentalValue[i]);
  }
  return true;
}

bool TakeExperimentalPoint(ReaderState& state, ResponseStore& store) {
  if (state.experimentalSet == 0 && !state.ignoreExperimental) return false;
  float point[3];
  const std::vector<std::string_view> fields = SplitFields(state.line, " ");
  // The first line that is not a point ends the set. Returning false hands that same line on, as
  // it may be a heading or a submodule.
  if (fields.size() > 3 || ParsePointFields(fields, point) != PointFields::Point) {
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
      // The set stays open after a refused frequency, so the points that follow can still be
      // stored.
      break;
    case PointResult::Decreasing:
      ReportError(state, "EXPERIMENTAL frequency not rising");
      break;
  }
  return true;
}

void CloseExperimentalSet(ReaderState& state) {
  SystemDescription& d = state.description;
  // The first test also guards back(): when only ignoreExperimental is set, no set was appended
  // for this heading. Dropping an empty set leaves no points behind in the arrays.
  if (state.experimentalSet != 0 && d.experimentalSets.back().count == 0) {
    if (!state.ignoreExperimental) {
      // Passed over when the set was being ignored, as the reason has already been reported or the
      // reading was stopped.
      ReportForHeading(state, "No data points after EXPERIMENTAL heading");
    }
    d.experimentalSets.pop_back();
  }
  state.experimentalSet = 0;
  state.ignoreExperimental = false;
}

}  // namespace zephon
