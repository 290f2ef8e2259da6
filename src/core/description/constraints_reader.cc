/*
 * Turns the lines of the CONSTRAINTS module into the fields of the description's constraints, in
 * two stages. ReadConstraintsLine splits the current line into words and hands it to the reader of
 * its keyword, which checks all its data before storing any, so a refused line leaves earlier
 * settings in force. FinishConstraints runs once the components are known, since a RANGE can be
 * judged against the circuit, and start values moved, no sooner. Errors go through the reader
 * state, which counts them.
 */
#include "core/description/constraints_reader.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace zephon {
namespace {

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::istringstream in(line);
  for (std::string token; in >> token;) tokens.push_back(token);
  return tokens;
}

// The line has least to most tokens after its keyword, else an error.
bool TokenCount(ReaderState& state, const std::vector<std::string>& tokens, size_t least,
                size_t most) {
  // The keyword is itself a token, hence the + 1: "BAND 20 200" has three tokens for a count of 2.
  if (tokens.size() > most + 1) {
    ReportError(state, "Too many tokens of data");
    return false;
  }
  if (tokens.size() < least + 1) {
    ReportError(state, "Too few tokens of data");
    return false;
  }
  return true;
}

// The line has exactly `count` tokens after its keyword, else an error.
bool TokenCount(ReaderState& state, const std::vector<std::string>& tokens,
                size_t count) {
  return TokenCount(state, tokens, count, count);
}

bool Number(ReaderState& state, const std::string& token, float& value) {
  if (ParseReal(token, value)) return true;
  ReportError(state, "Error while trying to convert data");
  return false;
}

void ReadBand(ReaderState& state, const std::vector<std::string>& tokens) {
  float low = 0.0f, high = 0.0f;
  if (!TokenCount(state, tokens, 2) || !Number(state, tokens[1], low) ||
      !Number(state, tokens[2], high)) {
    return;
  }
  // Equal limits are refused too, as the band would shrink to a single frequency.
  if (!(low > 0.0f && low < high)) {
    ReportError(state, "BAND needs frequencies fmin < fmax, both above 0 Hz");
    return;
  }
  Constraints& c = state.description.constraints;
  c.bandGiven = true;
  c.bandLow = low;
  c.bandHigh = high;
}

void ReadRange(ReaderState& state, const std::vector<std::string>& tokens) {
  if (!TokenCount(state, tokens, 3)) return;
  const std::string& what = tokens[1];
  // Stays -1 when the line names a component by number; 0, 1 and 2 index kindRange in the order
  // RES, CAP, IND.
  int kind = -1;
  float number = 0.0f;
  if (what == "RES") {
    kind = 0;
  } else if (what == "CAP") {
    kind = 1;
  } else if (what == "IND") {
    kind = 2;
  } else if (!ParseReal(what, number) || number != std::floor(number) ||
             !(number >= 1.0f && number <= kMaxComponents)) {
    ReportError(state, "RANGE applies to RES, CAP, IND or a component number");
    return;
  }
  // Both limits are read into a local first, so a bad second number cannot leave a half-changed
  // range behind.
  ValueRange range;
  if (!Number(state, tokens[2], range.low) || !Number(state, tokens[3], range.high)) {
    return;
  }
  if (!(range.low > 0.0f && range.low < range.high)) {
    ReportError(state, "RANGE needs lo < hi, both above 0");
    return;
  }
  Constraints& c = state.description.constraints;
  if (kind >= 0) {
    c.kindRange[kind] = range;
  } else {
    // The number is known to be whole and at least 1 here, but not whether such a component
    // exists. The line number is kept so that FinishConstraints can report the error at this line
    // rather than at the end of the file.
    c.componentRanges.push_back({static_cast<int>(number), range, state.lineNumber});
  }
}

void ReadZmin(ReaderState& state, const std::vector<std::string>& tokens) {
  float ohms = 0.0f;
  if (!TokenCount(state, tokens, 1) || !Number(state, tokens[1], ohms)) return;
  // Zero is refused because a stored minimumImpedance of 0 means that there is no floor.
  if (!(ohms > 0.0f)) {
    ReportError(state, "ZMIN must be above 0 ohms");
    return;
  }
  state.description.constraints.minimumImpedance = ohms;
}

void ReadStarts(ReaderState& state, const std::vector<std::string>& tokens) {
  float starts = 0.0f;
  if (!TokenCount(state, tokens, 1) || !Number(state, tokens[1], starts)) return;
  // Tested while still a float, so the conversion to int below is exact: "2.5" is an error, not 2
  // starts.
  if (!(starts >= 1.0f && starts <= kMaxStarts && starts == std::floor(starts))) {
    ReportError(state,
                "STARTS must be a whole number from 1 to " + std::to_string(kMaxStarts));
    return;
  }
  state.description.constraints.starts = static_cast<int>(starts);
}

