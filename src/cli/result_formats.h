// The three forms analyse writes the chosen functions in:
//   text: the response table of the full-screen program, line for line;
//   csv:  one header row (frequency_hz, then per function its value column
//         named after it with its unit and its phase column, lower case with
//         underscores: total_spl_db, total_spl_phase_deg; an experimental
//         set adds its own frequency column first, experimental_1_frequency_hz),
//         one row per point;
//   json: {"file", ["removed_delay_ms",] "scale", "frequencies", "functions": [{"number", "name",
//         "unit", "heading", "values", "phases"}]}, phases null for a
//         function without phase, headings without the screens' padding, an
//         experimental set with "frequencies" of its own; a curve of the
//         CTA-2034-A set has number 0 (it is listed by name only) and no
//         phase.
// Numbers in csv and json carry the shortest digits that give back the
// single-precision value.
#ifndef ZEPHON_CLI_RESULT_FORMATS_H_
#define ZEPHON_CLI_RESULT_FORMATS_H_

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/function_list.h"
#include "core/engine/design.h"
#include "tui/ui/function_headings.h"

namespace zephon {

// The json of every command: numbers in single precision, written with the
// shortest digits that give them back.
using ResultJson = nlohmann::basic_json<std::map, std::vector, std::string, bool,
                                        std::int64_t, std::uint64_t, float>;

struct ResultColumn {
  ChosenFunction function;
  ExtractedSeries series;
  FunctionHeadings headings;  // as the screens show them
};

// Extracts every chosen function; a group delay comes in ms, without phase.
std::vector<ResultColumn> ExtractColumns(const Design& system,
                                         const FunctionChoice& choice);

// "dB", "ohm" or, for a group delay, "ms".
std::string UnitOf(const ResultColumn& column);
// False for total power, weighting and a group delay, whose phase is the
// 360 of "none".
bool HasPhase(const ResultColumn& column);

// "" when every value and phase of the columns is a finite number; else
// which function is not, and where ("total-spl is not finite at 1000 Hz").
// Infinity has no place in a table, and JSON would turn it into null.
std::string NonFiniteValue(const Design& system,
                           const std::vector<ResultColumn>& columns);

std::string TableText(const Design& system, const std::vector<ResultColumn>& columns);
std::string CsvText(const Design& system, const std::vector<ResultColumn>& columns);
// removedDelay (seconds), when given, is written as "removed_delay_ms".
std::string JsonText(const Design& system, const std::string& fileName,
                     const std::vector<ResultColumn>& columns,
                     std::optional<double> removedDelay = std::nullopt);

}  // namespace zephon

#endif  // ZEPHON_CLI_RESULT_FORMATS_H_
