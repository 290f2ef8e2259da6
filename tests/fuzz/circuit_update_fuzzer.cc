// Feeds arbitrary bytes as a data file, changes every VARIABLE component's
// value and writes the values back into the text as optimise does. Whenever
// the update is accepted, the new text must read back with exactly the new
// values (moved inside their ranges when a CONSTRAINTS module gives them)
// and with the same components otherwise; any crash or sanitizer report is
// a fault too.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/description/system_description.h"
#include "core/engine/circuit_update.h"
#include "fuzz_reading.h"

namespace {

std::unique_ptr<zephon::SystemDescription> Read(std::string_view text) {
  zephon::ReadingReport silent;
  return zephon::ReadFuzzData(text, silent).description;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zephon;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto description = Read(text);
  for (Component& c : description->components) {
    if (c.variable) c.value = c.value * 1.37f + 1.0e-7f;
  }
  std::string updated, error;
  if (!UpdateCircuitValues(text, *description, updated, error)) return 0;
  const auto back = Read(updated);
  if (back->components.size() != description->components.size()) std::abort();
  for (size_t i = 0; i < back->components.size(); ++i) {
    const Component& a = description->components[i];
    const Component& b = back->components[i];
    float expected = a.value;
    if (description->constraints.present && a.variable) {
      const ValueRange range = RangeOf(*description, static_cast<int>(i) + 1);
      expected = std::clamp(expected, range.low, range.high);
    }
    if (expected != b.value || a.node1 != b.node1 || a.node2 != b.node2 ||
        a.variable != b.variable || a.kind != b.kind || a.lineNumber != b.lineNumber) {
      std::abort();
    }
  }
  return 0;
}
