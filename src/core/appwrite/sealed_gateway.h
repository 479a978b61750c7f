/// The key of the sealed gateway, loaded once at start.
#pragma once

#include "async/task.h"
#include "core/crypto/crypto.h"

namespace zz {

class SealedGateway {
public:
    /// Empty until `install` has succeeded; the gateway stage then has no endpoint.
    static inline std::optional<crypto::P256PublicKey> serverKey;

    /// The second of the three installs at start. Never fails.
    static Task<> install(QString keyFile = defaultKeyFile());

    static QString defaultKeyFile();
};

} // namespace zz
