#include "features/config/protocols/schemes.h"

namespace zz::links {

namespace {

std::optional<QStringList> normalizeCertificate(const QString& value) {
    return pemLines(decodeComponentSafe(value).trimmed(), u"-----BEGIN CERTIFICATE-----");
}

} // namespace

std::optional<Json> parseNaiveUrl(const Link& link, const ParseContext& context) {
    if (link.host.isEmpty())
        return std::nullopt;

    Json tls = enabledBlock();
    putText(tls, "server_name", link.query.firstPresent({"sni", "peer"}));
    if (const QString certificate = link.query.firstPresent({"certificate", "cert"}); !certificate.isEmpty()) {
        const auto lines = normalizeCertificate(certificate);
        if (!lines)
            return std::nullopt;
        tls["certificate"] = textList(*lines);
    }

    const auto [user, password] = link.proxyCredentials();
    Json outbound = newOutbound("naive", context.tag, link.host, link.portOr(httpsPort));
    outbound["tls"] = std::move(tls);
    putText(outbound, "username", user);
    putText(outbound, "password", password);
    putFlag(outbound, "quic", link.scheme == u"naive+quic");
    return outbound;
}

} // namespace zz::links
