#include "features/config/protocols/schemes.h"

namespace zz::links {

namespace {

constexpr qsizetype maxCredentialBytes = 64;
constexpr qint64 minMtu = 1280;
constexpr qint64 maxMtu = 1500;

bool isUsableCredential(const QString& text) {
    return !text.isEmpty() && text.toUtf8().size() <= maxCredentialBytes;
}

} // namespace

std::optional<Json> parseMieruUrl(const Link& link, const ParseContext& context) {
    const Query& query = link.query;
    const auto [user, password] = link.proxyCredentials();
    const QString transport = query.text("transport", "tcp").toUpper();
    if (!link.hasHostAndPort() || !isUsableCredential(user) || !isUsableCredential(password) ||
        !isOneOf(transport, {"TCP", "UDP"}))
        return std::nullopt;

    Json outbound = newOutbound("mieru", context.tag, link.host, link.port);
    outbound["username"] = user;
    outbound["password"] = password;
    outbound["transport"] = transport;
    putOptional(outbound, "mtu", query.integer("mtu", minMtu, maxMtu));
    putChoice(outbound, "multiplexing", query.text("multiplexing").toUpper(),
              {"MULTIPLEXING_OFF", "MULTIPLEXING_LOW", "MULTIPLEXING_MIDDLE", "MULTIPLEXING_HIGH"});
    return outbound;
}

} // namespace zz::links
