// What an optimisation run fits: the total sound pressure to the target
// response, or the input impedance to the target impedance.
#ifndef ZEPHON_ENGINE_OBJECTIVE_KIND_H_
#define ZEPHON_ENGINE_OBJECTIVE_KIND_H_

namespace zephon {

enum class ObjectiveKind { Spl, Impedance };

}  // namespace zephon

#endif  // ZEPHON_ENGINE_OBJECTIVE_KIND_H_
