// What an optimisation run fits: the total sound pressure at the active
// observation points to the target response, or the input impedance to the
// target impedance, or a curve of the CTA-2034-A set (its level referred to
// 1 m, as analyse gives it) to the target response.
#ifndef ZEPHON_ENGINE_OBJECTIVE_KIND_H_
#define ZEPHON_ENGINE_OBJECTIVE_KIND_H_

namespace zephon {

enum class ObjectiveKind { Spl, Impedance, ListeningWindow, PredictedInRoom };

}  // namespace zephon

#endif  // ZEPHON_ENGINE_OBJECTIVE_KIND_H_
