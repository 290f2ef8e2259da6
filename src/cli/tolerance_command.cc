// zephon tolerance FILE: how far the parts' tolerances move the total SPL.
// At every grid frequency the nominal level and the 5th, 50th and 95th
// percentiles of a Monte Carlo run, and each part's first-order
// sensitivity (dB per 1 % of its value); text and json add each part's
// largest sensitivity inside the CONSTRAINTS module's BAND (the whole grid
// without one). csv holds one row per frequency.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/engineering_units.h"
#include "cli/part_tolerances.h"
#include "cli/result_formats.h"
#include "core/engine/circuit_update.h"

namespace zephon {
namespace {

constexpr const char* kCommand = "tolerance";
constexpr int kMaxDraws = 100000;

// A part's largest sensitivity in magnitude (signed) inside the band, and
// where; 0 at no frequency when the band holds no grid point.
struct Largest {
  double dbPerPercent = 0.0;
  double frequency = 0.0;
};

std::vector<Largest> LargestInBand(const Design& design, const SplSensitivities& s) {
  // One entry per part, in the order of the sensitivities. Parts whose band holds no grid point
  // keep the zeros they start with.
  std::vector<Largest> largest(s.dbPerPercent.size());
  const Constraints& constraints = design.Description().constraints;
  for (size_t i = 0; i < largest.size(); ++i) {
    for (int k = 1; k <= design.PointCount(); ++k) {
      const double f = design.Frequency(k);
      if (!constraints.InBand(design.Frequency(k))) continue;
      const double value = s.dbPerPercent[i][k];
      // A frequency of 0 marks that nothing has been taken yet, so the first point in the band is
      // accepted even if its sensitivity is 0. After that only a larger magnitude replaces it:
      // 0.02, -0.05, 0.05 leaves -0.05 at the second point, since a tie keeps the lower index.
      if (largest[i].frequency == 0.0 ||
          std::fabs(value) > std::fabs(largest[i].dbPerPercent)) {
        largest[i] = {value, f};
      }
    }
  }
  return largest;
}

// The width is a minimum: a shorter number is padded on the left, a longer one pushes the rest of
// its line to the right.
std::string Fixed(double value, int width, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  return text;
}

std::string TolerancesText(const PartTolerances& t) {
  return "CAP " + ThreeDigits(t.capacitorPercent) + " %, IND " +
         ThreeDigits(t.inductorPercent) + " %, RES " + ThreeDigits(t.resistorPercent) +
         " %";
}

std::string BandText(const Design& design) {
  const Constraints& c = design.Description().constraints;
  return c.bandGiven ? "inside BAND " + FrequencyText(c.bandLow) + " to " +
                           FrequencyText(c.bandHigh) + " Hz"
                     : "over the grid";
}

// What the three writers share, filled once by RunTolerance. The curves inside bands and
// sensitivities are indexed from 1 like the grid, while parts are indexed from 0: entry i of
// largest and of the sensitivities belongs to component i of the design.
struct Report {
  std::string file;
  PartTolerances tolerances;
  int draws = 0;
  uint64_t seed = 0;
  ToleranceBands bands;
  SplSensitivities sensitivities;
  std::vector<Largest> largest;
};

std::string TextReport(const Design& design, const Report& r) {
  std::string text = "Tolerance bands of " + r.file + ": " + std::to_string(r.draws) +
                     " draws, seed " + std::to_string(r.seed) + ", " +
                     TolerancesText(r.tolerances) + "\n";
  text += "Total SPL, dB\n";
  text += "  Frequency  Nominal      5 %     50 %     95 %\n";
  for (int k = 1; k <= design.PointCount(); ++k) {
    // The widths 11, 9, 9, 9, 9 match the heading line above the loop; a change to one of them
    // needs the same change there.
    text += Fixed(design.Frequency(k), 11, 1) + Fixed(r.bands.nominal[k], 9, 2) +
            Fixed(r.bands.p5[k], 9, 2) + Fixed(r.bands.p50[k], 9, 2) +
            Fixed(r.bands.p95[k], 9, 2) + "\n";
  }
  text += "Largest sensitivity " + BandText(design) + ", dB per 1 % of the value\n";
  text += " No  Kind  Value          dB/%    at Hz\n";
  const auto& parts = design.Description().components;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string value =
        LeftAligned(PartValueText(parts[i].kind, parts[i].value), 11);
    // Parts are numbered from 1 for the reader, so component 0 is printed as No 1. The csv and
    // json reports number them in the same way.
    text += RightAligned(std::to_string(i + 1), 3) + "  " +
            std::string(KindWord(parts[i].kind)) + "   " + value +
            Fixed(r.largest[i].dbPerPercent, 8, 4) + "    " +
            FrequencyText(r.largest[i].frequency) + "\n";
  }
  return text;
}

// Narrowing to single first keeps the digits short: the double 0.1 and its nearest single both
// come out as 0.1, without the extra digits the single would show when printed as a double.
std::string Number(double value) { return RoundTripDigits(static_cast<float>(value)); }

std::string CsvReport(const Design& design, const Report& r) {
  const auto& parts = design.Description().components;
  std::string text = "frequency_hz,nominal_db,p5_db,p50_db,p95_db";
  for (size_t i = 0; i < parts.size(); ++i) {
    // The part's number goes into the column name because several parts can be of one kind; the
    // kind alone would give duplicate headers.
    text += ",sensitivity_" + std::to_string(i + 1) + "_" +
            std::string(KindWord(parts[i].kind)) + "_db_per_percent";
  }
  text += "\n";
  for (int k = 1; k <= design.PointCount(); ++k) {
    text += Number(design.Frequency(k)) + "," + Number(r.bands.nominal[k]) + "," +
            Number(r.bands.p5[k]) + "," + Number(r.bands.p50[k]) + "," +
            Number(r.bands.p95[k]);
    // Must run over the parts in the same order as the header loop, or the values would stand
    // under another part's name.
    for (size_t i = 0; i < parts.size(); ++i) {
      text += "," + Number(r.sensitivities.dbPerPercent[i][k]);
    }
    text += "\n";
  }
  return text;
}

std::string JsonReport(const Design& design, const Report& r) {
  using Json = ResultJson;
  // Drops the unused element 0 and narrows to single precision. Each curve passed in must hold at
  // least PointCount() + 1 elements.
  const auto points = [&](const std::vector<double>& v) {
    return std::vector<float>(v.begin() + 1, v.begin() + 1 + design.PointCount());
  };
  Json document;
  document["file"] = r.file;
  document["draws"] = r.draws;
  document["seed"] = r.seed;
  // Each inner pair starts with a string, so the library builds an object with the keys CAP, IND
  // and RES and not an array of arrays.
  document["tolerances_percent"] = {{"CAP", r.tolerances.capacitorPercent},
                                    {"IND", r.tolerances.inductorPercent},
                                    {"RES", r.tolerances.resistorPercent}};
  const Constraints& c = design.Description().constraints;
  // Both branches are spelled as Json because the conditional needs one common type. Two numbers
  // in braces give the array [low, high]; without a band the member is present but null.
  document["band_hz"] = c.bandGiven ? Json{c.bandLow, c.bandHigh} : Json(nullptr);
  document["frequencies"] =
      std::vector<float>(design.Frequencies().begin() + 1,
                         design.Frequencies().begin() + 1 + design.PointCount());
  document["nominal_db"] = points(r.bands.nominal);
  document["p5_db"] = points(r.bands.p5);
  document["p50_db"] = points(r.bands.p50);
  document["p95_db"] = points(r.bands.p95);
  Json parts = Json::array();
  const auto& components = design.Description().components;
  for (size_t i = 0; i < components.size(); ++i) {
    Json part;
    part["number"] = i + 1;
    part["kind"] = KindWord(components[i].kind);
    part["value"] = PartValueText(components[i].kind, components[i].value);
    part["db_per_percent"] = points(r.sensitivities.dbPerPercent[i]);
    // The sign is kept: a negative number means that the level falls as the part's value rises.
    // When no grid point lies in the band, both this and the frequency are 0.
    part["largest_db_per_percent"] = r.largest[i].dbPerPercent;
    part["largest_frequency_hz"] = r.largest[i].frequency;
    parts.push_back(part);
  }
  document["sensitivities"] = parts;
  // Text taken from the file name may not be valid UTF-8; the replace handler keeps dump from
  // throwing on it.
  return document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

int RunTolerance(const ToleranceOptions& options) {
  if (!FormatIsKnown(kCommand, options.format)) return kExitFailure;
  // The lower limit guarantees at least one draw to take percentiles from, the upper one bounds
  // the work of a run.
  if (options.draws < 1 || options.draws > kMaxDraws) {
    CommandError(kCommand, "--draws must be from 1 to " + std::to_string(kMaxDraws));
    return kExitFailure;
  }
  Report report;
  std::string error;
  // Without the option the report keeps the default tolerances of PartTolerances, and the parser
  // is not called at all.
  if (!options.tolerance.empty() &&
      !ParseTolerances(options.tolerance, report.tolerances, error)) {
    CommandError(kCommand, error);
    return kExitFailure;
  }
  if (!OutputIsNotInput(kCommand, options.file, options.out)) return kExitFailure;
  Settings settings;
  const auto design =
      LoadForCommand(kCommand, options.file, options.grid, settings, true);
  if (!design) return kExitFailure;
  report.file = NameDataFile(options.file).shown;
  report.draws = options.draws;
  report.seed = options.seed;
  report.bands = design->Tolerances(report.tolerances, options.draws, options.seed);
  report.sensitivities = design->Sensitivities();
  // Works on the sensitivities stored just before, so it has to follow that assignment; the
  // writers then read both from the report.
  report.largest = LargestInBand(*design, report.sensitivities);
  std::string text;
  if (options.format == "text") {
    text = TextReport(*design, report);
  } else if (options.format == "csv") {
    // The format was checked at the start, so the final branch can take json without testing for
    // it.
    text = CsvReport(*design, report);
  } else {
    text = JsonReport(*design, report);
  }
  return WriteResult(kCommand, options.out, text) ? kExitSuccess : kExitFailure;
}

}  // namespace zephon
