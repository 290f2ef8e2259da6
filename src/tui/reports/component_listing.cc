/*
 * Writes the circuit of the current design either as a CIRCUIT module or as tables for reading.
 * ListComponentValues asks for the destination, opens it, runs one of the two writers and finishes
 * the output. Both writers only read the description and send their lines through OutLine, the
 * tables with a printer margin in front. Their loops test Failed before each row, so a destination
 * that stops accepting output ends the report early.
 */
#include "tui/reports/component_listing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/base/number_format.h"
#include "core/base/units.h"
#include "tui/reports/report_end.h"
#include "tui/ui/console_frame.h"

namespace zephon {
namespace {

std::string Degrees(float radians, int width) {
  // Angles are held in radians and shown in degrees with one decimal.
  return FormatFixed(radians / kDegreesToRadians, width, 1);
}

// A number written in full when it needs more than its width would run into
// the one before it; in the module file every number keeps a blank in front.
std::string Separated(std::string text) {
  // A number that fills its width has no leading blank: 123 in width 3 becomes " 123", while "  5"
  // is left alone. A wide number shifts the rest of the line but never joins its neighbour.
  if (text.empty() || text.front() != ' ') text.insert(text.begin(), ' ');
  return text;
}

std::string PaddedDescription(const SystemDescription& description, int driver) {
  return PadToCharacters(
      driver >= 1 && driver <= kMaxDrivers ? description.driverDescriptions[driver] : "",
      kDriverDescriptionLength);
}

// Blanks up to the given 1-based column, counted in characters as the screen
// shows them.
void PadTo(std::string& line, size_t column) {
  const size_t used = CharacterCount(line);
  // With 40 characters and column 44, three blanks are added and the next character stands in
  // column 44. A line already that long is left as it is, which also keeps the unsigned
  // subtraction from wrapping.
  if (used + 1 < column) line.append(column - 1 - used, ' ');
}

// Only exactly 1 counts as positive; every other value is listed as negative.
bool Positive(const SpkBranch& branch) { return branch.polarity == 1.0f; }

// A line of the listing that the printer gets with its left margin.
void MarginLine(App& app, OutputDestination& output, const std::string& text) {
  PrinterMargin(output);
  OutLine(app.screen, output, text);
}

}  // namespace

std::string ValueText(double value) { return FormatScientific(value, 3, 2); }

std::string CircuitComponentLine(const Component& component) {
  // Indexed by the numeric value of ComponentKind, so the order must follow the enumerators.
  static constexpr const char* kNames[] = {"RES ", "CAP ", "IND "};
  std::string line = kNames[static_cast<int>(component.kind)];
  line += ValueText(component.value);
  line += Separated(FormatInteger(component.node1, 3));
  line += Separated(FormatInteger(component.node2, 3));
  line += "  ";
  // Only Ind has a resistance to write; the other kinds get ten blanks in its place.
  line += component.kind == ComponentKind::Ind ? ValueText(component.resistance)
                                               : std::string(10, ' ');
  line += component.variable ? "  VARIABLE" : "  FIXED";
  return line;
}

std::string CircuitBranchLine(const SpkBranch& branch) {
  std::string line = "SPK ";
  // The driver number needs no Separated, because "SPK " already ends in a blank.
  line += FormatInteger(branch.driver, 2);
  line += Separated(FormatInteger(branch.node1, 3));
  line += Separated(FormatInteger(branch.node2, 3));
  for (float coordinate : {branch.x, branch.y, branch.z}) {
    line += Separated(FormatFixed(coordinate, 10, 4));
  }
  line += Separated(Degrees(branch.alpha, 7));
  line += Separated(Degrees(branch.beta, 7));
  line += Positive(branch) ? "  POSITIVE" : "  NEGATIVE";
  return line;
}

void WriteCircuitModule(App& app, OutputDestination& output) {
  const SystemDescription& description = app.design.Description();
  OutLine(app.screen, output, "CIRCUIT");
  for (const Component& component : description.components) {
    if (Failed(output)) return;
    OutLine(app.screen, output, CircuitComponentLine(component));
  }
  // Branches are fetched by number, so they come out in numeric order, and a number without a
  // branch is passed over.
  for (int s = 1; s <= description.counts.branches; ++s) {
    if (Failed(output)) return;
    if (const SpkBranch* branch = description.BranchByNumber(s)) {
      OutLine(app.screen, output, CircuitBranchLine(*branch));
    }
  }
}

namespace {

// The CONSTRAINTS module: band, floor and starts, then the range each
// VARIABLE component ends up with (its own, its kind's or the default).
void WriteConstraints(App& app, OutputDestination& output) {
  // Both arrays are indexed by ComponentKind and must keep its order.
  static constexpr const char* kNames[] = {"RES", "CAP", "IND"};
  static constexpr const char* kUnits[] = {"ohms", "F", "H"};
  const SystemDescription& description = app.design.Description();
  const Constraints& c = description.constraints;
  OutLine(app.screen, output);
  OutLine(app.screen, output);
  MarginLine(app, output,
             "CONSTRAINTS  BAND  " +
                 (c.bandGiven ? ValueText(c.bandLow) + " to" + ValueText(c.bandHigh) + " Hz"
                              : std::string("the whole grid")));
  MarginLine(app, output,
             "             ZMIN  " + (c.minimumImpedance > 0.0f
                                          ? ValueText(c.minimumImpedance) + " ohms"
                                          : std::string("none")));
  MarginLine(app, output, "             STARTS " + FormatInteger(c.starts));
  OutLine(app.screen, output);
  MarginLine(app, output, " NO   TYPE    RANGE");
  MarginLine(app, output, "~~~~  ~~~~  ~~~~~~~~~~~~~~~~~~~~~~~~~~~~");
  // i counts fixed components too, so a row keeps the number it has in the component table: if
  // only the second component is variable, its row is number 2. RangeOf takes this 1-based number,
  // while the vector is indexed from 0.
  for (int i = 1; i <= static_cast<int>(description.components.size()); ++i) {
    if (Failed(output)) return;
    const Component& component = description.components[i - 1];
    if (!component.variable) continue;
    const ValueRange range = RangeOf(description, i);
    const int kind = static_cast<int>(component.kind);
    MarginLine(app, output,
               FormatInteger(i, 3) + "    " + kNames[kind] + " " + ValueText(range.low) +
                   " to" + ValueText(range.high) + " " + kUnits[kind]);
  }
}

}  // namespace

// Prints the component values and nodes, then the branches twice, first with their nodes and then
// with position and angles, followed by the target, the observation points and, if present, the
// constraints. Numbers in the NO column are 1-based throughout.
void WriteComponentListing(App& app, OutputDestination& output) {
  const SystemDescription& description = app.design.Description();
  const std::string rule(65, '=');
  MarginLine(app, output, rule);
  MarginLine(app, output,
             "  ELECTRIC CIRCUIT DEFINITION AND DRIVER GEOMETRY CONFIGURATION  ");
  MarginLine(app, output, rule);
  OutLine(app.screen, output);
  MarginLine(app, output, " NO   TYPE    VALUE                        TOPOLOGY");
  MarginLine(app, output, "~~~~  ~~~~  ~~~~~~~~~                      ~~~~~~~~");

  int i = 0;
  for (const Component& component : description.components) {
    if (Failed(output)) return;
    ++i;
    std::string line = FormatInteger(i, 3) + "   ";
    switch (component.kind) {
      case ComponentKind::Res:
        // The blanks after the unit stand where an Ind row has its resistance, so that the node
        // numbers line up between kinds.
        line += " RES " + ValueText(component.value) + " ohms              ";
        break;
      case ComponentKind::Cap:
        line += " CAP " + ValueText(component.value) + " F                 ";
        break;
      case ComponentKind::Ind:
        line += " IND " + ValueText(component.value) + " H +" +
                ValueText(component.resistance) + " ohms";
        break;
    }
    line += "   " + FormatInteger(component.node1, 3) + " -" +
            FormatInteger(component.node2, 3) + "  " +
            (component.variable ? "Variable" : "Fixed") + " ";
    MarginLine(app, output, line);
  }

  const int branches = description.counts.branches;
  for (int s = 1; s <= branches; ++s) {
    if (Failed(output)) return;
    const SpkBranch* branch = description.BranchByNumber(s);
    // A missing branch leaves a gap in the numbering; the rows after it keep their own numbers.
    if (branch == nullptr) continue;
    std::string line = FormatInteger(s, 3) + "    SPK " +
                       (Positive(*branch) ? "   +" : "   -") +
                       FormatInteger(branch->driver, 3) + "    " +
                       PaddedDescription(description, branch->driver);
    // Brings the node pair under those of the component rows, whatever the length of the
    // description.
    PadTo(line, 44);
    line += FormatInteger(branch->node1, 3) + " -" + FormatInteger(branch->node2, 3);
    MarginLine(app, output, line);
  }

  OutLine(app.screen, output);
  OutLine(app.screen, output);
  MarginLine(app, output,
             "NO TYPE CODE DESCRIPTION  X metres Y metres Z metres Alpha°  Beta°");
  MarginLine(app, output,
             "~~ ~~~~ ~~~~ ~~~~~~~~~~~  ~~~~~~~~ ~~~~~~~~ ~~~~~~~~ ~~~~~~ ~~~~~~");
  for (int s = 1; s <= branches; ++s) {
    if (Failed(output)) return;
    const SpkBranch* branch = description.BranchByNumber(s);
    if (branch == nullptr) continue;
    std::string line = FormatInteger(s, 2) + "  SPK" + FormatInteger(branch->driver, 4) +
                       "  " + PaddedDescription(description, branch->driver);
    // A nine-wide field starting in column 26 ends in column 34, under the last letter of "X
    // metres".
    PadTo(line, 26);
    line += FormatFixed(branch->x, 9, 4) + FormatFixed(branch->y, 9, 4) +
            FormatFixed(branch->z, 9, 4) + Degrees(branch->alpha, 7) +
            Degrees(branch->beta, 7);
    MarginLine(app, output, line);
  }

  // The target position has its own line only when rabGiven is false; otherwise the rows below
  // carry a point number and the TARGET RAB label.
  if (!description.rabGiven) {
    OutLine(app.screen, output);
    MarginLine(app, output,
               "             TARGET XYZ  " + FormatFixed(description.targetX, 9, 4) +
                   FormatFixed(description.targetY, 9, 4) +
                   FormatFixed(description.targetZ, 9, 4));
  }

  // The smaller of the stated count and the stored points, so that the loop does not ask for a
  // point beyond the vector.
  const int points =
      std::min<int>(description.counts.observationPoints,
                    static_cast<int>(description.observationPoints.size()));
  for (int p = 1; p <= points; ++p) {
    if (Failed(output)) return;
    // The heading waits for the first point, so a description without points prints no empty
    // table.
    if (p == 1) {
      OutLine(app.screen, output);
      OutLine(app.screen, output);
      MarginLine(app, output, std::string(26, ' ') + "R metres Alpha°  Beta° Weighting");
      MarginLine(app, output, std::string(26, ' ') + "~~~~~~~~ ~~~~~~ ~~~~~~ ~~~~~~~~~");
    }
    const ObservationPoint& point = description.Point(p);
    std::string line = description.rabGiven
                           ? "         #" + FormatInteger(p, 1) + "  TARGET RAB  "
                           : std::string("             TARGET XYZ  ");
    line += FormatFixed(point.distance, 9, 4) + Degrees(point.alpha, 7) +
            Degrees(point.beta, 7) + FormatFixed(point.weight, 10, 3) + "  " +
            (point.active ? "Active" : "Inactive");
    MarginLine(app, output, line);
  }
  if (description.constraints.present) WriteConstraints(app, output);
  OutLine(app.screen, output);
  SendToPrinter(output, "\r\n\r\n");
}

void ListComponentValues(App& app) {
  SetContentWindow(app.screen, 0, 0);
  app.console.ClearWindow();
  OutputDestination output;
  output.linesSincePause = 0;
  output.circuitChosen = false;
  output.fileName = app.state.currentDirectory;
  // The circuit module is offered only during this one choice; the answer comes back in
  // circuitChosen, which is cleared beforehand.
  output.circuitOffered = true;
  const bool escaped = ChooseDestination(app.screen, output);
  output.circuitOffered = false;
  // Esc at the choice, or a destination that does not open, ends the command before anything is
  // written.
  if (escaped || !OpenDestination(app.screen, output)) return;
  SetContentWindow(app.screen, 6, 0);  // columns 8..79, rows 6..23
  app.console.ClearWindow();
  if (output.circuitChosen) {
    WriteCircuitModule(app, output);
  } else {
    WriteComponentListing(app, output);
  }
  // The wait at the end of the report is skipped when finishing the output fails.
  if (!FinishDestination(app.screen, output)) return;
  WaitAtReportEnd(app.screen);
}

}  // namespace zephon
