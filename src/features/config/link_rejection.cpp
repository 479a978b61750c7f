#include "features/config/link_rejection.h"

#include "features/config/blocks/transport.h"
#include "features/config/blocks/xray.h"
#include "features/config/link/link_text.h"
#include "features/config/protocols/schemes.h"
#include "features/config/protocols/shadowsocks.h"
#include "features/config/protocols/vless.h"

#include <utility>

namespace zz {

using namespace links;

namespace {

using enum LinkRejectionKind;

/// Without a real scheme name, the text before "://" may be the whole link with its credentials.
QString showableScheme(QStringView link) {
    const auto parts = splitAtFirst(link, u"://");
    return parts.after && isSchemeName(parts.before) ? asciiLower(parts.before) : QString();
}

/// Shows the values that explain the refusal and hides the rest: an option's name says nothing of what it holds, and
/// an item without a name may be a value on its own.
QString maskUnjudgedOptions(const QString& options) {
    QStringList items = options.split(u';');
    for (QString& item : items) {
        if (const auto parts = splitAtFirst(item, u"="); parts.after && !sip003OptionJudged(parts.before))
            item = parts.before.toString() + "=***";
        else if (!parts.after && !item.isEmpty() && !sip003OptionJudged(item))
            item = "***";
    }
    return items.join(u';');
}

LinkRejection describePlugin(const QString& value) {
    const auto [name, options] = splitSip003Plugin(value);
    if (value.isEmpty() || name == shadowTlsPlugin)
        return {malformed, std::nullopt};
    if (!isKnownSip003Plugin(name))
        return {unsupportedTransport, "plugin=" + name};
    if (!sip003PluginOptsSupported(name, parseSip003Opts(options)))
        return {unsupportedTransport, "plugin=" + name + ";" + maskUnjudgedOptions(options)};
    return {malformed, std::nullopt};
}

} // namespace

QString nameOf(LinkRejectionKind kind) {
    switch (kind) {
    case unknownScheme:
        return "unknownScheme";
    case unsupportedTransport:
        return "unsupportedTransport";
    case unsupportedEncryption:
        return "unsupportedEncryption";
    case unsupportedFlow:
        return "unsupportedFlow";
    case malformed:
        return "malformed";
    }
    std::unreachable();
}

LinkRejection describeRejection(const QString& link) {
    if (!isKnownScheme(schemeTextOf(link)))
        return {unknownScheme, showableScheme(link)};

    const Query query = readLink(link).value_or(Link{}).query;
    const QString type = query.text("type");
    if (!isSupportedTransport(type))
        return {unsupportedTransport, type};
    if (needsXrayTransport(type) && !xrayHoldsReality(query, type))
        return {unsupportedTransport, type + " + reality"};
    if (const QString encryption = query.text("encryption"); !parseVlessEncryption(encryption))
        return {unsupportedEncryption, splitAtFirst(trimGluedValue(encryption), u".").before.toString()};
    if (const QString flow = query.text("flow"); !isSupportedFlow(flow))
        return {unsupportedFlow, flow};
    return describePlugin(query.text("plugin"));
}

} // namespace zz
