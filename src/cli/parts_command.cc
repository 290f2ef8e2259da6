// zephon parts FILE: the parts list. One row per component with its value
// in the units it is bought in, the series it lies on, a coil's resistance,
// and the largest load over the grid at the drive level (a resistor's
// power, a coil's current, a capacitor's voltage) with where it peaks; a
// last line gives the lowest input impedance and the power the amplifier
// delivers there. text is for reading; csv and json carry the numbers in
// full (SI units).
#include <cmath>
#include <cstdio>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/engineering_units.h"
#include "cli/result_formats.h"
#include "core/engine/circuit_update.h"

namespace zephon {
namespace {

constexpr const char* kCommand = "parts";

std::string Number(double value) { return RoundTripDigits(static_cast<float>(value)); }

std::string Nodes(const Component& c) {
  return std::to_string(c.node1) + "-" + std::to_string(c.node2);
}

// The series part i (0-based) is on, "" when none.
std::string SeriesText(const Design& design, size_t i) {
  const std::optional<ESeries> series = design.SeriesOf(static_cast<int>(i) + 1);
  return series ? std::string(ESeriesName(*series)) : "";
}

std::string TextList(const Design& design, const std::string& file, double volts,
                     const NetworkStresses& s) {
  const auto& parts = design.Description().components;
  std::string text = "Parts list of " + file + " at " + ThreeDigits(volts) + " V rms\n";
  text += " No  Kind  Nodes  Value       Series  Coil R      Largest load  at Hz\n";
  for (size_t i = 0; i < parts.size(); ++i) {
    const Component& c = parts[i];
    std::string row = RightAligned(std::to_string(i + 1), 3) + "  " +
                      std::string(KindWord(c.kind)) + "   ";
    row += LeftAligned(Nodes(c), 7) + LeftAligned(PartValueText(c.kind, c.value), 12);
    row += LeftAligned(SeriesText(design, i), 8);
    row += LeftAligned(
        c.kind == ComponentKind::Ind ? ThreeDigits(c.resistance) + " ohm" : "", 12);
    row += LeftAligned(ThreeDigits(s.parts[i].peak) + " " + std::string(LoadUnit(c.kind)),
                       14);
    // A part that nothing flows through has no peak to place.
    if (s.parts[i].peak > 0.0) row += FrequencyText(s.parts[i].peakFrequency);
    text += row + "\n";
  }
  text += "Lowest input impedance " + ThreeDigits(s.lowestImpedance) + " ohm at " +
          FrequencyText(s.lowestImpedanceFrequency) +
          " Hz, where the amplifier delivers " + ThreeDigits(s.inputPower) + " W\n";
  return text;
}

std::string CsvList(const Design& design, const NetworkStresses& s) {
  const auto& parts = design.Description().components;
  std::string text =
      "number,kind,node1,node2,value,value_si,series,resistance_ohm,load,load_unit,"
      "load_frequency_hz\n";
  for (size_t i = 0; i < parts.size(); ++i) {
    const Component& c = parts[i];
    text += std::to_string(i + 1) + "," + std::string(KindWord(c.kind)) + "," +
            std::to_string(c.node1) + "," + std::to_string(c.node2) + "," +
            PartValueText(c.kind, c.value) + "," + Number(c.value) + "," +
            SeriesText(design, i) + "," +
            (c.kind == ComponentKind::Ind ? Number(c.resistance) : "") + "," +
            Number(s.parts[i].peak) + "," + std::string(LoadUnit(c.kind)) + "," +
            Number(s.parts[i].peakFrequency) + "\n";
  }
  text += "input,,,,,,," + Number(s.lowestImpedance) + "," + Number(s.inputPower) +
          ",W," + Number(s.lowestImpedanceFrequency) + "\n";
  return text;
}

std::string JsonList(const Design& design, const std::string& file, double volts,
                     const NetworkStresses& s) {
  using Json = ResultJson;
  const auto& parts = design.Description().components;
  Json document;
  document["file"] = file;
  document["drive_volts"] = volts;
  Json rows = Json::array();
  for (size_t i = 0; i < parts.size(); ++i) {
    const Component& c = parts[i];
    Json row;
    row["number"] = i + 1;
    row["kind"] = KindWord(c.kind);
    row["nodes"] = {c.node1, c.node2};
    row["value"] = PartValueText(c.kind, c.value);
    row["value_si"] = c.value;
    const std::string series = SeriesText(design, i);
    row["series"] = series.empty() ? Json(nullptr) : Json(series);
    row["resistance_ohm"] =
        c.kind == ComponentKind::Ind ? Json(c.resistance) : Json(nullptr);
    row["load"] = s.parts[i].peak;
    row["load_unit"] = LoadUnit(c.kind);
    row["load_frequency_hz"] = s.parts[i].peakFrequency;
    rows.push_back(row);
  }
  document["parts"] = rows;
  document["lowest_impedance_ohm"] = s.lowestImpedance;
  document["lowest_impedance_frequency_hz"] = s.lowestImpedanceFrequency;
  document["input_power_w"] = s.inputPower;
  // The file name is the user's bytes: one that is not UTF-8 is replaced.
  return document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

int RunParts(const PartsOptions& options) {
  if (!FormatIsKnown(kCommand, options.format)) return kExitFailure;
  if (options.drive && !(*options.drive > 0.0 && *options.drive <= 1.0E4)) {
    CommandError(kCommand, "--drive must be above 0 and at most 10000 volts");
    return kExitFailure;
  }
  if (!OutputIsNotInput(kCommand, options.file, options.out)) return kExitFailure;
  Settings settings;
  const auto design =
      LoadForCommand(kCommand, options.file, options.grid, settings, true);
  if (!design) return kExitFailure;
  const double volts =
      options.drive ? *options.drive : design->Description().inputVoltage;
  const NetworkStresses stresses = design->PartStresses(volts);
  if (stresses.singularPoints > 0) {
    CommandError(kCommand, "notice: the network cannot be solved at " +
                               std::to_string(stresses.singularPoints) +
                               " grid points, left out of the loads");
  }
  const std::string file = NameDataFile(options.file).shown;
  std::string text;
  if (options.format == "text") {
    text = TextList(*design, file, volts, stresses);
  } else if (options.format == "csv") {
    text = CsvList(*design, stresses);
  } else {
    text = JsonList(*design, file, volts, stresses);
  }
  return WriteResult(kCommand, options.out, text) ? kExitSuccess : kExitFailure;
}

}  // namespace zephon
