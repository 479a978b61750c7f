/// Notices that the routing options are no longer those with which the running core was started.
#pragma once

#include "core/state/provider.h"

namespace zz {

/// False unless the core runs. It is asked anew when the core comes up, so a change made while connecting counts.
extern const Provider<AsyncValue<bool>> configOptionNotifierProvider;

} // namespace zz
