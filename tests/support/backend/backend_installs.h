/// What the app installs once for its whole run must not outlive a test.
#pragma once

#include "core/appwrite/app_trust_store.h"
#include "core/appwrite/sealed_gateway.h"
#include "core/appwrite/secure_auth_storage.h"
#include "core/device/device_identity.h"

namespace zz::test {

/// Hold one in every test that runs one of the three installs.
struct BackendInstalls {
    BackendInstalls() { forget(); }
    ~BackendInstalls() { forget(); }
    Q_DISABLE_COPY_MOVE(BackendInstalls)

    /// As if the process had ended.
    static void forget() {
        AppTrustStore::context.reset();
        SealedGateway::serverKey.reset();
        SecureAuthStorage::installedStorage.reset();
        DeviceIdentity::installedWriter = nullptr;
    }
};

} // namespace zz::test
