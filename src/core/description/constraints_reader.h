// Reading the CONSTRAINTS module: its submodule lines (BAND, RANGE, ZMIN,
// STARTS) as they come, and, once the whole file is read and every
// component is known, the checks that need the circuit: a RANGE must name
// an existing component, and a VARIABLE start value outside its range is
// moved inside with a notice.
#ifndef ZEPHON_DESCRIPTION_CONSTRAINTS_READER_H_
#define ZEPHON_DESCRIPTION_CONSTRAINTS_READER_H_

#include "core/description/data_lines.h"

namespace zephon {

// The current line, read while the CONSTRAINTS module is current.
void ReadConstraintsLine(ReaderState& state);

// After the last line (also of a reading cut short): reports a RANGE of a
// component that does not exist as an error of its line, and moves every
// VARIABLE start value inside its range.
void FinishConstraints(ReaderState& state);

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_CONSTRAINTS_READER_H_
