// The check of analytic derivatives against central differences, for the
// optimiser's objectives: variables are singles, as the objectives hold them.
#ifndef ZEPHON_TESTS_SUPPORT_CENTRAL_DIFFERENCES_H_
#define ZEPHON_TESTS_SUPPORT_CENTRAL_DIFFERENCES_H_

#include <functional>
#include <vector>

#include "core/optimiser/dense_matrix.h"

namespace zephon {

// The residuals r[1..Nf] of a model with its variables set to x[1..n]; the
// model keeps x afterwards.
using ResidualsAt = std::function<std::vector<float>(std::vector<float> x)>;

// Expects column j of J, the Jacobian of the residuals at x, to match the
// central differences (r(x + h e_j) - r(x - h e_j)) / step, where step is the
// difference the single-precision variable actually takes. The tolerance,
// 2E-3 + 5E-3 times the column's largest magnitude, allows for the
// single-precision residuals over the step. The model is left at x. Returns
// that largest magnitude, so a caller can also expect the variable to matter.
double ExpectColumnMatchesCentralDifferences(const DenseMatrix& J, int j,
                                             const std::vector<float>& x,
                                             const ResidualsAt& residualsAt,
                                             double h = 5e-3);

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_CENTRAL_DIFFERENCES_H_
