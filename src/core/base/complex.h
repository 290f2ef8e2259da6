// The stored complex value: two single-precision reals. The arithmetic on it
// lives with the circuit code; the description and the response store only
// hold such values.
#ifndef ZEPHON_BASE_COMPLEX_H_
#define ZEPHON_BASE_COMPLEX_H_

namespace zephon {

struct Complex {
  float re = 0.0f;
  float im = 0.0f;
  bool operator==(const Complex&) const = default;
};

}  // namespace zephon

#endif  // ZEPHON_BASE_COMPLEX_H_
