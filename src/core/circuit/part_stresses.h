// What each part of the crossover must stand at a drive level: the
// amplifier gives volts (rms) of a sine at each grid frequency, and each
// part's load is the largest over the grid:
//   RES  the power it dissipates, P = |dV|^2 / R (W);
//   IND  the current through it and its series resistance, |dV Y| (A rms);
//   CAP  the voltage across it, |dV| (V rms);
// with dV the part's node-voltage difference, V times the solver's voltage
// per volt of input. The network's lowest input impedance |Zin| over the
// grid, and the real power the amplifier delivers there, V^2 Re(1/Zin) (W),
// close the list. Frequencies in Hz.
//
// The results must hold the driver admittances of the grid (the driver
// functions computed), as for the circuit functions.
#ifndef ZEPHON_CIRCUIT_PART_STRESSES_H_
#define ZEPHON_CIRCUIT_PART_STRESSES_H_

#include <vector>

#include "core/base/frequency_grid.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"

namespace zephon {

struct PartStress {
  double peak = 0.0;           // W, A rms or V rms by the part's kind
  double peakFrequency = 0.0;  // where the peak is
};

struct NetworkStresses {
  std::vector<PartStress> parts;  // one per component, in the listing's order
  double lowestImpedance = 0.0;   // ohms; 0 when no point could be solved
  double lowestImpedanceFrequency = 0.0;
  double inputPower = 0.0;  // W, at the lowest impedance's frequency
  int singularPoints = 0;   // points the network could not be solved at
};

// The description's network must be of a shape the solver takes
// (NetworkShapeValid).
NetworkStresses ComputePartStresses(const SystemDescription& description,
                                    const FrequencyGrid& grid,
                                    const ResponseStore& results, double volts);

}  // namespace zephon

#endif  // ZEPHON_CIRCUIT_PART_STRESSES_H_
