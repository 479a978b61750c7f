#include "core/model/option_enums.h"

#include "base/enum_names.h"
#include "core/localization/translations.h"

namespace zz {
namespace {

constexpr auto serviceModeKeys = enumNames<ServiceMode>("proxy", "system-proxy", "vpn");
constexpr auto ipv6ModeKeys = enumNames<IPv6Mode>("ipv4_only", "prefer_ipv4", "prefer_ipv6", "ipv6_only");
constexpr auto domainStrategyKeys =
    enumNames<DomainStrategy>("", "prefer_ipv6", "prefer_ipv4", "ipv4_only", "ipv6_only");
constexpr auto tunImplementationKeys = enumNames<TunImplementation>("mixed", "system", "gvisor");

} // namespace

QString keyOf(ServiceMode mode) {
    return serviceModeKeys.of(mode);
}

QString keyOf(IPv6Mode mode) {
    return ipv6ModeKeys.of(mode);
}

QString keyOf(DomainStrategy strategy) {
    return domainStrategyKeys.of(strategy);
}

QString keyOf(TunImplementation implementation) {
    return tunImplementationKeys.of(implementation);
}

std::optional<ServiceMode> serviceModeByKey(const QString& key) {
    return serviceModeKeys.find(key);
}

std::optional<IPv6Mode> ipv6ModeByKey(const QString& key) {
    return ipv6ModeKeys.find(key);
}

std::optional<DomainStrategy> domainStrategyByKey(const QString& key) {
    return domainStrategyKeys.find(key);
}

std::optional<TunImplementation> tunImplementationByKey(const QString& key) {
    return tunImplementationKeys.find(key);
}

QString present(ServiceMode mode, const Translations& t) {
    if (mode == ServiceMode::tun)
        return "VPN";
    return mode == ServiceMode::proxy ? t.config.serviceModes.proxy() : t.config.serviceModes.systemProxy();
}

} // namespace zz
