// The nodal elimination's own complex numbers (doubles) and the three
// operations that form its factors. Both ways of eliminating (the dense
// scan and the pattern's lists) use these, so they form the same bits.
#ifndef ZEPHON_CIRCUIT_WIDE_COMPLEX_H_
#define ZEPHON_CIRCUIT_WIDE_COMPLEX_H_

namespace zephon {

// No default member values: a work vector of them costs no clearing; Wide{}
// is zero.
struct Wide {
  double re;
  double im;
};

inline bool IsZero(Wide z) { return z.re == 0.0 && z.im == 0.0; }

// a - b * c.
inline Wide MinusProduct(Wide a, Wide b, Wide c) {
  return {a.re - (b.re * c.re - b.im * c.im), a.im - (b.re * c.im + b.im * c.re)};
}

// z / pivot computed as z * conj(pivot) * scale, scale = 1 / |pivot|^2.
inline Wide DivideByPivot(Wide z, Wide pivot, double scale) {
  return {(pivot.re * z.re + pivot.im * z.im) * scale,
          (pivot.re * z.im - pivot.im * z.re) * scale};
}

}  // namespace zephon

#endif  // ZEPHON_CIRCUIT_WIDE_COMPLEX_H_
