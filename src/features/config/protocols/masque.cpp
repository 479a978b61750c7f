#include "features/config/protocols/schemes.h"

namespace zz::links {

namespace {

/// An HTTPS URL with both placeholders and no other brace.
bool isMasqueTemplate(const QString& text) {
    const qsizetype hosts = text.count(u"{target_host}");
    const qsizetype ports = text.count(u"{target_port}");
    return text.startsWith(u"https://") && hosts > 0 && ports > 0 && text.count(u'{') == hosts + ports &&
           text.count(u'}') == hosts + ports;
}

} // namespace

std::optional<Json> parseMasqueUrl(const Link& link, const ParseContext& context) {
    const Query& query = link.query;
    const QString uriTemplate = query.firstPresent({"template", "uri_template"});
    if (link.host.isEmpty() || !(uriTemplate.isEmpty() || isMasqueTemplate(uriTemplate)))
        return std::nullopt;

    Json outbound = newOutbound("masque", context.tag, link.host, link.portOr(httpsPort));
    putText(outbound, "server_name", query.firstPresent({"sni", "server_name"}));
    putText(outbound, "uri_template", uriTemplate);
    putFlag(outbound, "insecure", query.anyIsOne({"insecure", "allowInsecure"}));
    return outbound;
}

} // namespace zz::links
