/// How a connection reaches its server, and whom it trusts there.
#pragma once

#include "net/trust_roots.h"

#include <QString>

#include <optional>

namespace zz::net {

/// An HTTP proxy. TLS is tunnelled through it, and it resolves the host name.
struct Proxy {
    QString host = "127.0.0.1";
    quint16 port = 0;
    bool operator==(const Proxy&) const = default;
};

struct Route {
    TrustRoots roots = {};
    /// An IP address to dial in place of the URL's host, which is still the name that is presented (SNI, Host) and that
    /// the certificate must bear. Empty: the system resolves the host.
    QString pinnedAddress = {};
    /// None is a direct connection. The system's proxy is never used: it may be this app's own core.
    std::optional<Proxy> proxy = {};
};

} // namespace zz::net
