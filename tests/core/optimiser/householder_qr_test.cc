#include "core/optimiser/householder_qr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zephon {
namespace {

using Rows = std::vector<std::vector<double>>;

// Solves the square system M x = v by Gaussian elimination with partial
// pivoting, in double: the reference for the least-squares solutions.
std::vector<double> SolveDense(Rows M, std::vector<double> v) {
  const int n = static_cast<int>(v.size());
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i) {
      if (std::fabs(M[i][k]) > std::fabs(M[p][k])) p = i;
    }
    std::swap(M[k], M[p]);
    std::swap(v[k], v[p]);
    for (int i = k + 1; i < n; ++i) {
      const double f = M[i][k] / M[k][k];
      for (int j = k; j < n; ++j) M[i][j] -= f * M[k][j];
      v[i] -= f * v[k];
    }
  }
  std::vector<double> x(n);
  for (int i = n - 1; i >= 0; --i) {
    double sum = v[i];
    for (int j = i + 1; j < n; ++j) sum -= M[i][j] * x[j];
    x[i] = sum / M[i][i];
  }
  return x;
}

// x = (JtJ + lambda diag(JtJ))^-1 Jt y, by the normal equations.
std::vector<double> DampedNormalSolution(const Rows& J, const std::vector<double>& y,
                                         double lambda) {
  const int n = static_cast<int>(J[0].size());
  Rows M(n, std::vector<double>(n, 0.0));
  std::vector<double> v(n, 0.0);
  for (size_t k = 0; k < J.size(); ++k) {
    for (int i = 0; i < n; ++i) {
      v[i] += J[k][i] * y[k];
      for (int j = 0; j < n; ++j) M[i][j] += J[k][i] * J[k][j];
    }
  }
  for (int i = 0; i < n; ++i) M[i][i] *= 1.0 + lambda;
  return SolveDense(M, v);
}

// Fills the augmented system [J; sqrt(lambda diag JtJ)] x = [y; 0].
QrSystem AugmentedSystem(const Rows& J, const std::vector<double>& y, double lambda) {
  const int nf = static_cast<int>(J.size());
  const int n = static_cast<int>(J[0].size());
  QrSystem qr;
  qr.Resize(nf + n, n);
  for (int k = 0; k < nf; ++k) {
    for (int j = 0; j < n; ++j) qr.B(k + 1, j + 1) = static_cast<float>(J[k][j]);
    qr.b[k + 1] = static_cast<float>(y[k]);
  }
  for (int j = 0; j < n; ++j) {
    double diag = 0.0;
    for (int k = 0; k < nf; ++k) diag += J[k][j] * J[k][j];
    qr.B(nf + j + 1, j + 1) = static_cast<float>(std::sqrt(lambda * diag));
  }
  return qr;
}

const Rows kJacobian = {{1.0, 2.0, 0.5},  {0.3, -1.0, 2.0}, {2.0, 0.1, -0.7},
                        {-1.5, 0.4, 1.1}, {0.6, 1.8, 0.2},  {1.0, -0.9, -1.3}};
const std::vector<double> kRight = {1.0, -2.0, 0.5, 3.0, -1.0, 0.25};

TEST(HouseholderQrTest, DampedSolutionMatchesNormalEquations) {
  for (double lambda : {0.0, 0.01, 1.0, 25.0}) {
    SCOPED_TRACE(lambda);
    QrSystem qr = AugmentedSystem(kJacobian, kRight, lambda);
    QrFactor(qr);
    QrSolve(qr);
    const std::vector<double> expected = DampedNormalSolution(kJacobian, kRight, lambda);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(qr.b[j + 1], expected[j], 2e-5) << j;
  }
}

TEST(HouseholderQrTest, FactorKeepsTheGramMatrixAndSolvesAgain) {
  QrSystem qr = AugmentedSystem(kJacobian, kRight, 0.5);
  const ColumnMatrix original = qr.B;
  QrFactor(qr);
  // R holds d on its diagonal and B's upper triangle; RtR must equal BtB.
  auto R = [&](int i, int j) -> double {
    if (i > j) return 0.0;
    return i == j ? qr.d[i] : qr.B(i, j);
  };
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      double btb = 0.0, rtr = 0.0;
      for (int k = 1; k <= original.Rows(); ++k)
        btb += double{original(k, i)} * original(k, j);
      for (int k = 1; k <= 3; ++k) rtr += R(k, i) * R(k, j);
      EXPECT_NEAR(rtr, btb, 1e-4 * (1.0 + std::fabs(btb))) << i << "," << j;
    }
  }
  // A second right-hand side through the same factors.
  const std::vector<double> other = {0.0, 1.0, 0.0, 0.0, 2.0, -1.0};
  std::fill(qr.b.begin(), qr.b.end(), 0.0f);
  for (int k = 0; k < 6; ++k) qr.b[k + 1] = static_cast<float>(other[k]);
  QrSolve(qr);
  const std::vector<double> expected = DampedNormalSolution(kJacobian, other, 0.5);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(qr.b[j + 1], expected[j], 2e-5) << j;
}

TEST(HouseholderQrTest, ZeroColumnGetsTheSmallFactorAndStaysFinite) {
  QrSystem qr;
  qr.Resize(4, 2);
  for (int i = 1; i <= 3; ++i) qr.B(i, 1) = static_cast<float>(i);
  qr.b = {0.0f, 1.0f, 2.0f, 3.0f, 0.0f};
  QrFactor(qr);
  EXPECT_EQ(qr.c[2], kZeroColumnFactor);
  EXPECT_EQ(qr.d[2], kZeroColumnFactor);
  QrSolve(qr);
  EXPECT_TRUE(std::isfinite(qr.b[1]) && std::isfinite(qr.b[2]));
  EXPECT_NEAR(qr.b[1], 1.0, 1e-6);  // b is exactly column 1
}

// Columns zero from the diagonal down are reported, whether zero as given or
// made zero by the reflections before them (a column that depends exactly on
// the earlier ones); a matrix of full column rank reports none.
TEST(HouseholderQrTest, FactorReportsTheColumnsItLeavesUnreflected) {
  struct Case {
    const char* name;
    Rows columns;  // each of 4 rows
    int zeroColumns;
    int firstZeroColumn;
  };
  const Case cases[] = {
      {"full rank", {{1, 2, 0, 1}, {0, 1, 3, 1}, {2, 0, 1, 0}}, 0, 0},
      {"second column zero", {{1, 2, 3, 0}, {0, 0, 0, 0}, {1, 0, 1, 0}}, 1, 2},
      {"third twice the first", {{1, 0, 0, 0}, {0, 1, 0, 0}, {2, 0, 0, 0}}, 1, 3},
      {"first and third zero", {{0, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QrSystem qr;
    qr.Resize(4, 3);
    for (int j = 1; j <= 3; ++j) {
      for (int i = 1; i <= 4; ++i)
        qr.B(i, j) = static_cast<float>(c.columns[j - 1][i - 1]);
    }
    const QrFactorReport report = QrFactor(qr);
    EXPECT_EQ(report.zeroColumns, c.zeroColumns);
    EXPECT_EQ(report.firstZeroColumn, c.firstZeroColumn);
    EXPECT_EQ(report.FullRank(), c.zeroColumns == 0);
    if (c.firstZeroColumn != 0) {
      EXPECT_EQ(qr.d[c.firstZeroColumn], kZeroColumnFactor);
    }
  }
}

}  // namespace
}  // namespace zephon
