// The driver model factors: box responses for sound pressure and for
// impedance, the generic driver high-pass response (HLR) and its low-pass
// form (SOF), and the IMP impedance. Frequencies in Hz, resistances in ohms,
// inductances in henries; impedance factors are in ohms. Every factor
// multiplies the function being built. An empty factor means a parameter
// would divide by zero (Qts, fs, QL, h, ...): see model_factor.h.
#ifndef ZEPHON_MODELS_DRIVER_MODELS_H_
#define ZEPHON_MODELS_DRIVER_MODELS_H_

#include <array>
#include <string_view>

#include "core/description/system_description.h"
#include "core/models/model_factor.h"

namespace zephon {

// The sound-pressure factor of a closed ('C'), vented ('V') or passive
// radiator ('P') box, in r = f / fs.
Factor BoxSpl(const BoxModelEntry& entry, float f);

// Re + j w Le + (Re / Qes) M(s) for the box kinds, in ohms.
Factor BoxImpedance(const BoxModelEntry& entry, float f);

// The IMP impedance from resonance frequency p1, voice-coil resistance p2,
// impedance at resonance p3, voice-coil inductance p4 and total Q p5. It is
// the constant p2 when p5 = 0, p3 = 0, p3 = p2, p1 = 0 or p2 = 0 (the general
// form divides by each of them).
Factor Imp(const ImpEntry& entry, float f);

// N / D with D = a s^3 + (1 + a/Qes) s^2 + (1/Qt + a) s + 1 and N = s^2 for
// the high-pass response letter 'H', 1 otherwise.
Factor Hlr(const HlrEntry& entry, float f);

// c0..c5 of the passive-radiator denominator with Q = Qts (sound pressure)
// or Qms (impedance); false when a parameter would divide by zero.
bool PassiveRadiatorDenominator(const BoxModelEntry& entry, double q,
                                std::array<double, 6>& c);

// The data-file keyword of a box entry, for notices ("ACB/SCB", "IVB", ...).
std::string_view BoxKeyword(const BoxModelEntry& entry);

}  // namespace zephon

#endif  // ZEPHON_MODELS_DRIVER_MODELS_H_
