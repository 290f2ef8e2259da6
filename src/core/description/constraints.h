// The CONSTRAINTS module: what the constrained optimiser may do with the
// VARIABLE components. A file without the module leaves `present` false and
// the optimiser runs unconstrained; with it, every VARIABLE component has a
// range (its own, else its kind's, else the kind's default), the fit counts
// only the grid points inside the band, and the input impedance must stay at
// or above the floor at every grid point.
//
// Units: Hz, ohms, farads, henries; components numbered from 1 in file order
// as the component listing numbers them.
//
// Two lines make the answers buildable. SERIES: after the continuous
// optimum, the VARIABLE components of a kind take values of that kind's
// series (the best combination of each value's neighbours). DCR: every
// VARIABLE inductor's series resistance follows its inductance, R = r (L /
// 1 mH)^exponent, during the optimisation and in what is written back; a
// FIXED inductor keeps its written resistance.
#ifndef ZEPHON_DESCRIPTION_CONSTRAINTS_H_
#define ZEPHON_DESCRIPTION_CONSTRAINTS_H_

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "core/base/e_series.h"

namespace zephon {

struct ValueRange {
  float low = 0.0f;
  float high = 0.0f;
};

struct ComponentRange {
  int component = 0;  // 1-based number in the component table
  ValueRange range;
  int lineNumber = 0;  // the RANGE line
};

inline constexpr int kDefaultStarts = 10;
inline constexpr int kMaxStarts = 1000;

// A coil of one shape and one wire scaled by s has s^2 turns, L ~ s^5 and
// R ~ s^3: R ~ L^0.6 (docs/data-format.md says it in full).
inline constexpr float kDefaultDcrExponent = 0.6f;

struct Constraints {
  bool present = false;
  bool bandGiven = false;  // without BAND every grid point counts
  float bandLow = 0.0f, bandHigh = 0.0f;
  float minimumImpedance = 0.0f;  // 0: no floor
  int starts = kDefaultStarts;
  // By ComponentKind (RES, CAP, IND): the defaults until a RANGE of the kind.
  std::array<ValueRange, 3> kindRange{{{0.1f, 100.0f}, {0.1E-6f, 1000.0E-6f},
                                       {0.01E-3f, 20.0E-3f}}};
  std::vector<ComponentRange> componentRanges;  // read order; a later one wins
  // By ComponentKind: the series its VARIABLE components are snapped to.
  std::array<std::optional<ESeries>, 3> kindSeries{};
  bool dcrGiven = false;
  float dcrOhms = 0.0f;  // r, the resistance of a 1 mH coil
  float dcrExponent = kDefaultDcrExponent;

  // Whether grid frequency f (Hz) counts in the fit.
  bool InBand(float f) const { return !bandGiven || (f >= bandLow && f <= bandHigh); }
  bool SeriesGiven() const {
    return kindSeries[0].has_value() || kindSeries[1].has_value() ||
           kindSeries[2].has_value();
  }
  // The resistance DCR gives a VARIABLE coil of `henries`.
  float CoilResistance(float henries) const {
    return static_cast<float>(dcrOhms * std::pow(henries / 1.0E-3, dcrExponent));
  }
};

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_CONSTRAINTS_H_
