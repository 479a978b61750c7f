#include "features/config/protocols/schemes.h"

namespace zz::links {

std::optional<Json> parseSnellUrl(const Link& link, const ParseContext& context) {
    const Query& query = link.query;
    const qint64 version = query.integer("version").value_or(4);
    if (!link.hasHostAndPort() || link.userInfo.isEmpty() || (version != 4 && version != 6))
        return std::nullopt;

    Json outbound = newOutbound("snell", context.tag, link.host, link.port);
    outbound["version"] = version;
    outbound["psk"] = link.userInfo;
    putText(outbound, "userkey", query.firstPresent({"userkey", "user_key"}));
    putFlag(outbound, "reuse", query.isOn("reuse"));
    if (version == 6) {
        putChoice(outbound, "mode", query.text("mode").toLower(), {"default", "unshaped", "unsafe-raw"});
        return outbound;
    }
    const QString obfuscation = query.firstPresent({"obfs", "obfs_mode"}).toLower();
    putChoice(outbound, "obfs_mode", obfuscation, {"none", "http", "tls"});
    if (isOneOf(obfuscation, {"http", "tls"}))
        putText(outbound, "obfs_host", query.firstPresent({"obfs-host", "obfs_host"}));
    return outbound;
}

} // namespace zz::links
