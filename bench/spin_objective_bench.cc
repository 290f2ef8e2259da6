// The cost of the sound-pressure objective on a curve of the CTA-2034-A set
// against the objective at one observation point on the axis, on the
// three-way example (examples/three-way.dat, its 8 VARIABLE components), 20
// Hz to 20 kHz in 100 LOG steps:
//   * one evaluation with its adjoint Jacobian, the work of one iteration:
//     on-axis (one active point), listening window (7 directions),
//     predicted in-room (all 70 directions);
//   * one whole run of one iteration through the engine, the curve's forms
//     (the 70 directions' paths and patterns) computed as a run computes
//     them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/circuit/network_solver.h"
#include "core/engine/design.h"
#include "core/engine/design_internals.h"
#include "core/engine/engine.h"
#include "core/engine/spin_directions.h"
#include "core/optimiser/circuit_objectives.h"
#include "core/optimiser/run_weights.h"

namespace zephon {
namespace {

// The example with only its first (on-axis) listening position active.
struct ThreeWay {
  ThreeWay() {
    AnalysisSettings a;
    a.fMin = 20.0f;
    a.fMax = 20000.0f;
    a.scale = "LOG";
    a.subintervals = 100;
    a.pointCount = 101;
    a.maxIterations = 1;
    design = std::make_unique<Design>(a);
    usable = design->Read(std::string(ZEPHON_SOURCE_DIR) + "/examples/three-way.dat").usable;
    if (!usable) return;
    SystemDescription& d = DesignInternals::Description(*design);
    d.Point(2).active = false;
    d.activePointCount = 1;
    design->Compute();
  }
  SystemDescription& Description() { return DesignInternals::Description(*design); }
  const FrequencyGrid& Grid() { return DesignInternals::Grid(*design); }
  const ResponseStore& Store() { return DesignInternals::Store(*design); }
  std::unique_ptr<Design> design;
  bool usable = false;
};

// One evaluation: the observation point without forms, else the curve.
void Evaluate(benchmark::State& state, const SpinCurve* curve) {
  ThreeWay w;
  if (!w.usable) {
    state.SkipWithError("the three-way example did not read as valid");
    return;
  }
  const int nf = w.Grid().count;
  CircuitSolver solver;
  PrepareNetworkPattern(solver, w.Description());
  const ObjectiveContext context{w.Description(), w.Grid(), w.Store(), solver,
                                 WeightsForRun(w.Description(), w.Store().weighting, nf)};
  DirectionalForms forms;
  if (curve != nullptr) {
    forms = CurveForms(ComputeSpinForms(w.Description(), w.Grid(), w.Store()), *curve);
  }
  std::vector<float> residual(nf + 1);
  DenseMatrix jacobian(nf, w.Description().variableCount);
  for (auto _ : state) {
    const Evaluation e = curve == nullptr
                             ? EvaluateSpl(context, residual, jacobian)
                             : EvaluateDirectionalCurve(context, forms, residual, jacobian);
    benchmark::DoNotOptimize(e);
  }
  state.counters["points"] = nf;
  state.counters["variables"] = w.Description().variableCount;
  state.counters["directions"] = curve == nullptr ? 1 : forms.directions;
}

void BM_EvaluateOnAxis(benchmark::State& state) { Evaluate(state, nullptr); }
BENCHMARK(BM_EvaluateOnAxis)->Unit(benchmark::kMicrosecond);

void BM_EvaluateListeningWindow(benchmark::State& state) {
  const SpinCurve curve = SpinCurve::kListeningWindow;
  Evaluate(state, &curve);
}
BENCHMARK(BM_EvaluateListeningWindow)->Unit(benchmark::kMicrosecond);

void BM_EvaluatePredictedInRoom(benchmark::State& state) {
  const SpinCurve curve = SpinCurve::kPredictedInRoom;
  Evaluate(state, &curve);
}
BENCHMARK(BM_EvaluatePredictedInRoom)->Unit(benchmark::kMicrosecond);

// A run of one iteration from the file's values, as zephon optimise makes it.
void RunOneIteration(benchmark::State& state, ObjectiveKind kind) {
  ThreeWay w;
  if (!w.usable) {
    state.SkipWithError("the three-way example did not read as valid");
    return;
  }
  const std::vector<Component> start = w.Description().components;
  SilentOptimiserProgress progress;
  for (auto _ : state) {
    w.Description().components = start;
    const OptimiseResult r = w.design->Optimise(kind, progress);
    benchmark::DoNotOptimize(r);
  }
}

void BM_OneIterationOnAxis(benchmark::State& state) {
  RunOneIteration(state, ObjectiveKind::Spl);
}
BENCHMARK(BM_OneIterationOnAxis)->Unit(benchmark::kMicrosecond);

void BM_OneIterationListeningWindow(benchmark::State& state) {
  RunOneIteration(state, ObjectiveKind::ListeningWindow);
}
BENCHMARK(BM_OneIterationListeningWindow)->Unit(benchmark::kMicrosecond);

void BM_OneIterationPredictedInRoom(benchmark::State& state) {
  RunOneIteration(state, ObjectiveKind::PredictedInRoom);
}
BENCHMARK(BM_OneIterationPredictedInRoom)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zephon

BENCHMARK_MAIN();
