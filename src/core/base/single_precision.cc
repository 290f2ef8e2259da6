/*
 * Both helpers compute in double precision, with float arguments and constants widened first, and
 * round to single once, on return.
 */
#include "core/base/single_precision.h"

#include <cassert>
#include <cmath>

namespace zephon {

float Log10(float x) {
  constexpr float kLn10 = 2.302585093f;
  return static_cast<float>(std::log(static_cast<double>(x)) /
                            static_cast<double>(kLn10));
}

float Power(float a, float b) {
  assert(a > 0.0f);
  return static_cast<float>(std::exp(std::log(static_cast<double>(a)) * b));
}

}  // namespace zephon
