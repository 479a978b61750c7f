/// The system's roots plus the service's own certificate authority, which signs the endpoints reached by address.
#pragma once

#include "net/trust_roots.h"

#include <QString>

#include <optional>

namespace zz {

class AppTrustStore {
public:
    /// Empty until `install` has succeeded.
    static inline std::optional<net::TrustRoots> context;

    /// The first of the three installs at start, before any backend client exists. Never fails.
    static Task<> install(QString bundleFile = defaultBundleFile());

    /// `context`, or the system's roots while that is empty.
    static net::TrustRoots roots() { return context.value_or(net::TrustRoots()); }

    static QString defaultBundleFile();
};

} // namespace zz
