/// Time and chance, as providers, so that tests replace them.
#pragma once

#include "async/clock.h"
#include "base/random.h"
#include "core/state/provider.h"

namespace zz {

extern const Provider<Clock*> clockProvider;
extern const Provider<Random*> randomProvider;
/// Where the choice must not be foreseen, as of the order in which the backend's endpoints are tried.
extern const Provider<Random*> secureRandomProvider;

} // namespace zz
