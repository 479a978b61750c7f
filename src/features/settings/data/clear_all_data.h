/// Wipes everything that the app keeps for the user, so that the next start is a first start.
#pragma once

#include "core/state/scope.h"

namespace zz {

enum class Tunnel {
    disconnect,
    /// For the boot gate, where the connection's providers must not be built.
    leaveAlone,
};

/// Every step runs even if an earlier one failed, and then the process ends. Needs no loaded provider.
Task<> clearAllDataAndRestart(Scope scope, Tunnel tunnel);

/// Empties the preferences but for the language, the region, the finished intro and the store-review flag, and
/// restarts. The connection is closed first. A failure of the store ends it where it is, without a restart. Needs the
/// loaded preferences.
Task<> resetAllSettingsAndRestart(Scope scope);

} // namespace zz
