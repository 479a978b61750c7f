#include "features/config/protocols/shadowsocks.h"

#include "base/encoding.h"
#include "features/config/blocks/tls.h"
#include "features/config/blocks/transport.h"
#include "features/config/protocols/schemes.h"

#include <QStringTokenizer>

namespace zz::links {

namespace {

constexpr qint64 latestShadowTlsVersion = 3;

struct Server {
    QString host;
    qint64 port = 0;
    QString method;
    QString password;
};

bool isSupportedMethod(QStringView method) {
    return isOneOf(method, {"none", "aes-128-gcm", "aes-192-gcm", "aes-256-gcm", "chacha20-ietf-poly1305",
                            "xchacha20-ietf-poly1305", "2022-blake3-aes-128-gcm", "2022-blake3-aes-256-gcm",
                            "2022-blake3-chacha20-poly1305"});
}

bool isObfsPlugin(QStringView name) {
    return isOneOf(name, {"obfs-local", "simple-obfs"});
}

/// Reads "method:password@host:port", of which the credentials or the whole may be in base64.
std::optional<Server> readServer(QStringView body) {
    if (body.endsWith(u'/'))
        body.chop(1);
    const QString plain = body.contains(u'@') ? body.toString() : tryDecodeBase64(body).value_or(QString());
    const auto [userInfo, address] = splitAtLast(plain, u"@");
    const auto hostPort = address ? splitHostPort(*address) : std::nullopt;
    if (!hostPort)
        return std::nullopt;

    QString credentials = decodeComponentSafe(userInfo);
    if (!credentials.contains(u':'))
        credentials = tryDecodeBase64(credentials).value_or(credentials);
    const auto [method, password] = splitAtFirst(credentials, u":");
    const qint64 port = parseInteger(hostPort->port).value_or(0);
    if (!isSupportedMethod(method) || !password || password->isEmpty() || hostPort->host.isEmpty() || port == 0)
        return std::nullopt;
    return Server{hostPort->host.toString(), port, method.toString(), password->toString()};
}

Json shadowTlsHandshake(const Query& options, const QString& host) {
    const QString serverName = options.firstNonEmpty({"host", "sni"});
    const QString fingerprint = options.firstNonEmpty({"fp", "fingerprint"});
    Json tls = enabledBlock();
    tls["server_name"] = serverName.isEmpty() ? host : serverName;
    putUtls(tls, fingerprint.isEmpty() ? "chrome" : fingerprint);
    putCommaList(tls, "alpn", options.text("alpn"));
    return tls;
}

Outbounds buildShadowTlsChain(Json shadowsocks, const Query& options, const Server& server, const QString& tag,
                              const Query& query) {
    const qint64 version = options.integer("version").value_or(latestShadowTlsVersion);
    const QString password = options.text("password");
    if (version < 1 || version > latestShadowTlsVersion || (version > 1 && password.isEmpty()))
        return {};

    const QString frontTag = tag + "_stls";
    shadowsocks["detour"] = frontTag;
    shadowsocks["udp_over_tcp"] = true;

    Json front = newOutbound("shadowtls", frontTag, server.host, server.port);
    front["version"] = version;
    putText(front, "password", password);
    front["tls"] = shadowTlsHandshake(options, server.host);
    putTlsFragment(front, query);

    Outbounds chain = one(std::move(shadowsocks));
    chain.push_back(std::move(front));
    return chain;
}

Outbounds shadowsocksOutbounds(const Server& server, const Query& query, const QString& tag) {
    Json outbound = newOutbound("shadowsocks", tag, server.host, server.port);
    outbound["method"] = server.method;
    outbound["password"] = server.password;
    putOptional(outbound, "multiplex", parseMultiplex(query));

    if (const QString shadowTls = query.firstPresent({"shadow-tls", "shadowtls"}); !shadowTls.isEmpty()) {
        const auto options = readBase64JsonObject(shadowTls);
        if (!options)
            return {};
        return buildShadowTlsChain(std::move(outbound), Query::fromJson(*options), server, tag, query);
    }
    if (const QString plugin = query.text("plugin"); !plugin.isEmpty()) {
        const auto [name, options] = splitSip003Plugin(plugin);
        if (name == shadowTlsPlugin)
            return buildShadowTlsChain(std::move(outbound), parseSip003Opts(options), server, tag, query);
        if (!sip003PluginOptsSupported(name, parseSip003Opts(options)))
            return {};
        outbound["plugin"] = isObfsPlugin(name) ? "obfs-local" : "v2ray-plugin";
        putText(outbound, "plugin_opts", options);
    }
    return one(std::move(outbound));
}

/// A VLESS link may be written as "ss://uuid@host:port?...".
std::optional<Link> vlessUnderShadowsocksScheme(QStringView text, const RawLink& raw) {
    const auto [id, address] = splitAtFirst(raw.body, u"@");
    auto link = address && isCanonicalUuid(id) ? readLink(text) : std::nullopt;
    if (!link || !link->queryReadable)
        return std::nullopt;
    link->scheme = "vless";
    return link;
}

} // namespace

Sip003Plugin splitSip003Plugin(QStringView value) {
    const auto [name, options] = splitAtFirst(value, u";");
    return {name.toString(), options.value_or(QStringView()).toString()};
}

Query parseSip003Opts(QStringView options) {
    Query parsed;
    for (const QStringView item : options.tokenize(u';', Qt::SkipEmptyParts)) {
        if (const auto [key, value] = splitAtFirst(item, u"="); value && !key.isEmpty())
            parsed.set(key.toString(), value->toString());
        else
            parsed.set(item.toString(), {});
    }
    return parsed;
}

bool isKnownSip003Plugin(QStringView name) {
    return isObfsPlugin(name) || isOneOf(name, {"v2ray-plugin", "xray-plugin"});
}

bool sip003PluginOptsSupported(QStringView name, const Query& options) {
    if (isObfsPlugin(name))
        return isOneOf(options.text("obfs", "http"), {"http", "tls"});
    if (!isKnownSip003Plugin(name) || (options.has("mux") && !options.integer("mux")))
        return false;
    const QString mode = options.text("mode", "websocket");
    return mode == u"websocket" || (mode == u"quic" && name == u"v2ray-plugin" && options.has("tls"));
}

bool sip003OptionJudged(QStringView option) {
    return isOneOf(option, {"obfs", "mode", "tls", "mux"});
}

Outbounds parseShadowsocksUrl(QStringView text, const ParseContext& context) {
    const auto raw = splitRawLink(text);
    if (!raw)
        return {};
    if (const auto server = readServer(raw->body)) {
        if (Outbounds outbounds = shadowsocksOutbounds(*server, raw->trySplitQuery(), context.tag); !outbounds.empty())
            return outbounds;
    }
    if (const auto vless = vlessUnderShadowsocksScheme(text, *raw))
        return one(parseVlessUrl(*vless, context));
    return {};
}

} // namespace zz::links
