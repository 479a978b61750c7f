#include "features/config/protocols/schemes.h"

#include <algorithm>

namespace zz::links {

namespace {

struct Scheme {
    std::string_view name;
    UriParser* fromUri = nullptr;
    TextParser* fromText = nullptr;
    /// A parser that never looks at the query is not put off by an unreadable one.
    bool ignoresQuery = false;
};

constexpr Scheme schemes[] = {
    {.name = "vless", .fromUri = parseVlessUrl},
    {.name = "xvless", .fromUri = parseVlessUrl},
    {.name = "vmess", .fromText = parseVmessUrl},
    {.name = "xvmess", .fromText = parseVmessUrl},
    {.name = "trojan", .fromUri = parseTrojanUrl},
    {.name = "xtrojan", .fromUri = parseTrojanUrl},
    {.name = "trojan-go", .fromUri = parseTrojanGoUrl},
    {.name = "ss", .fromText = parseShadowsocksUrl},
    {.name = "anytls", .fromUri = parseAnyTlsUrl},
    {.name = "tuic", .fromUri = parseTuicUrl},
    {.name = "hysteria", .fromText = parseHysteriaUrl},
    {.name = "hy", .fromText = parseHysteriaUrl},
    {.name = "hysteria2", .fromText = parseHysteria2Url},
    {.name = "hy2", .fromText = parseHysteria2Url},
    {.name = "wg", .fromUri = parseWireguardUrl},
    {.name = "wireguard", .fromUri = parseWireguardUrl},
    {.name = "awg", .fromUri = parseWireguardUrl},
    {.name = "naive+https", .fromUri = parseNaiveUrl},
    {.name = "naive+quic", .fromUri = parseNaiveUrl},
    {.name = "snell", .fromUri = parseSnellUrl},
    {.name = "juicity", .fromUri = parseJuicityUrl},
    {.name = "masque", .fromUri = parseMasqueUrl},
    {.name = "mieru", .fromUri = parseMieruUrl},
    {.name = "ssh", .fromUri = parseSshUrl},
    {.name = "socks", .fromUri = parseSocksUrl, .ignoresQuery = true},
    {.name = "socks5", .fromUri = parseSocksUrl, .ignoresQuery = true},
    {.name = "socks4", .fromUri = parseSocksUrl, .ignoresQuery = true},
    {.name = "socks4a", .fromUri = parseSocksUrl, .ignoresQuery = true},
    {.name = "phttp", .fromUri = parseHttpProxyUrl},
    {.name = "phttps", .fromUri = parseHttpProxyUrl},
};

const Scheme* findScheme(QStringView name) {
    const auto found = std::ranges::find_if(schemes, [&](const Scheme& scheme) { return equals(name, scheme.name); });
    return found != std::end(schemes) ? found : nullptr;
}

} // namespace

bool isKnownScheme(QStringView scheme) {
    return findScheme(scheme) != nullptr;
}

Outbounds parseByScheme(QStringView text, const ParseContext& context) {
    if (const Scheme* scheme = findScheme(schemeTextOf(text)); scheme && scheme->fromText)
        return scheme->fromText(text, context);

    const auto link = readLink(text);
    const Scheme* scheme = link ? findScheme(link->scheme) : nullptr;
    if (!scheme || !scheme->fromUri || !(link->queryReadable || scheme->ignoresQuery))
        return {};
    return one(scheme->fromUri(*link, context));
}

} // namespace zz::links
