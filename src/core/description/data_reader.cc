/*
 * Pulls cleaned lines one at a time and lets each either switch the current module or store values
 * in the description. ReadDataFile drives the loop; ReadLine tests for module headings and hands
 * what is left to ReadSubmodule, which picks a handler by a three-letter keyword. Handlers share
 * one ReaderState, whose module and currentDriver come from the last heading and decide what a new
 * entry belongs to, so headings must stand before their submodules. Experimental sets get the
 * first look at a line, ahead of ReadLine. The validity check comes last and is left out when an
 * error was counted.
 */
#include "core/description/data_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "core/description/constraints_reader.h"
#include "core/description/coordinates.h"
#include "core/description/data_lines.h"
#include "core/description/experimental_data.h"
#include "core/description/measured_driver.h"
#include "core/description/submodule_handlers.h"
#include "core/description/validity_check.h"

namespace zephon {
namespace {

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// The line below the heading is the driver's description in free text. It is fetched here, even
// for a number out of range, because the main loop would otherwise try to read it as a submodule.
void ReadDriverHeading(ReaderState& state) {
  if (!SplitLine(state, 1, 0, true)) return;
  int16_t number = 0;
  if (!ToInteger(state, state.values[1], number)) return;
  state.module = ModuleKind::DriverHeading;
  state.currentDriver = number;
  SystemDescription& d = state.description;
  std::string description;
  if (number < 1 || number > kMaxDrivers) {
    ReportError(state, "Number in DRIVER module heading is not valid");
    RawLine(state, description);
    return;
  }
  // The count may pass kMaxDrivers, since the same number can head several modules, but it stops
  // at the int16_t maximum instead of overflowing. A repeated number counts again and replaces the
  // earlier description.
  if (d.counts.drivers < std::numeric_limits<int16_t>::max()) ++d.counts.drivers;
  RawLine(state, description);
  d.driverDescriptions[number] = KeptText(description, kDriverDescriptionLength);
  // The order table is filled from index 1, as the count has just been raised. Headings beyond
  // kMaxDrivers are counted but get no place in it.
  if (d.counts.drivers <= kMaxDrivers) d.driverOrder[d.counts.drivers] = number;
}

// The title's text follows the heading as raw lines, which are consumed here so that words such as
// DRIVER in a title are not taken for headings.
void ReadTitle(ReaderState& state) {
  state.module = ModuleKind::Title;
  if (!SplitLine(state, 1, 1, true)) return;
  SystemDescription& d = state.description;
  if (state.letter == 'B') {
    d.title.position = 0;
  } else if (state.letter == 'T') {
    d.title.position = 1;
  } else {
    ReportError(state, "Unrecognized or missing TITLE position descriptor");
  }
  // Catches the wrong letter reported just above, as SplitLine has already returned for its own
  // errors. The title lines of an earlier heading are still untouched at this point.
  if (state.lineError) return;
  int16_t n = 0;
  if (!ToInteger(state, state.values[1], n)) return;
  if (n > kMaxTitleLines || n < 0) {
    ReportError(state, "Number of lines in TITLE module must be in range 0 < n < " +
                           std::to_string(kMaxTitleLines));
    // A rejected count is treated as 0, so the loop below does not run and the title ends up with
    // no lines.
    n = 0;
  }
  // A file that ends early keeps the title lines it has.
  d.title.lineCount = 0;
  for (int i = 1; i <= n; ++i) {
    std::string text;
    if (!RawLine(state, text)) break;
    d.title.lines[i] = KeptText(text, kTitleLineLength);
    d.title.lineCount = static_cast<int16_t>(i);
  }
}

// The numbers come as value, node, node, and for an inductor its resistance. The component is
// appended only after both nodes have converted, so a failed line leaves neither a half-filled
// entry nor a count that differs from the list.
void ReadComponent(ReaderState& state, ComponentKind kind) {
  const int numbers = kind == ComponentKind::Ind ? 4 : 3;
  if (!SplitLine(state, numbers, 1, true)) return;
  SystemDescription& d = state.description;
  if (d.counts.components >= kMaxComponents) {
    ReportLimit(state, "Number RES+CAP+IND submodules exceeds ", kMaxComponents);
    return;
  }
  Component component;
  if (!ToInteger(state, state.values[2], component.node1)) return;
  if (!ToInteger(state, state.values[3], component.node2)) return;
  component.kind = kind;
  component.value = state.values[1];
  if (kind == ComponentKind::Ind) component.resistance = state.values[4];
  // F alone clears the flag; every other letter leaves the component variable.
  component.variable = state.letter != 'F';
  component.lineNumber = state.lineNumber;
  d.components.push_back(component);
  ++d.counts.components;
}

// A line has either eight numbers or six, the short form leaving out both angles. The long form is
// tried without reporting, so that a short line can fall through to the second split, which does
// report; alpha and beta then stay 0.
void ReadSpk(ReaderState& state) {
  float alpha = 0.0f;
  float beta = 0.0f;
  if (SplitLine(state, 8, 1, false)) {
    alpha = static_cast<float>(state.values[7] * kDegreesToRadians);
    beta = static_cast<float>(state.values[8] * kDegreesToRadians);
  } else if (!SplitLine(state, 6, 1, true)) {
    return;
  }
  SystemDescription& d = state.description;
  if (d.counts.branches >= kMaxBranches) {
    ReportLimit(state, "Number SPK submodules exceeds ", kMaxBranches);
    return;
  }
  SpkBranch branch;
  if (!ToInteger(state, state.values[1], branch.driver)) return;
  if (!ToInteger(state, state.values[2], branch.node1)) return;
  if (!ToInteger(state, state.values[3], branch.node2)) return;
  // Numbers follow the order of the file from 1, while push_front puts the newest branch first:
  // after three SPK lines the front of the list is number 3.
  branch.number = static_cast<int16_t>(d.counts.branches + 1);
  branch.lineNumber = state.lineNumber;
  branch.x = state.values[4];
  branch.y = state.values[5];
  branch.z = state.values[6];
  branch.alpha = alpha;
  branch.beta = beta;
  branch.axisTheta = AxisAngles(alpha, beta);
  branch.polarity = state.letter == 'P' ? 1.0f : -1.0f;
  d.branches.push_front(branch);
  ++d.counts.branches;
}

// With the letter D the value is a level in dB relative to 2.83 V, so 0 gives 2.83 and 20 gives
// 28.3. With any other letter it is the voltage itself.
void ReadVin(ReaderState& state) {
  if (!SplitLine(state, 1, 1, true)) return;
  const float value = state.values[1];
  const float volts = state.letter == 'D'
                          ? static_cast<float>(2.83 * std::pow(10.0, value / 20.0))
                          : value;
  // A level of 1000 dB would be 2.83e50, far more than a float can hold. Such a line is reported
  // and the earlier voltage stays.
  if (!std::isfinite(volts)) {
    ReportError(state, "VIN drive level is too large");
    return;
  }
  state.description.inputVoltage = volts;
}

// Outside a TARGET module the line is passed over without a message, before its numbers are even
// looked at.
void ReadXyz(ReaderState& state) {
  if (state.module != ModuleKind::Target) return;
  if (!SplitLine(state, 3, 0, true)) return;
  SystemDescription& d = state.description;
  d.targetX = state.values[1];
  d.targetY = state.values[2];
  d.targetZ = state.values[3];
  // From here on ReadRab notes further RAB lines but no longer stores them.
  d.xyzGiven = true;
  // Must follow the three assignments, as the call is given the description and not the
  // coordinates themselves.
  SetTargetPoint(d);
}

// CTA distance [LISTENING | PREDICTED]: the set's distance, and the curve
// the sound-pressure objective fits (by the word's first letter; any other
// word, or none, keeps the observation points).
void ReadCta(ReaderState& state) {
  if (state.module != ModuleKind::Target) return;
  // The word may be left out: one value and at most one word.
  const size_t words = std::count(state.line.begin(), state.line.end(), ' ') + 1;
  // Cleaned words are parted by single blanks, so the blanks plus one give the word count with the
  // keyword included: "CTA 2 PREDICTED" has two blanks and three words, the most allowed.
  if (words > 3) {
    ReportError(state, "Too many tokens of data");
    return;
  }
  // With checkCount off, SplitLine does not report a failed conversion, which leaves the message
  // below as the line's only one.
  if (words < 2 || !SplitLine(state, 1, 1, false)) {
    ReportError(state, "CTA needs the distance of the CTA-2034-A set in metres");
    return;
  }
  const float distance = state.values[1];
  if (!(distance > 0.0f) || !std::isfinite(distance)) {
    ReportError(state, "CTA distance must be above 0 m");
    return;
  }
  SystemDescription& d = state.description;
  d.spinDistance = distance;
  d.curveObjective = state.letter == 'L'   ? ObjectiveCurve::ListeningWindow
                     : state.letter == 'P' ? ObjectiveCurve::PredictedInRoom
                                           : ObjectiveCurve::ObservationPoints;
}

// Once an XYZ line has been taken, a RAB line is only noted in rabGiven, and it can then no longer
// run into the table limit.
void ReadRab(ReaderState& state) {
  if (!SplitLine(state, 4, 1, true)) return;
  SystemDescription& d = state.description;
  if (d.xyzGiven) {
    d.rabGiven = true;
    return;
  }
  if (d.counts.observationPoints >= kMaxObservationPoints) {
    ReportLimit(state, "Number of RAB submodules exceeds ", kMaxObservationPoints);
    return;
  }
  d.rabGiven = true;
  ObservationPoint point;
  const double r = state.values[1];
  const double alpha = state.values[2] * kDegreesToRadians;
  const double beta = state.values[3] * kDegreesToRadians;
  point.distance = state.values[1];
  point.alpha = static_cast<float>(alpha);
  point.beta = static_cast<float>(beta);
  point.weight = state.values[4];
  // Alpha lifts the point towards y and beta turns it from z towards x. With r = 2, both angles 0
  // give (0, 0, 2) and beta = 90 degrees gives (2, 0, 0). The products are formed in double and
  // rounded to float once.
  point.x = static_cast<float>(r * std::cos(alpha) * std::sin(beta));
  point.y = static_cast<float>(r * std::sin(alpha));
  point.z = static_cast<float>(r * std::cos(alpha) * std::cos(beta));
  point.active = state.letter == 'A';
  point.lineNumber = state.lineNumber;
  // Brings the list to the counted length first, so that the new point gets the index equal to the
  // old count whatever length the list had.
  d.observationPoints.resize(d.counts.observationPoints);
  d.observationPoints.push_back(point);
  ++d.counts.observationPoints;
}

// The value and its unit letter are kept as given, with no conversion here; module and driver
// record what the entry applies to. A SEN line directly after an experimental heading does not get
// this far, as TakeExperimentalSen takes it.
void ReadSen(ReaderState& state) {
  if (!SplitLine(state, 1, 1, true)) return;
  SystemDescription& d = state.description;
  if (d.counts.senEntries >= kMaxSenEntries) {
    ReportLimit(state, "Number of SEN submodules exceeds ", kMaxSenEntries);
    return;
  }
  SenEntry entry;
  entry.value = state.values[1];
  entry.unit = state.letter;
  entry.driver = state.currentDriver;
  entry.module = state.module;
  d.senEntries.push_front(entry);
  ++d.counts.senEntries;
}

// Where a reading's measured files are found and the band the notices
// compare them with.
struct MeasuredFiles {
  std::string directory;
  AnalysisBand band;
};

// Experimental headings are tested first because they are allowed in any module and even before
// the first one. Constraint lines come next and bypass the keyword table altogether. A submodule
// line before any module ends the whole reading, not just the line.
void ReadSubmodule(ReaderState& state, ResponseStore& store, const MeasuredFiles& files) {
  const std::string& directory = files.directory;
  if (IsExperimentalHeading(state.line)) {
    ReadExperimentalHeading(state, store, directory);
    return;
  }
  if (state.module == ModuleKind::Constraints) return ReadConstraintsLine(state);
  if (state.module == ModuleKind::NoModule) {
    ReportError(state, "No modules defined but submodule data encountered");
    state.report.NoModuleHelp();
    state.stopReading = true;
    return;
  }
  const std::string_view head = std::string_view(state.line).substr(0, 4);
  // The fourth character must be the blank after the keyword. "RES" alone is too short and "SPKX
  // 1" has an X there, so both are refused.
  if (head.size() < 4 || head[3] != ' ') {
    ReportError(state, "Unrecognised data encountered");
    return;
  }
  const std::string_view keyword = head.substr(0, 3);
  // The keyword alone picks the handler. A restriction to certain modules, as in ReadXyz and
  // ReadCta, is tested inside the handler.
  if (keyword == "XYZ") return ReadXyz(state);
  if (keyword == "CTA") return ReadCta(state);
  if (keyword == "MPE") return ReadMpe(state);
  if (keyword == "ICR") return ReadIcr(state);
  if (keyword == "IMP") return ReadImp(state);
  if (keyword == "LKR" || keyword == "BES" || keyword == "BUT" || keyword == "FIL") {
    return ReadFilter(state, keyword);
  }
  if (keyword == "TFN") return ReadTfn(state);
  if (keyword == "SVB" || keyword == "SPR" || keyword == "ACB" || keyword == "SCB" ||
      keyword == "IVB" || keyword == "IPR" || keyword == "ICB") {
    return ReadBoxModel(state, keyword);
  }
  if (keyword == "SEN") return ReadSen(state);
  if (keyword == "EPD") return ReadEpd(state);
  if (keyword == "VIN") return ReadVin(state);
  // HLR and SOF share one handler and one table; the letter passed here is what tells their
  // entries apart.
  if (keyword == "HLR") return ReadHlr(state, 'H');
  if (keyword == "SOF") return ReadHlr(state, 'L');
  if (keyword == "RES") return ReadComponent(state, ComponentKind::Res);
  if (keyword == "CAP") return ReadComponent(state, ComponentKind::Cap);
  if (keyword == "IND") return ReadComponent(state, ComponentKind::Ind);
  if (keyword == "RAB") return ReadRab(state);
  if (keyword == "SPK") return ReadSpk(state);
  if (keyword == "FRD")
    return ReadMeasuredSubmodule(state, MeasuredKind::Frd, directory, files.band);
  if (keyword == "ZMA")
    return ReadMeasuredSubmodule(state, MeasuredKind::Zma, directory, files.band);
  if (keyword == "HOR")
    return ReadPolarSubmodule(state, PolarPlane::Horizontal, directory, files.band);
  if (keyword == "VER")
    return ReadPolarSubmodule(state, PolarPlane::Vertical, directory, files.band);
  ReportError(state, "Unrecognised data encountered");
}

// Headings are matched by how the line begins, and the order counts: TARGET with IMPEDANCE has to
// be tested before plain TARGET, which would match it too. "IMP 1 2" does not begin with IMPEDANCE
// and so goes on to ReadSubmodule.
void ReadLine(ReaderState& state, ResponseStore& store, const MeasuredFiles& files) {
  const std::string& line = state.line;
  SystemDescription& d = state.description;
  if (line.starts_with("DRIVER")) {
    ReadDriverHeading(state);
  } else if (line.starts_with("IMPEDANCE")) {
    // currentDriver is left alone, so that the entries that follow belong to the driver of the
    // last DRIVER heading. The TARGET and WEIGHTING headings set it to 0 instead.
    state.module = ModuleKind::Impedance;
  } else if ((line.starts_with("SOUND") && Contains(line, "PRESSURE")) ||
             line.starts_with("AMPLITUDE")) {
    state.module = ModuleKind::SoundPressure;
  } else if (line.starts_with("CIRCUIT")) {
    state.module = ModuleKind::Circuit;
    d.circuitPresent = true;
  } else if (line.starts_with("TITLE")) {
    ReadTitle(state);
  } else if (line.starts_with("TARGET") && Contains(line, "IMPEDANCE")) {
    state.module = ModuleKind::TargetImpedance;
    d.targetImpedancePresent = true;
    state.currentDriver = 0;
  } else if (line.starts_with("TARGET")) {
    state.module = ModuleKind::Target;
    d.targetPresent = true;
    state.currentDriver = 0;
    // Each TARGET heading puts the target back at the origin until an XYZ line moves it.
    d.targetX = d.targetY = d.targetZ = 0.0f;
  } else if (line.starts_with("CONSTRAINTS")) {
    state.module = ModuleKind::Constraints;
    d.constraints.present = true;
  } else if (line.starts_with("WEIGHTING")) {
    state.module = ModuleKind::Weighting;
    state.currentDriver = 0;
  } else {
    ReadSubmodule(state, store, files);
  }
}

}  // namespace

ReadOutcome ReadDataFile(SystemDescription& description, ResponseStore& store,
                         LineSource& source, const ReadRequest& request,
                         ReadingReport& report, const AnalysisBand& band) {
  report.BeginReading(request.sourceName);
  Clear(description);
  ReaderState state(source, report, description);
  const MeasuredFiles files{request.directory, band};
  while (!state.endOfData && !state.stopReading) {
    NextLine(state);
    // A lineError at this point comes from fetching the line, so handling the line further could
    // only add a second message. Skipped lines also leave the experimental state alone, so a
    // comment may stand between a heading and its SEN line.
    if (state.endOfData || state.skipLine || state.lineError || state.stopReading)
      continue;
    // Has to come before the point test: a SEN line is not a point, so TakeExperimentalPoint would
    // close the still empty set and report it.
    if (TakeExperimentalSen(state, store)) continue;
    // When the line is no point, this call closes any open set and returns false, and the same
    // line then goes on to ReadLine.
    if (TakeExperimentalPoint(state, store)) continue;
    ReadLine(state, store, files);
  }
  // A set left empty by an early stop is dropped without a further message.
  if (state.stopReading) state.ignoreExperimental = true;
  // A set still open at the end of the data has no later line to close it. The call may report an
  // error, so it must come before errorCount is used below.
  CloseExperimentalSet(state);
  FinishConstraints(state);
  description.readState =
      state.errorCount > 0 ? ReadState::ReadWithErrors : ReadState::Invalid;

  ReadOutcome outcome;
  outcome.errorCount = state.errorCount;
  report.EndReading(state.errorCount);
  // After errors the check is left out; checked then stays false, which tells an invalidCount of 0
  // from a passed check.
  if (state.errorCount == 0) {
    outcome.invalidCount = CheckData(description, store, request.pointCount, report);
    outcome.checked = true;
  }
  return outcome;
}

}  // namespace zephon
