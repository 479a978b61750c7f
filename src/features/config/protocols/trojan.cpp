// Trojan links, and Trojan-Go links as far as plain Trojan can stand in for them.

#include "features/config/blocks/tls.h"
#include "features/config/blocks/transport.h"
#include "features/config/blocks/xray.h"
#include "features/config/protocols/schemes.h"

namespace zz::links {

namespace {

std::optional<Json> nativeOutbound(const Link& link, const QString& tag) {
    auto tls = parseStreamTls(link);
    if (!tls)
        return std::nullopt;
    Json outbound = newOutbound("trojan", tag, link.host, link.port);
    outbound["password"] = link.userInfo;
    outbound["tls"] = *std::move(tls);
    putTlsFragment(outbound, link.query);
    putOptional(outbound, "transport", parseTransport(link.query, link.host));
    putOptional(outbound, "multiplex", parseMultiplex(link.query));
    return outbound;
}

std::optional<Json> xrayOutbound(const Link& link, const QString& tag) {
    // Trojan links leave TLS unsaid, but the engine must be told, or the password would travel in the clear.
    Query query = link.query;
    if (!isOneOf(query.text("security"), {"reality", "none"}))
        query.set("security", "tls");
    Json settings;
    settings["servers"].push_back(Json{{"address", link.host}, {"port", link.port}, {"password", link.userInfo}});
    return buildXrayOutbound(query.text("type"), query, "trojan", tag, std::move(settings));
}

} // namespace

std::optional<Json> parseTrojanUrl(const Link& link, const ParseContext& context) {
    const Query& query = link.query;
    const QString type = query.text("type");
    if (link.userInfo.isEmpty() || !isSupportedTransport(type) || !linkFieldsUsable(query, type))
        return std::nullopt;
    const Road road =
        chooseRoad(query, type, needsXrayTransport(type), link.scheme == u"xtrojan" || needsXrayForReality(query));
    if (road == Road::none)
        return std::nullopt;
    return road == Road::xray ? xrayOutbound(link, context.tag) : nativeOutbound(link, context.tag);
}

std::optional<Json> parseTrojanGoUrl(const Link& link, const ParseContext& context) {
    const Query& query = link.query;
    if (link.host.isEmpty() || !isOneOf(query.text("encryption"), {"", "none"}) || !query.text("plugin").isEmpty())
        return std::nullopt;

    Link trojan = link;
    trojan.scheme = "trojan";
    trojan.port = link.portOr(httpsPort);
    trojan.query.set("security", "tls");
    if (!query.has("sni"))
        trojan.query.set("sni", link.host);
    if (const QString type = query.text("type").toLower(); isOneOf(type, {"ws", "h2"}))
        trojan.query.set("type", type);
    else if (isOneOf(type, {"", "original", "tcp"}))
        trojan.query.remove("type");
    else
        return std::nullopt;
    return parseTrojanUrl(trojan, context);
}

} // namespace zz::links
