// What a design holds, open for writing: for the tests and benchmarks that
// build a description, a grid or stored responses in code around a
// design, never for a front end, which goes through Design alone.
#ifndef ZEPHON_ENGINE_DESIGN_INTERNALS_H_
#define ZEPHON_ENGINE_DESIGN_INTERNALS_H_

#include "core/base/frequency_grid.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"
#include "core/engine/design.h"

namespace zephon {

struct DesignInternals {
  static SystemDescription& Description(Design& design);
  static FrequencyGrid& Grid(Design& design);
  static ResponseStore& Store(Design& design);
  static const FrequencyGrid& Grid(const Design& design);
  static const ResponseStore& Store(const Design& design);
};

}  // namespace zephon

#endif  // ZEPHON_ENGINE_DESIGN_INTERNALS_H_
