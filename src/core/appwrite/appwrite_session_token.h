/// The session secret, which is the value of the backend's session cookie, and its copy in the secure key store.
#pragma once

#include "backend_sdk/client.h"
#include "core/storage/secure_storage.h"

namespace zz {

/// No operation fails: each logs its trouble, and never the secret.
class AppwriteSessionToken {
public:
    /// Saves the client's secret, if it has one.
    static Task<> capture(backend::Client client, std::shared_ptr<SecureStorage> store);
    static Task<std::optional<QString>> extract(backend::Client client);

    static Task<> save(std::shared_ptr<SecureStorage> store, QString secret);
    static Task<std::optional<QString>> read(std::shared_ptr<SecureStorage> store);
    static Task<> clear(std::shared_ptr<SecureStorage> store);
};

} // namespace zz
