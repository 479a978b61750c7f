/// The backend, as the rest of the app reaches it.
#pragma once

#include "backend_sdk/realtime.h"
#include "backend_sdk/services.h"
#include "core/appwrite/connect_stage.h"

namespace zz {

/// The secure store's key for the endpoint that is tried first within its stage.
inline constexpr auto lastActiveEndpointKey = "last_active_endpoint";

/// Its first use starts the search for an endpoint. Fails with `AppwriteConnectionException`. In offline mode it gives
/// a bare client: one without an endpoint, whose calls fail at once as for a network that is down.
extern const AsyncProvider<backend::Client> appwriteClientProvider;

// Each is on the current client; during a failover on the previous one; offline, before the first client and after a
// failed search on the bare one. Read them afresh for each operation.
extern const Provider<backend::Account> appwriteAccountProvider;
extern const Provider<backend::Databases> appwriteDatabasesProvider;
extern const Provider<backend::Functions> appwriteFunctionsProvider;
extern const Provider<std::shared_ptr<backend::Realtime>> appwriteRealtimeProvider;

/// Signs out on this device, with or without a network: removes the session cookies from every live client and from
/// the stored entries of all hosts. Fails with the storage's error, but only after it has removed all it can.
Task<> removeSessionCookies(const Scope& scope);

} // namespace zz
