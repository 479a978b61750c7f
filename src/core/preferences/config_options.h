/// The stored options of the VPN core.
#pragma once

#include "core/model/log_level.h"
#include "core/model/option_enums.h"
#include "core/model/region.h"
#include "core/preferences/preferences_notifier.h"

#include <chrono>

namespace zz {

struct ConfigOptions {
    static const PreferenceProvider<Region, QString> region;
    /// Its default follows the region.
    static const PreferenceProvider<QString> directDnsAddress;
    /// The core's local proxy port.
    static const PreferenceProvider<int> mixedPort;
    static const PreferenceProvider<int> tproxyPort;
    static const PreferenceProvider<int> localDnsPort;

    static const PreferenceProvider<ServiceMode, QString> serviceMode;
    static const PreferenceProvider<TunImplementation, QString> tunImplementation;
    static const PreferenceProvider<bool> strictRoute;
    static const PreferenceProvider<int> mtu;

    static const PreferenceProvider<bool> blockAds;
    /// Counts only while `blockAds` is on.
    static const PreferenceProvider<bool> blockAdsExtreme;
    static const PreferenceProvider<bool> bypassLan;
    static const PreferenceProvider<bool> allowConnectionFromLan;
    static const PreferenceProvider<bool> resolveDestination;
    static const PreferenceProvider<IPv6Mode, QString> ipv6Mode;

    static const PreferenceProvider<QString> remoteDnsAddress;
    static const PreferenceProvider<DomainStrategy, QString> remoteDnsDomainStrategy;
    static const PreferenceProvider<DomainStrategy, QString> directDnsDomainStrategy;
    static const PreferenceProvider<bool> enableFakeDns;
    static const PreferenceProvider<bool> enableDnsRouting;
    static const PreferenceProvider<bool> independentDnsCache;

    static const PreferenceProvider<LogLevel, QString> logLevel;
    static const PreferenceProvider<QString> connectionTestUrl;
    static const PreferenceProvider<std::chrono::seconds, qint64> urlTestInterval;
    static const PreferenceProvider<bool> enableClashApi;
    static const PreferenceProvider<int> clashApiPort;
};

/// Stores the region and then puts the direct DNS address back to that region's default; also for the current region.
Task<> chooseRegion(Scope scope, Region region);

} // namespace zz
