#include "features/config/protocols/schemes.h"

#include <QRegularExpression>

namespace zz::links {

namespace {

constexpr qint64 defaultPort = 22;
constexpr qsizetype pemLineLength = 64;

/// A single PEM block, wrapped anew: links often lose its line ends.
std::optional<QString> sshPrivateKey(const QString& text) {
    static const QRegularExpression pemBlock(R"(\A-----BEGIN ([A-Z0-9 ]++)-----([A-Za-z0-9+/=\s]++)-----END \1-----\z)",
                                             QRegularExpression::UseUnicodePropertiesOption);
    const auto block = pemBlock.match(text.trimmed());
    const QString label = block.captured(1);
    const QString body = block.captured(2).simplified().remove(u' ');
    if (body.isEmpty())
        return std::nullopt;

    QString pem = "-----BEGIN " + label + "-----\n";
    for (qsizetype at = 0; at < body.size(); at += pemLineLength)
        pem += body.mid(at, pemLineLength) + u'\n';
    return pem + "-----END " + label + "-----\n";
}

/// "type base64 [comment]"
bool isAuthorizedKey(const QString& text) {
    static const QRegularExpression keyLine(R"(\A[a-z0-9][a-z0-9.@-]*+\s++[A-Za-z0-9+/]++=*+(\s|\z))");
    return keyLine.match(text).hasMatch();
}

} // namespace

std::optional<Json> parseSshUrl(const Link& link, const ParseContext& context) {
    const Query& query = link.query;
    const QString pinned = query.text("host_key");
    QStringList hostKeys = splitTrimmed(pinned);
    hostKeys.removeIf([](const QString& key) { return !isAuthorizedKey(key); });
    // With no host key the core trusts any peer, which a link that pins its keys must never come down to.
    if (link.host.isEmpty() || (!pinned.isEmpty() && hostKeys.isEmpty()))
        return std::nullopt;

    Json outbound = newOutbound("ssh", context.tag, link.host, link.portOr(defaultPort));
    const auto [user, password] = link.proxyCredentials();
    if (!link.userInfo.isEmpty())
        outbound["user"] = user;
    if (link.userInfo.contains(u':'))
        outbound["password"] = password;
    if (const auto privateKey = sshPrivateKey(query.firstPresent({"private_key", "pk"}))) {
        outbound["private_key"] = *privateKey;
        putText(outbound, "private_key_passphrase", query.text("private_key_passphrase"));
    }
    putList(outbound, "host_key", hostKeys);
    return outbound;
}

} // namespace zz::links
