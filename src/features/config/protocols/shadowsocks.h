/// The checks of a Shadowsocks link's SIP003 plugin, which also explain a refusal.
#pragma once

#include "features/config/link/query.h"

namespace zz::links {

/// Not a plugin to the core, but a second outbound that the first one dials through.
constexpr QStringView shadowTlsPlugin = u"shadow-tls";

struct Sip003Plugin {
    QString name;
    QString options;
};
/// Splits "name;options".
Sip003Plugin splitSip003Plugin(QStringView value);

/// Reads "key=value;flag".
Query parseSip003Opts(QStringView options);

bool isKnownSip003Plugin(QStringView name);
/// Whether the core can run this plugin with these options.
bool sip003PluginOptsSupported(QStringView name, const Query& options);
/// Whether `sip003PluginOptsSupported` looks at this option. Only these are safe to show: any other may hold a
/// credential, whatever its name.
bool sip003OptionJudged(QStringView option);

} // namespace zz::links
