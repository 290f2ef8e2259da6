// The CONSTRAINTS module: what the constrained optimiser may do with the
// VARIABLE components. A file without the module leaves `present` false and
// the optimiser runs unconstrained; with it, every VARIABLE component has a
// range (its own, else its kind's, else the kind's default), the fit counts
// only the grid points inside the band, and the input impedance must stay at
// or above the floor at every grid point.
//
// Units: Hz, ohms, farads, henries; components numbered from 1 in file order
// as the component listing numbers them.
#ifndef ZEPHON_DESCRIPTION_CONSTRAINTS_H_
#define ZEPHON_DESCRIPTION_CONSTRAINTS_H_

#include <array>
#include <vector>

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

  // Whether grid frequency f (Hz) counts in the fit.
  bool InBand(float f) const { return !bandGiven || (f >= bandLow && f <= bandHigh); }
};

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_CONSTRAINTS_H_
