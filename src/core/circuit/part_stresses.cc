/*
 * Sweeps the frequency grid with one solver, scales each solution from 1 V to the drive level and
 * keeps running extremes: the largest load of each component and the lowest input impedance. The
 * pattern is prepared once before the sweep, and InputCurrent relies on the solve of the same
 * point. Singular points are counted and otherwise left out.
 */
#include "core/circuit/part_stresses.h"

#include <cassert>
#include <cmath>
#include <complex>
#include <memory>

#include "core/circuit/network_solver.h"

namespace zephon {
namespace {

using Phasor = std::complex<double>;

Phasor Double(Complex c) { return {c.re, c.im}; }

// The part's load at one point for a drive of volts: see the header.
double Load(const Component& c, Phasor difference, double omega, double volts) {
  const double v = std::abs(difference) * volts;
  switch (c.kind) {
    case ComponentKind::Res:
      return v * v / c.value;
    case ComponentKind::Ind:
      // With 3 ohms of resistance and 4 ohms of reactance the divisor is 5, so 10 V drives 2 A.
      return v / std::abs(Phasor(c.resistance, omega * c.value));
    case ComponentKind::Cap:
      return v;
  }
  return 0.0;
}

}  // namespace

NetworkStresses ComputePartStresses(const SystemDescription& d, const FrequencyGrid& grid,
                                    const ResponseStore& results, double volts) {
  assert(NetworkShapeValid(d));
  NetworkStresses stresses;
  stresses.parts.resize(d.components.size());
  auto solver = std::make_unique_for_overwrite<CircuitSolver>();
  PrepareNetworkPattern(*solver, d);
  double lowest = HUGE_VAL;
  for (int k = 1; k <= grid.count; ++k) {
    const double f = grid.frequency[k];
    const float omega = grid.Omega(k);
    if (SolveNetwork(*solver, d, results, omega, k) == SolveStatus::Singular) {
      ++stresses.singularPoints;
      continue;
    }
    const NodeVector& node = solver->nodeVoltage;
    for (size_t i = 0; i < d.components.size(); ++i) {
      const Component& c = d.components[i];
      const double load =
          Load(c, Double(node[c.node2]) - Double(node[c.node1]), omega, volts);
      // The strict comparison keeps the first frequency of a tie; a part that is never loaded
      // keeps 0 for both fields.
      if (load > stresses.parts[i].peak) stresses.parts[i] = {load, f};
    }
    const Phasor admittance = Double(InputCurrent(*solver));
    // Zero admittance means infinite impedance, which cannot be the lowest and must not be divided
    // by.
    if (std::abs(admittance) > 0.0 && 1.0 / std::abs(admittance) < lowest) {
      lowest = 1.0 / std::abs(admittance);
      stresses.lowestImpedance = lowest;
      stresses.lowestImpedanceFrequency = f;
      stresses.inputPower = volts * volts * admittance.real();
    }
  }
  return stresses;
}

}  // namespace zephon
