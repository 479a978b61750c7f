/// The search for a backend endpoint: fixed addresses, CDN hosts, API hosts, the sealed gateway, each within a budget.
#pragma once

#include "core/appwrite/endpoint_trial.h"

namespace zz {

/// Publishes its progress in `appwriteConnectStagesProvider`. Fails with `AppwriteConnectionException`, or with
/// `Cancelled` once the build that `ref` belongs to has been overtaken; it then publishes nothing more.
Task<StagedConnection> connectStaged(Ref ref, EndpointHints hints);

} // namespace zz
