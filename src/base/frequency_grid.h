// The analysis frequencies. Frequencies in Hz, stored single precision.
#ifndef ZEPHON_BASE_FREQUENCY_GRID_H_
#define ZEPHON_BASE_FREQUENCY_GRID_H_

#include <span>
#include <string_view>

#include "base/settings.h"

namespace zephon {

// The frequency of point index (1-based) of a grid of subintervals steps from
// fMin to fMax. "LOG": fMin x 10^((index - 1) x log10(fMax / fMin) /
// subintervals), each intermediate rounded to single precision; "LIN": fMin +
// (index - 1) x (fMax - fMin) / subintervals; any other scale gives fMin.
// Only the first three characters of scale count. subintervals must be >= 1.
float FrequencyPoint(std::string_view scale, int subintervals, int index, float fMin,
                     float fMax);

// Fills frequency[1..pointCount] from the settings and sets
// weighting[1..pointCount] to 1.0; slot 0 is left alone. With fewer than two
// points the one point is singleFrequency. Both spans need pointCount + 1
// slots (the response store's per-point arrays have them).
void RebuildFrequencyGrid(const AnalysisSettings& analysis, std::span<float> frequency,
                          std::span<float> weighting);

}  // namespace zephon

#endif  // ZEPHON_BASE_FREQUENCY_GRID_H_
