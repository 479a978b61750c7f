#include "features/config/blocks/xray.h"

#include "features/config/blocks/outbound.h"
#include "features/config/blocks/tls.h"
#include "features/config/blocks/xhttp.h"

namespace zz::links {

namespace {

constexpr qsizetype mldsa65KeyBytes = 1952;

struct KcpLimit {
    const char* key;
    qint64 min;
    qint64 max;
};
constexpr KcpLimit kcpLimits[] = {
    {"mtu", 576, 1460},          {"tti", 10, 100},
    {"uplinkCapacity", 0, 1000}, {"downlinkCapacity", 0, 1000},
    {"readBufferSize", 0, 1000}, {"writeBufferSize", 0, 1000},
};

/// Empty for a transport that the engine cannot carry.
QStringView xrayNetworkName(QStringView type) {
    if (isOneOf(type, {"", "tcp", "raw"}))
        return u"tcp";
    if (isOneOf(type, {"kcp", "mkcp"}))
        return u"kcp";
    if (isOneOf(type, {"xhttp", "splithttp"}))
        return u"splithttp";
    return isOneOf(type, {"ws", "grpc", "httpupgrade"}) ? type : QStringView();
}

bool xrayCanCarry(const Query& query, QStringView type) {
    return !xrayNetworkName(type).isEmpty() && xrayHoldsReality(query, type);
}

QString unpaddedBase64Url(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

/// Empty when the link has no usable key.
QString mldsa65Verify(const Query& query) {
    const auto key = tryDecodeKey(decodeComponentSafe(query.text("pqv")), mldsa65KeyBytes);
    return key ? unpaddedBase64Url(*key) : QString();
}

QString xrayFingerprint(const QString& name) {
    const bool known =
        isOneOf(name, {"chrome", "firefox", "safari", "ios", "android", "edge", "360", "qq", "random", "randomized"});
    return known ? name : "chrome";
}

QString streamPath(const Query& query) {
    const QString path = query.firstPresent({"path", "serviceName"});
    return path.isEmpty() ? "/" : path;
}

Json pathAndHost(const Query& query) {
    Json settings = newObject();
    settings["path"] = streamPath(query);
    putText(settings, "host", query.text("host"));
    return settings;
}

Json tcpSettings(const Query& query) {
    Json settings = Json::object();
    if (query.text("headerType") != u"http")
        return settings;

    Json headers = Json::object();
    if (const QString host = query.text("host"); !host.isEmpty())
        headers["Host"] = textList(splitTrimmed(host));
    Json& header = settings["header"];
    header["type"] = "http";
    header["request"]["path"] = textList({streamPath(query)});
    header["request"]["headers"] = std::move(headers);
    return settings;
}

Json grpcSettings(const Query& query) {
    Json settings = newObject();
    settings["serviceName"] = query.firstPresent({"serviceName", "path"});
    settings["multiMode"] = query.text("mode") == u"multi";
    putText(settings, "authority", query.text("authority"));
    return settings;
}

Json xrayKcpTuning(const Query& query) {
    Json tuning = newObject();
    for (const auto& [key, min, max] : kcpLimits)
        putOptional(tuning, key, query.integer(key, min, max));
    if (query.has("congestion"))
        tuning["congestion"] = query.isOn("congestion");
    return tuning;
}

Json kcpMasks(const Query& query) {
    Json masks = Json::array();
    const QString header = query.text("headerType");
    if (header == u"wechat-video")
        masks.emplace_back()["type"] = "header-wechat";
    else if (isOneOf(header, {"srtp", "utp", "dtls", "wireguard"}))
        masks.emplace_back()["type"] = QString("header-" + header);

    const QString seed = query.text("seed");
    Json& cipher = masks.emplace_back();
    cipher["type"] = seed.isEmpty() ? "mkcp-original" : "mkcp-aes128gcm";
    if (!seed.isEmpty())
        cipher["settings"]["password"] = seed;
    return masks;
}

Json splitHttpSettings(const Query& query) {
    const QString mode = query.text("mode");
    Json settings = pathAndHost(query);
    putChoice(settings, "mode", mode, {"auto", "packet-up", "stream-up", "stream-one"});
    putXhttpExtra(settings, query.text("extra"), mode);
    return settings;
}

void putNetworkSettings(Json& stream, QStringView network, const Query& query) {
    if (network == u"tcp") {
        stream["tcpSettings"] = tcpSettings(query);
    } else if (network == u"ws") {
        stream["wsSettings"] = pathAndHost(query);
    } else if (network == u"httpupgrade") {
        stream["httpupgradeSettings"] = pathAndHost(query);
    } else if (network == u"grpc") {
        stream["grpcSettings"] = grpcSettings(query);
    } else if (network == u"kcp") {
        stream["kcpSettings"] = xrayKcpTuning(query);
        stream["finalmask"]["udp"] = kcpMasks(query);
    } else {
        stream["splithttpSettings"] = splitHttpSettings(query);
    }
}

Json xrayTlsSettings(const Query& query) {
    Json settings = newObject();
    putText(settings, "serverName", query.text("sni"));
    if (const QString alpn = query.text("alpn"); !alpn.isEmpty())
        settings["alpn"] = textList(splitTrimmed(alpn));
    if (const QString fingerprint = query.text("fp"); !fingerprint.isEmpty())
        settings["fingerprint"] = xrayFingerprint(fingerprint);
    return settings;
}

std::optional<Json> xrayRealitySettings(const Query& query) {
    const auto publicKey = readRealityPublicKey(query.text("pbk"));
    const QString shortId = query.text("sid");
    const QString spiderPath = decodeComponentSafe(query.text("spx"));
    if (!publicKey || !isRealityShortId(shortId) || !(spiderPath.isEmpty() || spiderPath.startsWith(u'/')))
        return std::nullopt;

    Json settings = newObject();
    putText(settings, "serverName", query.text("sni"));
    settings["fingerprint"] = xrayFingerprint(query.text("fp"));
    settings["publicKey"] = unpaddedBase64Url(*publicKey);
    settings["shortId"] = shortId;
    putText(settings, "spiderX", spiderPath);
    putText(settings, "mldsa65Verify", mldsa65Verify(query));
    return settings;
}

std::optional<Json> xrayStreamSettings(QStringView type, const Query& query) {
    if (!xrayCanCarry(query, type))
        return std::nullopt;
    const QStringView network = xrayNetworkName(type);
    Json stream = newObject();
    stream["network"] = network.toString();
    putNetworkSettings(stream, network, query);

    const QString security = query.text("security");
    if (security == u"reality") {
        auto reality = xrayRealitySettings(query);
        if (!reality)
            return std::nullopt;
        stream["security"] = "reality";
        stream["realitySettings"] = *std::move(reality);
    } else if (security == u"tls" || query.text("tls") == u"tls") {
        stream["security"] = "tls";
        stream["tlsSettings"] = xrayTlsSettings(query);
    }
    return stream;
}

} // namespace

bool needsXrayTransport(QStringView type) {
    return isOneOf(type, {"kcp", "mkcp", "splithttp", "xhttp"});
}

bool xrayHoldsReality(const Query& query, QStringView type) {
    return query.text("security") != u"reality" || isOneOf(xrayNetworkName(type), {"tcp", "splithttp", "grpc"});
}

bool needsXrayForReality(const Query& query) {
    return query.text("security") == u"reality" && xrayHoldsReality(query, query.text("type")) &&
           !mldsa65Verify(query).isEmpty();
}

bool xrayAcceptsUserId(QStringView id) {
    // The engine derives a UUID from any short text; a longer one must begin with a UUID, dashes optional.
    constexpr qsizetype maxFreeFormSize = 30;
    constexpr qsizetype maxUuidSize = 36;
    if (id.isEmpty() || id.size() > maxUuidSize)
        return false;
    if (id.size() <= maxFreeFormSize)
        return true;
    for (const qsizetype groupSize : {8, 4, 4, 4, 12}) {
        if (id.startsWith(u'-'))
            id = id.sliced(1);
        if (id.size() < groupSize || !isHex(id.first(groupSize)))
            return false;
        id = id.sliced(groupSize);
    }
    return true;
}

Road chooseRoad(const Query& query, QStringView type, bool needsXray, bool prefersXray) {
    if ((needsXray || prefersXray) && xrayCanCarry(query, type))
        return Road::xray;
    return needsXray ? Road::none : Road::native;
}

std::optional<Json> buildXrayOutbound(QStringView type, const Query& query, const char* protocol, const QString& tag,
                                      Json settings) {
    auto stream = xrayStreamSettings(type, query);
    if (!stream)
        return std::nullopt;

    Json raw = newObject();
    raw["protocol"] = protocol;
    raw["tag"] = "proxy";
    raw["settings"] = std::move(settings);
    raw["streamSettings"] = *std::move(stream);
    if (const auto concurrency = query.integer("mux", 1))
        raw["mux"] = {{"enabled", true}, {"concurrency", *concurrency}};

    Json outbound = newObject();
    outbound["type"] = "xray";
    outbound["tag"] = tag;
    outbound["xray_outbound_raw"] = std::move(raw);
    if (const auto fragment = tlsFragment(query))
        outbound["xray_fragment"] = {
            {"packets", "tlshello"}, {"length", fragment->size}, {"interval", fragment->sleep}};
    return outbound;
}

Json xrayVnextSettings(const QString& address, qint64 port, Json user) {
    Json server = newObject();
    server["address"] = address;
    server["port"] = port;
    server["users"].push_back(std::move(user));
    Json settings;
    settings["vnext"].push_back(std::move(server));
    return settings;
}

} // namespace zz::links
