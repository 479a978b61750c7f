#include "features/config/blocks/tls.h"
#include "features/config/protocols/schemes.h"

namespace zz::links {

namespace {

bool isKnownFingerprint(QStringView name) {
    return isOneOf(name, {"chrome", "chrome_psk", "chrome_psk_shuffle", "chrome_padding_psk_shuffle", "chrome_pq",
                          "chrome_pq_psk", "firefox", "edge", "safari", "360", "qq", "ios", "android", "random",
                          "randomized"});
}

} // namespace

std::optional<Json> parseAnyTlsUrl(const Link& link, const ParseContext& context) {
    if (link.host.isEmpty() || link.userInfo.isEmpty())
        return std::nullopt;

    const Query& query = link.query;
    const QString serverName = query.text("sni");
    Json tls = enabledBlock();
    tls["server_name"] = serverName.isEmpty() ? link.host : serverName;
    putFlag(tls, "insecure", query.anyIsOne({"insecure", "allowInsecure"}));
    if (const QString alpn = query.text("alpn"); !alpn.isEmpty())
        tls["alpn"] = textList(splitTrimmed(alpn));
    if (const QString fingerprint = query.text("fp"); !fingerprint.isEmpty())
        putUtls(tls, isKnownFingerprint(fingerprint) ? fingerprint : "chrome");
    if (!applyEch(query, tls))
        return std::nullopt;

    Json outbound = newOutbound("anytls", context.tag, link.host, link.portOr(httpsPort));
    outbound["password"] = link.userInfo;
    outbound["tls"] = std::move(tls);
    return outbound;
}

} // namespace zz::links
