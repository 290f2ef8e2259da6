// How the response computations report their progress and the conditions
// they met, without knowing the console. The shell shows each pass as a
// " Computing ... Point " line with a counter; tests and benchmarks count or
// ignore the calls.
#ifndef ZEPHON_MODELS_COMPUTATION_PROGRESS_H_
#define ZEPHON_MODELS_COMPUTATION_PROGRESS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/description/system_description.h"

namespace zephon {

// The passes of one computation of the transfer functions, in their order.
enum class ComputationPass : uint8_t {
  DriverImpedance,
  DriverSpl,
  Target,
  Geometry,
  Circuit
};

class ComputationProgress {
 public:
  virtual ~ComputationProgress() = default;
  virtual void BeginPass(ComputationPass pass) = 0;
  // Called before frequency point `point` (1..N) of the pass is computed.
  virtual void Point(int point) = 0;
  virtual void EndPass(ComputationPass pass) = 0;
};

// Progress that goes nowhere.
class SilentProgress : public ComputationProgress {
 public:
  void BeginPass(ComputationPass) override {}
  void Point(int) override {}
  void EndPass(ComputationPass) override {}
};

// A model factor that could not be evaluated (it would divide by zero or
// overflow) and was taken as 1 at some frequency points.
struct FactorFailure {
  std::string submodule;  // "ACB/SCB", "TFN", ...
  ModuleKind module = ModuleKind::NoModule;
  int driver = 0;  // 1..4 for the driver modules, 0 otherwise
  int points = 0;  // frequency points at which it failed
};

// What a computation met that the user should hear of. Nothing stops a
// computation; every affected value is replaced as documented where it is
// counted, so no NaN or infinity is ever stored.
struct ComputationIssues {
  // Points where the nodal matrix was singular: node voltages 0, levels
  // -999.0 dB, input impedance 0.
  int singularPoints = 0;
  // Points where the source delivered no current: input impedance 0.
  int zeroCurrentPoints = 0;
  std::vector<FactorFailure> factorFailures;

  // Counts one failing point of a submodule (for a driver module, of one
  // driver); the same submodule, module and driver share one record.
  void AddFactorFailure(std::string_view submodule, ModuleKind module, int driver);
  bool Any() const {
    return singularPoints > 0 || zeroCurrentPoints > 0 || !factorFailures.empty();
  }
};

}  // namespace zephon

#endif  // ZEPHON_MODELS_COMPUTATION_PROGRESS_H_
