/// What this device keeps so that the next start finds the session again.
#pragma once

#include "core/state/scope.h"

namespace zz {

/// Stores the endpoint in use and the session's secret, and copies the session to the backend's other hosts. Fails
/// only when the endpoint cannot be stored.
Task<> saveActiveEndpoint(Scope scope);

/// Removes all of that; it needs no network. Fails when the endpoint cannot be deleted, but only after the session is
/// gone.
Task<> clearActiveEndpoint(Scope scope);

/// Removes the session cookies of every host and the session's secret, for a session that has ended; needs no network.
/// Never fails.
Task<> clearSessionSecret(Scope scope);

} // namespace zz
