/*
 * Maps component values to logarithms and back, so that a step of any sign or size still gives a
 * positive value. GetVariables and SetVariables walk the component table with the same skip of
 * fixed components, which keeps index j on the same component in both. The clamp functions then
 * replace a value that ended on a bound by its round limit.
 */
#include "core/optimiser/circuit_variables.h"

#include <cassert>
#include <cmath>

namespace zephon {

namespace {

// Value in ohms, farads or henries per unit of exp(x).
double UnitOf(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Cap:
      return 1.0E-6;
    case ComponentKind::Ind:
      return 0.001;
    case ComponentKind::Res:
      break;
  }
  return 1.0;
}

}  // namespace

float VariableBound(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Cap:
      return 20.723267f;
    case ComponentKind::Ind:
      return 27.631021f;
    case ComponentKind::Res:
      break;
  }
  return 23.02585f;
}

float VariableOfValue(ComponentKind kind, float value) {
  // UnitOf returns double, so the quotient and the logarithm are formed in double and rounded
  // once. A capacitor of 4.7E-6 F gives ln 4.7, about 1.5476.
  return static_cast<float>(std::log(value / UnitOf(kind)));
}

float ValueOfVariable(ComponentKind kind, float x) {
  return static_cast<float>(std::exp(static_cast<double>(x)) * UnitOf(kind));
}

void GetVariables(const SystemDescription& description, std::span<float> x) {
  int j = 1;
  for (const Component& c : description.components) {
    if (!c.variable) continue;
    // Indexing starts at 1, so x needs one element more than there are variables.
    assert(j < static_cast<int>(x.size()));
    x[j++] = VariableOfValue(c.kind, c.value);
  }
}

void SetVariables(SystemDescription& description, std::span<float> x) {
  int j = 1;
  for (Component& c : description.components) {
    if (!c.variable) continue;
    assert(j < static_cast<int>(x.size()));
    const float a = VariableBound(c.kind);
    // NaN is tested first because it fails both comparisons below and would otherwise reach the
    // component's value.
    if (std::isnan(x[j])) {
      x[j] = VariableOfValue(c.kind, c.value);  // a step gone wrong moves nothing
    } else if (x[j] < -a) {
      x[j] = -a;
    } else if (x[j] > a) {
      x[j] = a;
    }
    c.value = ValueOfVariable(c.kind, x[j]);
    ++j;
  }
}

ValueRange ClampValues(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Cap:
      return {1.0E-15f, 1.0E3f};
    case ComponentKind::Ind:
      return {1.0E-15f, 1.0E9f};
    case ComponentKind::Res:
      break;
  }
  return {1.0E-10f, 1.0E10f};
}

void SettleClampedValues(SystemDescription& description) {
  for (Component& c : description.components) {
    // Written as a negated comparison so that NaN is skipped along with zero and negative values,
    // before the logarithm is taken.
    if (!c.variable || !(c.value > 0.0f)) continue;
    const float a = VariableBound(c.kind);
    const float x = VariableOfValue(c.kind, c.value);
    if (x <= -a) c.value = ClampValues(c.kind).low;
    if (x >= a) c.value = ClampValues(c.kind).high;
  }
}

}  // namespace zephon
