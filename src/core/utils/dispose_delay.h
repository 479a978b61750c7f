/// Lets an auto-dispose provider survive a short absence of its listeners, such as a change of page.
#pragma once

#include "async/clock.h"
#include "core/state/scope.h"

namespace zz {

/// Call it in the provider's build: the state is kept for `duration` after the last listener has left.
void disposeDelay(const Ref& ref, Duration duration);

} // namespace zz
