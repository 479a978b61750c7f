/// Keeps one session per device. The account's preference "device_sessions" says which session each device uses, so a
/// device that lost its local data can close the session that it left behind.
#pragma once

#include "core/state/provider.h"

namespace zz {

/// None when no id can be formed.
extern const Provider<LazyTask<std::optional<QString>>> deviceIdProvider;

/// Binds this device to the session in use, and drops the bindings of ended sessions. True when it closed this device's
/// previous session. It changes nothing once `isSameSession` says no, and never fails.
Task<bool> bindDeviceAndPruneSessions(Scope scope, std::function<bool()> isSameSession);

} // namespace zz
