#include "core/state/ambient.h"

namespace zz {

const Provider<Clock*> clockProvider("clock", [](Ref) { return &systemClock(); });
const Provider<Random*> randomProvider("random", [](Ref) { return &systemRandom(); });
const Provider<Random*> secureRandomProvider("secureRandom", [](Ref) { return &secureRandom(); });

} // namespace zz
