// Single-precision helpers whose rounding the frequency grid and the models
// depend on.
#ifndef ZEPHON_BASE_SINGLE_PRECISION_H_
#define ZEPHON_BASE_SINGLE_PRECISION_H_

namespace zephon {

// ln x divided by the single-precision value of ln 10, rounded to single.
float Log10(float x);
// exp(ln a x b) rounded to single; a must be positive.
float Power(float a, float b);

}  // namespace zephon

#endif  // ZEPHON_BASE_SINGLE_PRECISION_H_
