// The data-file reader: turns the lines of a source into the system
// description, module by module, reports every error through the reading
// report and ends with the error summary or the validity check.
#ifndef ZEPHON_DESCRIPTION_DATA_READER_H_
#define ZEPHON_DESCRIPTION_DATA_READER_H_

#include <string>

#include "core/description/line_source.h"
#include "core/description/measured_driver.h"
#include "core/description/reading_report.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"

namespace zephon {

struct ReadRequest {
  // The data file as the user knows it, for the reading screen.
  std::string sourceName;
  // Directory that names of measured and experimental data files are taken
  // relative to; ends in '/', or is empty for the current directory.
  std::string directory;
  // Frequency points whose weighting the validity check examines.
  int pointCount = 0;
};

struct ReadOutcome {
  int errorCount = 0;    // errors reported while reading
  int invalidCount = 0;  // findings of the validity check (0 when it did not run)
  bool checked = false;  // the validity check ran
};

// Clears the description, reads the whole source into it and, when no error
// was reported, runs the validity check. Afterwards readState tells whether
// errors were reported and whether the check passed. The experimental arrays of the store
// are filled from the experimental data sets. The notices compare measured
// files with band, the analysis grid's (none when it is empty).
ReadOutcome ReadDataFile(SystemDescription& description, ResponseStore& store,
                         LineSource& source, const ReadRequest& request,
                         ReadingReport& report, const AnalysisBand& band = {});

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_DATA_READER_H_
