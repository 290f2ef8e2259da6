// The values at the variables' clamps, as the optimiser leaves them for the
// write-back: each kind at either clamp takes the clamp's written value,
// which the reader accepts; other values and FIXED parts stay as they are.
#include "core/optimiser/circuit_variables.h"

#include <gtest/gtest.h>

namespace zephon {
namespace {

TEST(SettleClampedValues, ClampsBecomeTheirWrittenValues) {
  for (ComponentKind kind : {ComponentKind::Res, ComponentKind::Cap, ComponentKind::Ind}) {
    const float a = VariableBound(kind);
    SystemDescription d;
    for (float x : {-a, a, -a + 1.0f, -a}) {
      Component c;
      c.kind = kind;
      c.variable = true;
      c.value = ValueOfVariable(kind, x);
      d.components.push_back(c);
    }
    d.components[3].variable = false;
    const float inside = d.components[2].value;
    const float fixed = d.components[3].value;
    SettleClampedValues(d);
    EXPECT_EQ(d.components[0].value, ClampValues(kind).low);
    EXPECT_EQ(d.components[1].value, ClampValues(kind).high);
    EXPECT_EQ(d.components[2].value, inside);
    EXPECT_EQ(d.components[3].value, fixed);
    // What the reader refuses is below 1E-15 (validity check).
    EXPECT_GE(d.components[0].value, 1.0E-15f);
  }
  // The fault this mends: the capacitor's lower clamp falls short.
  EXPECT_LT(ValueOfVariable(ComponentKind::Cap, -VariableBound(ComponentKind::Cap)),
            1.0E-15f);
}

}  // namespace
}  // namespace zephon
