// Hysteria and Hysteria 2 links. One that lists ports to hop between ("host:443,20000-30000") is no URI, and is
// split by hand.

#include "base/encoding.h"
#include "features/config/blocks/tls.h"
#include "features/config/protocols/schemes.h"

#include <QRegularExpression>

#include <algorithm>

namespace zz::links {

namespace {

constexpr qint64 defaultUpMbps = 10;
constexpr qint64 defaultDownMbps = 50;
constexpr qint64 maxPort = 65535;
constexpr qint64 maxHopSeconds = 86400;
constexpr qint64 maxGeckoPacketBytes = 2048;

struct HandSplit {
    std::optional<QStringView> password;
    QStringView host;
    /// Unchecked; a path may follow.
    QStringView ports;
    RawLink raw;
};

std::optional<HandSplit> manualParseHy2(QStringView text) {
    const auto raw = splitRawLink(text);
    if (!raw)
        return std::nullopt;
    const auto [first, second] = splitAtLast(raw->body, u"@");
    const auto address = splitHostPort(second.value_or(first));
    if (!address)
        return std::nullopt;
    return HandSplit{second ? std::optional(first) : std::nullopt, address->host, address->port, *raw};
}

qint64 firstPort(QStringView text) {
    const auto begin = std::ranges::find_if(text, isAsciiDigit);
    return parseInteger(QStringView(begin, std::find_if_not(begin, text.end(), isAsciiDigit))).value_or(0);
}

struct HysteriaLink : Link {
    /// Whether the link, read as a URI, names a port.
    bool explicitPort = false;
};

/// The link as a URI or, failing that, split by hand. It has a host.
std::optional<HysteriaLink> readHysteriaLink(QStringView text) {
    HysteriaLink link{readLink(text).value_or(Link{})};
    link.explicitPort = link.port != 0;
    if (!link.queryReadable)
        return std::nullopt;
    if (!link.host.isEmpty())
        return link;

    const auto split = manualParseHy2(text);
    if (!split || split->host.isEmpty())
        return std::nullopt;
    link.host = split->host.toString();
    link.port = firstPort(split->ports);
    link.query = split->raw.trySplitQuery();
    if (split->password)
        link.userInfo = decodeComponentSafe(*split->password);
    return link;
}

qint64 bandwidthOr(const QString& text, qint64 fallback) {
    const auto mbps = parseInteger(text);
    return mbps >= 1 ? *mbps : fallback;
}

/// The ports to hop between, each as "low:high". Empty for no hopping, nothing for a broken list.
std::optional<QStringList> hysteriaServerPorts(const QString& text) {
    if (text.trimmed().isEmpty())
        return QStringList();
    QStringList ranges;
    bool hasRange = false;
    for (const QString& item : splitTrimmed(text)) {
        const auto [first, second] = splitAtFirst(item, item.contains(u':') ? u":" : u"-");
        const auto low = parseInteger(first);
        const auto high = second ? parseInteger(*second) : low;
        if (!low || !high || *low < 1 || *high < *low || *high > maxPort)
            return std::nullopt;
        hasRange |= second.has_value();
        ranges.append(QString::number(*low) + ":" + QString::number(*high));
    }
    return ranges.size() > 1 || hasRange ? ranges : QStringList();
}

QString portListText(QStringView text, const Query& query) {
    if (query.has("mport") || query.has("ports"))
        return query.firstPresent({"mport", "ports"});
    const auto split = manualParseHy2(text);
    return split ? splitAtFirst(split->ports, u"/").before.toString() : QString();
}

/// Empty when the link gives no usable interval.
QString hopInterval(const Query& query) {
    static const QRegularExpression duration(R"(\A[0-9]+(ms|s|m|h)\z)");
    const QString text = query.firstPresent({"hop_interval", "hopInterval"}).trimmed();
    if (const auto seconds = parseInteger(text))
        return *seconds >= 1 && *seconds <= maxHopSeconds ? QString::number(*seconds) + "s" : QString();
    return duration.match(text).hasMatch() ? text : QString();
}

std::optional<Json> obfuscation(const Query& query) {
    const QString type = query.text("obfs").toLower();
    const QString password = query.text("obfs-password");
    if (!isOneOf(type, {"salamander", "gecko"}) || password.isEmpty())
        return std::nullopt;

    Json obfs = {{"type", type}, {"password", password}};
    const auto min = query.integer("obfs-min", 1);
    const auto max = query.integer("obfs-max", 1, maxGeckoPacketBytes);
    if (type == u"gecko" && min && max && *min <= *max) {
        obfs["min_packet_size"] = *min;
        obfs["max_packet_size"] = *max;
    }
    return obfs;
}

QString realmUrl(const HysteriaLink& link) {
    if (const QString given = link.query.text("realm_url"); !given.isEmpty())
        return given;
    QString url = "https://" + (link.host.contains(u':') ? "[" + link.host + "]" : link.host);
    if (link.explicitPort)
        url += ":" + QString::number(link.portOr(httpsPort));
    return url;
}

/// A rendezvous service that stands in for a fixed server address.
std::optional<Json> hysteria2Realm(const HysteriaLink& link) {
    const Query& query = link.query;
    const QString id = query.text("realm_id");
    QStringList stunServers = splitTrimmed(query.text("realm_stun"));
    stunServers.removeAll(QString());
    const QString url = realmUrl(link);
    const auto service = readLink(url);
    if (id.isEmpty() || stunServers.isEmpty() || !service || service->host.isEmpty() ||
        !isOneOf(service->scheme, {"http", "https"}))
        return std::nullopt;

    Json realm = {{"server_url", url}, {"realm_id", id}, {"stun_servers", textList(stunServers)}};
    putText(realm, "token", query.text("realm_token"));
    const auto ipVersion = query.integer("realm_ip");
    if (ipVersion == 4 || ipVersion == 6)
        realm["ip_version"] = *ipVersion;
    if (query.anyIsOne({"realm_portmap"}) && ipVersion != 6)
        realm["port_mapping"] = enabledBlock();
    return realm;
}

} // namespace

Outbounds parseHysteriaUrl(QStringView text, const ParseContext& context) {
    const auto link = readHysteriaLink(text);
    if (!link)
        return {};
    const Query& query = link->query;
    auto tls = parseQuicTls(query, query.firstPresent({"peer", "sni"}), query.anyIsOne({"insecure"}));
    if (!tls)
        return {};

    Json outbound = newOutbound("hysteria", context.tag, link->host, link->portOr(httpsPort));
    outbound["tls"] = *std::move(tls);
    putText(outbound, "auth_str", query.text("auth"));
    if (!isOneOf(query.text("obfs"), {"", "none"}))
        outbound["obfs"] = query.text("obfsParam");
    outbound["up_mbps"] = bandwidthOr(query.firstPresent({"upmbps", "up_mbps"}), defaultUpMbps);
    outbound["down_mbps"] = bandwidthOr(query.firstPresent({"downmbps", "down_mbps"}), defaultDownMbps);
    return one(std::move(outbound));
}

Outbounds parseHysteria2Url(QStringView text, const ParseContext& context) {
    const auto link = readHysteriaLink(text);
    if (!link || link->userInfo.isEmpty())
        return {};
    const Query& query = link->query;
    auto tls = parseQuicTls(query, query.text("sni"), query.anyIsOne({"insecure"}));
    const auto hopPorts = hysteriaServerPorts(portListText(text, query));
    if (!tls || !hopPorts)
        return {};

    Json outbound = newOutbound("hysteria2", context.tag, link->host, link->portOr(httpsPort));
    putList(outbound, "server_ports", *hopPorts);
    outbound["password"] = link->userInfo;
    outbound["tls"] = *std::move(tls);
    if (!hopPorts->isEmpty())
        putText(outbound, "hop_interval", hopInterval(query));
    putOptional(outbound, "obfs", obfuscation(query));
    putOptional(outbound, "up_mbps", parseInteger(query.firstPresent({"up_mbps", "up"})));
    putOptional(outbound, "down_mbps", parseInteger(query.firstPresent({"down_mbps", "down"})));

    if (query.has("realm_id") || query.has("realm_stun")) {
        auto realm = hysteria2Realm(*link);
        if (!realm || !hopPorts->isEmpty())
            return {};
        outbound.erase("server");
        outbound.erase("server_port");
        outbound["realm"] = *std::move(realm);
    }
    return one(std::move(outbound));
}

} // namespace zz::links
