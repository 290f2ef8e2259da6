#include "core/circuit/part_stresses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

#include "core/base/units.h"

namespace zephon {
namespace {

// Driver 1 is a resistor of kLoad ohms from node 2 to ground; the grid runs
// 100, 1000 and 10000 Hz.
constexpr double kLoad = 8.0;
constexpr double kVolts = 2.83;

struct Network {
  Network() {
    d.circuitPresent = true;
    SpkBranch b;
    b.number = 1;
    b.driver = 1;
    b.node1 = 0;
    b.node2 = 2;
    d.branches.push_front(b);
    grid.count = 3;
    for (int k = 1; k <= grid.count; ++k) {
      grid.frequency[k] = static_cast<float>(std::pow(10.0, k + 1));
      store->driverAdmittance[k][1] = {static_cast<float>(1.0 / kLoad), 0.0f};
    }
  }
  void Add(ComponentKind kind, int node1, int node2, float value, float resistance = 0) {
    d.components.push_back({false, static_cast<int16_t>(node1),
                            static_cast<int16_t>(node2), value, kind, resistance});
  }
  NetworkStresses Stresses() const {
    return ComputePartStresses(d, grid, *store, kVolts);
  }
  SystemDescription d;
  FrequencyGrid grid;
  std::unique_ptr<ResponseStore> store = std::make_unique<ResponseStore>();
};

// A series resistor into the load: P = V^2 R / (R + Rl)^2 at every
// frequency, and the amplifier sees R + Rl and gives V^2 / (R + Rl).
TEST(PartStresses, SeriesResistorIntoALoad) {
  Network n;
  n.Add(ComponentKind::Res, 1, 2, 2.0f);
  const NetworkStresses s = n.Stresses();
  ASSERT_EQ(s.parts.size(), 1u);
  EXPECT_NEAR(s.parts[0].peak, kVolts * kVolts * 2.0 / 100.0, 1e-6);
  EXPECT_NEAR(s.lowestImpedance, 10.0, 1e-5);
  EXPECT_NEAR(s.inputPower, kVolts * kVolts / 10.0, 1e-6);
  EXPECT_EQ(s.singularPoints, 0);
}

// An L-pad: Rs in series, Rp across the load.
TEST(PartStresses, LPadSharesThePower) {
  Network n;
  const double rs = 3.3, rp = 5.6;
  n.Add(ComponentKind::Res, 1, 2, static_cast<float>(rs));
  n.Add(ComponentKind::Res, 0, 2, static_cast<float>(rp));
  const double parallel = rp * kLoad / (rp + kLoad);
  const double v2 = kVolts * parallel / (rs + parallel);
  const NetworkStresses s = n.Stresses();
  EXPECT_NEAR(s.parts[0].peak, (kVolts - v2) * (kVolts - v2) / rs, 1e-5);
  EXPECT_NEAR(s.parts[1].peak, v2 * v2 / rp, 1e-5);
  EXPECT_NEAR(s.lowestImpedance, rs + parallel, 1e-5);
}

// A coil carries most current at the lowest frequency, I = V / |r + Rl +
// jwL|; a series capacitor stands most voltage there, |Vc| = V |Zc| / |Rl +
// Zc|.
TEST(PartStresses, CoilCurrentAndCapacitorVoltagePeakWhereTheClosedFormsSay) {
  using std::complex;
  const double w = kTwoPi * 100.0;
  Network coil;
  coil.Add(ComponentKind::Ind, 1, 2, 1.0e-3f, 0.4f);
  const NetworkStresses l = coil.Stresses();
  EXPECT_NEAR(l.parts[0].peak,
              kVolts / std::abs(complex<double>(0.4 + kLoad, w * 1.0e-3)), 1e-5);
  EXPECT_EQ(l.parts[0].peakFrequency, 100.0);

  Network cap;
  cap.Add(ComponentKind::Cap, 1, 2, 10.0e-6f);
  const complex<double> zc(0.0, -1.0 / (w * 10.0e-6));
  const NetworkStresses c = cap.Stresses();
  EXPECT_NEAR(c.parts[0].peak, kVolts * std::abs(zc) / std::abs(kLoad + zc), 1e-4);
  EXPECT_EQ(c.parts[0].peakFrequency, 100.0);
  // Its lowest impedance is at the top of the grid, nearly the load.
  EXPECT_EQ(c.lowestImpedanceFrequency, 10000.0);
}

}  // namespace
}  // namespace zephon
