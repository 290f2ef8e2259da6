#include "core/models/driver_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "core/models/filters.h"

namespace zephon {
namespace {

using Cx = std::complex<double>;

BoxModelEntry Box(BoxKind kind, ModuleKind module) {
  BoxModelEntry e;
  e.kind = kind;
  e.module = module;
  e.driver = 1;
  e.fs = 50.0f;
  e.qts = 0.5f;
  e.qes = 0.6f;
  e.qms = 3.0f;
  e.alpha = 1.0f;
  e.h = 1.1f;
  e.ql = 7.0f;
  e.re = 6.2f;
  e.le = 0.4e-3f;
  e.spare1 = 0.5f;
  e.spare2 = 10000.0f;
  e.spare3 = 5.0f;
  return e;
}

Cx Value(const Factor& factor) {
  EXPECT_TRUE(factor.has_value());
  return factor ? Cx(factor->re, factor->im) : Cx(NAN, NAN);
}

struct Case {
  std::string name;
  Factor factor;
  Cx expected;
  double tolerance;  // relative to |expected|, or absolute when it is 0
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Cx v = Value(c.factor);
    const double scale = std::max(1.0, std::abs(c.expected));
    EXPECT_NEAR(v.real(), c.expected.real(), c.tolerance * scale) << c.name;
    EXPECT_NEAR(v.imag(), c.expected.imag(), c.tolerance * scale) << c.name;
  }
}

TEST(DriverModels, BoxModelsAtNamedPoints) {
  const BoxModelEntry acb = Box(BoxKind::Closed, ModuleKind::SoundPressure);
  // A vented box with QL very large and the B4 alignment (h 1, alpha
  // sqrt 2, Qts 0.3827) is the fourth-order Butterworth high-pass.
  BoxModelEntry b4 = Box(BoxKind::Vented, ModuleKind::SoundPressure);
  b4.h = 1.0f;
  b4.alpha = 1.4142136f;
  b4.qts = 0.38268343f;
  b4.ql = 1.0e9f;
  // A closed box of Qtc 0.7071 without stiffening is the second-order one.
  BoxModelEntry b2 = acb;
  b2.alpha = 0.0f;
  b2.qts = 0.70710678f;
  FilterEntry but4{50.0f, 1, 14, 'H', ModuleKind::SoundPressure};
  FilterEntry but2{50.0f, 1, 12, 'H', ModuleKind::SoundPressure};
  const BoxModelEntry spr = Box(BoxKind::PassiveRadiator, ModuleKind::SoundPressure);
  // A passive radiator without mass, losses or leak (h/p6, 1/QL and the
  // fixed 1/spare2 going to 0, its compliance ratio spare1 without bound)
  // leaves the closed box of the same driver: the notch of the radiator,
  // s^2 + h^2, cancels between numerator and denominator.
  auto closedLimit = [](BoxModelEntry e) {
    e.ql = e.spare2 = e.spare3 = 1.0e9f;
    e.spare1 = e.alpha * 1.0e9f;
    return e;
  };
  const BoxModelEntry sprLimit = closedLimit(spr);
  // A vented box whose port is closed (h going to 0) is the closed box.
  BoxModelEntry svbClosed = Box(BoxKind::Vented, ModuleKind::SoundPressure);
  svbClosed.h = 1.0e-7f;
  BoxModelEntry ivbClosed = Box(BoxKind::Vented, ModuleKind::Impedance);
  ivbClosed.h = 1.0e-7f;
  const BoxModelEntry iprLimit =
      closedLimit(Box(BoxKind::PassiveRadiator, ModuleKind::Impedance));

  // ICB at its closed-box resonance fs sqrt(1 + alpha): the motional part is
  // Re Qms / Qes, the rest Re + j w Le.
  const BoxModelEntry icb = Box(BoxKind::Closed, ModuleKind::Impedance);
  const double fc = 50.0 * std::sqrt(2.0);
  const Cx icbAtResonance(6.2 + 6.2 * 3.0 / 0.6, 6.2831855 * fc * 0.4e-3);
  const BoxModelEntry ivb = Box(BoxKind::Vented, ModuleKind::Impedance);
  const BoxModelEntry ipr = Box(BoxKind::PassiveRadiator, ModuleKind::Impedance);
  const double far = 200000.0;
  const Cx voiceCoilFar(6.2, 6.2831855 * far * 0.4e-3);

  Check({
      {"ACB at fs", BoxSpl(acb, 50.0f), Cx(-0.2, 0.4), 1e-6},
      {"B4 vented box at fs", BoxSpl(b4, 50.0f), Value(Filter(but4, 50.0f)), 1e-5},
      {"B4 vented box at 2 fs", BoxSpl(b4, 100.0f), Value(Filter(but4, 100.0f)), 1e-5},
      {"B2 closed box at 0.5 fs", BoxSpl(b2, 25.0f), Value(Filter(but2, 25.0f)), 1e-6},
      {"SVB port closed", BoxSpl(svbClosed, 61.0f), Value(BoxSpl(acb, 61.0f)), 1e-5},
      {"IVB port closed", BoxImpedance(ivbClosed, 61.0f), Value(BoxImpedance(icb, 61.0f)),
       1e-5},
      {"SPR limit at 0.7 fs", BoxSpl(sprLimit, 35.0f), Value(BoxSpl(acb, 35.0f)), 1e-5},
      {"SPR limit at 1.9 fs", BoxSpl(sprLimit, 95.0f), Value(BoxSpl(acb, 95.0f)), 1e-5},
      {"IPR limit at 0.7 fs", BoxImpedance(iprLimit, 35.0f),
       Value(BoxImpedance(icb, 35.0f)), 1e-5},
      {"IPR limit at 1.9 fs", BoxImpedance(iprLimit, 95.0f),
       Value(BoxImpedance(icb, 95.0f)), 1e-5},
      {"SPR far above fs", BoxSpl(spr, 1.0e6f),
       Cx(1.0 / (1.0 + 1.0 / (10000.0 * 7.0)), 0.0), 1e-3},
      {"SPR far below fs", BoxSpl(spr, 1.0e-3f), Cx(0.0, 0.0), 1e-6},
      {"ICB at resonance", BoxImpedance(icb, static_cast<float>(fc)), icbAtResonance,
       1e-5},
      {"ICB far below fs", BoxImpedance(icb, 1.0e-3f), Cx(6.2, 0.0), 1e-4},
      {"IVB far above fs", BoxImpedance(ivb, static_cast<float>(far)), voiceCoilFar,
       1e-3},
      {"IPR far above fs", BoxImpedance(ipr, static_cast<float>(far)), voiceCoilFar,
       1e-3},
  });
}

TEST(DriverModels, ImpAndHlrAtNamedPoints) {
  ImpEntry imp{{40.0f, 6.0f, 30.0f, 0.0f, 0.4f}, 1, ModuleKind::Impedance};
  ImpEntry inductive = imp;
  inductive.p[3] = 0.5e-3f;
  ImpEntry flat = imp;
  flat.p[4] = 0.0f;
  ImpEntry equal = imp;
  equal.p[2] = 6.0f;
  ImpEntry noResonance = imp;
  noResonance.p[0] = 0.0f;
  // HLR at f0: D(j) = -a/Qes + j/Qt and N = -1.
  HlrEntry hlr{60.0f, 0.3f, 4.0f, 0.5f, 1, 'H', ModuleKind::SoundPressure};
  HlrEntry sof = hlr;
  sof.response = 'L';
  const Cx dAtF0(-0.3 / 0.5, 1.0 / 0.5 + 1.0 / 4.0);
  Check({
      {"IMP at resonance", Imp(imp, 40.0f), Cx(30.0, 0.0), 1e-5},
      {"IMP far below", Imp(imp, 0.01f), Cx(6.0, 0.0), 1e-3},
      {"IMP far above", Imp(imp, 1.0e6f), Cx(6.0, 0.0), 1e-3},
      {"IMP inductance far above", Imp(inductive, 10000.0f),
       Cx(6.0, 6.283185308 * 10000.0 * 0.5e-3), 2e-2},
      {"IMP Q 0", Imp(flat, 40.0f), Cx(6.0, 0.0), 0.0},
      {"IMP p3 = p2", Imp(equal, 40.0f), Cx(6.0, 0.0), 0.0},
      {"IMP p1 0", Imp(noResonance, 40.0f), Cx(6.0, 0.0), 0.0},
      {"HLR at f0", Hlr(hlr, 60.0f), -1.0 / dAtF0, 1e-6},
      // The a s^3 term rolls the response off again as 1 / (a s).
      {"HLR far above", Hlr(hlr, 1.0e6f), 1.0 / (0.3 * Cx(0.0, 1.0e6 / 60.0)), 1e-6},
      {"SOF at f0", Hlr(sof, 60.0f), 1.0 / dAtF0, 1e-6},
      {"SOF far below", Hlr(sof, 0.01f), Cx(1.0, 0.0), 1e-3},
  });
}

TEST(DriverModels, ParametersThatDivideByZeroGiveNoFactor) {
  auto with = [](BoxKind kind, ModuleKind module, auto change) {
    BoxModelEntry e = Box(kind, module);
    change(e);
    return e;
  };
  constexpr auto kSpl = ModuleKind::SoundPressure;
  constexpr auto kImp = ModuleKind::Impedance;
  struct Zero {
    std::string name;
    Factor factor;
  };
  const std::vector<Zero> cases = {
      {"ACB Qts 0",
       BoxSpl(with(BoxKind::Closed, kSpl, [](auto& e) { e.qts = 0; }), 50.0f)},
      {"ACB fs 0", BoxSpl(with(BoxKind::Closed, kSpl, [](auto& e) { e.fs = 0; }), 50.0f)},
      {"SVB QL 0", BoxSpl(with(BoxKind::Vented, kSpl, [](auto& e) { e.ql = 0; }), 50.0f)},
      {"SPR h 0",
       BoxSpl(with(BoxKind::PassiveRadiator, kSpl, [](auto& e) { e.h = 0; }), 50.0f)},
      {"SPR p6 0",
       BoxSpl(with(BoxKind::PassiveRadiator, kSpl, [](auto& e) { e.spare3 = 0; }),
              50.0f)},
      {"ICB Qes 0",
       BoxImpedance(with(BoxKind::Closed, kImp, [](auto& e) { e.qes = 0; }), 50.0f)},
      {"IVB Qms 0",
       BoxImpedance(with(BoxKind::Vented, kImp, [](auto& e) { e.qms = 0; }), 50.0f)},
      {"IPR QL 0",
       BoxImpedance(with(BoxKind::PassiveRadiator, kImp, [](auto& e) { e.ql = 0; }),
                    50.0f)},
      {"HLR f0 0", Hlr({0.0f, 0.3f, 4.0f, 0.5f, 1, 'H', kSpl}, 50.0f)},
      {"HLR Qes 0", Hlr({60.0f, 0.3f, 4.0f, 0.0f, 1, 'H', kSpl}, 50.0f)},
  };
  for (const Zero& c : cases) EXPECT_FALSE(c.factor.has_value()) << c.name;
}

}  // namespace
}  // namespace zephon
