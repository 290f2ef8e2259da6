// A dense matrix of singles indexed from 1, as the optimiser's Jacobian and
// augmented matrix are written: element (i, j) is row i, column j,
// 1 <= i <= rows, 1 <= j <= columns. Storage is one block taken when the
// matrix is sized, row after row (DenseMatrix: the Jacobian, filled a
// frequency point at a time) or column after column (ColumnMatrix: the
// augmented matrix, which the Householder QR walks down its columns).
#ifndef ZEPHON_OPTIMISER_DENSE_MATRIX_H_
#define ZEPHON_OPTIMISER_DENSE_MATRIX_H_

#include <cassert>
#include <cstddef>
#include <vector>

namespace zephon {

template <bool kColumnMajor>
class BasicDenseMatrix {
 public:
  BasicDenseMatrix() = default;
  BasicDenseMatrix(int rows, int columns) { Resize(rows, columns); }

  // Sizes the matrix and sets every element to 0.
  void Resize(int rows, int columns) {
    assert(rows >= 0 && columns >= 0);
    rows_ = rows;
    columns_ = columns;
    data_.assign(static_cast<size_t>(rows) * columns, 0.0f);
  }

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  float& operator()(int row, int column) { return data_[Index(row, column)]; }
  float operator()(int row, int column) const { return data_[Index(row, column)]; }

  // Elements (first..rows, column) one after another; column-major only.
  float* ColumnFrom(int first, int column) {
    static_assert(kColumnMajor);
    return data_.data() + Index(first, column);
  }
  const float* ColumnFrom(int first, int column) const {
    static_assert(kColumnMajor);
    return data_.data() + Index(first, column);
  }

 private:
  size_t Index(int row, int column) const {
    assert(row >= 1 && row <= rows_ && column >= 1 && column <= columns_);
    if constexpr (kColumnMajor) {
      return static_cast<size_t>(column - 1) * rows_ + (row - 1);
    } else {
      return static_cast<size_t>(row - 1) * columns_ + (column - 1);
    }
  }

  int rows_ = 0;
  int columns_ = 0;
  std::vector<float> data_;
};

using DenseMatrix = BasicDenseMatrix<false>;
using ColumnMatrix = BasicDenseMatrix<true>;

}  // namespace zephon

#endif  // ZEPHON_OPTIMISER_DENSE_MATRIX_H_
