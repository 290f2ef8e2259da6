// The validity check of a description just read without errors: the target,
// the observation points, the circuit topology, the counts and the component
// values. It derives variableCount, maxNode, activePointCount and
// firstActivePoint, replaces each active point's weight by its square root,
// clears circuitPresent when no circuit was defined and sets readState to
// Valid or Invalid.
#ifndef ZEPHON_DESCRIPTION_VALIDITY_CHECK_H_
#define ZEPHON_DESCRIPTION_VALIDITY_CHECK_H_

#include "core/description/reading_report.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"

namespace zephon {

// Runs every rule (it never stops early) and reports each finding; returns
// their number. The weighting of frequency points 1..pointCount is examined.
// Run it once per reading: a second run would take the square root of the
// weights again.
int CheckData(SystemDescription& description, const ResponseStore& store, int pointCount,
              ReadingReport& report);

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_VALIDITY_CHECK_H_
