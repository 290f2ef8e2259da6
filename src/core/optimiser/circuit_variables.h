// The optimiser's variables: the natural logarithms of the values of the
// VARIABLE components, in the order of the component table.
//
//   kind  variable x                 bound a (x kept in [-a, a])
//   RES   ln(R / 1 ohm)              23.02585  (ln 1E10)
//   CAP   ln(C / 1 microfarad)       20.723267 (ln 1E9)
//   IND   ln(L / 1 millihenry)       27.631021 (ln 1E12)
//
// An inductor's series resistance is never a variable.
#ifndef ZEPHON_OPTIMISER_CIRCUIT_VARIABLES_H_
#define ZEPHON_OPTIMISER_CIRCUIT_VARIABLES_H_

#include <span>

#include "core/description/system_description.h"

namespace zephon {

float VariableBound(ComponentKind kind);
// x of a component's value (ohms, farads or henries), and back.
float VariableOfValue(ComponentKind kind, float value);
float ValueOfVariable(ComponentKind kind, float x);

// x[1..n] := the variables of the VARIABLE components, n = variableCount.
void GetVariables(const SystemDescription& description, std::span<float> x);
// Clamps x[1..n] in place to the bounds and writes the values into the
// VARIABLE components. A NaN leaves its component as it is (and x holds the
// component's variable afterwards).
void SetVariables(SystemDescription& description, std::span<float> x);

// The values the clamps stand for as the data file writes them: RES 1E-10
// and 1E10 ohms, CAP 1E-15 and 1E3 farads, IND 1E-15 and 1E9 henries.
ValueRange ClampValues(ComponentKind kind);
// A VARIABLE component whose variable sits at (or beyond) a clamp takes the
// clamp's value as written above: exp(-a) in single precision falls just
// short of it (a capacitor 9.999992E-16), below what the reader accepts.
// Values off the clamps stay as they are.
void SettleClampedValues(SystemDescription& description);

}  // namespace zephon

#endif  // ZEPHON_OPTIMISER_CIRCUIT_VARIABLES_H_
