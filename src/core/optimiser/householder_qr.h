// Least squares by Householder QR for the optimiser's augmented system
// B delta = b, B of m rows and n columns (m > n), all indexed from 1.
//
// Recipe:
//   1. fill B (m x n) and b (1..m), call QrFactor: B is overwritten by the
//      Householder vectors (on and below the diagonal) and the strict upper
//      triangle of R; c holds each reflection's normaliser and d the diagonal
//      of R;
//   2. QrSolve replaces b[1..n] by the least-squares solution; b[n+1..m] keep
//      the transformed residual. It may be called again with another b after
//      the same QrFactor.
// No column pivoting is done: this is not a rank-revealing factorisation. A
// column found entirely zero from the diagonal down (a variable that changes
// no residual, or one exactly dependent on those before it) is left
// unreflected with c[k] = d[k] = 1E-15, so the solve stays finite but large
// along it; QrFactor reports such columns to its caller.
//
// Elements are singles; each sum is formed in double and rounded once.
#ifndef ZEPHON_OPTIMISER_HOUSEHOLDER_QR_H_
#define ZEPHON_OPTIMISER_HOUSEHOLDER_QR_H_

#include <vector>

#include "core/optimiser/dense_matrix.h"

namespace zephon {

inline constexpr float kZeroColumnFactor = 1.0E-15f;

struct QrSystem {
  // Sizes B to m x n and b, c, d to match, all zero.
  void Resize(int m, int n) {
    B.Resize(m, n);
    b.assign(m + 1, 0.0f);
    c.assign(n + 1, 0.0f);
    d.assign(n + 1, 0.0f);
  }
  int Rows() const { return B.Rows(); }
  int Columns() const { return B.Columns(); }

  ColumnMatrix B;        // stored column after column, the order the QR walks it
  std::vector<float> b;  // 1..m
  std::vector<float> c;  // 1..n
  std::vector<float> d;  // 1..n
};

// What QrFactor found besides the factors: the columns it left unreflected
// because they were zero from the diagonal down.
struct QrFactorReport {
  int zeroColumns = 0;      // how many there were
  int firstZeroColumn = 0;  // the first of them, 0 when there were none
  bool FullRank() const { return zeroColumns == 0; }
};

QrFactorReport QrFactor(QrSystem& system);
void QrSolve(QrSystem& system);

}  // namespace zephon

#endif  // ZEPHON_OPTIMISER_HOUSEHOLDER_QR_H_