// SERIES E12 for every kind, SERIES E24 RES for one; a later line wins for
// the kinds it names.
void ReadSeries(ReaderState& state, const std::vector<std::string>& tokens) {
  if (!TokenCount(state, tokens, 1, 2)) return;
  ESeries series = ESeries::E6;
  if (!ParseESeries(tokens[1], series)) {
    ReportError(state, "SERIES needs E6, E12, E24, E48 or E96");
    return;
  }
  auto& kinds = state.description.constraints.kindSeries;
  if (tokens.size() == 2) {
    // Without a kind the series replaces earlier choices for single kinds as well: after "SERIES
    // E24 RES", a line "SERIES E12" puts RES on E12 too.
    kinds.fill(series);
    return;
  }
  const std::string& what = tokens[2];
  const int kind = what == "RES" ? 0 : what == "CAP" ? 1 : what == "IND" ? 2 : -1;
  if (kind < 0) {
    ReportError(state, "SERIES applies to RES, CAP or IND");
    return;
  }
  kinds[kind] = series;
}

// DCR r [exponent]: the resistance of a 1 mH coil and how it scales.
void ReadDcr(ReaderState& state, const std::vector<std::string>& tokens) {
  if (!TokenCount(state, tokens, 1, 2)) return;
  // The exponent keeps this default when the line gives the resistance alone.
  float ohms = 0.0f, exponent = kDefaultDcrExponent;
  if (!Number(state, tokens[1], ohms)) return;
  if (tokens.size() == 3 && !Number(state, tokens[2], exponent)) return;
  // Unlike the limits of a RANGE, zero is accepted here.
  if (!(ohms >= 0.0f && ohms <= 1000.0f)) {
    ReportError(state, "DCR needs a resistance from 0 to 1000 ohms");
    return;
  }
  if (!(exponent >= 0.0f && exponent <= 2.0f)) {
    ReportError(state, "DCR exponent must be from 0 to 2");
    return;
  }
  Constraints& c = state.description.constraints;
  c.dcrGiven = true;
  c.dcrOhms = ohms;
  c.dcrExponent = exponent;
}

// The shortest digits that give the value back ("20", "4.7e-06").
std::string Shortest(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end of the text comes from result.ptr. 32
  // characters are ample for the shortest form of a float.
  return std::string(buffer, result.ptr);
}

// An error or a notice of another line than the current one.
void ReportErrorOfLine(ReaderState& state, const std::string& message, int lineNumber) {
  // Counts like ReportError but leaves lineError alone, since the fault belongs to a line read
  // earlier and not to the current one.
  ++state.errorCount;
  state.report.Error(state.errorCount, message.substr(0, kDataLineLength), lineNumber);
}

}  // namespace

// Keywords are compared in capitals, which relies on CleanLine having raised the line's letters. A
// line without words is passed over silently; an unknown keyword is an error.
void ReadConstraintsLine(ReaderState& state) {
  const std::vector<std::string> tokens = Tokens(state.line);
  if (tokens.empty()) return;
  const std::string& keyword = tokens[0];
  if (keyword == "BAND") return ReadBand(state, tokens);
  if (keyword == "RANGE") return ReadRange(state, tokens);
  if (keyword == "ZMIN") return ReadZmin(state, tokens);
  if (keyword == "STARTS") return ReadStarts(state, tokens);
  if (keyword == "SERIES") return ReadSeries(state, tokens);
  if (keyword == "DCR") return ReadDcr(state, tokens);
  ReportError(state, "Unrecognised data encountered");
}

void FinishConstraints(ReaderState& state) {
  SystemDescription& d = state.description;
  // Without the module the start values must stay as written, even where they lie outside the
  // default ranges.
  if (!d.constraints.present) return;
  const int count = static_cast<int>(d.components.size());
  for (const ComponentRange& r : d.constraints.componentRanges) {
    // The lower bound needs no test, as ReadRange stores no number below 1.
    if (r.component > count) {
      ReportErrorOfLine(state,
                        "RANGE names component " + std::to_string(r.component) +
                            ", but the circuit has " + std::to_string(count),
                        r.lineNumber);
    }
  }
  for (int i = 1; i <= count; ++i) {
    Component& c = d.components[i - 1];
    if (!c.variable) continue;
    const ValueRange range = RangeOf(d, i);
    // Moves the value to the nearer limit: with a range of 1 to 10, 12 becomes 10 and 0.5 becomes
    // 1, while 10 itself stays and gives no notice.
    const float moved = c.value < range.low    ? range.low
                        : c.value > range.high ? range.high
                                               : c.value;
    if (moved == c.value) continue;
    c.value = moved;
    state.report.Notice("component " + std::to_string(i) + " starts at " +
                            Shortest(moved) + ", inside its RANGE",
                        c.lineNumber);
  }
  // Must follow the loop, so that it works from the moved values and not from those in the file.
  FollowCoilResistances(d);
}

}  // namespace zephon
