#pragma once

#include "features/config/link/query.h"

namespace zz::links {

constexpr qint64 httpsPort = 443;

struct Credentials {
    QString user;
    QString password;
};

/// A share link split into its parts. QUrl is no use here: it refuses large ports, rewrites hosts and re-escapes a
/// whole query at one stray "%", whereas the core must get what the link says.
struct Link {
    /// Lower-cased.
    QString scheme;
    /// Percent-decoded.
    QString userInfo;
    /// ASCII letters lower-cased; an IPv6 address without its brackets.
    QString host;
    /// 0 when the link gives none.
    qint64 port = 0;
    /// Empty when it is not readable.
    Query query;
    /// False when the query's escapes are not UTF-8.
    bool queryReadable = true;

    qint64 portOr(qint64 fallback) const { return port != 0 ? port : fallback; }
    bool hasHostAndPort() const { return !host.isEmpty() && port != 0; }
    /// The user-info split at its first ":".
    Credentials proxyCredentials() const;
};

/// Nothing for a text that is no URI: no scheme, two raw "@", a broken address, a port that is not a number.
std::optional<Link> readLink(QStringView text);

/// A letter, then letters, digits, "+", "-" and ".".
bool isSchemeName(QStringView text);
/// The text before the first "://" (all of it when there is none), lower-cased.
QString schemeTextOf(QStringView link);

/// For the links that are no URIs: what lies between "://" and "#", cut at the first "?".
struct RawLink {
    QStringView body;
    std::optional<QStringView> queryText;

    /// Empty when there is no query or it cannot be decoded.
    Query trySplitQuery() const;
};
std::optional<RawLink> splitRawLink(QStringView text);

} // namespace zz::links
