// SOCKS and HTTP proxies.

#include "features/config/blocks/tls.h"
#include "features/config/protocols/schemes.h"

namespace zz::links {

namespace {

constexpr qint64 httpPort = 80;

void putLogin(Json& outbound, const Link& link, bool withPassword) {
    if (link.userInfo.isEmpty())
        return;
    const auto [user, password] = link.proxyCredentials();
    outbound["username"] = user;
    if (withPassword)
        putText(outbound, "password", password);
}

} // namespace

std::optional<Json> parseSocksUrl(const Link& link, const ParseContext& context) {
    if (!link.hasHostAndPort())
        return std::nullopt;
    const QString version = link.scheme == u"socks4" ? "4" : link.scheme == u"socks4a" ? "4a" : "5";
    Json outbound = newOutbound("socks", context.tag, link.host, link.port);
    outbound["version"] = version;
    putLogin(outbound, link, version == u"5");
    return outbound;
}

std::optional<Json> parseHttpProxyUrl(const Link& link, const ParseContext& context) {
    if (link.host.isEmpty())
        return std::nullopt;
    const bool secure = link.scheme == u"phttps";
    Json outbound = newOutbound("http", context.tag, link.host, link.portOr(secure ? httpsPort : httpPort));
    putLogin(outbound, link, true);
    if (secure) {
        Json tls = enabledBlock();
        tls["server_name"] = link.query.text("sni", link.host);
        putFlag(tls, "insecure", link.query.anyIsOne({"insecure"}));
        outbound["tls"] = std::move(tls);
    }
    putTlsFragment(outbound, link.query);
    return outbound;
}

} // namespace zz::links
