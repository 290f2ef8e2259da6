/*
 * Tests one column of an analytic Jacobian by shifting its variable both ways and comparing the
 * slopes of the residuals.
 */
#include "support/central_differences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zephon {

double ExpectColumnMatchesCentralDifferences(const DenseMatrix& J, int j,
                                             const std::vector<float>& x,
                                             const ResidualsAt& residualsAt, double h) {
  std::vector<float> xs = x;
  xs[j] = static_cast<float>(x[j] + h);
  const std::vector<float> plus = residualsAt(xs);
  xs[j] = static_cast<float>(x[j] - h);
  const std::vector<float> minus = residualsAt(xs);
  // The result is dropped: this call only puts the model back at x.
  residualsAt(x);
  // With x[j] = 1000 and h = 0.005 the rounded singles lie 0.01000977 apart, not 0.01.
  const double step = double{static_cast<float>(x[j] + h)} - static_cast<float>(x[j] - h);
  double largest = 0.0;
  for (int k = 1; k <= J.Rows(); ++k)
    largest = std::max(largest, std::fabs(double{J(k, j)}));
  for (int k = 1; k <= J.Rows(); ++k) {
    const double difference = (plus[k] - minus[k]) / step;
    EXPECT_NEAR(J(k, j), difference, 2e-3 + 5e-3 * largest) << "point " << k;
  }
  return largest;
}

}  // namespace zephon
