// The preferred-value series of resistors and capacitors, IEC 60063:2015
// ("Preferred number series for resistors and capacitors"): E6, E12 and E24
// with two significant digits, E48 and E96 with three, each one decade of
// mantissas repeated in every decade. E6 is every other value of E12, E12
// every other of E24 and E48 every other of E96. E48 and E96 are 10^(i/N)
// rounded to three digits; the two-digit series are the standard's own
// table, which departs from that rounding (27, 33, 39, 47, 82 in E24).
// Inductors are bought in the same series, in henries.
#ifndef ZEPHON_BASE_E_SERIES_H_
#define ZEPHON_BASE_E_SERIES_H_

#include <span>
#include <string_view>

namespace zephon {

enum class ESeries { E6, E12, E24, E48, E96 };

// "E6" ... "E96" in any case; false for another word.
bool ParseESeries(std::string_view word, ESeries& series);
std::string_view ESeriesName(ESeries series);

// One decade of mantissas, rising, as integers of the series' significant
// digits: 10, 15, 22, ... for E6; 100, 102, 105, ... for E96.
std::span<const int> ESeriesMantissas(ESeries series);

// The series values next to value (> 0): the largest at or below it and the
// smallest at or above it. A value within a relative 1E-6 of a series value
// (a single-precision number that reads as one) has that value as both.
struct SeriesNeighbours {
  double lower = 0.0;
  double upper = 0.0;
};
SeriesNeighbours ESeriesNeighbours(double value, ESeries series);

}  // namespace zephon

#endif  // ZEPHON_BASE_E_SERIES_H_
