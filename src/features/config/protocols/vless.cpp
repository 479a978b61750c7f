#include "features/config/protocols/vless.h"

#include "features/config/blocks/tls.h"
#include "features/config/blocks/transport.h"
#include "features/config/blocks/xray.h"
#include "features/config/protocols/schemes.h"

#include <algorithm>

namespace zz::links {

namespace {

constexpr std::string_view xrayOnlyFlow = "xtls-rprx-vision-udp443";

constexpr qsizetype encryptionHeadParts = 3;
/// Shorter parts of an encryption are padding parameters.
constexpr qsizetype minKeyPartSize = 20;
constexpr qsizetype x25519KeyBytes = 32;
constexpr qsizetype mlkem768KeyBytes = 1184;

bool isEncryptionKey(QStringView part) {
    const auto key = tryDecodeBase64Bytes(part);
    return key && (key->size() == x25519KeyBytes || key->size() == mlkem768KeyBytes);
}

std::optional<Json> nativeOutbound(const Link& link, const QString& tag, const QString& flow) {
    const Query& query = link.query;
    Json outbound = newOutbound("vless", tag, link.host, link.port);
    outbound["uuid"] = link.userInfo;
    if (isOneOf(query.text("security"), {"tls", "reality"})) {
        auto tls = parseStreamTls(link);
        if (!tls)
            return std::nullopt;
        outbound["tls"] = *std::move(tls);
    }
    outbound["packet_encoding"] = "xudp";
    putTlsFragment(outbound, query);

    // A flow works on plain TCP only, and not under a multiplexer.
    auto transport = parseTransport(query, link.host);
    if (!transport && !flow.isEmpty()) {
        outbound["flow"] = flow;
        return outbound;
    }
    putOptional(outbound, "transport", std::move(transport));
    putOptional(outbound, "multiplex", parseMultiplex(query));
    return outbound;
}

std::optional<Json> xrayOutbound(const Link& link, const QString& tag, const QString& flow, const QString& encryption) {
    if (!xrayAcceptsUserId(link.userInfo))
        return std::nullopt;
    Json user = newObject();
    user["id"] = link.userInfo;
    user["encryption"] = encryption.isEmpty() ? "none" : encryption;
    putText(user, "flow", flow);
    return buildXrayOutbound(link.query.text("type"), link.query, "vless", tag,
                             xrayVnextSettings(link.host, link.port, std::move(user)));
}

} // namespace

QStringView trimGluedValue(QStringView text) {
    const auto allowed = [](QChar c) { return isAsciiAlphanumeric(c) || c == u'.' || c == u'_' || c == u'-'; };
    return text.first(std::ranges::find_if_not(text, allowed) - text.begin());
}

std::optional<QString> parseVlessEncryption(QStringView text) {
    text = trimGluedValue(text);
    if (isOneOf(text, {"", "none"}))
        return QString();

    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() <= encryptionHeadParts || parts[0] != u"mlkem768x25519plus" ||
        !isOneOf(parts[1], {"native", "xorpub", "random"}) || !isOneOf(parts[2], {"1rtt", "0rtt"}))
        return std::nullopt;

    QList<QStringView> keys = parts.sliced(encryptionHeadParts);
    keys.removeIf([](QStringView part) { return part.size() < minKeyPartSize; });
    if (keys.isEmpty() || !std::ranges::all_of(keys, isEncryptionKey))
        return std::nullopt;
    return text.toString();
}

bool isSupportedFlow(QStringView flow) {
    return isOneOf(flow, {"", "xtls-rprx-vision", xrayOnlyFlow});
}

std::optional<Json> parseVlessUrl(const Link& link, const ParseContext& context) {
    const Query& query = link.query;
    const QString type = query.text("type");
    const QString flow = query.text("flow");
    const auto encryption = parseVlessEncryption(query.text("encryption"));
    if (!isSupportedTransport(type) || !linkFieldsUsable(query, type) || !encryption || !isSupportedFlow(flow))
        return std::nullopt;

    const bool needsXray = needsXrayTransport(type) || equals(flow, xrayOnlyFlow) || !encryption->isEmpty();
    const Road road = chooseRoad(query, type, needsXray, link.scheme == u"xvless" || needsXrayForReality(query));
    if (road == Road::none)
        return std::nullopt;
    return road == Road::xray ? xrayOutbound(link, context.tag, flow, *encryption)
                              : nativeOutbound(link, context.tag, flow);
}

} // namespace zz::links
