/*
 * Solves dense least-squares systems in place by Householder reflections, with indices that start
 * at 1. The factoring step leaves the reflection vectors in B on and below the diagonal and R's
 * upper triangle above it, with the reflections' divisors in c and R's diagonal in d. The solving
 * step needs those factors and overwrites b, whose first n entries become the solution. It leaves
 * the factors alone, so further right-hand sides can be solved after one factoring.
 */
#include "optimiser/householder_qr.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace zephon {

namespace {

float SignOf(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

}  // namespace

void QrFactor(QrSystem& system) {
  DenseMatrix& B = system.B;
  const int m = system.Rows();
  const int n = system.Columns();
  assert(m > n && n >= 1);
  for (int k = 1; k <= n; ++k) {
    float scale = 0.0f;
    for (int i = k; i <= m; ++i) scale = std::max(scale, std::fabs(B(i, k)));
    // A column that is zero from row k down needs no reflection. Its entries stay zero, so its dot
    // product in QrSolve is zero too.
    if (scale == 0.0f) {
      system.c[k] = kZeroColumnFactor;
      system.d[k] = kZeroColumnFactor;
      continue;
    }
    double squares = 0.0;
    for (int i = k; i <= m; ++i) {
      B(i, k) = static_cast<float>(static_cast<double>(B(i, k)) / scale);
      squares += static_cast<double>(B(i, k)) * B(i, k);
    }
    // The reflection maps the column onto -sigma e_k; adding sigma to the
    // leading element (same sign) avoids cancellation.
    const float sigma = static_cast<float>(SignOf(B(k, k)) * std::sqrt(squares));
    B(k, k) = B(k, k) + sigma;
    // For a column (3, 4) scale is 4, the scaled column (0.75, 1) and sigma 1.25. The leading
    // element becomes 2, c is 2.5 and d is -5, the column's length with its sign turned.
    system.c[k] = static_cast<float>(static_cast<double>(sigma) * B(k, k));
    system.d[k] = static_cast<float>(-static_cast<double>(scale) * sigma);
    for (int j = k + 1; j <= n; ++j) {
      double dot = 0.0;
      for (int i = k; i <= m; ++i) dot += static_cast<double>(B(i, k)) * B(i, j);
      const double tau = dot / system.c[k];
      for (int i = k; i <= m; ++i) {
        B(i, j) = static_cast<float>(B(i, j) - tau * B(i, k));
      }
    }
  }
}

void QrSolve(QrSystem& system) {
  const DenseMatrix& B = system.B;
  std::vector<float>& b = system.b;
  const int m = system.Rows();
  const int n = system.Columns();
  // b := Q^t b, one reflection after another.
  for (int j = 1; j <= n; ++j) {
    double dot = 0.0;
    for (int i = j; i <= m; ++i) dot += static_cast<double>(B(i, j)) * b[i];
    const double tau = dot / system.c[j];
    for (int i = j; i <= m; ++i) b[i] = static_cast<float>(b[i] - tau * B(i, j));
  }
  // R x = (Q^t b)[1..n], R's diagonal in d, its upper triangle in B.
  b[n] = static_cast<float>(static_cast<double>(b[n]) / system.d[n]);
  for (int i = n - 1; i >= 1; --i) {
    double sum = b[i];
    for (int j = i + 1; j <= n; ++j) sum -= static_cast<double>(B(i, j)) * b[j];
    b[i] = static_cast<float>(sum / system.d[i]);
  }
}

}  // namespace zephon
