#include "features/config_option/routing_rules.h"

#include "core/preferences/config_options.h"
#include "core/preferences/general_preferences.h"
#include "core/preferences/per_app_proxy_list.h"
#include "core/settings/settings.h"
#include "features/config_option/vpn_exceptions.h"

#include <QHostAddress>

namespace zz {
namespace {

/// None for a list without an entry: a rule without a condition would match all traffic.
std::optional<QString> joined(const QStringList& entries) {
    QStringList kept;
    for (const QString& entry : entries) {
        if (const QString trimmed = entry.trimmed(); !trimmed.isEmpty())
            kept.append(trimmed);
    }
    kept.removeDuplicates();
    return kept.isEmpty() ? std::nullopt : std::optional(kept.join(','));
}

bool isAddressOrSubnet(const QString& entry) {
    return !QHostAddress(entry.section('/', 0, 0).trimmed()).isNull();
}

SingboxRule ownHostsRule(const BuildSettings& settings) {
    const auto& backend = settings.backend;
    return {.domains = joined(backend.ownDomains + backend.cdnHosts + QStringList{backend.apiDomain}),
            .ip = joined(backend.addresses),
            .outbound = RuleOutbound::bypass};
}

std::optional<QString> watchProgramNames(const Ref& ref) {
    QStringList names = ref.watch(perAppProxyListProvider);
    for (QString& name : names)
        name = name.sliced(std::max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
    return joined(names);
}

QList<SingboxRule> exceptionRules(const QStringList& entries, RuleOutbound outbound) {
    QStringList domains;
    QStringList addresses;
    for (const QString& entry : entries)
        (isAddressOrSubnet(entry) ? addresses : domains).append(entry);
    QList<SingboxRule> rules;
    if (const auto list = joined(domains))
        rules.append({.domains = list, .outbound = outbound});
    if (const auto list = joined(addresses))
        rules.append({.ip = list, .outbound = outbound});
    return rules;
}

} // namespace

QList<SingboxRule> watchRoutingRules(const Ref& ref) {
    const BuildSettings settings = ref.watch(settingsProvider);
    QList<SingboxRule> rules;
    if (const SingboxRule own = ownHostsRule(settings); own.domains || own.ip)
        rules.append(own);

    const PerAppProxyMode mode = ref.watch(Preferences::perAppProxyMode);
    if (const auto names = watchProgramNames(ref); names && mode != PerAppProxyMode::off)
        rules.append(
            {.processName = names, .invert = mode == PerAppProxyMode::include, .outbound = RuleOutbound::bypass});

    if (ref.watch(VpnExceptions::enabled)) {
        rules.append(exceptionRules(ref.watch(VpnExceptions::includeItems), RuleOutbound::proxy));
        rules.append(exceptionRules(ref.watch(VpnExceptions::items), RuleOutbound::bypass));
    }

    if (ref.watch(ConfigOptions::blockAds) && ref.watch(ConfigOptions::blockAdsExtreme)) {
        if (const auto domains = joined(settings.core.extremeAdBlockDomains))
            rules.append({.domains = domains, .outbound = RuleOutbound::block});
    }
    return rules;
}

bool watchOnlyListedPrograms(const Ref& ref) {
    return ref.watch(Preferences::perAppProxyMode) == PerAppProxyMode::include && watchProgramNames(ref);
}

} // namespace zz
