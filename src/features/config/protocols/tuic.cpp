#include "features/config/blocks/tls.h"
#include "features/config/protocols/schemes.h"

namespace zz::links {

std::optional<Json> parseTuicUrl(const Link& link, const ParseContext& context) {
    const Query& query = link.query;
    const auto [uuid, password] = link.proxyCredentials();
    auto tls = parseQuicTls(query, query.text("sni"), query.anyIsOne({"allow_insecure", "insecure"}));
    if (!link.hasHostAndPort() || uuid.isEmpty() || !tls)
        return std::nullopt;

    Json outbound = newOutbound("tuic", context.tag, link.host, link.port);
    outbound["uuid"] = uuid;
    outbound["tls"] = *std::move(tls);
    putText(outbound, "password", password);
    putChoice(outbound, "congestion_control", query.text("congestion_control").toLower(), {"cubic", "new_reno", "bbr"});
    putChoice(outbound, "udp_relay_mode", query.text("udp_relay_mode").toLower(), {"native", "quic"});
    return outbound;
}

} // namespace zz::links
