// The component value listing (main-menu command G) and the CIRCUIT module
// file: the circuit's components and branches with their present values, in
// the grammar the data-file reader takes, so that optimised values can be
// pasted into a data file. Values in ohms, farads and henries; positions in
// metres; angles in degrees (radians in the description).
#ifndef ZEPHON_REPORTS_COMPONENT_LISTING_H_
#define ZEPHON_REPORTS_COMPONENT_LISTING_H_

#include <string>

#include "core/description/system_description.h"
#include "tui/reports/output_destination.h"
#include "tui/ui/app.h"

namespace zephon {

// Ten characters: a blank or minus sign, one digit, three decimals and a
// two-digit signed exponent (8.2 -> " 8.200E+00").
std::string ValueText(double value);

// The CIRCUIT module lines: "RES  8.200E+00  1  2              FIXED" and
// "SPK  1  0  2    0.0000   -0.1000   -0.0250    0.0    0.0  POSITIVE".
std::string CircuitComponentLine(const Component& component);
std::string CircuitBranchLine(const SpkBranch& branch);

// The CIRCUIT file: heading, components in table order, branches by number.
void WriteCircuitModule(App& app, OutputDestination& output);
// The listing of components, branches, driver geometry and listening points.
void WriteComponentListing(App& app, OutputDestination& output);

// Main-menu command G (declared in shell/commands.h).
void ListComponentValues(App& app);

}  // namespace zephon

#endif  // ZEPHON_REPORTS_COMPONENT_LISTING_H_
