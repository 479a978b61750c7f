#include "features/config/link/link.h"

#include "base/encoding.h"

#include <algorithm>

namespace zz::links {

namespace {

/// Only the shape: whether the address exists is for the core to judge.
bool looksLikeIpv6(QStringView text) {
    const QStringView address = splitAtFirst(text, u"%").before; // a zone may follow
    return address.contains(u':') &&
           std::ranges::all_of(address, [](QChar c) { return hexDigit(c) >= 0 || c == u':' || c == u'.'; });
}

std::optional<HostPort> readHostAndPort(QStringView text) {
    if (!text.startsWith(u'[')) {
        const auto [host, port] = splitAtFirst(text, u":");
        if (host.contains(u'[') || host.contains(u']'))
            return std::nullopt;
        return HostPort{host, port.value_or(QStringView())};
    }
    const bool portless = text.indexOf(u']') == text.size() - 1;
    const auto parts = portless ? HostPort{text.sliced(1).chopped(1), {}} : splitHostPort(text);
    return parts && looksLikeIpv6(parts->host) ? parts : std::nullopt;
}

bool readAuthority(QStringView authority, Link& link) {
    if (const auto [userInfo, rest] = splitAtFirst(authority, u"@"); rest) {
        if (rest->contains(u'@'))
            return false;
        link.userInfo = decodeComponentSafe(userInfo);
        authority = *rest;
    }
    const auto parts = readHostAndPort(authority);
    if (!parts)
        return false;
    link.host = asciiLower(parts->host);
    if (parts->port.isEmpty())
        return true;
    const auto port = isDigits(parts->port) ? parseInteger(parts->port) : std::nullopt;
    link.port = port.value_or(0);
    return port.has_value();
}

} // namespace

Credentials Link::proxyCredentials() const {
    const auto [user, password] = splitAtFirst(userInfo, u":");
    return {user.toString(), password.value_or(QStringView()).toString()};
}

std::optional<Link> readLink(QStringView text) {
    const auto [scheme, rest] = splitAtFirst(splitAtFirst(text, u"#").before, u":");
    if (!rest || !isSchemeName(scheme))
        return std::nullopt;

    Link link;
    link.scheme = asciiLower(scheme);
    const auto [location, queryText] = splitAtFirst(*rest, u"?");
    if (location.startsWith(u"//") && !readAuthority(splitAtFirst(location.sliced(2), u"/").before, link))
        return std::nullopt;
    if (queryText) {
        auto query = Query::parse(*queryText);
        link.queryReadable = query.has_value();
        link.query = std::move(query).value_or(Query());
    }
    return link;
}

bool isSchemeName(QStringView text) {
    const auto allowed = [](QChar c) { return isAsciiAlphanumeric(c) || c == u'+' || c == u'-' || c == u'.'; };
    return !text.isEmpty() && isAsciiLetter(text.front()) && std::ranges::all_of(text, allowed);
}

QString schemeTextOf(QStringView link) {
    return asciiLower(splitAtFirst(link, u"://").before);
}

Query RawLink::trySplitQuery() const {
    return Query::parse(queryText.value_or(QStringView())).value_or(Query());
}

std::optional<RawLink> splitRawLink(QStringView text) {
    const auto rest = splitAtFirst(text, u"://").after;
    if (!rest)
        return std::nullopt;
    const auto [body, queryText] = splitAtFirst(splitAtFirst(*rest, u"#").before, u"?");
    return RawLink{body, queryText};
}

} // namespace zz::links
