/// The choices among the core's options that are stored as preferences.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace zz {

class Translations;

/// How traffic reaches the core.
enum class ServiceMode { proxy, systemProxy, tun };
enum class IPv6Mode { disable, enable, prefer, only };
enum class DomainStrategy { auto_, preferIpv6, preferIpv4, ipv4Only, ipv6Only };
enum class TunImplementation { mixed, system, gvisor };

inline constexpr std::array serviceModes{ServiceMode::proxy, ServiceMode::systemProxy, ServiceMode::tun};
inline constexpr std::array tunImplementations{TunImplementation::mixed, TunImplementation::system,
                                               TunImplementation::gvisor};

/// The text that stands for a value in storage and in the core's options.
QString keyOf(ServiceMode mode);
QString keyOf(IPv6Mode mode);
QString keyOf(DomainStrategy strategy);
QString keyOf(TunImplementation implementation);

std::optional<ServiceMode> serviceModeByKey(const QString& key);
std::optional<IPv6Mode> ipv6ModeByKey(const QString& key);
std::optional<DomainStrategy> domainStrategyByKey(const QString& key);
std::optional<TunImplementation> tunImplementationByKey(const QString& key);

/// The name that the user sees.
QString present(ServiceMode mode, const Translations& t);

} // namespace zz
