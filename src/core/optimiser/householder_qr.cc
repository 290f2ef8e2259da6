#include "core/optimiser/householder_qr.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/base/complex_arithmetic.h"

namespace zephon {

QrFactorReport QrFactor(QrSystem& system) {
  QrFactorReport report;
  ColumnMatrix& B = system.B;
  const int m = system.Rows();
  const int n = system.Columns();
  assert(m > n && n >= 1);
  for (int k = 1; k <= n; ++k) {
    // Rows k..m of column k: the part this reflection acts on.
    float* v = B.ColumnFrom(k, k);
    const int length = m - k + 1;
    float scale = 0.0f;
    for (int i = 0; i < length; ++i) scale = std::max(scale, std::fabs(v[i]));
    if (scale == 0.0f) {
      system.c[k] = kZeroColumnFactor;
      system.d[k] = kZeroColumnFactor;
      if (report.zeroColumns++ == 0) report.firstZeroColumn = k;
      continue;
    }
    double squares = 0.0;
    for (int i = 0; i < length; ++i) {
      v[i] = static_cast<float>(static_cast<double>(v[i]) / scale);
      squares += static_cast<double>(v[i]) * v[i];
    }
    // The reflection maps the column onto -sigma e_k; adding sigma to the
    // leading element (same sign) avoids cancellation.
    const float sigma = static_cast<float>(SignOf(v[0]) * std::sqrt(squares));
    v[0] = v[0] + sigma;
    system.c[k] = static_cast<float>(static_cast<double>(sigma) * v[0]);
    system.d[k] = static_cast<float>(-static_cast<double>(scale) * sigma);
    for (int j = k + 1; j <= n; ++j) {
      float* column = B.ColumnFrom(k, j);
      double dot = 0.0;
      // Unrolled for less loop overhead; the terms are still added in order.
#pragma GCC unroll 4
      for (int i = 0; i < length; ++i) dot += static_cast<double>(v[i]) * column[i];
      const double tau = dot / system.c[k];
      for (int i = 0; i < length; ++i) {
        column[i] = static_cast<float>(column[i] - tau * v[i]);
      }
    }
  }
  return report;
}

void QrSolve(QrSystem& system) {
  const ColumnMatrix& B = system.B;
  std::vector<float>& b = system.b;
  const int m = system.Rows();
  const int n = system.Columns();
  // b := Q^t b, one reflection after another.
  for (int j = 1; j <= n; ++j) {
    const float* v = B.ColumnFrom(j, j);
    float* rest = b.data() + j;
    const int length = m - j + 1;
    double dot = 0.0;
#pragma GCC unroll 4
    for (int i = 0; i < length; ++i) dot += static_cast<double>(v[i]) * rest[i];
    const double tau = dot / system.c[j];
    for (int i = 0; i < length; ++i) rest[i] = static_cast<float>(rest[i] - tau * v[i]);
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
