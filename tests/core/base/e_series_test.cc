#include "core/base/e_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zephon {
namespace {

constexpr ESeries kAll[] = {ESeries::E6, ESeries::E12, ESeries::E24, ESeries::E48,
                            ESeries::E96};

// E48 and E96 are 10^(i/N) rounded to three digits; each series holds every
// other value of the next finer one; the two-digit series are the
// standard's table, which the rounding would not give.
TEST(ESeriesTest, TablesAreTheStandardsSeries) {
  for (ESeries s : {ESeries::E48, ESeries::E96}) {
    const auto m = ESeriesMantissas(s);
    for (size_t i = 0; i < m.size(); ++i) {
      EXPECT_EQ(m[i], std::lround(100.0 * std::pow(10.0, double(i) / m.size())))
          << ESeriesName(s) << " " << i;
    }
  }
  const std::vector<std::pair<ESeries, ESeries>> nested = {{ESeries::E6, ESeries::E12},
                                                           {ESeries::E12, ESeries::E24},
                                                           {ESeries::E48, ESeries::E96}};
  for (const auto& [coarse, fine] : nested) {
    const auto c = ESeriesMantissas(coarse), f = ESeriesMantissas(fine);
    ASSERT_EQ(2 * c.size(), f.size());
    for (size_t i = 0; i < c.size(); ++i)
      EXPECT_EQ(c[i], f[2 * i]) << ESeriesName(coarse);
  }
  EXPECT_EQ(ESeriesMantissas(ESeries::E24)[10], 27);
  EXPECT_EQ(ESeriesMantissas(ESeries::E24)[22], 82);
  EXPECT_EQ(ESeriesMantissas(ESeries::E6).size(), 6u);
}

TEST(ESeriesTest, NeighboursBracketTheValueAcrossDecades) {
  struct Case {
    ESeries series;
    double value, lower, upper;
  };
  const Case cases[] = {
      {ESeries::E12, 6.0456546e-6, 5.6e-6, 6.8e-6},
      {ESeries::E24, 6.8e-6, 6.8e-6, 6.8e-6},
      {ESeries::E6, 9.0, 6.8, 10.0},  // the next decade's first value
      {ESeries::E6, 0.95e-3, 0.68e-3, 1.0e-3},
      {ESeries::E96, 4.87e-6, 4.87e-6, 4.87e-6},
      {ESeries::E96, 9.9, 9.76, 10.0},
      {ESeries::E12, 1.0e-4, 1.0e-4, 1.0e-4},  // a decade's first value itself
  };
  for (const Case& c : cases) {
    const SeriesNeighbours n = ESeriesNeighbours(c.value, c.series);
    EXPECT_NEAR(n.lower / c.lower, 1.0, 1e-12) << ESeriesName(c.series) << " " << c.value;
    EXPECT_NEAR(n.upper / c.upper, 1.0, 1e-12) << ESeriesName(c.series) << " " << c.value;
  }
  // A single-precision series value is on the series.
  const SeriesNeighbours f = ESeriesNeighbours(double(6.8e-6f), ESeries::E12);
  EXPECT_EQ(f.lower, f.upper);
  for (ESeries s : kAll) {
    ESeries parsed = ESeries::E6;
    EXPECT_TRUE(ParseESeries(ESeriesName(s), parsed));
    EXPECT_EQ(parsed, s);
  }
  ESeries parsed = ESeries::E6;
  EXPECT_TRUE(ParseESeries("e24", parsed));
  EXPECT_EQ(parsed, ESeries::E24);
  EXPECT_FALSE(ParseESeries("E192", parsed));
}

}  // namespace
}  // namespace zephon
