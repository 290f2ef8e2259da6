/*
 * Works in two stages. Whatever does not depend on frequency is settled first: driver radii, the
 * mean path length, each path's distance, excess and angle, and the directions for polar data. The
 * loop over the grid then combines these with store.driverSpl, which must already hold the
 * drivers' pressures, and writes one complex response per branch and point. PistonDirectivity
 * supplies the off-axis factor where a driver has no polar data.
 */
#include "core/models/geometry_corrections.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <optional>

#include "core/base/complex_arithmetic.h"
#include "core/description/coordinates.h"
#include "core/models/polar_response.h"

namespace zephon {
namespace {

// In metres. A point closer than this counts as lying on the source, which keeps the division by
// distance finite.
constexpr double kMinimumDistance = 1.0e-8;

// spl x phasor; a product beyond single precision (an absurd sensitivity
// close to the driver) is held at the largest single instead of infinity.
Complex BoundedProduct(Complex spl, Complex phasor) {
  const Complex product = ComplexOp(spl, '*', phasor);
  if (std::isfinite(product.re) && std::isfinite(product.im)) return product;
  // For finite inputs the products of two singles cannot overflow in double, so only the narrowing
  // needs a limit. Real and imaginary parts are limited separately, so a held value may lose its
  // phase.
  const double re = double{spl.re} * phasor.re - double{spl.im} * phasor.im;
  const double im = double{spl.re} * phasor.im + double{spl.im} * phasor.re;
  auto bound = [](double x) {
    return static_cast<float>(std::clamp(x, -double{FLT_MAX}, double{FLT_MAX}));
  };
  return {bound(re), bound(im)};
}

}  // namespace

float PistonDirectivity(double x) {
  const double ax = std::fabs(x);
  if (ax == 0.0) return 0.5f;
  // Two fits meet at 3, where y = 1 and the sum gives 0.1130. Only even powers of x appear, so its
  // sign does not matter.
  if (ax <= 3.0) {
    const double y = (x / 3.0) * (x / 3.0);
    return static_cast<float>(
        0.5 + y * (-0.56249985 +
                   y * (0.21093573 +
                        y * (-0.03954289 +
                             y * (0.00443319 + y * (-0.00031761 + y * 0.00001109))))));
  }
  // The magnitude falls as ax^-1.5, so it is below 1e-9 here and zero is close enough.
  if (ax > 1000000.0) return 0.0f;
  const double t = 3.0 / ax;
  const double f1 =
      0.79788456 +
      t * (0.00000156 +
           t * (0.01659667 +
                t * (0.00017105 +
                     t * (-0.00249511 + t * (0.00113653 + t * -0.00027873)))));
  const double theta1 =
      ax - 2.35619449 +
      t * (0.12499612 +
           t * (0.0000565 + t * (-0.00637879 +
                                 t * (0.00074348 + t * (0.00079824 + t * -0.00029166)))));
  return static_cast<float>(f1 * std::cos(theta1) / (ax * std::sqrt(ax)));
}

void ComputeGeometryCorrections(const SystemDescription& d, const FrequencyGrid& grid,
                                ResponseStore& store, ComputationProgress& progress,
                                ComputationIssues&) {
  progress.BeginPass(ComputationPass::Geometry);
  const int m = ObservationPointCount(d);

  // Indexed by driver number from 1. A driver without an EPD entry keeps radius 0, which later
  // means no directivity; of several entries for one driver the last counts.
  std::array<float, kDriverSlots> radius{};
  for (const EpdEntry& e : d.epdEntries) {
    if (e.driver >= 1 && e.driver <= kMaxDrivers)
      radius[e.driver] = static_cast<float>(e.diameter * 0.5);
  }

  // The mean runs over every branch and point together, so it must be complete before any path's
  // excess can be formed.
  double sum = 0.0;
  for (const SpkBranch& b : d.branches) {
    for (int k = 1; k <= m; ++k) {
      const ObservationPoint& point = d.Point(k);
      const double dx = double{point.x} - b.x, dy = double{point.y} - b.y,
                   dz = double{point.z} - b.z;
      sum += static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
  }
  const int paths = static_cast<int>(d.branches.size()) * m;
  const float meanDistance = paths > 0 ? static_cast<float>(sum / paths) : 0.0f;

  for (const SpkBranch& b : d.branches) {
    BranchGeometry& path = store.branchGeometry[b.number];
    for (int k = 1; k <= m; ++k) {
      const ObservationPoint& point = d.Point(k);
      const Angles angles = CartesianToAngles(
          double{point.x} - b.x, double{point.y} - b.y, double{point.z} - b.z);
      path.pointDistance[k] = static_cast<float>(angles.r);
      // Only differences from the mean become delay: paths of 1.0 and 1.2 m have a mean of 1.1 m
      // and excesses of -0.1 and +0.1 m. At 1000 Hz the longer one lags by 1.82 rad and the
      // shorter leads by as much.
      path.pointExcess[k] =
          static_cast<float>(double{path.pointDistance[k]} - meanDistance);
      path.pointTheta[k] = static_cast<float>(angles.theta - b.axisTheta);
    }
  }

  // Drivers with polar responses take them in place of the piston, toward
  // each point's direction in the driver's frame.
  std::array<std::optional<PolarResponse>, kDriverSlots> polar;
  for (int driver = 1; driver <= kMaxDrivers; ++driver) {
    if (HasPolarResponses(d, driver)) polar[driver].emplace(d, driver);
  }
  // Directions are fixed for the whole grid, so they are found once here and not at each
  // frequency.
  std::array<std::array<Direction, kObsSlots>, kBranchSlots> towardPoint{};
  for (const SpkBranch& b : d.branches) {
    for (int k = 1; k <= m; ++k) {
      const ObservationPoint& point = d.Point(k);
      towardPoint[b.number][k] = DriverFrameDirection(
          b, double{point.x} - b.x, double{point.y} - b.y, double{point.z} - b.z);
    }
  }
  std::array<std::optional<PolarSample>, kDriverSlots> polarAtF;

  for (int p = 1; p <= grid.count; ++p) {
    progress.Point(p);
    const double f = grid.frequency[p];
    // Sampled once per driver and frequency, since several branches may share a driver.
    for (int driver = 1; driver <= kMaxDrivers; ++driver) {
      if (polar[driver]) polarAtF[driver] = polar[driver]->At(f);
    }
    for (const SpkBranch& b : d.branches) {
      const BranchGeometry& path = store.branchGeometry[b.number];
      // A driver number out of range must not index the arrays; such a branch goes on with an
      // empty pressure and radius 0.
      const bool driverValid = b.driver >= 1 && b.driver <= kMaxDrivers;
      const Complex spl = driverValid ? store.driverSpl[p][b.driver] : Complex{};
      const float a = driverValid ? radius[b.driver] : 0.0f;
      for (int k = 1; k <= m; ++k) {
        Complex& response = store.branchResponse[b.number].driverResponse[p][k];
        // On the source there is no usable distance or direction, so only the polarity is applied.
        if (path.pointDistance[k] < kMinimumDistance) {
          response = ComplexOp(spl, '*', {b.polarity, 0.0f});
          continue;
        }
        // With a = 0.1 m, f = 1000 Hz and a point at 90 degrees, x = 1.82 and the directivity is
        // about 0.64.
        const double x =
            kTwoPi * a * f / kSpeedOfSound * std::sin(double{path.pointTheta[k]});
        const float directivity =
            a > 0.0f ? static_cast<float>(2.0 * PistonDirectivity(x)) : 1.0f;
        const double phi = -kTwoPi * f * path.pointExcess[k] / kSpeedOfSound;
        // The polar factor is complex and brings its own phase, so it is multiplied into the delay
        // phasor; distance and polarity act as for the piston.
        if (driverValid && polarAtF[b.driver]) {
          const double g = double{b.polarity} / path.pointDistance[k];
          const Complex toward = polarAtF[b.driver]->Toward(towardPoint[b.number][k]);
          const double re = g * std::cos(phi), im = g * std::sin(phi);
          const Complex phasor{static_cast<float>(re * toward.re - im * toward.im),
                               static_cast<float>(re * toward.im + im * toward.re)};
          response = BoundedProduct(spl, phasor);
          continue;
        }
        // Past the first zero of J1 (x about 3.83) the directivity turns negative, and g carries
        // that sign as a phase reversal.
        const float g =
            static_cast<float>(double{b.polarity} * directivity / path.pointDistance[k]);
        const Complex phasor{static_cast<float>(g * std::cos(phi)),
                             static_cast<float>(g * std::sin(phi))};
        response = BoundedProduct(spl, phasor);
      }
    }
  }
  progress.EndPass(ComputationPass::Geometry);
}

}  // namespace zephon
