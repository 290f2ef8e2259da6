/*
 * Extracts the chosen functions of a design into columns and writes those columns as a table, csv
 * or json. ExtractColumns comes first and settles what a column holds, including the switch to
 * group delay; the writers only read the columns, and UnitOf and HasPhase give csv and json the
 * same answer about unit and phase. Series and grid are indexed from 1, with element 0 unused,
 * which is why the loops start at 1 and the copies at begin() + 1. An experimental set has its own
 * frequencies, found by adding its offset to the point's index.
 */
#include "cli/result_formats.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "core/engine/circuit_update.h"
#include "core/engine/phase_delay.h"
#include "tui/reports/response_table_text.h"

namespace zephon {
namespace {

// Single-precision numbers, written with the shortest digits that read back.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// Copies the grid into a vector that counts from 0, as json needs it; the unused element 0 of the
// grid is left behind.
std::vector<float> Frequencies(const Design& system) {
  std::vector<float> frequencies;
  for (int i = 1; i <= system.PointCount(); ++i)
    frequencies.push_back(system.Frequency(i));
  return frequencies;
}

std::vector<float> ExperimentalFrequencies(const Design& system,
                                           const ExtractedSeries& series) {
  std::vector<float> frequencies;
  for (int i = 1; i <= series.pointCount; ++i) {
    // The sets share one frequency list: with an offset of 40, point 1 of this set is entry 41 of
    // that list.
    frequencies.push_back(system.ExperimentalFrequency(series.experimentalOffset + i));
  }
  return frequencies;
}

// A column name that numpy's and pandas' readers keep as it is: lower case,
// words joined by underscores ("total-spl", "dB" give "total_spl_db").
std::string ColumnName(const std::string& function, const std::string& suffix) {
  std::string name = function + "_" + suffix;
  for (char& c : name) {
    // tolower is undefined for negative values, which a plain char above 127 can be; the cast to
    // unsigned char prevents that.
    c = c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

// The screens pad a heading to its column; a file's reader wants the words.
std::string TrailingBlanksCut(std::string text) {
  // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased. An empty text stays empty in the same way.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The series' values replaced by the group delay of its phase, in ms, and
// its phase by the 360 that shows none.
void ReplaceByGroupDelay(const Design& system, ExtractedSeries& series) {
  const int n = series.pointCount;
  // The delays must be computed before the loop, which overwrites the phases they are derived
  // from.
  const std::vector<double> delays =
      GroupDelays(system.Frequencies().subspan(1, n),
                  std::span<const float>(series.phase).subspan(1, n));
  for (int i = 1; i <= n; ++i) {
    // The delays count from 0 and the series from 1, so delays[0] belongs to point 1. A delay of
    // 0.002 s is stored as 2 ms.
    series.value[i] = static_cast<float>(delays[i - 1] * 1000.0);
    series.phase[i] = 360.0f;
  }
}

}  // namespace

std::vector<ResultColumn> ExtractColumns(const Design& system,
                                         const FunctionChoice& choice) {
  std::vector<ResultColumn> columns(choice.functions.size());
  for (size_t j = 0; j < columns.size(); ++j) {
    columns[j].function = choice.functions[j];
    const ChosenFunction& chosen = choice.functions[j];
    columns[j].series = system.Extract(chosen.entry, choice.selection, chosen.ordinal);
    columns[j].headings =
        HeadingsOf(system.Description(), chosen.entry, choice.selection, chosen.ordinal);
    // The series is extracted with its ordinary values and headings first, since the group delay
    // is derived from the extracted phase; only then are the values and the second heading line
    // replaced.
    if (chosen.groupDelay) {
      ReplaceByGroupDelay(system, columns[j].series);
      columns[j].headings.line2 = "Grp Dly ms ";
    }
  }
  return columns;
}

std::string UnitOf(const ResultColumn& column) {
  if (column.function.groupDelay) return "ms";
  return column.function.entry.unit == FunctionUnit::Ohms ? "ohm" : "dB";
}

bool HasPhase(const ResultColumn& column) {
  return column.function.entry.hasPhase && !column.function.groupDelay;
}

std::string NonFiniteValue(const Design& system,
                           const std::vector<ResultColumn>& columns) {
  for (const ResultColumn& column : columns) {
    const ExtractedSeries& s = column.series;
    const bool phased = HasPhase(column);
    for (int i = 1; i <= s.pointCount; ++i) {
      // The phase of a column without one is not tested, because csv and json do not print it. The
      // search stops at the first bad point, in column order and then by rising index.
      if (std::isfinite(s.value[i]) && (!phased || std::isfinite(s.phase[i]))) continue;
      const float frequency = s.isExperimental
                                  ? system.ExperimentalFrequency(s.experimentalOffset + i)
                                  : system.Frequency(i);
      return column.function.name + " is not finite at " + RoundTripDigits(frequency) +
             " Hz";
    }
  }
  return "";
}

std::string TableText(const Design& system, const std::vector<ResultColumn>& columns) {
  std::vector<ExtractedSeries> series;
  std::vector<FunctionHeadings> headings;
  for (const ResultColumn& column : columns) {
    series.push_back(column.series);
    headings.push_back(column.headings);
  }
  // Series and headings are passed as two parallel lists in column order, so entry k of one
  // belongs to entry k of the other.
  const ResponseTableInput input{series, headings, system.Frequencies(),
                                 system.PointCount(), system.ExperimentalFrequencies()};
  std::string text;
  for (const std::string& line : ResponseTableLines(input)) text += line + "\n";
  return text;
}

std::string CsvText(const Design& system, const std::vector<ResultColumn>& columns) {
  std::string text = "frequency_hz";
  int rows = system.PointCount();
  for (const ResultColumn& column : columns) {
    const std::string& name = column.function.name;
    if (column.series.isExperimental) {
      text += "," + ColumnName(name, "frequency_hz");
      // An experimental set can have more points than the grid. With 100 grid points and a set of
      // 120 the file gets 120 rows, and the grid frequency is empty in the last 20.
      rows = std::max<int>(rows, column.series.pointCount);
    }
    text += "," + ColumnName(name, UnitOf(column));
    text += "," + ColumnName(name, "phase_deg");
  }
  text += "\n";
  std::vector<bool> phased;
  for (const ResultColumn& column : columns) phased.push_back(HasPhase(column));
  for (int r = 1; r <= rows; ++r) {
    text += r <= system.PointCount() ? RoundTripDigits(system.Frequency(r)) : "";
    for (size_t c = 0; c < columns.size(); ++c) {
      const ResultColumn& column = columns[c];
      const ExtractedSeries& s = column.series;
      const bool present = r <= s.pointCount;
      // Separators are written whether or not the series still has a point at this row, so every
      // row has as many fields as the header. An experimental set that has ended contributes ",,,"
      // and the columns after it stay in place.
      if (s.isExperimental) {
        text += ",";
        if (present)
          text += RoundTripDigits(system.ExperimentalFrequency(s.experimentalOffset + r));
      }
      text += ",";
      if (present) text += RoundTripDigits(s.value[r]);
      text += ",";
      // A column without phase keeps its phase field but leaves it empty, so the 360 that stands
      // for none never reaches the file as a number.
      if (present && phased[c]) text += RoundTripDigits(s.phase[r]);
    }
    text += "\n";
  }
  return text;
}

std::string JsonText(const Design& system, const std::string& fileName,
                     const std::vector<ResultColumn>& columns,
                     std::optional<double> removedDelay) {
  Json document;
  document["file"] = fileName;
  if (removedDelay) document["removed_delay_ms"] = static_cast<float>(*removedDelay * 1e3);
  document["scale"] = system.Analysis().scale;
  document["frequencies"] = Frequencies(system);
  Json functions = Json::array();
  for (const ResultColumn& column : columns) {
    const ExtractedSeries& s = column.series;
    Json function;
    function["number"] = column.function.entry.number;
    function["name"] = column.function.name;
    function["unit"] = UnitOf(column);
    // Two plain strings in braces become a json array here; the library makes an object only when
    // each element is itself a pair that starts with a string.
    function["heading"] = {TrailingBlanksCut(column.headings.line1),
                           TrailingBlanksCut(column.headings.line2)};
    if (s.isExperimental) function["frequencies"] = ExperimentalFrequencies(system, s);
    // begin() + 1 passes over the unused element 0, and pointCount bounds the copy, so elements
    // stored after the last point would not be written.
    std::vector<float> values(s.value.begin() + 1, s.value.begin() + 1 + s.pointCount);
    function["values"] = values;
    if (HasPhase(column)) {
      function["phases"] =
          std::vector<float>(s.phase.begin() + 1, s.phase.begin() + 1 + s.pointCount);
    } else {
      function["phases"] = nullptr;
    }
    functions.push_back(function);
  }
  document["functions"] = functions;
  // Headings are the data file's own text: a byte that is not UTF-8 is
  // replaced rather than stopping the output.
  return document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace zephon
