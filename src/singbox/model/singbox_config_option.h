/// The core's option document: how to route, as opposed to the configuration, which names the servers.
/// The initial values here are mere zeros; the defaults are those of `ConfigOptions`.
#pragma once

#include "core/model/log_level.h"
#include "core/model/option_enums.h"
#include "core/model/optional_range.h"
#include "singbox/model/singbox_rule.h"

#include <QList>

#include <chrono>

namespace zz {

enum class MuxProtocol { h2mux, smux, yamux };
enum class WarpDetourMode { proxyOverWarp, warpOverProxy };

struct SingboxMuxOption {
    bool enable = false;
    bool padding = false;
    int maxStreams = 0;
    MuxProtocol protocol = {};

    Json toJson() const;

    bool operator==(const SingboxMuxOption&) const = default;
};

struct SingboxTlsTricks {
    bool enableFragment = false;
    OptionalRange fragmentSize;
    OptionalRange fragmentSleep;
    bool mixedSniCase = false;
    bool enablePadding = false;
    OptionalRange paddingSize;

    Json toJson() const;

    bool operator==(const SingboxTlsTricks&) const = default;
};

struct SingboxWarpOption {
    bool enable = false;
    WarpDetourMode mode = {};
    QString wireguardConfig;
    QString licenseKey;
    QString accountId;
    QString accessToken;
    QString cleanIp;
    int cleanPort = 0;
    OptionalRange noise;
    OptionalRange noiseSize;
    OptionalRange noiseDelay;
    QString noiseMode;

    Json toJson() const;

    bool operator==(const SingboxWarpOption&) const = default;
};

struct SingboxConfigOption {
    QString region;
    bool blockAds = false;
    /// The core runs the configuration file as it stands, without applying these options to it.
    bool executeConfigAsIs = false;
    LogLevel logLevel = {};
    bool resolveDestination = false;
    IPv6Mode ipv6Mode = {};
    QString remoteDnsAddress;
    DomainStrategy remoteDnsDomainStrategy = {};
    QString directDnsAddress;
    DomainStrategy directDnsDomainStrategy = {};
    int mixedPort = 0;
    int tproxyPort = 0;
    int localDnsPort = 0;
    TunImplementation tunImplementation = {};
    int mtu = 0;
    bool strictRoute = false;
    QString connectionTestUrl;
    std::chrono::seconds urlTestInterval = {};
    bool enableClashApi = false;
    int clashApiPort = 0;
    bool enableTun = false;
    bool setSystemProxy = false;
    bool bypassLan = false;
    bool allowConnectionFromLan = false;
    bool enableFakeDns = false;
    bool enableDnsRouting = false;
    bool independentDnsCache = false;
    QList<SingboxRule> rules;
    SingboxMuxOption mux;
    SingboxTlsTricks tlsTricks;
    SingboxWarpOption warp;
    SingboxWarpOption warp2;

    /// What the core receives. It holds credentials: never log it.
    Json toJson() const;
    /// For logs: the document indented by two spaces, without the credentials of the two WARP sections.
    QString format() const;

    bool operator==(const SingboxConfigOption&) const = default;
};

} // namespace zz
