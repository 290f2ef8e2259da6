#include "core/base/e_series.h"

#include <array>
#include <cmath>
#include <string>

#include "core/base/path_helpers.h"

namespace zephon {
namespace {

constexpr std::array<int, 6> kE6 = {10, 15, 22, 33, 47, 68};
constexpr std::array<int, 12> kE12 = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr std::array<int, 24> kE24 = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                      33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
constexpr std::array<int, 48> kE48 = {
    100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169, 178, 187, 196, 205,
    215, 226, 237, 249, 261, 274, 287, 301, 316, 332, 348, 365, 383, 402, 422, 442,
    464, 487, 511, 536, 562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};
constexpr std::array<int, 96> kE96 = {
    100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
    147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
    215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
    316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
    464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
    681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

// A value within this relative distance of a series value is that value: a
// single-precision number written as 6.8E-06 reads back within 1E-7 of it.
constexpr double kOnSeries = 1.0e-6;

// mantissa x 10^power, as near as a double can hold it: a negative power
// divides by the exact 10^-power rather than multiplying by an inexact one.
double Scaled(int mantissa, int power) {
  return power >= 0 ? mantissa * std::pow(10.0, power)
                    : mantissa / std::pow(10.0, -power);
}

}  // namespace

bool ParseESeries(std::string_view word, ESeries& series) {
  std::string upper(word);
  UpperCase(upper);
  for (ESeries s :
       {ESeries::E6, ESeries::E12, ESeries::E24, ESeries::E48, ESeries::E96}) {
    if (upper == ESeriesName(s)) {
      series = s;
      return true;
    }
  }
  return false;
}

std::string_view ESeriesName(ESeries series) {
  switch (series) {
    case ESeries::E6:
      return "E6";
    case ESeries::E12:
      return "E12";
    case ESeries::E24:
      return "E24";
    case ESeries::E48:
      return "E48";
    case ESeries::E96:
      return "E96";
  }
  return "";
}

std::span<const int> ESeriesMantissas(ESeries series) {
  switch (series) {
    case ESeries::E6:
      return kE6;
    case ESeries::E12:
      return kE12;
    case ESeries::E24:
      return kE24;
    case ESeries::E48:
      return kE48;
    case ESeries::E96:
      return kE96;
  }
  return {};
}

SeriesNeighbours ESeriesNeighbours(double value, ESeries series) {
  const std::span<const int> mantissas = ESeriesMantissas(series);
  const int digits = mantissas.front() >= 100 ? 3 : 2;
  const int decade = static_cast<int>(std::floor(std::log10(value)));
  SeriesNeighbours n{0.0, HUGE_VAL};
  // The decades on either side catch a value that log10 puts a hair off.
  for (int d = decade - 1; d <= decade + 1; ++d) {
    for (int m : mantissas) {
      const double v = Scaled(m, d - (digits - 1));
      if (v <= value * (1.0 + kOnSeries) && v > n.lower) n.lower = v;
      if (v >= value * (1.0 - kOnSeries) && v < n.upper) n.upper = v;
    }
  }
  if (std::fabs(n.lower / value - 1.0) < kOnSeries) n.upper = n.lower;
  if (std::fabs(n.upper / value - 1.0) < kOnSeries) n.lower = n.upper;
  return n;
}

}  // namespace zephon
