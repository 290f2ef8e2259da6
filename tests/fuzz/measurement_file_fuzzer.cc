// Feeds arbitrary bytes to the reader of measurement files (FRD, ZMA) as a
// file that a data file names, once for a sound-pressure set and once for an
// impedance set, so the two sets share the point limit, and as a driver's
// FRD and ZMA (the ZMA with MINIMUM), whose functions are then computed on a
// small grid. Besides any crash or sanitizer report, a fault is a stored
// point the reader should have refused, a message too long for its row of
// the reading screen, or a driver function that is not finite.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/description/system_description.h"
#include "core/models/driver_functions.h"
#include "fuzz_reading.h"

namespace {

// " ERROR ** ", the message, " in line " and four digits fill at most the
// 77 columns of the reading screen's row.
constexpr size_t kLongestMessage = 54;

class CheckedReport : public zephon::ReadingReport {
 public:
  void Error(int, const std::string& message, int) override {
    if (message.size() > kLongestMessage) std::abort();
  }
};

// The measurement file: one file in memory, rewritten for every input and
// named by its descriptor's path.
int MeasurementFile() {
  static const int fd = memfd_create("zephon-fuzz-measurement", 0);
  if (fd < 0) std::abort();
  return fd;
}

void CheckPoints(const zephon::SystemDescription& d, const zephon::ResponseStore& store) {
  if (d.experimentalSets.size() > 2) std::abort();
  int first = 1;
  for (const zephon::ExperimentalSet& set : d.experimentalSets) {
    if (set.count < 1) std::abort();
    for (int i = first; i < first + set.count; ++i) {
      if (!(store.experimentalFrequency[i] > 0.0f)) std::abort();
      if (i > first &&
          !(store.experimentalFrequency[i] > store.experimentalFrequency[i - 1]))
        std::abort();
    }
    first += set.count;
  }
  if (first - 1 > zephon::kMaxExperimentalPoints) std::abort();
}

// A measured curve: 2 points or more, rising above 0 Hz, finite values, an
// impedance above 0, a phase for every point or none.
void CheckCurves(const zephon::SystemDescription& d) {
  for (const zephon::MeasuredEntry& e : d.measuredEntries) {
    if (e.curve < 0 || e.curve >= static_cast<int>(d.measuredCurves.size())) std::abort();
    const zephon::MeasuredCurve& c = d.measuredCurves[e.curve];
    const size_t n = c.frequency.size();
    if (n < 2 || c.value.size() != n || (!c.phase.empty() && c.phase.size() != n))
      std::abort();
    for (size_t i = 0; i < n; ++i) {
      if (!(c.frequency[i] > 0.0f) || !std::isfinite(c.value[i])) std::abort();
      if (i > 0 && !(c.frequency[i] > c.frequency[i - 1])) std::abort();
      if (e.kind == zephon::MeasuredKind::Zma && !(c.value[i] > 0.0f)) std::abort();
    }
  }
}

void CheckDriverFunctions(const zephon::SystemDescription& d,
                          zephon::ResponseStore& store) {
  if (d.measuredEntries.empty()) return;
  zephon::FrequencyGrid grid;
  grid.count = 10;
  for (int k = 1; k <= grid.count; ++k)
    grid.frequency[k] = static_cast<float>(2.0 * std::pow(10.0, 0.5 * k));
  zephon::SilentProgress progress;
  zephon::ComputationIssues issues;
  zephon::ComputeDriverImpedances(d, grid, store, progress, issues);
  zephon::ComputeDriverSoundPressures(d, grid, store, progress, issues);
  for (int k = 1; k <= grid.count; ++k) {
    const zephon::Complex p = store.driverSpl[k][1];
    const zephon::Complex y = store.driverAdmittance[k][1];
    if (!std::isfinite(p.re) || !std::isfinite(p.im) || !std::isfinite(y.re) ||
        !std::isfinite(y.im))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zephon;
  const int fd = MeasurementFile();
  if (ftruncate(fd, 0) != 0) std::abort();
  if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const std::string text = "EXPERIMENTAL SPL " + path + "\nEXPERIMENTAL IMPEDANCE " +
                           path + "\nDRIVER 1\nD\nSOUND PRESSURE\nFRD " + path +
                           "\nIMPEDANCE\nZMA " + path + " MINIMUM\n";

  CheckedReport report;
  const FuzzReading reading = ReadFuzzData(text, report);
  CheckPoints(*reading.description, *reading.store);
  CheckCurves(*reading.description);
  CheckDriverFunctions(*reading.description, *reading.store);
  return 0;
}
