/// Points this process's app at a `LocalService`.
#pragma once

#include "net/resolver.h"
#include "net/trust_roots.h"
#include "sandbox/service/service_access.h"

namespace zz::sandbox {

/// While it lives, the service's public authority and names stand in for the system's roots and resolver, and its own
/// authority and gateway key are installed, so the app's installs of those two find nothing left to do. The caller
/// hands `access.settings` to the container and to `setProcessSettings`.
class [[nodiscard]] ServiceSeams {
public:
    explicit ServiceSeams(const ServiceAccess& access);
    ~ServiceSeams();

private:
    net::SystemRootsOverride roots_;
    net::SystemResolverOverride resolver_;
};

} // namespace zz::sandbox
