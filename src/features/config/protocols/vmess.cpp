// VMess links: base64 of a JSON object, whose members stand in for the query of the other protocols.

#include "features/config/blocks/tls.h"
#include "features/config/blocks/transport.h"
#include "features/config/blocks/xray.h"
#include "features/config/protocols/schemes.h"

namespace zz::links {

namespace {

struct VmessLink {
    QString address;
    qint64 port = 0;
    QString id;
    QString network;
    QString headerType;
    /// The "tls" member; empty when TLS is off.
    QString tls;
    /// All members, under the names that the shared blocks know.
    Query query;
};

std::optional<VmessLink> readVmessLink(QStringView text) {
    const auto raw = splitRawLink(text);
    const auto json = raw ? readBase64JsonObject(raw->body.trimmed()) : std::nullopt;
    if (!json || !member(*json, "add").is_string() || !member(*json, "id").is_string())
        return std::nullopt;

    Query query = Query::fromJson(*json);
    const auto port = query.integer("port");
    if (!port)
        return std::nullopt;

    const QString headerType = query.text("type");
    const QString tls = query.text("tls") == u"none" ? QString() : query.text("tls");
    query.remove("type");
    if (!headerType.isEmpty())
        query.set("headerType", headerType);
    if (!tls.isEmpty())
        query.set("security", tls);
    return VmessLink{query.text("add"), *port, query.text("id"), query.text("net"), headerType, tls, std::move(query)};
}

QString vmessSecurity(const Query& query) {
    const QString cipher = query.text("scy").trimmed().toLower();
    return isOneOf(cipher, {"none", "zero", "aes-128-cfb", "aes-128-gcm", "chacha20-poly1305"}) ? cipher : "auto";
}

qint64 alterId(const Query& query) {
    return query.integer("aid").value_or(0);
}

std::optional<Json> parseVmessTls(const VmessLink& link) {
    const Query& query = link.query;
    Json tls = enabledBlock();
    putText(tls, "server_name", query.firstNonEmpty({"sni", "host"}));
    if (const QString fingerprint = query.text("fp"); !fingerprint.isEmpty())
        putUtls(tls, fingerprint);
    const QString alpn = query.text("alpn");
    putCommaList(tls, "alpn", alpn.isEmpty() && link.network == u"grpc" ? "h2" : alpn);
    if (!applyEch(query, tls) || !applyTlsTricks(query, tls, link.tls == u"reality"))
        return std::nullopt;
    return tls;
}

std::optional<Json> parseVmessTransport(const VmessLink& link) {
    return buildTransport({.type = link.network,
                           .headerType = link.headerType,
                           .host = link.query.text("host"),
                           .path = link.query.text("path", "/"),
                           .serviceName = link.query.text("path"),
                           .earlyData = link.query.integer("ed", 1),
                           .omitEmptyHost = true});
}

std::optional<Json> nativeOutbound(const VmessLink& link, const QString& tag) {
    Json outbound = newOutbound("vmess", tag, link.address, link.port);
    outbound["uuid"] = link.id;
    outbound["alter_id"] = alterId(link.query);
    outbound["security"] = vmessSecurity(link.query);
    if (!link.tls.isEmpty()) {
        auto tls = parseVmessTls(link);
        if (!tls)
            return std::nullopt;
        outbound["tls"] = *std::move(tls);
    }
    putTlsFragment(outbound, link.query);
    putOptional(outbound, "transport", parseVmessTransport(link));
    putOptional(outbound, "multiplex", parseMultiplex(link.query));
    return outbound;
}

std::optional<Json> xrayOutbound(const VmessLink& link, const QString& tag) {
    if (!xrayAcceptsUserId(link.id))
        return std::nullopt;
    // Whatever turns TLS on for the native outbound must do so here too, where only the word "tls" counts.
    Query query = link.query;
    if (!link.tls.isEmpty() && link.tls != u"reality")
        query.set("security", "tls");
    Json user = {{"id", link.id}, {"alterId", alterId(query)}, {"security", vmessSecurity(query)}};
    return buildXrayOutbound(link.network, query, "vmess", tag,
                             xrayVnextSettings(link.address, link.port, std::move(user)));
}

} // namespace

Outbounds parseVmessUrl(QStringView text, const ParseContext& context) {
    const auto link = readVmessLink(text);
    if (!link || !isSupportedTransport(link->network) || !linkFieldsUsable(link->query, link->network))
        return {};
    const Road road =
        chooseRoad(link->query, link->network, needsXrayTransport(link->network), schemeTextOf(text) == u"xvmess");
    if (road == Road::none)
        return {};
    return one(road == Road::xray ? xrayOutbound(*link, context.tag) : nativeOutbound(*link, context.tag));
}

} // namespace zz::links
