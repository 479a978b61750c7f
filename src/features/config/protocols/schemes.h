/// The table from scheme to parser. A new protocol is one file in this folder and one row in schemes.cpp.
#pragma once

#include "features/config/blocks/outbound.h"
#include "features/config/link/link.h"

namespace zz::links {

class KeepalivePicker;

/// What a parser gets beside the link.
struct ParseContext {
    QString tag;
    KeepalivePicker& keepalive;
};

/// `scheme` must be in lower case.
bool isKnownScheme(QStringView scheme);

Outbounds parseByScheme(QStringView link, const ParseContext& context);

// Parsers of links that are URIs. One that serves several schemes tells them apart by `link.scheme`.
using UriParser = std::optional<Json>(const Link& link, const ParseContext& context);
UriParser parseVlessUrl, parseTrojanUrl, parseTrojanGoUrl, parseAnyTlsUrl, parseTuicUrl, parseWireguardUrl,
    parseNaiveUrl, parseSnellUrl, parseJuicityUrl, parseMasqueUrl, parseMieruUrl, parseSshUrl, parseSocksUrl,
    parseHttpProxyUrl;

// Parsers of links that need not be URIs, and so get the text.
using TextParser = Outbounds(QStringView link, const ParseContext& context);
TextParser parseVmessUrl, parseShadowsocksUrl, parseHysteriaUrl, parseHysteria2Url;

} // namespace zz::links
