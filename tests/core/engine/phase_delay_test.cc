#include "core/engine/phase_delay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace zephon {
namespace {

// A log grid of points from 20 Hz to 20 kHz.
std::vector<float> LogGrid(int points) {
  std::vector<float> f;
  for (int i = 0; i < points; ++i)
    f.push_back(static_cast<float>(20.0 * std::pow(1000.0, i / (points - 1.0))));
  return f;
}

// 0.45 ms of flight time over a constant 30 degrees, wrapped as the
// responses hold it: at 96 points an octave it turns by up to 23 degrees a
// point (at 10 points an octave it would turn by 217 at 20 kHz, too far to
// be joined).
TEST(PhaseDelayTest, APureDelayIsFoundAndRemovedWhole) {
  constexpr double kDelay = 0.45e-3;
  const std::vector<float> f = LogGrid(961);
  std::vector<float> phase;
  for (float x : f)
    phase.push_back(static_cast<float>(std::remainder(30.0 - 360.0 * x * kDelay, 360.0)));
  EXPECT_NEAR(FlatteningDelay(f, phase), kDelay, 1e-8);
  for (size_t i = 0; i < f.size(); ++i) {
    EXPECT_NEAR(PhaseWithoutDelay(phase[i], f[i], kDelay), 30.0f, 0.05f) << f[i];
  }
  // Single-precision phases a fraction of a hertz apart at the bottom.
  for (double d : GroupDelays(f, phase)) EXPECT_NEAR(d, kDelay, 1e-6);
  const std::vector<double> unwrapped = UnwrappedPhases(phase);
  EXPECT_NEAR(unwrapped.back(), 30.0 - 360.0 * f.back() * kDelay, 0.1);
}

// The group delay of a first-order low-pass, 1 / (2 pi fc) / (1 + (f/fc)^2),
// from its phase -atan(f / fc); the flattest delay looks only at the upper
// half, where a low-pass at 100 Hz is nearly flat already.
TEST(PhaseDelayTest, GroupDelayFollowsTheDerivative) {
  constexpr double kCorner = 100.0;
  const std::vector<float> f = LogGrid(961);  // 96 points an octave
  std::vector<float> phase;
  for (float x : f)
    phase.push_back(static_cast<float>(-std::atan(x / kCorner) * 180.0 / std::numbers::pi));
  const std::vector<double> delays = GroupDelays(f, phase);
  for (size_t i = 1; i + 1 < f.size(); ++i) {
    const double r = f[i] / kCorner;
    const double exact = 1.0 / (2.0 * std::numbers::pi * kCorner) / (1.0 + r * r);
    EXPECT_NEAR(delays[i], exact, 1e-3 * exact + 1e-9) << f[i];
  }
  EXPECT_LT(FlatteningDelay(f, phase), 2e-6);
  EXPECT_GT(FlatteningDelay(f, phase), 0.0);
}

TEST(PhaseDelayTest, FewerThanTwoPointsHaveNoDelay) {
  const std::vector<float> one = {1000.0f};
  EXPECT_EQ(FlatteningDelay(one, std::vector<float>{-90.0f}), 0.0);
  EXPECT_EQ(FlatteningDelay({}, {}), 0.0);
}

}  // namespace
}  // namespace zephon
