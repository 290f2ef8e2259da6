// The two heading lines (at most 11 characters each) and the underline
// that the plots' legends and the response tables show over a function:
// the driver's description or the function's name, then what the values
// are ("Filter dB  ", "Obsvn Pt #3" for an entry of a widened selection).
#ifndef ZEPHON_UI_FUNCTION_HEADINGS_H_
#define ZEPHON_UI_FUNCTION_HEADINGS_H_

#include <string>

#include "core/description/system_description.h"
#include "core/engine/design.h"

namespace zephon {

struct FunctionHeadings {
  std::string line1;
  std::string line2;
  std::string line3;  // eleven double quotes
};

// How the headings are written: cut to the screens' eleven columns, or
// whole for a picture's legend, which has room ("Experimental", "Driver
// dB"), without trailing blanks.
enum class HeadingForm { kScreen, kWhole };

// The headings of function at entry ordinal (1..count) of selection.
FunctionHeadings HeadingsOf(const SystemDescription& description,
                            const FunctionEntry& function,
                            const FunctionSelection& selection, int ordinal,
                            HeadingForm form = HeadingForm::kScreen);

}  // namespace zephon

#endif  // ZEPHON_UI_FUNCTION_HEADINGS_H_
