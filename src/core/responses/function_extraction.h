// The values and phases of one selectable function (numbers as in
// function_selection.h), read from the response store; nothing is
// recomputed; what the screens print over them is theirs to say. Levels in
// dB, impedances in ohms, phases in degrees; a phase of exactly 360.0 marks a
// function without phase (power, weighting).
#ifndef ZEPHON_RESPONSES_FUNCTION_EXTRACTION_H_
#define ZEPHON_RESPONSES_FUNCTION_EXTRACTION_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/frequency_grid.h"
#include "core/description/response_store.h"
#include "core/responses/function_selection.h"

namespace zephon {

inline constexpr float kNoPhase = 360.0f;

struct ExtractedSeries {
  // Grows value and phase to hold points 1..points when they hold fewer.
  void HoldPoints(int points) {
    const size_t slots = static_cast<size_t>(points) + 1;
    if (value.size() < slots) {
      value.resize(slots);
      phase.resize(slots);
    }
  }

  // Entry i belongs to frequency point i, or to point i of an experimental
  // set (1-based, slot 0 unused): at least kExperimentalSlots entries, more
  // for a grid with more points.
  std::vector<float> value = std::vector<float>(kExperimentalSlots);
  std::vector<float> phase = std::vector<float>(kExperimentalSlots);
  int16_t pointCount = 0;          // grid points, or the experimental set's size
  int16_t experimentalOffset = 0;  // where the set starts in the experimental arrays
  bool isExperimental = false;
};

// Fills series for function k. pointIndex 0 extracts every point, a negative
// pointIndex none (the counts only), p > 0 point p alone (the other
// entries keep what they held). ordinal is the entry's position 1..count in
// selection; it chooses the observation point of a widened selection. k must
// be 1..LastFunction.
void ExtractFunction(const SystemDescription& description, const FrequencyGrid& grid,
                     const ResponseStore& store, const FunctionSelection& selection,
                     int pointIndex, int ordinal, int k, ExtractedSeries& series);

// The target sensitivity factor: the value of the SEN entry read under
// TARGET, as 10^(v/20) when its unit is 'D'; 1.0 when there is none.
double TargetSensitivityFactor(const SystemDescription& description);

}  // namespace zephon

#endif  // ZEPHON_RESPONSES_FUNCTION_EXTRACTION_H_
