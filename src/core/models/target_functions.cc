/*
 * Builds the target pressure, the weighting and the target impedance at each grid point as
 * products of submodule factors. Each product starts at 1, and the description's entry lists are
 * filtered by module and multiplied in, with the shared issues object passed along for factors
 * that fail. ComputeTargetFunctions then turns the products into the levels, phases and magnitudes
 * kept in the store. TargetSensitivity stands apart and reads only the SEN entries.
 */
#include "core/models/target_functions.h"

#include <cmath>
#include <string_view>

#include "core/base/complex_arithmetic.h"
#include "core/models/driver_functions.h"
#include "core/models/driver_models.h"
#include "core/models/filters.h"

namespace zephon {
namespace {

// The evaluate callback returns a pair of submodule keyword and factor. It runs only after the
// module test, so entries of other modules are never evaluated here.
template <typename List, typename Evaluate>
void Apply(const List& list, ModuleKind module, Complex& value, ComputationIssues& issues,
           Evaluate evaluate) {
  for (const auto& entry : list) {
    if (entry.module != module) continue;
    const auto [name, factor] = evaluate(entry);
    MultiplyByFactor(value, factor, name, module, 0, issues);
  }
}

// The MPE and TFN factors that every target function ends with.
void ApplyEqualisers(const SystemDescription& d, ModuleKind module, float f,
                     Complex& value, ComputationIssues& issues) {
  Apply(d.mpeEntries, module, value, issues, [f](const MpeEntry& e) {
    return std::pair{std::string_view("MPE"), Peak(e, f)};
  });
  Apply(d.tfnEntries, module, value, issues, [f](const TfnEntry& e) {
    return std::pair{std::string_view("TFN"), Tfn(e, f)};
  });
}

// Target sound pressure and weighting share their submodules.
Complex PressureLikeFunction(const SystemDescription& d, ModuleKind module, float f,
                             ComputationIssues& issues) {
  Complex value{1.0f, 0.0f};
  for (const SenEntry& e : d.senEntries) {
    if (e.module != module) continue;
    MultiplyByFactor(value, Complex{SensitivityFactor(e), 0.0f}, "SEN", module, 0,
                     issues);
  }
  Apply(d.filterEntries, module, value, issues, [f](const FilterEntry& e) {
    return std::pair{FilterKeyword(e.type), Filter(e, f)};
  });
  Apply(d.boxModelEntries, module, value, issues, [f](const BoxModelEntry& e) {
    return std::pair{BoxKeyword(e), BoxSpl(e, f)};
  });
  // The response letter selects only the keyword; both cases get their factor from Hlr.
  Apply(d.hlrEntries, module, value, issues, [f](const HlrEntry& e) {
    return std::pair{
        std::string_view(e.response == 'H' || e.response == 'h' ? "HLR" : "SOF"),
        Hlr(e, f)};
  });
  ApplyEqualisers(d, module, f, value, issues);
  return value;
}

Complex ImpedanceFunction(const SystemDescription& d, float f,
                          ComputationIssues& issues) {
  constexpr ModuleKind kModule = ModuleKind::TargetImpedance;
  Complex value{1.0f, 0.0f};
  for (const IcrEntry& e : d.icrEntries) {
    // This assigns instead of multiplying, so it has to come before the other factors, which it
    // would otherwise discard. Among several matches the last in the list stays.
    if (e.module == kModule) value = {e.value, 0.0f};
  }
  Apply(d.impEntries, kModule, value, issues, [f](const ImpEntry& e) {
    return std::pair{std::string_view("IMP"), Imp(e, f)};
  });
  Apply(d.boxModelEntries, kModule, value, issues, [f](const BoxModelEntry& e) {
    return std::pair{BoxKeyword(e), BoxImpedance(e, f)};
  });
  ApplyEqualisers(d, kModule, f, value, issues);
  return value;
}

}  // namespace

void ComputeTargetFunctions(const SystemDescription& d, const FrequencyGrid& grid,
                            ResponseStore& store, ComputationProgress& progress,
                            ComputationIssues& issues) {
  progress.BeginPass(ComputationPass::Target);
  // Points are numbered from 1 up to and including the count.
  for (int p = 1; p <= grid.count; ++p) {
    progress.Point(p);
    const float f = grid.frequency[p];

    const Polar target = ToPolar(PressureLikeFunction(d, ModuleKind::Target, f, issues));
    store.targetSpl[p] = ToDecibels(target.magnitude);
    store.targetSplPhase[p] = target.phase;

    const Complex w = PressureLikeFunction(d, ModuleKind::Weighting, f, issues);
    // The squares are formed in double, since a part of 1E20 would already overflow single
    // precision when squared.
    store.weighting[p] = static_cast<float>(
        std::sqrt(static_cast<double>(w.re) * w.re + static_cast<double>(w.im) * w.im));

    Polar impedance = ToPolar(ImpedanceFunction(d, f, issues));
    // The negated comparison also catches a NaN magnitude.
    if (!(impedance.magnitude > 0.0f)) {
      // A target impedance of 0 ohm has no finite admittance level; it is
      // taken as 1 ohm at that point.
      issues.AddFactorFailure("impedance", ModuleKind::TargetImpedance, 0);
      impedance = {1.0f, 0.0f};
    }
    // An impedance of 8 ohm at +30 degrees is stored as the level of 0.125 and a phase of -30.
    store.targetImpedance[p] = ToDecibels(static_cast<float>(1.0 / impedance.magnitude));
    store.targetImpedancePhase[p] = -impedance.phase;
  }
  progress.EndPass(ComputationPass::Target);
}

float TargetSensitivity(const SystemDescription& d) {
  float k = 1.0f;
  for (const SenEntry& e : d.senEntries) {
    // A later match replaces an earlier one, so the last in the list is returned.
    if (e.module == ModuleKind::Target) k = SensitivityFactor(e);
  }
  return k;
}

}  // namespace zephon
