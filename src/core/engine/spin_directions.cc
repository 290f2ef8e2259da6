/*
 * Turns the drivers' computed pressures into complex coefficients per grid point, direction and
 * branch, and from those into squared pressures and curves. The geometry is worked out before the
 * frequency loop, since it doesn't depend on frequency. The coefficients leave out the crossover,
 * which ComputeSpinPowers multiplies in afterwards, so the same forms serve any set of branch
 * transfers. Branches are addressed in two ways that must not be mixed: by number in the paths and
 * branch responses, by position in d.branches in the forms and transfers.
 */
#include "core/engine/spin_directions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>

#include "core/models/geometry_corrections.h"
#include "core/models/polar_response.h"

namespace zephon {
namespace {

using Cx = std::complex<double>;

// The set's frame as a branch's: a branch whose axis is the reference axis
// has its driver frame where the set has its own.
SpkBranch ReferenceFrame(const SystemDescription& d) {
  // Without a usable point the default frame is returned as it is. Otherwise alpha is the point's
  // elevation and beta its turn from +z toward +x: the point (1, 0, 1) gives alpha 0 and beta
  // pi/4.
  SpkBranch frame;
  if (d.observationPoints.empty()) return frame;
  const ObservationPoint& p = d.Point(1);
  const double r = std::sqrt(double{p.x} * p.x + double{p.y} * p.y + double{p.z} * p.z);
  if (r <= 0.0) return frame;
  // The clamp keeps a quotient that rounding has pushed just past 1 from making asin return NaN.
  frame.alpha = static_cast<float>(std::asin(std::clamp(p.y / r, -1.0, 1.0)));
  frame.beta = static_cast<float>(std::atan2(double{p.x}, double{p.z}));
  return frame;
}

// The system's coordinates of the set's direction i at distanceM from the
// origin. The frame is orthonormal, so the system's unit vector c has the
// frame components e[c], and the c-th coordinate of a vector is its frame
// components dotted with e[c].
Direction SpinPosition(const SpkBranch& frame, int i, double distanceM) {
  const Direction v = SpinDirectionVector(i);
  const Direction e[3] = {DriverFrameDirection(frame, 1.0, 0.0, 0.0),
                          DriverFrameDirection(frame, 0.0, 1.0, 0.0),
                          DriverFrameDirection(frame, 0.0, 0.0, 1.0)};
  Direction out{};
  for (int c = 0; c < 3; ++c) {
    out[c] = distanceM * (v[0] * e[c][0] + v[1] * e[c][1] + v[2] * e[c][2]);
  }
  return out;
}

// The geometry from one branch to one direction. towardDriverFrame is not normalised, it keeps the
// length of the path, so sinOffAxis needs the division by distance: (3, 0, 4) at distance 5 gives
// 0.6.
struct Path {
  double distance = 0.0;
  Direction towardDriverFrame{};
  double sinOffAxis = 0.0;
};

}  // namespace

DirectionalForms ComputeSpinForms(const SystemDescription& d, const FrequencyGrid& grid,
                                  const ResponseStore& results, double distanceM) {
  // Indexed by driver number; when a driver has several entries, the last one in the list sets its
  // radius. A radius of 0 means no piston model.
  std::array<double, kDriverSlots> radius{};
  for (const EpdEntry& e : d.epdEntries) {
    if (e.driver >= 1 && e.driver <= kMaxDrivers) radius[e.driver] = 0.5 * e.diameter;
  }
  std::array<std::optional<PolarResponse>, kDriverSlots> polar;
  for (int driver = 1; driver <= kMaxDrivers; ++driver) {
    if (HasPolarResponses(d, driver)) polar[driver].emplace(d, driver);
  }

  const SpkBranch frame = ReferenceFrame(d);
  std::array<std::array<Path, kSpinDirectionCount>, kBranchSlots> paths{};
  for (const SpkBranch& b : d.branches) {
    for (int i = 0; i < kSpinDirectionCount; ++i) {
      const Direction at = SpinPosition(frame, i, distanceM);
      Path& path = paths[b.number][i];
      const double dx = at[0] - b.x, dy = at[1] - b.y, dz = at[2] - b.z;
      path.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
      path.towardDriverFrame = DriverFrameDirection(b, dx, dy, dz);
      const Direction& u = path.towardDriverFrame;
      path.sinOffAxis =
          path.distance > 0.0 ? std::hypot(u[0], u[1]) / path.distance : 0.0;
    }
  }

  DirectionalForms forms;
  // A negative count becomes 0 here, so that the cast to size_t below can't turn it into a huge
  // size.
  forms.points = std::max(grid.count, 0);
  forms.directions = kSpinDirectionCount;
  forms.branches = static_cast<int>(d.branches.size());
  forms.weights.assign(kSpinDirectionCount, 1.0);
  forms.coefficients.assign(
      static_cast<size_t>(forms.points) * forms.directions * forms.branches, Cx{});
  std::array<std::optional<PolarSample>, kDriverSlots> sample;
  for (int p = 1; p <= grid.count; ++p) {
    const double f = grid.frequency[p];
    const double k = 2.0 * std::numbers::pi * f / kSpeedOfSound;
    for (int driver = 1; driver <= kMaxDrivers; ++driver) {
      if (polar[driver]) sample[driver] = polar[driver]->At(f);
    }
    int bi = 0;
    for (const SpkBranch& b : d.branches) {
      // The position advances before the driver check, so a skipped branch still owns its column,
      // whose coefficients stay 0.
      const int branch = bi++;
      if (b.driver < 1 || b.driver > kMaxDrivers) continue;
      const Complex spl = results.driverSpl[p][b.driver];
      const Cx drive = Cx(spl.re, spl.im) * double{b.polarity};
      for (int i = 0; i < kSpinDirectionCount; ++i) {
        const Path& path = paths[b.number][i];
        // A direction that coincides with the branch's position would divide by zero below; its
        // coefficient stays 0.
        if (path.distance <= 0.0) continue;
        Cx directivity = 1.0;
        // Polar responses take precedence over the piston; with neither, the branch radiates
        // equally in all directions.
        if (sample[b.driver]) {
          const Complex c = sample[b.driver]->Toward(path.towardDriverFrame);
          directivity = Cx(c.re, c.im);
        } else if (radius[b.driver] > 0.0) {
          directivity = 2.0 * PistonDirectivity(k * radius[b.driver] * path.sinOffAxis);
        }
        // Referred to 1 m, with the delay beyond the reference distance.
        forms.At(p, i, branch) = drive * directivity * (distanceM / path.distance) *
                                 std::polar(1.0, -k * (path.distance - distanceM));
      }
    }
  }
  return forms;
}

// Column j of the result is direction used[j] of the full set: with nonzero weights at 0, 4 and 9
// only, j = 1 copies direction 4. Coefficients are copied unscaled and the weights are kept beside
// them.
DirectionalForms CurveForms(const DirectionalForms& all, SpinCurve curve) {
  const SpinPowers& w = SpinCurveWeights(curve);
  std::vector<int> used;
  for (int i = 0; i < all.directions; ++i) {
    if (w[i] > 0.0) used.push_back(i);
  }
  DirectionalForms forms;
  forms.points = all.points;
  forms.directions = static_cast<int>(used.size());
  forms.branches = all.branches;
  for (int i : used) forms.weights.push_back(w[i]);
  forms.coefficients.resize(
      static_cast<size_t>(forms.points) * forms.directions * forms.branches);
  for (int p = 1; p <= forms.points; ++p) {
    for (int j = 0; j < forms.directions; ++j) {
      for (int b = 0; b < forms.branches; ++b) forms.At(p, j, b) = all.At(p, used[j], b);
    }
  }
  return forms;
}

std::vector<SpinPowers> ComputeSpinPowers(const SystemDescription& d,
                                          const FrequencyGrid& grid,
                                          const ResponseStore& results,
                                          double distanceM) {
  const DirectionalForms forms = ComputeSpinForms(d, grid, results, distanceM);
  std::vector<SpinPowers> powers(static_cast<size_t>(forms.points));
  // Filled in the order of d.branches to match the columns of the forms; without a circuit the
  // initial 1 stays for every point.
  std::vector<Cx> transfer(static_cast<size_t>(forms.branches), Cx(1.0, 0.0));
  for (int p = 1; p <= forms.points; ++p) {
    if (d.circuitPresent) {
      int b = 0;
      for (const SpkBranch& branch : d.branches) {
        const Complex t = results.branchResponse[branch.number].filterResponse[p];
        transfer[b++] = Cx(t.re, t.im);
      }
    }
    for (int i = 0; i < kSpinDirectionCount; ++i) {
      // The branches add as complex pressures before the magnitude is taken, so they can cancel.
      // std::norm is the squared magnitude: 3 + 4j gives 25.
      Cx sum{};
      for (int b = 0; b < forms.branches; ++b) sum += forms.At(p, i, b) * transfer[b];
      powers[p - 1][i] = std::norm(sum);
    }
  }
  return powers;
}

SpinCurves ComputeSpinSet(const SystemDescription& d, const FrequencyGrid& grid,
                          const ResponseStore& results, double distanceM) {
  return ComputeSpinCurves(ComputeSpinPowers(d, grid, results, distanceM));
}

}  // namespace zephon
