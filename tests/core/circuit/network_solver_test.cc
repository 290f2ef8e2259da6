#include "core/circuit/network_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

namespace zephon {
namespace {

using Cx = std::complex<double>;

Component Res(int a, int b, float ohms) {
  return {false, int16_t(a), int16_t(b), ohms, ComponentKind::Res, 0.0f};
}
Component Cap(int a, int b, float farads) {
  return {false, int16_t(a), int16_t(b), farads, ComponentKind::Cap, 0.0f};
}
Component Ind(int a, int b, float henries, float rs) {
  return {false, int16_t(a), int16_t(b), henries, ComponentKind::Ind, rs};
}

struct Network {
  std::string name;
  std::vector<Component> components;
  // SPK branches as (driver, node1, node2), driver admittance at point 1.
  std::vector<std::array<int, 3>> branches;
  std::vector<Cx> driverAdmittance;  // by driver 1..n
  float omega = 1000.0f;
};

struct Built {
  SystemDescription description;
  std::unique_ptr<ResponseStore> store = std::make_unique<ResponseStore>();
};

Built Build(const Network& net) {
  Built b;
  b.description.components = net.components;
  for (const auto& [drv, n1, n2] : net.branches) {
    SpkBranch branch;
    branch.driver = int16_t(drv);
    branch.node1 = int16_t(n1);
    branch.node2 = int16_t(n2);
    b.description.branches.push_front(branch);
  }
  for (size_t d = 0; d < net.driverAdmittance.size(); ++d) {
    const Cx y = net.driverAdmittance[d];
    b.store->driverAdmittance[1][d + 1] = {float(y.real()), float(y.imag())};
  }
  b.description.maxNode = int16_t(HighestNode(b.description));
  return b;
}

Cx ToCx(Complex z) { return {z.re, z.im}; }

// The admittance of an element in double precision, independent of the
// solver's own stamps.
Cx Admittance(const Component& c, double omega) {
  switch (c.kind) {
    case ComponentKind::Res:
      return 1.0 / double(c.value);
    case ComponentKind::Cap:
      return Cx(0.0, omega * c.value);
    case ComponentKind::Ind:
      return 1.0 / Cx(c.resistance, omega * c.value);
  }
  return 0.0;
}

// Kirchhoff's current law at every free node with the solved voltages, and
// the current leaving the source through the elements at node 1.
void ExpectNodalEquationsHold(const Network& net, const CircuitSolver& solver) {
  const int n = solver.nodeCount;
  std::vector<Cx> leaving(n + 1, 0.0);
  std::vector<double> scale(n + 1, 0.0);
  auto add = [&](int a, int b, Cx y) {
    const Cx i = y * (ToCx(solver.nodeVoltage[a]) - ToCx(solver.nodeVoltage[b]));
    leaving[a] += i;
    leaving[b] -= i;
    scale[a] += std::abs(y);
    scale[b] += std::abs(y);
  };
  for (const Component& c : net.components)
    add(c.node1, c.node2, Admittance(c, net.omega));
  for (const auto& [drv, n1, n2] : net.branches)
    add(n1, n2, net.driverAdmittance[drv - 1]);
  for (int i = 2; i <= n; ++i) {
    EXPECT_LE(std::abs(leaving[i]), 1e-5 * scale[i]) << net.name << " node " << i;
  }
  const Cx source = leaving[1];
  EXPECT_NEAR(InputCurrent(solver).re, source.real(), 1e-5 * scale[1]) << net.name;
  EXPECT_NEAR(InputCurrent(solver).im, source.imag(), 1e-5 * scale[1]) << net.name;
}

struct ClosedFormCase {
  Network net;
  int node;         // node whose voltage has a closed form
  Cx voltage;       // expected voltage at that node
  Cx inputCurrent;  // expected source current
};

std::vector<ClosedFormCase> ClosedFormCases() {
  const double w = 1000.0;
  std::vector<ClosedFormCase> cases;
  // Divider 6 ohm over 2 ohm.
  cases.push_back(
      {{"divider", {Res(1, 2, 6.0f), Res(0, 2, 2.0f)}, {}, {}}, 2, 0.25, 1.0 / 8.0});
  // RC low-pass: 1 / (1 + j w R C).
  {
    const double r = 8.0, c = 100e-6;
    cases.push_back({{"rc", {Res(1, 2, 8.0f), Cap(0, 2, 100e-6f)}, {}, {}},
                     2,
                     1.0 / Cx(1.0, w * r * c),
                     1.0 / Cx(r, -1.0 / (w * c))});
  }
  // Inductor with series resistance into a resistor.
  {
    const Cx zl(0.5, w * 1e-3);
    cases.push_back({{"ind-rs", {Ind(1, 2, 1e-3f, 0.5f), Res(0, 2, 4.0f)}, {}, {}},
                     2,
                     4.0 / (zl + 4.0),
                     1.0 / (zl + 4.0)});
  }
  // Second-order section: series L, shunt C and load R at node 2, then a
  // driver across node 2 and ground.
  {
    const Cx zl(0.0, w * 2e-3);
    const Cx yp = Cx(0.0, w * 20e-6) + 1.0 / 6.0 + Cx(0.1, -0.05);
    const Cx v = (1.0 / yp) / (zl + 1.0 / yp);
    cases.push_back({{"rlc",
                      {Ind(1, 2, 2e-3f, 0.0f), Cap(0, 2, 20e-6f), Res(0, 2, 6.0f)},
                      {{1, 0, 2}},
                      {Cx(0.1, -0.05)}},
                     2,
                     v,
                     (1.0 - v) / zl});
  }
  // A resistor straight across the source adds to the current only.
  cases.push_back(
      {{"across-source", {Res(0, 1, 4.0f), Res(1, 2, 6.0f), Res(0, 2, 2.0f)}, {}, {}},
       2,
       0.25,
       0.25 + 0.125});
  // A resistor the optimiser has driven down to its bound of 1E-10 ohm: its
  // conductance outweighs the rest of its nodes by ten decimal orders, which
  // single-precision sums would drop. 6 ohm, then the near-short, then 2 ohm
  // with a driver across it: node 3 sees 2 ohm || 8 ohm = 1.6 ohm.
  cases.push_back({{"near-short",
                    {Res(1, 2, 6.0f), Res(2, 3, 1.357e-10f), Res(0, 3, 2.0f)},
                    {{1, 0, 3}},
                    {Cx(0.125, 0.0)}},
                   3,
                   1.6 / 7.6,
                   1.0 / 7.6});
  // N = 1: a driver directly across the input.
  cases.push_back({{"n1", {}, {{1, 0, 1}}, {Cx(0.125, 0.02)}}, 1, 1.0, Cx(0.125, 0.02)});
  // Two sections in cascade (N = 3): R-R ladder with known voltages.
  // 1 -1ohm- 2 -1ohm- 3, 2 -2ohm- 0, 3 -1ohm- 0: V3 = V2 / 2, node 2 sees
  // 2 ohm || 2 ohm = 1 ohm, so V2 = 1/2 and I = 1/2.
  cases.push_back({{"ladder",
                    {Res(1, 2, 1.0f), Res(0, 2, 2.0f), Res(2, 3, 1.0f), Res(0, 3, 1.0f)},
                    {},
                    {}},
                   3,
                   0.25,
                   0.5});
  return cases;
}

TEST(NetworkSolver, MatchesClosedFormsAndNodalEquations) {
  for (const ClosedFormCase& c : ClosedFormCases()) {
    Built b = Build(c.net);
    auto solver = std::make_unique<CircuitSolver>();
    ASSERT_EQ(SolveNetwork(*solver, b.description, *b.store, c.net.omega, 1),
              SolveStatus::Solved)
        << c.net.name;
    EXPECT_EQ(solver->nodeVoltage[0], (Complex{0.0f, 0.0f})) << c.net.name;
    EXPECT_EQ(solver->nodeVoltage[1], (Complex{1.0f, 0.0f})) << c.net.name;
    const Cx v = ToCx(solver->nodeVoltage[c.node]);
    EXPECT_NEAR(v.real(), c.voltage.real(), 1e-6) << c.net.name;
    EXPECT_NEAR(v.imag(), c.voltage.imag(), 1e-6) << c.net.name;
    const Cx i = ToCx(InputCurrent(*solver));
    EXPECT_NEAR(i.real(), c.inputCurrent.real(), 1e-6) << c.net.name;
    EXPECT_NEAR(i.imag(), c.inputCurrent.imag(), 1e-6) << c.net.name;
    ExpectNodalEquationsHold(c.net, *solver);
  }
}

// A three-way crossover of the usual kind, with nodes numbered so that the
// pivot search has to exchange rows, and two drivers in series.
Network ThreeWay() {
  Network net;
  net.name = "three-way";
  net.omega = 6.283185308f * 1500.0f;
  net.components = {
      Ind(1, 6, 3.3e-3f, 0.4f), Cap(0, 6, 33e-6f), Cap(1, 2, 22e-6f),
      Ind(0, 2, 1.5e-3f, 0.2f), Cap(2, 3, 10e-6f), Ind(0, 3, 0.22e-3f, 0.1f),
      Res(3, 4, 2.2f),          Res(0, 4, 15.0f),  Res(5, 6, 0.5f)};
  net.branches = {{1, 0, 5}, {2, 2, 7}, {4, 0, 7}, {3, 0, 4}};
  net.driverAdmittance = {Cx(0.15, -0.04), Cx(0.12, 0.03), Cx(0.16, -0.01),
                          Cx(0.11, 0.06)};
  return net;
}

TEST(NetworkSolver, LargerNetworkSatisfiesNodalEquationsAtManyFrequencies) {
  for (float f : {20.0f, 300.0f, 1500.0f, 8000.0f, 20000.0f}) {
    Network net = ThreeWay();
    net.omega = 6.283185308f * f;
    Built b = Build(net);
    auto solver = std::make_unique<CircuitSolver>();
    ASSERT_EQ(SolveNetwork(*solver, b.description, *b.store, net.omega, 1),
              SolveStatus::Solved);
    ExpectNodalEquationsHold(net, *solver);
  }
}

TEST(NetworkSolver, FurtherRightHandSidesReuseTheFactors) {
  Network net = ThreeWay();
  Built b = Build(net);
  auto solver = std::make_unique<CircuitSolver>();
  ASSERT_EQ(SolveNetwork(*solver, b.description, *b.store, net.omega, 1),
            SolveStatus::Solved);
  // Solve A x = e_4 with the kept factors, then check A x against e_4 with a
  // freshly assembled matrix.
  for (int i = 2; i <= 7; ++i) solver->rhs[i] = {};
  solver->rhs[4] = {1.0f, 0.0f};
  SolveFactored(*solver);
  std::vector<Cx> x(8, 0.0);
  for (int i = 2; i <= 7; ++i) x[i] = ToCx(solver->rhs[i]);
  auto fresh = std::make_unique<CircuitSolver>();
  AssembleMatrix(*fresh, b.description, *b.store, net.omega, 1);
  for (int r = 2; r <= 7; ++r) {
    Cx sum = 0.0;
    for (int c = 2; c <= 7; ++c) sum += ToCx(fresh->matrix.At(r, c)) * x[c];
    EXPECT_NEAR(std::abs(sum - (r == 4 ? 1.0 : 0.0)), 0.0, 1e-5) << "row " << r;
  }
  // The node voltages of the network solve are kept apart from rhs.
  ExpectNodalEquationsHold(net, *solver);
}

TEST(NetworkSolver, PivotTieTakesTheUpperRow) {
  // At omega = 1: node 2 joins the source through -2j S and node 3 through
  // +1j S, so column 2 holds -1j on the diagonal and -1j below it.
  Network net{
      "tie", {Ind(1, 2, 0.5f, 0.0f), Cap(2, 3, 1.0f), Res(0, 3, 1.0f)}, {}, {}, 1.0f};
  Built b = Build(net);
  auto solver = std::make_unique<CircuitSolver>();
  AssembleMatrix(*solver, b.description, *b.store, net.omega, 1);
  EXPECT_EQ(solver->matrix.At(2, 2), (Complex{0.0f, -1.0f}));
  EXPECT_EQ(solver->matrix.At(3, 2), (Complex{-0.0f, -1.0f}));
  ASSERT_EQ(FactorMatrix(*solver), SolveStatus::Solved);
  EXPECT_EQ(solver->pivotRow[2], 2);
  ASSERT_EQ(SolveNetwork(*solver, b.description, *b.store, net.omega, 1),
            SolveStatus::Solved);
  ExpectNodalEquationsHold(net, *solver);
}

TEST(NetworkSolver, FloatingNodeGroupIsSingularAndSolvesToZero) {
  // Nodes 3 and 4 are joined to each other only. With a resistor and a
  // capacitor in parallel the elimination leaves rounding noise instead of
  // an exact zero at many frequencies: the point is singular all the same.
  const std::vector<Network> nets = {
      {"floating resistor", {Res(1, 2, 6.0f), Res(0, 2, 2.0f), Res(3, 4, 1.0f)}, {}, {}},
      {"floating RC",
       {Res(1, 2, 8.0f), Res(0, 2, 8.0f), Res(3, 4, 4.0f), Cap(3, 4, 10e-6f)},
       {},
       {}}};
  for (const Network& net : nets) {
    for (int k = 0; k < 50; ++k) {
      Built b = Build(net);
      auto solver = std::make_unique<CircuitSolver>();
      const float omega =
          static_cast<float>(6.283185308 * 20.0 * std::pow(1000.0, k / 49.0));
      EXPECT_EQ(SolveNetwork(*solver, b.description, *b.store, omega, 1),
                SolveStatus::Singular)
          << net.name << " omega " << omega;
      for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(solver->nodeVoltage[i], (Complex{})) << net.name << " node " << i;
      EXPECT_EQ(InputCurrent(*solver), (Complex{})) << net.name;
    }
  }
  Network net = nets.front();
  Built b = Build(net);
  auto solver = std::make_unique<CircuitSolver>();
  ASSERT_EQ(SolveNetwork(*solver, b.description, *b.store, net.omega, 1),
            SolveStatus::Singular);
  // A later adjoint solve on the same factors gives zeros, never garbage.
  solver->rhs[2] = {1.0f, 0.0f};
  SolveFactored(*solver);
  EXPECT_EQ(solver->rhs[2], (Complex{}));
}

TEST(NetworkSolver, ShapeCheckRejectsWhatTheSolverCannotIndex) {
  SystemDescription d;
  d.components = {Res(1, 2, 1.0f)};
  EXPECT_TRUE(NetworkShapeValid(d));
  d.components = {Res(2, 1, 1.0f)};
  EXPECT_FALSE(NetworkShapeValid(d));
  d.components = {Res(1, 61, 1.0f)};
  EXPECT_FALSE(NetworkShapeValid(d));
  d.components = {Res(1, 2, 1.0f)};
  SpkBranch branch;
  branch.driver = 1;
  branch.node1 = 2;  // a branch may be given either way round
  branch.node2 = 0;
  d.branches.push_front(branch);
  EXPECT_TRUE(NetworkShapeValid(d));
  d.branches.front().driver = 5;
  EXPECT_FALSE(NetworkShapeValid(d));
}

}  // namespace
}  // namespace zephon
