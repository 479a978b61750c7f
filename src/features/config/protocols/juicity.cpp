#include "features/config/protocols/schemes.h"

namespace zz::links {

namespace {

constexpr qsizetype uuidDigits = 32;
constexpr qsizetype sha256Bytes = 32;

/// The canonical form, with or without braces, or the bare digits.
bool isUuid(QStringView text) {
    if (text.startsWith(u'{') && text.endsWith(u'}'))
        return isCanonicalUuid(text.sliced(1).chopped(1));
    return isCanonicalUuid(text) || (text.size() == uuidDigits && isHex(text));
}

bool isCertChainSha256(QStringView text) {
    return (text.size() == 2 * sha256Bytes && isHex(text)) || tryDecodeKey(text, sha256Bytes);
}

} // namespace

std::optional<Json> parseJuicityUrl(const Link& link, const ParseContext& context) {
    const Query& query = link.query;
    const auto [uuid, password] = link.proxyCredentials();
    const QString pin = query.text("pinned_certchain_sha256");
    if (!link.hasHostAndPort() || !isUuid(uuid) || password.isEmpty() || !(pin.isEmpty() || isCertChainSha256(pin)))
        return std::nullopt;

    Json outbound = newOutbound("juicity", context.tag, link.host, link.port);
    outbound["uuid"] = uuid;
    outbound["password"] = password;
    putText(outbound, "server_name", query.firstPresent({"sni", "peer"}));
    putFlag(outbound, "insecure",
            query.anyIsOne({"allow_insecure", "allowInsecure", "allowinsecure", "skipVerify", "insecure"}));
    putChoice(outbound, "congestion_control", query.text("congestion_control").toLower(), {"cubic", "bbr", "new_reno"});
    putText(outbound, "pinned_certchain_sha256", pin);
    return outbound;
}

} // namespace zz::links
