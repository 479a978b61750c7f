#include "features/config/blocks/transport.h"

#include "features/config/blocks/outbound.h"
#include "features/config/blocks/xray.h"

namespace zz::links {

namespace {

bool transportRequiresTls(QStringView type) {
    return type == u"quic";
}

bool hasValidPercentEscapes(QStringView text) {
    for (qsizetype at = text.indexOf(u'%'); at >= 0; at = text.indexOf(u'%', at + 1)) {
        if (text.size() - at < 3 || !isHex(text.sliced(at + 1, 2)))
            return false;
    }
    return true;
}

Json newTransport(const char* type) {
    Json transport = newObject();
    transport["type"] = type;
    return transport;
}

Json grpcTransport(const TransportFields& fields) {
    Json transport = newTransport("grpc");
    transport["service_name"] = fields.serviceName;
    transport["idle_timeout"] = "15s";
    transport["ping_timeout"] = "15s";
    return transport;
}

Json webSocketTransport(const TransportFields& fields) {
    Json transport = newTransport("ws");
    transport["path"] = fields.path;
    transport["headers"]["Host"] = fields.host;
    if (fields.earlyData) {
        transport["max_early_data"] = *fields.earlyData;
        transport["early_data_header_name"] = "Sec-WebSocket-Protocol";
    }
    return transport;
}

Json httpTransport(const TransportFields& fields) {
    QStringList hosts;
    if (fields.host.contains(u','))
        hosts = splitTrimmed(fields.host);
    else if (!fields.host.isEmpty() || !fields.omitEmptyHost)
        hosts = {fields.host};

    Json transport = newTransport("http");
    transport["host"] = textList(hosts);
    transport["path"] = fields.path;
    return transport;
}

Json httpUpgradeTransport(const TransportFields& fields) {
    Json transport = newTransport("httpupgrade");
    transport["host"] = fields.host;
    transport["path"] = fields.path;
    return transport;
}

} // namespace

bool isSupportedTransport(QStringView type) {
    return isOneOf(type, {"", "tcp", "raw", "ws", "grpc", "http", "h2", "httpupgrade", "quic"}) ||
           needsXrayTransport(type);
}

bool linkFieldsUsable(const Query& query, QStringView type) {
    return hasValidPercentEscapes(query.text("path")) && hasValidPercentEscapes(query.text("host")) &&
           (!transportRequiresTls(type) || isOneOf(query.text("security"), {"tls", "reality"}));
}

std::optional<Json> buildTransport(const TransportFields& fields) {
    const QString& type = fields.type;
    if (type == u"grpc")
        return grpcTransport(fields);
    if (type == u"ws")
        return webSocketTransport(fields);
    if (isOneOf(type, {"http", "h2"}) || (isOneOf(type, {"tcp", "raw"}) && fields.headerType == u"http"))
        return httpTransport(fields);
    if (type == u"httpupgrade")
        return httpUpgradeTransport(fields);
    if (type == u"quic")
        return newTransport("quic");
    return std::nullopt;
}

std::optional<Json> parseTransport(const Query& query, const QString& serverHost) {
    return buildTransport({.type = query.text("type"),
                           .headerType = query.text("headerType"),
                           .host = query.text("host", serverHost),
                           .path = query.text("path", "/"),
                           .serviceName = query.firstPresent({"serviceName", "path"}),
                           .earlyData = query.integer("ed", 1)});
}

std::optional<Json> parseMultiplex(const Query& query) {
    const QString protocol = query.text("muxtype");
    if (!isOneOf(protocol, {"smux", "yamux", "h2mux"}))
        return std::nullopt;

    Json multiplex = enabledBlock();
    multiplex["protocol"] = protocol;
    putOptional(multiplex, "max_connections", query.integer("muxmaxc", 1));
    putOptional(multiplex, "min_streams", query.integer("mux", 1));
    putOptional(multiplex, "max_streams", query.integer("muxsmax", 1));
    putFlag(multiplex, "padding", query.isOn("muxpad"));
    if (const auto up = query.integer("muxup", 1), down = query.integer("muxdown", 1); up && down)
        multiplex["brutal"] = {{"enabled", true}, {"up_mbps", *up}, {"down_mbps", *down}};
    return multiplex;
}

} // namespace zz::links
