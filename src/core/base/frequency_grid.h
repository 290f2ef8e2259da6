// The analysis frequencies. Frequencies in Hz, stored single precision.
#ifndef ZEPHON_BASE_FREQUENCY_GRID_H_
#define ZEPHON_BASE_FREQUENCY_GRID_H_

#include <array>
#include <span>
#include <string_view>

#include "core/base/settings.h"
#include "core/base/units.h"

namespace zephon {

// The frequencies of one analysis: points 1..count (slot 0 unused), in Hz.
struct FrequencyGrid {
  int count = 0;
  std::array<float, kMaxFrequencyPoints + 1> frequency{};

  // omega of point k in rad/s, rounded to single.
  float Omega(int k) const { return static_cast<float>(kTwoPi * frequency[k]); }
  bool operator==(const FrequencyGrid&) const = default;
};

// The frequency of point index (1-based) of a grid of subintervals steps from
// fMin to fMax. "LOG": fMin x 10^((index - 1) x log10(fMax / fMin) /
// subintervals), each intermediate rounded to single precision; "LIN": fMin +
// (index - 1) x (fMax - fMin) / subintervals; any other scale gives fMin.
// Only the first three characters of scale count. subintervals must be >= 1.
float FrequencyPoint(std::string_view scale, int subintervals, int index, float fMin,
                     float fMax);

// The grid the settings ask for: pointCount points from FrequencyPoint, or,
// with fewer than two points (or no subintervals), the one point
// singleFrequency.
FrequencyGrid MakeFrequencyGrid(const AnalysisSettings& analysis);

// A new grid from the settings, with the weighting of its points reset to
// 1.0 (weighting needs count + 1 slots; slot 0 is left alone).
void RebuildFrequencyGrid(const AnalysisSettings& analysis, FrequencyGrid& grid,
                          std::span<float> weighting);

}  // namespace zephon

#endif  // ZEPHON_BASE_FREQUENCY_GRID_H_
