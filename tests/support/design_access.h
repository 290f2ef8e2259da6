// The description, grid and responses of an application object's design,
// open for writing, for the tests and benchmarks that build them in code
// or look inside them.
#ifndef ZEPHON_TESTS_SUPPORT_DESIGN_ACCESS_H_
#define ZEPHON_TESTS_SUPPORT_DESIGN_ACCESS_H_

#include "core/engine/design_internals.h"
#include "tui/ui/app.h"

namespace zephon {

inline SystemDescription& DescriptionOf(App& app) {
  return DesignInternals::Description(app.design);
}
inline const SystemDescription& DescriptionOf(const App& app) {
  return app.design.Description();
}
inline FrequencyGrid& GridOf(App& app) { return DesignInternals::Grid(app.design); }
inline const FrequencyGrid& GridOf(const App& app) {
  return DesignInternals::Grid(app.design);
}
inline ResponseStore& StoreOf(App& app) { return DesignInternals::Store(app.design); }
inline const ResponseStore& StoreOf(const App& app) {
  return DesignInternals::Store(app.design);
}

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_DESIGN_ACCESS_H_
