/*
 * Computes how many decibels the level at each frequency moves per percent of each component's
 * value, averaged over the observation points. It uses the adjoint method: SolveNetwork gives the
 * voltages and the factors, then one further substitution per observation point serves all
 * components at once. That substitution depends on the factors of the same frequency.
 */
#include "core/circuit/spl_sensitivities.h"

#include <cassert>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>

#include "core/circuit/network_solver.h"

namespace zephon {
namespace {

using Phasor = std::complex<double>;

Phasor Double(Complex c) { return {c.re, c.im}; }

// dy/dx of the component's admittance y by its value x at omega.
Phasor AdmittanceSlope(const Component& c, double omega) {
  switch (c.kind) {
    case ComponentKind::Res:
      return -1.0 / (double{c.value} * c.value);
    case ComponentKind::Cap:
      return {0.0, omega};
    case ComponentKind::Ind: {
      const Phasor z(c.resistance, omega * c.value);
      // With y = 1/z and dz/dL = j omega, the slope is -j omega / z^2.
      return Phasor(0.0, -omega) / (z * z);
    }
  }
  return 0.0;
}

}  // namespace

SplSensitivities ComputeSplSensitivities(const SystemDescription& d,
                                         const FrequencyGrid& grid,
                                         const ResponseStore& results) {
  assert(NetworkShapeValid(d));
  constexpr double kDbPerNeper = 20.0 / std::numbers::ln10;
  SplSensitivities s;
  // Index 0 is unused, as points count from 1; singular points keep their 0.
  s.dbPerPercent.assign(d.components.size(), std::vector<double>(grid.count + 1, 0.0));
  const int points = ObservationPointCount(d);
  if (points == 0) return s;
  auto solver = std::make_unique_for_overwrite<CircuitSolver>();
  PrepareNetworkPattern(*solver, d);
  const int n = HighestNode(d);
  for (int k = 1; k <= grid.count; ++k) {
    const double omega = grid.Omega(k);
    if (SolveNetwork(*solver, d, results, grid.Omega(k), k) == SolveStatus::Singular)
      continue;
    const NodeVector voltage = solver->nodeVoltage;
    for (int p = 1; p <= points; ++p) {
      // c: each branch's voltage weighted by its driver's response.
      NodeVector adjoint{};
      Phasor pressure = 0.0;
      for (const SpkBranch& b : d.branches) {
        const Phasor h = Double(results.branchResponse[b.number].driverResponse[k][p]);
        pressure += h * (Double(voltage[b.node2]) - Double(voltage[b.node1]));
        for (int node : {int{b.node2}, int{b.node1}}) {
          // Ground and input voltages are fixed, so they have no equation and no adjoint entry.
          if (node < kFirstUnknownNode) continue;
          const Phasor sign = node == b.node2 ? h : -h;
          // Entries accumulate because several branches may share a node.
          adjoint[node] = {static_cast<float>(adjoint[node].re + sign.real()),
                           static_cast<float>(adjoint[node].im + sign.imag())};
        }
      }
      if (std::abs(pressure) == 0.0) continue;
      std::span<NodeVector> rhs(&adjoint, 1);
      // The nodal matrix is symmetric, so the factors of the voltage solve also serve the
      // transposed system that the adjoint needs.
      SolveFactored(*solver, rhs);
      const auto lambda = [&](int node) {
        return node < kFirstUnknownNode || node > n ? Phasor{} : Double(adjoint[node]);
      };
      for (size_t i = 0; i < d.components.size(); ++i) {
        const Component& c = d.components[i];
        // A component's stamp touches only its two nodes, which reduces the product of adjoint,
        // matrix derivative and voltages to two differences.
        const Phasor dp = -(lambda(c.node1) - lambda(c.node2)) *
                          (Double(voltage[c.node1]) - Double(voltage[c.node2])) *
                          AdmittanceSlope(c, omega);
        // The real part of dp / pressure is the relative change of the magnitude. If its product
        // with the value is 0.5, one percent gives 0.005 nepers, about 0.043 dB.
        s.dbPerPercent[i][k] +=
            0.01 * c.value * kDbPerNeper * (dp / pressure).real() / points;
      }
    }
  }
  return s;
}

}  // namespace zephon
