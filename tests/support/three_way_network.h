// A three-way crossover of our own for the objective tests, with driver
// admittances and responses written straight into the store (no driver
// models): every component kind, an inductor with and without series
// resistance, a resistor across the input, three observation points.
#ifndef ZEPHON_TESTS_SUPPORT_THREE_WAY_NETWORK_H_
#define ZEPHON_TESTS_SUPPORT_THREE_WAY_NETWORK_H_

#include <cmath>
#include <memory>

#include "core/base/complex_arithmetic.h"
#include "core/base/frequency_grid.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"

namespace zephon {

struct TestSystem {
  SystemDescription description;
  std::unique_ptr<ResponseStore> store = std::make_unique<ResponseStore>();
  FrequencyGrid grid;
};

inline Component MakeComponent(ComponentKind kind, int node1, int node2, float value,
                               float resistance = 0.0f) {
  Component c;
  c.kind = kind;
  c.node1 = static_cast<int16_t>(node1);
  c.node2 = static_cast<int16_t>(node2);
  c.value = value;
  c.resistance = resistance;
  c.variable = true;
  return c;
}

inline void AddBranch(TestSystem& system, int driver, int node1, int node2) {
  SpkBranch branch;
  branch.number = static_cast<int16_t>(system.description.branches.size() + 1);
  branch.driver = static_cast<int16_t>(driver);
  branch.node1 = static_cast<int16_t>(node1);
  branch.node2 = static_cast<int16_t>(node2);
  system.description.branches.push_front(branch);
}

// Points 1..3 with weights 1, 2 and 0.5 as read (their residuals scaled by
// sqrt(1), sqrt(2), sqrt(0.5)); `active` picks them.
inline void SetPoints(TestSystem& system, std::initializer_list<bool> active) {
  system.description.observationPoints.clear();
  const float weights[] = {1.0f, 2.0f, 0.5f};
  int count = 0, p = 0;
  for (bool a : active) {
    ObservationPoint point;
    point.weight = weights[p++];
    point.active = a;
    count += a ? 1 : 0;
    system.description.observationPoints.push_back(point);
  }
  system.description.activePointCount = static_cast<int16_t>(count);
}

// Woofer behind a second-order low-pass, midrange behind a band-pass with an
// L-pad, tweeter behind a second-order high-pass; 12 points from 100 Hz to
// 12 kHz; targets near the system's levels.
inline std::unique_ptr<TestSystem> ThreeWaySystem() {
  auto system = std::make_unique<TestSystem>();
  SystemDescription& d = system->description;
  using K = ComponentKind;
  d.components = {
      MakeComponent(K::Ind, 1, 2, 2.2e-3f, 0.4f),  // woofer series coil
      MakeComponent(K::Cap, 0, 2, 22e-6f),
      MakeComponent(K::Cap, 1, 3, 33e-6f),
      MakeComponent(K::Ind, 0, 3, 0.68e-3f),  // no series resistance
      MakeComponent(K::Res, 3, 4, 2.7f),
      MakeComponent(K::Res, 0, 4, 12.0f),
      MakeComponent(K::Cap, 1, 5, 6.8e-6f),
      MakeComponent(K::Ind, 0, 5, 0.22e-3f, 0.25f),
      MakeComponent(K::Res, 0, 1, 150.0f),  // across the input
  };
  d.variableCount = static_cast<int16_t>(d.components.size());
  d.maxNode = 5;
  d.circuitPresent = true;
  AddBranch(*system, 1, 0, 2);
  AddBranch(*system, 2, 0, 4);
  AddBranch(*system, 3, 0, 5);
  SetPoints(*system, {true, false, true});

  ResponseStore& s = *system->store;
  system->grid.count = 12;
  const float re[] = {0.0f, 6.2f, 5.6f, 4.8f};
  const float le[] = {0.0f, 0.9e-3f, 0.3e-3f, 0.05e-3f};
  const float fc[] = {0.0f, 60.0f, 400.0f, 1800.0f};
  for (int k = 1; k <= system->grid.count; ++k) {
    const double f = 100.0 * std::pow(120.0, (k - 1) / 11.0);
    const double omega = 6.283185308 * f;
    system->grid.frequency[k] = static_cast<float>(f);
    s.weighting[k] = static_cast<float>(std::sqrt((1.0 + 0.1 * k) / 20.0));
    s.targetSpl[k] = static_cast<float>(1.0 - 0.05 * k);
    s.targetImpedance[k] = static_cast<float>(-18.0 + 0.2 * k);  // about 8 ohms
    for (int drv = 1; drv <= 3; ++drv) {
      s.driverAdmittance[k][drv] =
          ComplexOp({1.0f, 0.0f}, '/', {re[drv], static_cast<float>(omega * le[drv])});
    }
  }
  for (SpkBranch& b : d.branches) {
    for (int k = 1; k <= system->grid.count; ++k) {
      // A second-order high-pass at the driver's corner, a little different
      // and delayed at each observation point.
      const double x = system->grid.frequency[k] / fc[b.driver];
      for (int p = 1; p <= 3; ++p) {
        const double phase = -0.0004 * p * system->grid.frequency[k] / (1 + b.driver);
        const double gain = (1.0 + 0.1 * p) * x * x / std::hypot(1.0 - x * x, 1.4 * x);
        s.branchResponse[b.number].driverResponse[k][p] = {
            static_cast<float>(gain * std::cos(phase)),
            static_cast<float>(gain * std::sin(phase))};
      }
    }
  }
  return system;
}

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_THREE_WAY_NETWORK_H_
