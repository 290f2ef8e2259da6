// The network solver against a circuit simulator's AC analysis of the same
// networks: the sample's crossover and the synthetic worst case, each SPK
// branch an 8-ohm load, over 100 LOG points from 20 Hz to 20 kHz (33 points
// a decade, the grid both programs can express).
//
// ZEPHON's time per point is that of whole computations over the grid: the
// pattern found, then every point solved over it; and for comparison every
// point solved the dense way, without a pattern. ngspice runs the netlist written
// from the same description in batch mode, once with an AC analysis over
// the same grid and once over a grid a hundred times as dense; its time per
// point is the wall-time difference divided by the extra points, so its
// start-up, reading, operating point and matrix ordering all drop out and
// only what each further point costs is left. When ngspice is not installed
// (`make bench` installs it) its column is skipped with a message.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/circuit/network_solver.h"
#include "core/description/line_source.h"
#include "support/design_access.h"
#include "tui/ui/app.h"
#include "workbench.h"
#include "worst_case_data.h"

namespace zephon {
namespace {

constexpr float kLowestHz = 20.0f, kHighestHz = 20000.0f;
constexpr int kSubintervals = 99;  // 100 points, 33 a decade
constexpr int kPointsPerDecade = 33;
constexpr double kLoadOhms = 8.0;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Every SPK branch an 8-ohm load at every point.
void UseResistiveLoads(App& app) {
  for (auto& point : StoreOf(app).driverAdmittance) {
    for (Complex& y : point) y = {static_cast<float>(1.0 / kLoadOhms), 0.0f};
  }
}

// Microseconds per point of whole computations repeated for about 0.3 s.
double ZephonMicroseconds(App& app, bool withPattern) {
  const SystemDescription& d = DescriptionOf(app);
  const int points = GridOf(app).count;
  auto solver = std::make_unique<CircuitSolver>();
  long runs = 0;
  const Clock::time_point start = Clock::now();
  double elapsed = 0.0;
  do {
    if (withPattern) PrepareNetworkPattern(*solver, d);
    for (int k = 1; k <= points; ++k) {
      SolveNetwork(*solver, d, StoreOf(app), GridOf(app).Omega(k), k);
    }
    ++runs;
    elapsed = Seconds(start);
  } while (elapsed < 0.3);
  return elapsed / static_cast<double>(runs * points) * 1e6;
}

std::string Netlist(const SystemDescription& d, int pointsPerDecade) {
  std::string t = "* ZEPHON network, 1 V source at node 1\nV1 1 0 AC 1\n";
  char line[160];
  int index = 0;
  for (const Component& c : d.components) {
    ++index;
    switch (c.kind) {
      case ComponentKind::Res:
        std::snprintf(line, sizeof line, "R%d %d %d %.7g\n", index, c.node1, c.node2,
                      c.value);
        break;
      case ComponentKind::Cap:
        std::snprintf(line, sizeof line, "C%d %d %d %.7g\n", index, c.node1, c.node2,
                      c.value);
        break;
      case ComponentKind::Ind:
        if (c.resistance > 0.0f) {
          std::snprintf(line, sizeof line, "L%d %d s%d %.7g\nRS%d s%d %d %.7g\n", index,
                        c.node1, index, c.value, index, index, c.node2, c.resistance);
        } else {
          std::snprintf(line, sizeof line, "L%d %d %d %.7g\n", index, c.node1, c.node2,
                        c.value);
        }
        break;
    }
    t += line;
  }
  for (const SpkBranch& b : d.branches) {
    std::snprintf(line, sizeof line, "RL%d %d %d %g\n", b.number, b.node1, b.node2,
                  kLoadOhms);
    t += line;
  }
  std::snprintf(line, sizeof line, ".control\nac dec %d %g %g\nquit\n.endc\n.end\n",
                pointsPerDecade, kLowestHz, kHighestHz);
  return t + line;
}

// Wall time of one ngspice batch run of the netlist; negative when it fails.
double NgspiceSeconds(const std::string& netlist) {
  char path[] = "/tmp/zephon-bench-XXXXXX.cir";
  const int fd = mkstemps(path, 4);
  if (fd < 0) return -1.0;
  const bool written =
      write(fd, netlist.data(), netlist.size()) == static_cast<ssize_t>(netlist.size());
  close(fd);
  const std::string command = std::string("ngspice -b ") + path + " >/dev/null 2>&1";
  const Clock::time_point start = Clock::now();
  const int status = written ? std::system(command.c_str()) : -1;
  const double seconds = Seconds(start);
  unlink(path);
  return status == 0 ? seconds : -1.0;
}

// The best of five differences between the grid and one a hundred times
// as dense.
double NgspiceMicroseconds(const SystemDescription& d) {
  constexpr int kDecades = 3, kDense = 100;
  const double extraPoints = (kDense - 1.0) * kPointsPerDecade * kDecades;
  double best = -1.0;
  for (int trial = 0; trial < 5; ++trial) {
    const double few = NgspiceSeconds(Netlist(d, kPointsPerDecade));
    const double many = NgspiceSeconds(Netlist(d, kDense * kPointsPerDecade));
    if (few < 0.0 || many < 0.0) return -1.0;
    const double perPoint = (many - few) / extraPoints * 1e6;
    best = best < 0.0 ? perPoint : std::min(best, perPoint);
  }
  return best;
}

bool NgspiceInstalled() { return std::system("command -v ngspice >/dev/null 2>&1") == 0; }

void Compare(const char* name, LineSource& source, bool withNgspice) {
  Workbench bench(source, kLowestHz, kHighestHz, kSubintervals);
  App& app = *bench.app;
  if (!DescriptionOf(app).dataValid()) {
    std::printf("%-12s the data did not read as valid\n", name);
    return;
  }
  UseResistiveLoads(app);
  const double dense = ZephonMicroseconds(app, false);
  const double zephon = ZephonMicroseconds(app, true);
  std::printf("%-12s %10.3f us %10.3f us", name, dense, zephon);
  if (!withNgspice) {
    std::printf("\n");
    return;
  }
  const double ngspice = NgspiceMicroseconds(DescriptionOf(app));
  if (ngspice < 0.0) {
    std::printf("  ngspice failed on the netlist\n");
    return;
  }
  std::printf(" %10.3f us %8.2f %8.2f\n", ngspice, ngspice / dense, ngspice / zephon);
}

}  // namespace
}  // namespace zephon

int main() {
  using namespace zephon;
  const bool withNgspice = NgspiceInstalled();
  std::printf(
      "Network solve per frequency point, 8-ohm loads, %d LOG points %g Hz to %g Hz\n",
      kSubintervals + 1, kLowestHz, kHighestHz);
  std::printf("%-12s %13s %13s %13s %8s %8s\n", "network", "dense", "pattern", "ngspice",
              "ratio", "ratio");
  std::printf("%-12s %13s %13s %13s %8s %8s\n", "", "", "", "", "dense", "pattern");
  SampleLineSource sample;
  Compare("sample", sample, withNgspice);
  const std::string text = WorstCaseData();
  TextLineSource worst(text);
  Compare("worst case", worst, withNgspice);
  if (!withNgspice) {
    std::printf(
        "ngspice is not installed: its column is skipped (make bench installs it)\n");
  }
  return 0;
}
