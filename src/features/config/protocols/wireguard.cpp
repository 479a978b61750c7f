#include "base/encoding.h"
#include "features/config/protocols/amnezia.h"
#include "features/config/protocols/keepalive_picker.h"
#include "features/config/protocols/schemes.h"

namespace zz::links {

namespace {

constexpr qint64 defaultPort = 51820;

QString keepaliveRange(const Query& query) {
    for (const auto& [key, value] : query.items()) {
        const bool named = isOneOf(key.toLower(), {"keepalive", "persistentkeepalive", "persistent_keepalive",
                                                   "persistent_keepalive_interval"});
        if (const QString range = value.trimmed(); named && !range.isEmpty())
            return range;
    }
    return {};
}

void putReserved(Json& outbound, const QString& text) {
    if (text.isEmpty())
        return;
    Json& bytes = outbound["reserved"];
    for (const QString& item : text.split(u','))
        bytes.push_back(parseInteger(item).value_or(0));
}

/// "m1" to "m6", or "h" or "g" followed by header bytes in hexadecimal. `mode` is in lower case.
bool isWireguardJunkMode(const QString& mode) {
    if (mode.startsWith(u'h') || mode.startsWith(u'g'))
        return isHexBytes(mode.sliced(1).remove(u'_'));
    return isOneOf(mode, {"m1", "m2", "m3", "m4", "m5", "m6"});
}

void putFakePackets(Json& outbound, const Query& query) {
    const QString count = query.firstNonEmpty({"ifp", "jc", "fake_packets"});
    outbound["fake_packets"] = isIntRange(count) ? count : "5";

    QString size = query.firstNonEmpty({"ifps", "fake_packets_size"});
    if (size.isEmpty())
        size = query.text("jmin") + "-" + query.text("jmax");
    if (isIntRange(size))
        outbound["fake_packets_size"] = size;
    if (const QString delay = query.firstNonEmpty({"ifpd", "fake_packets_delay"}); isIntRange(delay))
        outbound["fake_packets_delay"] = delay;
    if (const QString mode = query.firstNonEmpty({"ifpm", "fake_packets_mode"}).toLower(); isWireguardJunkMode(mode))
        outbound["fake_packets_mode"] = mode;
}

} // namespace

std::optional<Json> parseWireguardUrl(const Link& link, const ParseContext& context) {
    const Query& query = link.query;
    const QString privateKey = link.userInfo.isEmpty() ? query.text("private_key") : link.userInfo;
    const QString publicKey = query.firstPresent({"publickey", "public_key"});
    const QString node = query.firstPresent({"enroll", "enroll_node"});
    if (link.host.isEmpty() || publicKey.isEmpty() || (privateKey.isEmpty() && node.isEmpty()))
        return std::nullopt;

    Json outbound = newOutbound("wireguard", context.tag, link.host, link.portOr(defaultPort));
    outbound["peer_public_key"] = publicKey;
    putText(outbound, "private_key", privateKey);
    putText(outbound, "enroll", node);
    putCommaList(outbound, "local_address", query.firstPresent({"address", "local_address"}));
    putReserved(outbound, query.text("reserved"));
    putOptional(outbound, "mtu", query.integer("mtu"));
    putText(outbound, "pre_shared_key", query.firstPresent({"preshared_key", "pre_shared_key"}));
    if (const qint64 seconds = context.keepalive.keepaliveSeconds(keepaliveRange(query)); seconds > 0)
        outbound["persistent_keepalive_interval"] = seconds;
    putFakePackets(outbound, query);
    if (!applyAmnezia(query, outbound))
        return std::nullopt;
    return outbound;
}

} // namespace zz::links
