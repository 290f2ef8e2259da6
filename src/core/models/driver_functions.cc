/*
 * Builds each driver's impedance and sound pressure as a running product, one frequency point at a
 * time. Every pass starts the drivers from a neutral or drive value, multiplies in the entries of
 * its own module kind by kind, and stores the result in the ResponseStore. Nearly all factors go
 * through MultiplyByFactor, which skips and counts those that fail, so one bad entry never stops a
 * pass. Measured curves are prepared before the frequency loop and only evaluated inside it.
 * ComputeDriverFunctions chains both passes with the target and geometry computations.
 */
#include "core/models/driver_functions.h"

#include <array>
#include <cmath>
#include <vector>

#include "core/base/complex_arithmetic.h"
#include "core/base/single_precision.h"
#include "core/models/driver_models.h"
#include "core/models/filters.h"
#include "core/models/geometry_corrections.h"
#include "core/models/measured_response.h"
#include "core/models/target_functions.h"

namespace zephon {
namespace {

using DriverValues = std::array<Complex, kDriverSlots>;

// Drivers count from 1. Entries are filtered with this before their driver number is used as an
// index into DriverValues.
bool ValidDriver(int driver) { return driver >= 1 && driver <= kMaxDrivers; }

// Multiplies the factor of every entry of `list` that belongs to `module`
// into its driver's value.
template <typename List, typename Evaluate>
void ApplyEntries(const List& list, ModuleKind module, DriverValues& values,
                  ComputationIssues& issues, Evaluate evaluate) {
  // The list's own order is the order of multiplication. evaluate runs only for entries that pass
  // the filter and returns the submodule's name, under which a failure is counted, together with
  // the factor.
  for (const auto& entry : list) {
    if (entry.module != module || !ValidDriver(entry.driver)) continue;
    const auto [name, factor] = evaluate(entry);
    MultiplyByFactor(values[entry.driver], factor, name, module, entry.driver, issues);
  }
}

// entry points into the description's list, so the description must stay unchanged for as long as
// the prepared measurements are in use.
struct PreparedMeasurement {
  const MeasuredEntry* entry;
  MeasuredResponse response;
};

// The measured entries of `kind` under `module`, each made ready once for
// all the points of a pass.
std::vector<PreparedMeasurement> PrepareMeasurements(const SystemDescription& d,
                                                     ModuleKind module, MeasuredKind kind,
                                                     MinimumPhaseTransforms& transforms) {
  std::vector<PreparedMeasurement> prepared;
  for (const MeasuredEntry& e : d.measuredEntries) {
    if (e.module != module || e.kind != kind || !ValidDriver(e.driver)) continue;
    // e.curve is used as an index into measuredCurves without a check here, so it must already be
    // valid.
    prepared.push_back({&e, MeasuredResponse(d.measuredCurves[e.curve], e.kind,
                                             e.derivePhase, transforms)});
  }
  return prepared;
}

void ApplyMeasurements(const std::vector<PreparedMeasurement>& prepared, float f,
                       ModuleKind module, DriverValues& values,
                       ComputationIssues& issues) {
  for (const PreparedMeasurement& m : prepared) {
    const std::string_view name = m.entry->kind == MeasuredKind::Frd ? "FRD" : "ZMA";
    MultiplyByFactor(values[m.entry->driver], m.response.At(f), name, module,
                     m.entry->driver, issues);
  }
}

}  // namespace

void MultiplyByFactor(Complex& value, const Factor& factor, std::string_view submodule,
                      ModuleKind module, int driver, ComputationIssues& issues) {
  // The product is tested before it is stored, so an overflow can't reach value. With value 1e30
  // and factor 1e20 the product 1e40 exceeds single precision: value stays 1e30 and one failure is
  // counted. An empty factor takes the same way out.
  if (factor) {
    const Complex product = ComplexOp(*factor, '*', value);
    if (std::isfinite(product.re) && std::isfinite(product.im)) {
      value = product;
      return;
    }
  }
  issues.AddFactorFailure(submodule, module, driver);
}

// The division by 20 makes this a pressure ratio, not a power ratio: 20 dB gives 10 and -6 dB
// about 0.501.
float SensitivityFactor(const SenEntry& entry) {
  return entry.unit == 'D' ? Power(10.0f, static_cast<float>(entry.value / 20.0))
                           : entry.value;
}

void ComputeDriverImpedances(const SystemDescription& d, const FrequencyGrid& grid,
                             ResponseStore& store, ComputationProgress& progress,
                             ComputationIssues& issues,
                             MinimumPhaseTransforms* transforms) {
  constexpr ModuleKind kModule = ModuleKind::Impedance;
  progress.BeginPass(ComputationPass::DriverImpedance);
  // Used only when the caller passes no transforms. It lives until the end of the pass, as do the
  // measurements prepared with it.
  MinimumPhaseTransforms own;
  const std::vector<PreparedMeasurement> measured =
      PrepareMeasurements(d, kModule, MeasuredKind::Zma, transforms ? *transforms : own);
  for (int p = 1; p <= grid.count; ++p) {
    progress.Point(p);
    const float f = grid.frequency[p];
    DriverValues z;
    // 1 is the neutral start of the product, so a driver without any impedance entry ends up with
    // an admittance of 1 siemens and no failure is counted.
    z.fill({1.0f, 0.0f});
    for (const IcrEntry& e : d.icrEntries) {
      if (e.module != kModule || !ValidDriver(e.driver)) continue;
      MultiplyByFactor(z[e.driver], Complex{e.value, 0.0f}, "ICR", kModule, e.driver,
                       issues);
    }
    ApplyEntries(d.mpeEntries, kModule, z, issues, [f](const MpeEntry& e) {
      return std::pair{std::string_view("MPE"), Peak(e, f)};
    });
    ApplyEntries(d.impEntries, kModule, z, issues, [f](const ImpEntry& e) {
      return std::pair{std::string_view("IMP"), Imp(e, f)};
    });
    ApplyEntries(d.tfnEntries, kModule, z, issues, [f](const TfnEntry& e) {
      return std::pair{std::string_view("TFN"), Tfn(e, f)};
    });
    ApplyEntries(d.boxModelEntries, kModule, z, issues, [f](const BoxModelEntry& e) {
      return std::pair{BoxKeyword(e), BoxImpedance(e, f)};
    });
    ApplyMeasurements(measured, f, kModule, z, issues);
    for (int drv = 1; drv <= kMaxDrivers; ++drv) {
      // A driver whose impedance came out 0 would have no finite admittance:
      // it is taken as 1 ohm at that point.
      const Factor y = Quotient({1.0f, 0.0f}, z[drv]);
      if (!y) issues.AddFactorFailure("impedance", kModule, drv);
      // The store holds the reciprocal of the product: 8 ohms become 0.125 siemens.
      store.driverAdmittance[p][drv] = y.value_or(Complex{1.0f, 0.0f});
    }
  }
  progress.EndPass(ComputationPass::DriverImpedance);
}

void ComputeDriverSoundPressures(const SystemDescription& d, const FrequencyGrid& grid,
                                 ResponseStore& store, ComputationProgress& progress,
                                 ComputationIssues& issues,
                                 MinimumPhaseTransforms* transforms) {
  constexpr ModuleKind kModule = ModuleKind::SoundPressure;
  progress.BeginPass(ComputationPass::DriverSpl);
  MinimumPhaseTransforms own;
  const std::vector<PreparedMeasurement> measured =
      PrepareMeasurements(d, kModule, MeasuredKind::Frd, transforms ? *transforms : own);
  // The pressure scales linearly with the input voltage, 2.83 V being the reference: 2.83 gives 1,
  // and 5.66 gives 2, about 6 dB more.
  const float drive = static_cast<float>(d.inputVoltage / 2.83);
  for (int p = 1; p <= grid.count; ++p) {
    progress.Point(p);
    const float f = grid.frequency[p];
    DriverValues pressure;
    pressure.fill({drive, 0.0f});
    // Sensitivities must come before the other factors. The pressure is still real here, so only
    // the real part is scaled and the imaginary part is set to 0, which would destroy the phase of
    // any factor already multiplied in.
    for (const SenEntry& e : d.senEntries) {
      if (e.module != kModule || !ValidDriver(e.driver)) continue;
      const float k = SensitivityFactor(e);
      // The product is formed in double and then rounded to single; if it doesn't fit, the
      // pressure goes back to the bare drive value and the failure is counted.
      pressure[e.driver].re =
          static_cast<float>(static_cast<double>(k) * pressure[e.driver].re);
      pressure[e.driver].im = 0.0f;
      if (!std::isfinite(pressure[e.driver].re)) {
        pressure[e.driver].re = drive;
        issues.AddFactorFailure("SEN", kModule, e.driver);
      }
    }
    ApplyEntries(d.hlrEntries, kModule, pressure, issues, [f](const HlrEntry& e) {
      // HLR and SOF entries share one list and one model; the response letter, in either case,
      // decides the name a failure is counted under.
      return std::pair{
          std::string_view(e.response == 'H' || e.response == 'h' ? "HLR" : "SOF"),
          Hlr(e, f)};
    });
    ApplyEntries(d.mpeEntries, kModule, pressure, issues, [f](const MpeEntry& e) {
      return std::pair{std::string_view("MPE"), Peak(e, f)};
    });
    ApplyEntries(d.filterEntries, kModule, pressure, issues, [f](const FilterEntry& e) {
      return std::pair{FilterKeyword(e.type), Filter(e, f)};
    });
    ApplyEntries(d.tfnEntries, kModule, pressure, issues, [f](const TfnEntry& e) {
      return std::pair{std::string_view("TFN"), Tfn(e, f)};
    });
    ApplyEntries(d.boxModelEntries, kModule, pressure, issues,
                 [f](const BoxModelEntry& e) {
                   return std::pair{BoxKeyword(e), BoxSpl(e, f)};
                 });
    // Measured responses multiply onto the modelled ones rather than replacing them, so a driver
    // with both gets the product.
    ApplyMeasurements(measured, f, kModule, pressure, issues);
    for (int drv = 1; drv <= kMaxDrivers; ++drv) store.driverSpl[p][drv] = pressure[drv];
  }
  progress.EndPass(ComputationPass::DriverSpl);
}

void ComputeDriverFunctions(const SystemDescription& description,
                            const FrequencyGrid& grid, ResponseStore& store,
                            ComputationProgress& progress, ComputationIssues& issues,
                            MinimumPhaseTransforms* transforms) {
  // The two passes share one set of transforms when the caller has none.
  MinimumPhaseTransforms own;
  // From here on the pointer is never null, so both passes work with the same object and leave
  // their own unused.
  if (transforms == nullptr) transforms = &own;
  ComputeDriverImpedances(description, grid, store, progress, issues, transforms);
  ComputeDriverSoundPressures(description, grid, store, progress, issues, transforms);
  ComputeTargetFunctions(description, grid, store, progress, issues);
  ComputeGeometryCorrections(description, grid, store, progress, issues);
}

}  // namespace zephon
