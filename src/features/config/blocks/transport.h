/// The stream transport of VLESS, VMess and Trojan links, and the multiplexer on top of it.
#pragma once

#include "features/config/link/query.h"

namespace zz::links {

/// Whether the core or its xray engine has this transport. The empty type is plain TCP.
bool isSupportedTransport(QStringView type);

/// Whether "path" and "host" hold no broken percent-escape, and a transport that needs TLS has it.
bool linkFieldsUsable(const Query& query, QStringView type);

/// What a transport is made from. URI links and VMess links find these in different places.
struct TransportFields {
    QString type;
    QString headerType;
    QString host;
    QString path;
    QString serviceName;
    std::optional<qint64> earlyData;
    /// Whether an empty host gives an HTTP transport no host at all, rather than one empty host.
    bool omitEmptyHost = false;
};
/// Nothing for plain TCP.
std::optional<Json> buildTransport(const TransportFields& fields);
/// The transport of a URI link to `serverHost`.
std::optional<Json> parseTransport(const Query& query, const QString& serverHost);

std::optional<Json> parseMultiplex(const Query& query);

} // namespace zz::links
